// Each slice writes only its own fields: every action runs on a store whose
// slices each get a `set` that records a write of another slice's field.

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { newFolderRecord } from '../draft';
import type { AppItem, FolderRecord } from '../model';
import type { StylePreset } from '../presetSeam';
import { STORED_KEYS } from '../repair';
import { initialData, type AppActions, type AppState } from '../state';
import { SLICES, type SliceName } from '.';

const app = (id: string): AppItem => ({ id, label: id.toUpperCase(), bg: '#000', cat: 'Utilities' });
const preset: StylePreset = { id: 'p1', group: 'Color Glass', style: 'ios', popupColor: 'blue', popupOpacity: 0.4 };
const folder = (over: Partial<FolderRecord> = {}): FolderRecord =>
  newFolderRecord('en', { id: 'f_a', name: 'New folder', apps: [app('a'), app('b')], inDock: false, ...over });

const ownFields = Object.fromEntries(
  Object.entries(SLICES).map(([name, s]) => [name, Object.keys(s.data())]),
) as Record<SliceName, string[]>;

/** A store of all slices; `strays` gathers every write of a field outside the writing slice. */
function checkedStore(): { store: StoreApi<AppState>; strays: string[]; writers: Set<SliceName> } {
  const strays: string[] = [];
  const writers = new Set<SliceName>();
  const store = createStore<AppState>()((set, get, api) => {
    const out = {} as AppState;
    for (const [name, slice] of Object.entries(SLICES) as [SliceName, (typeof SLICES)[SliceName]][]) {
      const own = new Set(ownFields[name]);
      const checked = ((patch: Partial<AppState> | ((s: AppState) => Partial<AppState>)) => {
        const p = typeof patch === 'function' ? patch(get()) : patch;
        for (const k of Object.keys(p)) if (!own.has(k)) strays.push(`${name} wrote ${k}`);
        writers.add(name);
        set(p);
      }) as typeof set;
      Object.assign(out, (slice.create as (...a: unknown[]) => object)(checked, get, api));
    }
    return out;
  });
  // The fixture: a library folder open as the draft, in a store with dialogs open.
  store.setState({
    locale: 'en',
    folders: [folder(), folder({ id: 'f_c', inDock: true })],
    draftFolder: folder(),
    editingId: 'f_a',
    draftHistory: [folder({ bgColor: 'black' })],
    appRenames: { a: 'Alpha' },
    settingsPopupOpen: true,
    pinFailures: { f_a: 'refused' },
    shuffleCopy: { draftId: 'f_a', copy: folder() },
    toasts: [{ id: 't1', text: 'hi', kind: 'info' }],
    wallpaperUrl: 'file:///desktop.jpg',
    isSystemDefaultWallpaper: true,
  });
  return { store, strays, writers };
}

/** Every action with arguments that make it write. */
const CALLS: { [K in keyof AppActions]: Parameters<AppActions[K]> } = {
  // library
  setEditingId: ['f_a'],
  startBlank: [],
  pickPreset: [preset],
  startFolderFromPreset: [preset],
  updateDraft: [{ bgColor: 'black' }],
  setDraftDerived: [{ resolvedFontColor: null }],
  updatePresetParams: [{ bgOpacity: 0.5 }],
  undoDraft: [],
  beginDraftGesture: [],
  endDraftGesture: [],
  addAppToDraft: [app('c')],
  insertAppAtPosition: [app('c'), 0],
  removeAppFromDraft: ['a'],
  reorderDraftApps: [0, 1],
  applyPresetToDraft: [preset],
  discardDraft: [],
  updateFolder: ['f_a', { name: 'B' }],
  deleteFolder: ['f_a'],
  duplicateFolder: ['f_a'],
  pinFolder: ['f_a'],
  unpinFolder: ['f_a'],
  requestDockPush: [],
  pinDraftToDock: [],
  patchOpenDraft: ['f_a', { name: 'Popup' }],
  clearInDock: [['f_c']],
  setDockTileStale: [true],
  renameDefaultFolders: ['fr'],
  loadNativeApps: [],
  attachAppIcons: [],
  renameApp: ['b', 'Beta'],
  resetAppRename: ['a'],
  // ui
  openPresetModal: [],
  closePresetModal: [],
  setStyleTab: ['mine'],
  setPreviewPage: [2],
  setPreviewPageMeta: [{ count: 2, cap: 3 }],
  requestNav: ['settings'],
  clearNavRequest: [],
  openSettingsPopup: [],
  closeSettingsPopup: [],
  setRenamingAppId: ['a'],
  setPendingNameEdit: [true],
  setAppsSortMode: ['name'],
  setAppsViewMode: ['grid'],
  markDockPopupViewed: [],
  setWindowResizeInFlight: [true],
  setIconBakeFrame: [{ bw: 1, bh: 1, ix: 0, iy: 0, iw: 1 }],
  setPopupBakeFrame: [{ bw: 1, bh: 1, px: 0, py: 0, pw: 1 }],
  // preview look
  setPreviewBg: ['blue'],
  setPreviewBgTint: [10],
  setPreviewBgOffsetX: [5],
  setPreviewBgBlur: [3],
  setPreviewLightDir: [0.5, 0.5],
  setPreviewZoom: [120],
  setUseUserWallpaper: [false],
  loadWallpaper: [],
  checkSystemDefaultWallpaper: [],
  // settings
  setDockGlassMode: ['windows'],
  setSwipeSpeed: ['fast'],
  setFolderPlacement: ['tray'],
  setFolderAlwaysOnTop: [true],
  setCloseAfterLaunch: [false],
  setCloseOnMouseLeave: [true],
  setHoverIconZoom: [false],
  setParallaxDirection: ['all'],
  setParallaxInvert: [true],
  setShareAnalytics: [false],
  setUpdateMode: ['manual'],
  setReduceMotion: [true],
  setPopoverSize: [110],
  setParallaxStrength: [50],
  setLaunchAtLogin: [true],
  setShowMenuBarIcon: [false],
  setSoundEnabled: [false],
  setReduceTransparency: [true],
  setAccentColor: ['green'],
  setMatchSystemAccent: [true],
  syncSystemAccent: [],
  setThemePref: ['dark'],
  setLocale: ['fr'],
  setCreatorMode: [true],
  setShortcut: ['openApp', 'Cmd+K'],
  resetShortcuts: [],
  addRecentTileIcon: ['star'],
  setShortcuts: [{ openApp: 'Cmd+K', newFolder: '', openSettings: '', toggleCreator: '', pinToDock: '' }],
  adoptLaunchAtLogin: [true],
  // onboarding
  startOnboarding: [],
  dismissOnboarding: [],
  setFolderTourDone: [true],
  setPreviewTipsDone: [true],
  setCreatorTipsDone: [true],
  setPinReadyHintDone: [true],
  setRefreshHintDone: [true],
  setColorPanelHintDone: [true],
  replayTours: [],
  holdPinHint: ['tour', true],
  setRatePromptDone: [],
  setRatePromptVisible: [true],
  setRatePromptForce: [true],
  // notices
  showToast: ['hello'],
  dismissToast: ['t1'],
  // update
  checkForUpdatesNow: [],
  openUpdateModal: [],
  closeUpdateModal: [],
  startUpdateDownload: [],
  cancelUpdateDownload: [],
  installUpdateNow: [],
  skipUpdate: [],
  setAvailableUpdate: [{ version: '9.9', notes: null }],
  // pin outcomes
  recordPinResult: ['f_b', false, 'busy'],
  forgetPinFailure: ['f_a'],
  // shuffle
  keepShuffleCopy: [folder()],
  dropShuffleCopy: [],
  // play
  setWindowShown: [false],
  setDocumentShown: [false],
  // session
  loadAppVersion: [],
  markBooted: [],
};

/** Outside the shell these find nothing to change. */
const QUIET_OUTSIDE_SHELL = new Set<string>(['syncSystemAccent']);

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the slices', () => {
  it('own every field of the store once, the saved ones included', () => {
    const all = Object.values(ownFields).flat();
    expect(new Set(all).size).toBe(all.length);
    expect([...all].sort()).toEqual(Object.keys(initialData()).sort());
    for (const k of STORED_KEYS) expect(all).toContain(k);
  });

  it.each(Object.keys(CALLS) as (keyof AppActions)[])('%s writes only its own slice\'s fields, and whatever it leaves for later too', async (name) => {
    const { store, strays, writers } = checkedStore();
    writers.clear();
    await (store.getState()[name] as (...a: unknown[]) => unknown)(...CALLS[name]);
    await vi.runAllTimersAsync();
    expect(strays).toEqual([]);
    if (!QUIET_OUTSIDE_SHELL.has(name)) expect(writers.size).toBeGreaterThan(0);
  });
});
