// The builder's view slice: which dialog, tab, page and list mode shows, the
// requests one part of the builder makes of another, and the frames the
// preview measured for the Dock bakes.

import type { StateCreator } from 'zustand';
import type { AppState } from '../state';
import { fieldSetter, ownSet, storedPart } from './helpers';

const UI_STORED = ['styleTab', 'appsSortMode', 'appsViewMode'] as const;

export interface BakeFrameIcon {
  bw: number;
  bh: number;
  ix: number;
  iy: number;
  iw: number;
}
export interface BakeFramePopup {
  bw: number;
  bh: number;
  px: number;
  py: number;
  pw: number;
}

export interface UiData {
  presetModalOpen: boolean;
  presetModalStep: string;
  styleTab: string;
  previewPage: number;
  previewPageMeta: { count: number; cap: number };
  navRequest: 'folders' | 'settings' | null;
  dockPopupViewed: boolean;
  renamingAppId: string | null;
  pendingNameEdit: boolean;
  appsSortMode: string;
  appsViewMode: string;
  sortMode: string;
  settingsPopupOpen: boolean;
  windowResizeInFlight: boolean;
  iconBakeFrame: BakeFrameIcon | null;
  popupBakeFrame: BakeFramePopup | null;
}

export interface UiActions {
  openPresetModal(): void;
  closePresetModal(): void;
  setStyleTab(v: string): void;
  setPreviewPage(v: number | ((old: number) => number)): void;
  setPreviewPageMeta(meta: { count: number; cap: number }): void;
  requestNav(target: 'folders' | 'settings'): void;
  clearNavRequest(): void;
  openSettingsPopup(): void;
  closeSettingsPopup(): void;
  setRenamingAppId(id: string | null): void;
  setPendingNameEdit(v: boolean): void;
  setAppsSortMode(v: string): void;
  setAppsViewMode(v: string): void;
  markDockPopupViewed(): void;
  setWindowResizeInFlight(v: boolean): void;
  setIconBakeFrame(frame: BakeFrameIcon | null): void;
  setPopupBakeFrame(frame: BakeFramePopup | null): void;
}

export type UiSlice = UiData & UiActions;

export function uiData(): UiData {
  return {
    ...storedPart(UI_STORED),
    presetModalOpen: false,
    presetModalStep: 'folder-layouts',
    previewPage: 0,
    previewPageMeta: { count: 1, cap: 1 },
    navRequest: null,
    dockPopupViewed: false,
    renamingAppId: null,
    pendingNameEdit: false,
    sortMode: 'category',
    settingsPopupOpen: false,
    windowResizeInFlight: false,
    iconBakeFrame: null,
    popupBakeFrame: null,
  };
}

export const createUiSlice: StateCreator<AppState, [], [], UiSlice> = (rawSet, get) => {
  const set = ownSet<UiData>(rawSet);
  const setter = fieldSetter(set);
  return {
    ...uiData(),
    openPresetModal: () => set({ presetModalOpen: true, presetModalStep: 'folder-layouts' }),
    closePresetModal: () => set({ presetModalOpen: false }),
    setStyleTab: setter('styleTab'),
    setPreviewPage(v) {
      set((s) => ({ previewPage: Math.max(0, typeof v === 'function' ? v(s.previewPage) : v) }));
    },
    setPreviewPageMeta(meta) {
      const cur = get().previewPageMeta;
      if (cur.count !== meta.count || cur.cap !== meta.cap) set({ previewPageMeta: { count: meta.count, cap: meta.cap } });
    },
    requestNav: (target) => set({ navRequest: target }),
    clearNavRequest: () => set({ navRequest: null }),
    openSettingsPopup: () => set({ settingsPopupOpen: true }),
    closeSettingsPopup: () => set({ settingsPopupOpen: false }),
    setRenamingAppId: setter('renamingAppId'),
    setPendingNameEdit: setter('pendingNameEdit'),
    setAppsSortMode: setter('appsSortMode'),
    setAppsViewMode: setter('appsViewMode'),
    // Told at every opening of the popup: only the first one changes the store.
    markDockPopupViewed: () => {
      if (!get().dockPopupViewed) set({ dockPopupViewed: true });
    },
    setWindowResizeInFlight: setter('windowResizeInFlight'),
    setIconBakeFrame: setter('iconBakeFrame'),
    setPopupBakeFrame: setter('popupBakeFrame'),
  };
};
