// The play slice: whether this page's window is on screen. The shell reports
// its window shown or hidden; the document reports its own visibility. The
// animated backgrounds run only while both say visible.

import type { StateCreator } from 'zustand';
import type { AppState } from '../state';
import { ownSet } from './helpers';

export interface PlayData {
  /** The shell's last report of this page's window: shown or hidden. */
  windowShown: boolean;
  /** The document's own visibility. */
  documentShown: boolean;
}

export interface PlayActions {
  setWindowShown(shown: boolean): void;
  setDocumentShown(shown: boolean): void;
}

export type PlaySlice = PlayData & PlayActions;

export function playData(): PlayData {
  return {
    windowShown: true,
    documentShown: typeof document === 'undefined' ? true : document.visibilityState !== 'hidden',
  };
}

/** Animated backgrounds run: the window is shown and the document visible. */
export const effectsPlay = (s: PlayData): boolean => s.windowShown && s.documentShown;

export const createPlaySlice: StateCreator<AppState, [], [], PlaySlice> = (rawSet, get) => {
  const set = ownSet<PlayData>(rawSet);
  return {
    ...playData(),
    setWindowShown(shown) {
      if (get().windowShown !== shown) set({ windowShown: shown });
    },
    setDocumentShown(shown) {
      if (get().documentShown !== shown) set({ documentShown: shown });
    },
  };
};
