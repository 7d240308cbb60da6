// The pin outcomes slice: the folders whose last pin to the Dock failed, with
// why. A folder listed here never looks pinned; a good pin, or the folder
// leaving the Dock, takes it off the list.

import type { StateCreator } from 'zustand';
import type { AppState } from '../state';
import { ownSet } from './helpers';

export interface PinOutcomesData {
  /** Folder id to the reason of its last pin, for folders whose last pin failed. */
  pinFailures: Readonly<Record<string, string>>;
}

export interface PinOutcomesActions {
  /** What became of a pin of folder `id`: a failure is kept with its reason, a success clears it. */
  recordPinResult(id: string, ok: boolean, reason?: string): void;
  /** The folder no longer wants a tile: its failure is no longer news. */
  forgetPinFailure(id: string): void;
}

export type PinOutcomesSlice = PinOutcomesData & PinOutcomesActions;

export function pinOutcomesData(): PinOutcomesData {
  return { pinFailures: {} };
}

export const createPinOutcomesSlice: StateCreator<AppState, [], [], PinOutcomesSlice> = (rawSet, get) => {
  const set = ownSet<PinOutcomesData>(rawSet);
  return {
    ...pinOutcomesData(),
    recordPinResult(id, ok, reason = '') {
      if (ok) return get().forgetPinFailure(id);
      const failed = get().pinFailures;
      if (failed[id] !== reason) set({ pinFailures: { ...failed, [id]: reason } });
    },
    forgetPinFailure(id) {
      const failed = get().pinFailures;
      if (!(id in failed)) return;
      const next = { ...failed };
      delete next[id];
      set({ pinFailures: next });
    },
  };
};
