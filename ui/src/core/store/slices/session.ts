// The session slice: where this page's start stands and the program's version.

import type { StateCreator } from 'zustand';
import { getAppVersion } from '../../native/wrappers';
import type { AppState } from '../state';
import { ownSet } from './helpers';

export interface SessionData {
  /** The workspace is up (after the start-up cover). */
  booted: boolean;
  /** The stored document has been read into the store. */
  _hasHydrated: boolean;
  appVersion: string | null;
}

export interface SessionActions {
  loadAppVersion(): Promise<void>;
  markBooted(): void;
}

export type SessionSlice = SessionData & SessionActions;

export function sessionData(): SessionData {
  return { booted: false, _hasHydrated: false, appVersion: null };
}

export const createSessionSlice: StateCreator<AppState, [], [], SessionSlice> = (rawSet) => {
  const set = ownSet<SessionData>(rawSet);
  return {
    ...sessionData(),
    markBooted: () => set({ booted: true }),
    async loadAppVersion() {
      set({ appVersion: await getAppVersion() });
    },
  };
};
