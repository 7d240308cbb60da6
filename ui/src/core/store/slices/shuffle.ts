// The shuffle slice: the copy of the draft that "Shuffle styles" keeps for
// "Restore previous". The copy belongs to the draft it was taken from.

import type { StateCreator } from 'zustand';
import type { FolderRecord } from '../model';
import type { AppState } from '../state';
import { ownSet } from './helpers';

export interface ShuffleCopy {
  draftId: string;
  copy: FolderRecord;
}

export interface ShuffleData {
  shuffleCopy: ShuffleCopy | null;
}

export interface ShuffleActions {
  /** Keeps `draft` as it is now, for a restore after the shuffle. */
  keepShuffleCopy(draft: FolderRecord): void;
  dropShuffleCopy(): void;
}

export type ShuffleSlice = ShuffleData & ShuffleActions;

export function shuffleData(): ShuffleData {
  return { shuffleCopy: null };
}

export const createShuffleSlice: StateCreator<AppState, [], [], ShuffleSlice> = (rawSet) => {
  const set = ownSet<ShuffleData>(rawSet);
  return {
    ...shuffleData(),
    keepShuffleCopy: (draft) => set({ shuffleCopy: { draftId: draft.id, copy: { ...draft } } }),
    dropShuffleCopy: () => set({ shuffleCopy: null }),
  };
};
