// The front end's one store: folder library, draft with undo, published
// snapshots, settings and transient state. Every action replaces what it
// changes; records are never changed in place.

import { create } from 'zustand';
import { DEMO_APP_LIST } from '../demoApps';
import { defaultFolderNames, tFor, type LocaleCode } from '../i18n/translate';
import { nativeOr } from '../native/commands';
import { cancelAppListRetry, fetchAppList, resetAppListRetry, scheduleAppListRetry } from '../native/appList';
import {
  CHANGELOG_VERSION,
  checkForUpdate,
  downloadPendingUpdate,
  getAppVersion,
  installDownloadedUpdate,
  loadDesktopWallpaper,
  isSystemDefaultWallpaper,
  permissionScreenRecording,
  requestScreenRecording,
  setAutostart,
  setTrayVisible,
} from '../native/wrappers';
import { isNativeShell } from '../shell';
import { applyAccentVars, isAccentId, setActiveAccent, type AccentId } from '../theme/accent';
import { playTick, setSoundsOn } from '../theme/sounds';
import { DEFAULT_SHORTCUTS, type ShortcutAction } from '../theme/shortcuts';
import { resolveThemePref, type ThemePref } from '../theme/themePref';
import {
  addAppPatch,
  applyDraftPatch,
  blankDraft,
  draftFromPreset,
  dropDraft,
  insertAppPatch,
  presetPatch,
  publishedSnapshot,
  recordedDraftChange,
  removeAppPatch,
  reorderAppsPatch,
  undoDraftChange,
  updateDraftPatch,
  type InsertOptions,
  type ReorderOptions,
} from './draft';
import { randomBase36, snapWindowScale, withLabelRule, type AppItem, type FolderPatch, type FolderRecord } from './model';
import { findPreset, type StylePreset } from './presetSeam';
import { initialData, PREVIEW_BLUE_LUMA, PREVIEW_BLUE_WALLPAPER, type AppData, type Toast, type ToastAction, type UpdateProgress } from './state';

export * from './state';

export const TOAST_LIFETIME_MS = 3500;

export interface AppActions {
  setEditingId(id: string | null): void;
  startBlank(): void;
  pickPreset(preset: StylePreset): void;
  startFolderFromPreset(preset: StylePreset): void;
  openPresetModal(): void;
  closePresetModal(): void;
  updateDraft(patch: FolderPatch): void;
  /** Writes values derived from the draft's look (its resolved text colour): no undo step, no preset unlink. */
  setDraftDerived(patch: FolderPatch): void;
  updatePresetParams(patch: FolderPatch): void;
  undoDraft(): void;
  /** Groups the draft changes until `endDraftGesture` into one undo step. */
  beginDraftGesture(): void;
  endDraftGesture(): void;
  addAppToDraft(app: AppItem): void;
  insertAppAtPosition(app: AppItem, index: number, options?: InsertOptions): void;
  removeAppFromDraft(appId: string): void;
  reorderDraftApps(from: number, to: number, options?: ReorderOptions): void;
  applyPresetToDraft(preset: StylePreset, keepLayout?: boolean): void;
  discardDraft(): void;
  updateFolder(id: string, patch: FolderPatch): void;
  deleteFolder(id: string, options?: { silent?: boolean }): void;
  duplicateFolder(id: string): void;
  pinFolder(id: string): void;
  unpinFolder(id: string): void;
  requestDockPush(): void;
  pinDraftToDock(): void;

  setDockGlassMode(mode: AppData['dockGlassMode']): void;
  setSwipeSpeed(v: string): void;
  setFolderPlacement(v: AppData['folderPlacement']): void;
  setFolderAlwaysOnTop(v: boolean): void;
  setCloseAfterLaunch(v: boolean): void;
  setCloseOnMouseLeave(v: boolean): void;
  setHoverIconZoom(v: boolean): void;
  setParallaxDirection(v: AppData['parallaxDirection']): void;
  setParallaxInvert(v: boolean): void;
  setShareAnalytics(v: boolean): void;
  setUpdateMode(v: AppData['updateMode']): void;
  setReduceMotion(v: boolean): void;
  setStyleTab(v: string): void;
  setPreviewBg(mode: AppData['previewBgMode']): void;
  setPreviewBgTint(v: number): void;
  setPreviewBgOffsetX(v: number): void;
  setPreviewBgBlur(v: number): void;
  setPreviewLightDir(x: number, y: number): void;
  setFolderTourDone(v: boolean): void;
  setPreviewTipsDone(v: boolean): void;
  setCreatorTipsDone(v: boolean): void;
  setPinReadyHintDone(v: boolean): void;
  setRefreshHintDone(v: boolean): void;
  setColorPanelHintDone(v: boolean): void;
  setPinHintActive(v: boolean): void;
  setRenamingAppId(id: string | null): void;
  setPendingNameEdit(v: boolean): void;
  requestNav(target: 'folders' | 'settings'): void;
  clearNavRequest(): void;
  openSettingsPopup(): void;
  startOnboarding(): void;
  setAppsSortMode(v: string): void;
  setAppsViewMode(v: string): void;

  setPopoverSize(v: number): void;
  setParallaxStrength(v: number): void;
  setPreviewZoom(v: number): void;
  setPreviewPage(v: number | ((old: number) => number)): void;
  setPreviewPageMeta(meta: { count: number; cap: number }): void;
  setRatePromptDone(): void;
  dismissOnboarding(): void;
  setLaunchAtLogin(on: boolean): void;
  setShowMenuBarIcon(on: boolean): void;
  setSoundEnabled(on: boolean): void;
  setReduceTransparency(on: boolean): void;
  setAccentColor(id: AccentId): void;
  setMatchSystemAccent(on: boolean): void;
  syncSystemAccent(): Promise<void>;
  setThemePref(pref: ThemePref): void;
  setLocale(code: LocaleCode): void;
  setCreatorMode(on: boolean): void;
  setUseUserWallpaper(on: boolean): Promise<void>;
  loadWallpaper(): Promise<void>;
  checkSystemDefaultWallpaper(): Promise<void>;
  loadAppVersion(): Promise<void>;
  loadNativeApps(): Promise<void>;
  /** Gives the applications of every folder that lack an icon the icon of the known list (after the stored state was read). */
  attachAppIcons(): void;
  renameApp(id: string, name: string): void;
  resetAppRename(id: string): void;
  setShortcut(action: ShortcutAction, accel: string): void;
  resetShortcuts(): void;
  showToast(text: string, kind?: Toast['kind'], action?: ToastAction): void;
  dismissToast(id: string): void;
  checkForUpdatesNow(): Promise<boolean>;
  openUpdateModal(): void;
  closeUpdateModal(): void;
  startUpdateDownload(): void;
  cancelUpdateDownload(): void;
  installUpdateNow(): Promise<void>;
  skipUpdate(): void;
  addRecentTileIcon(id: string): void;
}

export type AppState = AppData & AppActions;

const afterChange = (fn: () => void) => queueMicrotask(fn);
const nextFrame = (fn: () => void) =>
  typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => fn()) : setTimeout(fn, 16);

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const roundTo = (v: number, step: number) => Math.round(v / step) * step;

/** Simulated download (outside the shell, or when the real one fails). */
export const SIMULATED_UPDATE_BYTES = 105_172_173;
const SIMULATED_STEP_BYTES = 7_362_052 + 400_000;
const SIMULATED_TICK_MS = 110;
const INSTALL_FAILED_CLOSE_MS = 1400;
/** At most one progress report reaches the store per frame (about 60 a second). */
export const UPDATE_PROGRESS_MIN_MS = 16;

/**
 * Passes progress reports on at most once per `UPDATE_PROGRESS_MIN_MS`; the
 * latest report that arrived in between follows when the interval is over,
 * and `flush` sends a held one at once.
 */
export function progressThrottle<T>(send: (p: T) => void, now: () => number = () => Date.now()) {
  let last = -Infinity;
  let held: { p: T } | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const flush = () => {
    clearTimeout(timer);
    timer = undefined;
    if (!held) return;
    const { p } = held;
    held = null;
    last = now();
    send(p);
  };
  return {
    report(p: T) {
      held = { p };
      const wait = last + UPDATE_PROGRESS_MIN_MS - now();
      if (wait <= 0) flush();
      else if (timer === undefined) timer = setTimeout(flush, wait);
    },
    flush,
  };
}

let updateGeneration = 0;
let appListGeneration = 0;

const SYSTEM_ACCENTS: Record<number, AccentId> = {
  [-1]: 'blue',
  0: 'red',
  1: 'orange',
  2: 'orange',
  3: 'green',
  4: 'blue',
  5: 'purple',
  6: 'purple',
};

function listedLabel(s: AppData, id: string): string | undefined {
  const list = s.nativeApps && s.nativeApps.length > 0 ? s.nativeApps : DEMO_APP_LIST;
  return list.find((a) => a.id === id)?.label;
}

function measureLuma(url: string): Promise<number | null | undefined> {
  return new Promise((resolve) => {
    if (typeof Image === 'undefined') return resolve(undefined);
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => {
      try {
        const c = document.createElement('canvas');
        c.width = 16;
        c.height = 16;
        const ctx = c.getContext('2d');
        if (!ctx) return resolve(null);
        ctx.drawImage(img, 0, 0, 16, 16);
        const d = ctx.getImageData(0, 0, 16, 16).data;
        let sum = 0;
        for (let i = 0; i < 256; i++) sum += (299 * d[i * 4] + 587 * d[i * 4 + 1] + 114 * d[i * 4 + 2]) / 1000;
        resolve(sum / 256);
      } catch {
        resolve(null);
      }
    };
    img.onerror = () => resolve(undefined);
    img.src = url;
  });
}

/**
 * Icons are functions and vanish when the state is saved: the applications of
 * the folders, the draft and the published snapshots get theirs back from
 * the list `base` by id. Answers only what changed.
 */
function withAppIcons(s: AppData, base: readonly AppItem[]): Partial<AppData> {
  const byId = new Map(base.map((a) => [a.id, a]));
  let touched = false;
  const fixFolder = (f: FolderRecord): FolderRecord => {
    if (!Array.isArray(f.apps)) return f;
    let changed = false;
    const apps = f.apps.map((a) => {
      const src = !a.icon ? byId.get(a.id) : undefined;
      if (!src?.icon) return a;
      changed = true;
      return { ...a, icon: src.icon };
    });
    if (!changed) return f;
    touched = true;
    return { ...f, apps };
  };
  const folders = s.folders.map(fixFolder);
  const draftFolder = s.draftFolder ? fixFolder(s.draftFolder) : null;
  const publishedFolders: Record<string, FolderRecord> = {};
  for (const [id, f] of Object.entries(s.publishedFolders)) publishedFolders[id] = fixFolder(f);
  return touched ? { folders, draftFolder, publishedFolders } : {};
}

export const useAppStore = create<AppState>()((set, get) => {
  const draftChange = (patch: FolderPatch) => set((s) => recordedDraftChange(s, patch, Date.now()));
  const setter =
    <K extends keyof AppData>(key: K) =>
    (v: AppData[K]) =>
      set({ [key]: v } as unknown as Partial<AppState>);
  const isDark = () => resolveThemePref(get().themePref) === 'dark';

  return {
    ...initialData(),

    setEditingId(id) {
      if (id === null) return set((s) => dropDraft(s));
      if (id === 'new') return set({ editingId: 'new' });
      const f = get().folders.find((x) => x.id === id);
      if (!f) return set({ editingId: null });
      set({ editingId: id, draftFolder: { ...f }, draftHistory: [], draftHistAt: 0 });
    },
    startBlank() {
      set({ editingId: 'new', draftFolder: blankDraft(get().locale, isDark()), draftHistory: [], draftHistAt: 0 });
      nextFrame(() => set({ presetModalOpen: false }));
    },
    pickPreset(preset) {
      set({ pendingPreset: preset, editingId: 'new', draftFolder: draftFromPreset(get().locale, preset), draftHistory: [], draftHistAt: 0 });
      nextFrame(() => set({ presetModalOpen: false }));
    },
    startFolderFromPreset(preset) {
      set({ editingId: 'new', draftFolder: blankDraft(get().locale, isDark()), draftHistory: [], draftHistAt: 0 });
      get().applyPresetToDraft(preset, false);
    },
    openPresetModal: () => set({ presetModalOpen: true, presetModalStep: 'folder-layouts' }),
    closePresetModal: () => set({ presetModalOpen: false }),
    updateDraft(patch) {
      const d = get().draftFolder;
      if (!d) return;
      draftChange(updateDraftPatch(d, patch));
    },
    setDraftDerived(patch) {
      set((s) => applyDraftPatch(s, patch));
    },
    updatePresetParams(patch) {
      draftChange(patch);
    },
    undoDraft: () => set((s) => undoDraftChange(s)),
    beginDraftGesture: () => set({ draftGesture: 'open' }),
    endDraftGesture: () => set((s) => (s.draftGesture === 'idle' ? {} : { draftGesture: 'idle', draftHistAt: s.draftGesture === 'recorded' ? Date.now() : s.draftHistAt })),
    addAppToDraft(app) {
      const d = get().draftFolder;
      const p = d && addAppPatch(d, app);
      if (p) draftChange(p);
    },
    insertAppAtPosition(app, index, options) {
      const d = get().draftFolder;
      const p = d && insertAppPatch(d, app, index, options);
      if (p) draftChange(p);
    },
    removeAppFromDraft(appId) {
      const d = get().draftFolder;
      const p = d && removeAppPatch(d, appId);
      if (p) draftChange(p);
    },
    reorderDraftApps(from, to, options) {
      const d = get().draftFolder;
      const p = d && reorderAppsPatch(d, from, to, options);
      if (p) draftChange(p);
    },
    applyPresetToDraft(preset, keepLayout = true) {
      const d = get().draftFolder;
      if (!d) return;
      draftChange(presetPatch(d, preset, keepLayout));
    },
    discardDraft: () => set((s) => dropDraft(s)),
    updateFolder(id, patch) {
      set((s) => {
        const i = s.folders.findIndex((f) => f.id === id);
        if (i < 0) return {};
        const folders = s.folders.slice();
        folders[i] = { ...folders[i], ...withLabelRule(patch) } as FolderRecord;
        return { folders };
      });
    },
    deleteFolder(id, options) {
      const s = get();
      const f = s.folders.find((x) => x.id === id) ?? (s.draftFolder?.id === id ? s.draftFolder : undefined);
      if (!f) return;
      const published = { ...s.publishedFolders };
      delete published[id];
      const patch: Partial<AppData> = { folders: s.folders.filter((x) => x.id !== id), publishedFolders: published };
      if (s.editingId === id) {
        patch.editingId = null;
        patch.draftFolder = null;
        patch.draftHistory = [];
        patch.draftHistAt = 0;
      }
      set(patch);
      if (!options?.silent) {
        const name = f.name;
        const place = s.folders.findIndex((x) => x.id === id);
        const shown = s.publishedFolders[id];
        // Undo puts the folder back where it stood, with its picture; one
        // that was in the Dock gets its tile again from the Dock sync.
        // A draft never saved has no place to go back to.
        const undo = () => {
          const now = get();
          if (now.folders.some((x) => x.id === id)) return;
          const folders = now.folders.slice();
          folders.splice(Math.min(place, folders.length), 0, f);
          set({ folders, ...(shown ? { publishedFolders: { ...now.publishedFolders, [id]: shown } } : {}) });
        };
        afterChange(() => {
          const loc = get().locale;
          const action = place >= 0 ? { label: tFor(loc, 'toast.undo'), run: undo } : undefined;
          get().showToast(tFor(loc, 'toast.deleted', { name }), 'success', action);
        });
      }
    },
    duplicateFolder(id) {
      set((s) => {
        const f = s.folders.find((x) => x.id === id);
        if (!f) return {};
        const copy: FolderRecord = { ...f, id: `f_${randomBase36(8)}`, inDock: false };
        // A copy never takes the original's global shortcut, nor its floating window.
        delete copy.shortcut;
        delete copy.detached;
        delete copy.floatPos;
        return { folders: [copy, ...s.folders] };
      });
    },
    pinFolder(id) {
      const s = get();
      const f = s.folders.find((x) => x.id === id);
      if (!f || !Array.isArray(f.apps) || f.apps.length === 0) return;
      const wasOff = f.inDock === false;
      const pinned = { ...f, inDock: true };
      set({
        folders: s.folders.map((x) => (x.id === id ? pinned : x)),
        lastPinnedFolderId: id,
        publishedFolders: { ...s.publishedFolders, [id]: { ...pinned } },
        ...(s.draftFolder?.id === id ? { draftFolder: { ...s.draftFolder, inDock: true } } : {}),
      });
      if (wasOff) {
        afterChange(() => {
          playTick();
          // Inside the shell the Dock synchronisation announces the pin once
          // the tile exists (and a failure instead when it does not).
          if (!isNativeShell()) get().showToast(tFor(get().locale, 'toast.pinned', { name: f.name }));
        });
      }
    },
    unpinFolder(id) {
      const f = get().folders.find((x) => x.id === id);
      set((s) => {
        if (!s.folders.some((x) => x.id === id)) return {};
        const published = { ...s.publishedFolders };
        delete published[id];
        return {
          folders: s.folders.map((x) => (x.id === id ? { ...x, inDock: false } : x)),
          publishedFolders: published,
          ...(s.draftFolder?.id === id ? { draftFolder: { ...s.draftFolder, inDock: false } } : {}),
        };
      });
      // Inside the shell the Dock synchronisation announces it once the tile is gone.
      if (f?.inDock && !isNativeShell()) afterChange(() => get().showToast(tFor(get().locale, 'toast.unpinned', { name: f.name })));
    },
    requestDockPush() {
      set((s) => ({ publishedFolders: publishedSnapshot(s.folders, s.draftFolder), dockPushSeq: s.dockPushSeq + 1 }));
    },
    pinDraftToDock() {
      set((s) => {
        const d = s.draftFolder;
        if (!d || !Array.isArray(d.apps) || d.apps.length === 0) return {};
        const changed = recordedDraftChange(s, { inDock: true }, Date.now());
        const folders = (changed.folders ?? s.folders).map((f) => (f.id === d.id ? { ...f, inDock: true } : f));
        const draft = changed.draftFolder ?? d;
        return {
          ...changed,
          folders,
          dockTileStale: false,
          publishedFolders: publishedSnapshot(folders, draft),
          dockPushSeq: s.dockPushSeq + 1,
        };
      });
    },

    setDockGlassMode: setter('dockGlassMode'),
    setSwipeSpeed: setter('swipeSpeed'),
    setFolderPlacement: setter('folderPlacement'),
    setFolderAlwaysOnTop: setter('folderAlwaysOnTop'),
    setCloseAfterLaunch: setter('closeAfterLaunch'),
    setCloseOnMouseLeave: setter('closeOnMouseLeave'),
    setHoverIconZoom: setter('hoverIconZoom'),
    setParallaxDirection: setter('parallaxDirection'),
    setParallaxInvert: setter('parallaxInvert'),
    setShareAnalytics: setter('shareAnalytics'),
    setUpdateMode: setter('updateMode'),
    setReduceMotion: setter('reduceMotion'),
    setStyleTab: setter('styleTab'),
    setPreviewBg: setter('previewBgMode'),
    setPreviewBgTint: setter('previewBgTint'),
    setPreviewBgOffsetX: setter('previewBgOffsetX'),
    setPreviewBgBlur: setter('previewBgBlur'),
    setPreviewLightDir: (x, y) => set({ previewLightDirX: x, previewLightDirY: y }),
    setFolderTourDone: setter('folderTourDone'),
    setPreviewTipsDone: setter('previewTipsDone'),
    setCreatorTipsDone: setter('creatorTipsDone'),
    setPinReadyHintDone: setter('pinReadyHintDone'),
    setRefreshHintDone: setter('refreshHintDone'),
    setColorPanelHintDone: setter('colorPanelHintDone'),
    setPinHintActive: setter('pinHintActive'),
    setRenamingAppId: setter('renamingAppId'),
    setPendingNameEdit: setter('pendingNameEdit'),
    requestNav: (target) => set({ navRequest: target }),
    clearNavRequest: () => set({ navRequest: null }),
    openSettingsPopup: () => set({ settingsPopupOpen: true }),
    startOnboarding: () => set({ onboardingActive: true }),
    setAppsSortMode: setter('appsSortMode'),
    setAppsViewMode: setter('appsViewMode'),

    setPopoverSize: (v) => set({ popoverSize: snapWindowScale(v) }),
    setParallaxStrength: (v) => set({ parallaxStrength: clamp(roundTo(v, 10), 0, 200) }),
    setPreviewZoom: (v) => set({ previewZoom: clamp(roundTo(v, 5), 100, 160) }),
    setPreviewPage(v) {
      set((s) => ({ previewPage: Math.max(0, typeof v === 'function' ? v(s.previewPage) : v) }));
    },
    setPreviewPageMeta(meta) {
      const cur = get().previewPageMeta;
      if (cur.count !== meta.count || cur.cap !== meta.cap) set({ previewPageMeta: { count: meta.count, cap: meta.cap } });
    },
    setRatePromptDone: () => set({ ratePromptDone: true }),
    dismissOnboarding: () => set({ onboardingActive: false, onboardingComplete: true }),
    setLaunchAtLogin(on) {
      set({ launchAtLogin: on });
      void setAutostart(on);
    },
    setShowMenuBarIcon(on) {
      set({ showMenuBarIcon: on });
      void setTrayVisible(on);
    },
    setSoundEnabled(on) {
      set({ soundEnabled: on });
      setSoundsOn(on);
    },
    setReduceTransparency(on) {
      set({ reduceTransparency: on });
      if (typeof document !== 'undefined') document.documentElement.classList.toggle('vk-reduce-transparency', on);
    },
    setAccentColor(id) {
      if (!isAccentId(id)) return;
      setActiveAccent(id);
      applyAccentVars();
      set({ accentColor: id });
    },
    setMatchSystemAccent(on) {
      set({ matchSystemAccent: on });
      if (on) void get().syncSystemAccent();
    },
    async syncSystemAccent() {
      if (!get().matchSystemAccent || !isNativeShell()) return;
      const code = await nativeOr('get_system_accent', {}, 4);
      const accent = SYSTEM_ACCENTS[typeof code === 'number' ? code : 4] ?? 'blue';
      if (accent !== get().accentColor) get().setAccentColor(accent);
    },
    setThemePref(pref) {
      set({ themePref: pref });
      const d = get().draftFolder;
      if (!d || d.presetId) return;
      const dark = resolveThemePref(pref) === 'dark';
      const nu = dark ? 'black' : 'white';
      const old = dark ? 'white' : 'black';
      if (d.bgColor !== old) return;
      const patch: FolderPatch = { bgColor: nu };
      if (d.popupColor === old) patch.popupColor = nu;
      draftChange(patch);
    },
    setLocale(code) {
      const names = defaultFolderNames();
      const name = tFor(code, 'folder.defaultName');
      set((s) => {
        const rename = (f: FolderRecord) => (names.has(f.name) && f.name !== name ? { ...f, name } : f);
        const folders = s.folders.map(rename);
        const changed = folders.some((f, i) => f !== s.folders[i]);
        return {
          locale: code,
          ...(changed ? { folders } : {}),
          ...(s.draftFolder && rename(s.draftFolder) !== s.draftFolder ? { draftFolder: rename(s.draftFolder) } : {}),
        };
      });
    },
    setCreatorMode: (on) => set((s) => ({ creatorMode: on, creatorToggleNonce: s.creatorToggleNonce + 1 })),
    async setUseUserWallpaper(on) {
      set({ useUserWallpaper: on });
      if (on) {
        if ((await permissionScreenRecording()) !== true) await requestScreenRecording();
      }
      await get().loadWallpaper();
    },
    async loadWallpaper() {
      const fallback = () => {
        if (get().wallpaperUrl !== PREVIEW_BLUE_WALLPAPER) set({ wallpaperUrl: PREVIEW_BLUE_WALLPAPER, wallpaperLuma: PREVIEW_BLUE_LUMA });
      };
      if (!get().useUserWallpaper) return fallback();
      if ((await permissionScreenRecording()) !== true) return fallback();
      // The option may be turned off while a load is under way: its own
      // load puts the preview wallpaper back, and this one installs nothing.
      if (!get().useUserWallpaper) return;
      const url = await loadDesktopWallpaper();
      if (!get().useUserWallpaper) return;
      if (!url || url === get().wallpaperUrl) return;
      const luma = await measureLuma(url);
      if (luma === undefined || !get().useUserWallpaper) return;
      set({ wallpaperUrl: url, wallpaperLuma: luma });
    },
    async checkSystemDefaultWallpaper() {
      const v = await isSystemDefaultWallpaper();
      if (v !== get().isSystemDefaultWallpaper) set({ isSystemDefaultWallpaper: v, systemWallpaperIsBlueDefault: v });
    },
    async loadAppVersion() {
      set({ appVersion: await getAppVersion() });
    },
    attachAppIcons() {
      set((s) => withAppIcons(s, s.nativeApps && s.nativeApps.length > 0 ? s.nativeApps : DEMO_APP_LIST));
    },
    async loadNativeApps() {
      const generation = ++appListGeneration;
      cancelAppListRetry();
      set({ nativeAppsLoad: 'pending' });
      const result = await fetchAppList();
      // A newer load (a retry, a click on "try again") answers for itself.
      if (generation !== appListGeneration) return;
      const list = result.kind === 'listed' ? result.apps : null;
      const failed = result.kind === 'failed';
      if (failed) {
        console.warn('[apps] listing the installed applications failed:', result.error);
        scheduleAppListRetry(() => void get().loadNativeApps());
      } else resetAppListRetry();
      const base: readonly AppItem[] = list && list.length > 0 ? list : DEMO_APP_LIST;
      set((s) => {
        const out: Partial<AppData> = withAppIcons(s, base);
        if (list !== null) out.nativeApps = list;
        // A failed first load still counts as loaded (the demonstration list
        // stands in), so that what waits for the list runs; it is retried.
        else if (failed && s.nativeApps === null) out.nativeApps = [];
        out.nativeAppsLoad = failed ? 'failed' : 'loaded';
        return out;
      });
    },
    renameApp(id, name) {
      const trimmed = name.trim();
      set((s) => {
        const listed = listedLabel(s, id);
        const renames = { ...s.appRenames };
        if (!trimmed || trimmed === listed) delete renames[id];
        else renames[id] = trimmed;
        return { appRenames: renames };
      });
    },
    resetAppRename(id) {
      set((s) => {
        const listed = listedLabel(s, id);
        const has = Object.prototype.hasOwnProperty.call(s.appRenames, id);
        if (!has && listed === undefined) return {};
        const out: Partial<AppData> = {};
        if (has) {
          const renames = { ...s.appRenames };
          delete renames[id];
          out.appRenames = renames;
        }
        if (listed !== undefined) {
          const relabel = (f: FolderRecord): FolderRecord =>
            Array.isArray(f.apps) && f.apps.some((a) => a.id === id && a.label !== listed)
              ? { ...f, apps: f.apps.map((a) => (a.id === id ? { ...a, label: listed } : a)) }
              : f;
          out.folders = s.folders.map(relabel);
          if (s.draftFolder) out.draftFolder = relabel(s.draftFolder);
        }
        return out;
      });
    },
    setShortcut: (action, accel) => set((s) => ({ shortcuts: { ...s.shortcuts, [action]: accel } })),
    resetShortcuts: () => set({ shortcuts: { ...DEFAULT_SHORTCUTS } }),
    showToast(text, kind = 'success', action) {
      const id = `t_${Date.now()}_${randomBase36(5)}`;
      set((s) => ({ toasts: [...s.toasts, { id, text, kind, ...(action ? { action } : {}) }] }));
      setTimeout(() => {
        set((s) => (s.toasts.some((t) => t.id === id) ? { toasts: s.toasts.filter((t) => t.id !== id) } : {}));
      }, TOAST_LIFETIME_MS);
    },
    dismissToast(id) {
      set((s) => (s.toasts.some((t) => t.id === id) ? { toasts: s.toasts.filter((t) => t.id !== id) } : {}));
    },
    async checkForUpdatesNow() {
      const found = await checkForUpdate();
      if (found) {
        set({ availableUpdateVersion: found.version, availableUpdateNotes: found.notes });
        return true;
      }
      set({ availableUpdateVersion: null, availableUpdateNotes: null });
      return false;
    },
    openUpdateModal: () =>
      set({ updateModalOpen: true, updatePhase: 'notes', updateProgress: null, updateError: null, settingsPopupOpen: false }),
    closeUpdateModal() {
      updateGeneration++;
      set({ updateModalOpen: false, updatePhase: 'notes', updateProgress: null, updateError: null });
    },
    startUpdateDownload() {
      const g = ++updateGeneration;
      set({ updatePhase: 'downloading', updateProgress: { phase: 'downloading', pct: null }, updateError: null });
      const progress = progressThrottle<UpdateProgress>((p) => {
        if (updateGeneration === g) set({ updateProgress: p });
      });
      void downloadPendingUpdate(progress.report).then((result) => {
        progress.flush();
        if (updateGeneration !== g) return;
        if (result.kind === 'done') {
          set({ updatePhase: 'ready' });
          return;
        }
        if (result.kind === 'failed') {
          // Inside the shell a failed or refused download is never passed
          // off as done: the dialog shows why and offers to try again.
          console.warn('[update] download failed:', result.reason);
          set({ updatePhase: 'notes', updateProgress: null, updateError: 'download' });
          return;
        }
        // Outside the shell (the browser preview) the download is acted out.
        let count = 0;
        const total = SIMULATED_UPDATE_BYTES;
        const tick = () => {
          if (updateGeneration !== g) return;
          count = Math.min(total, count + SIMULATED_STEP_BYTES);
          set({
            updateProgress: { phase: 'downloading', pct: Math.round((count / total) * 100), downloaded: count, total },
          });
          if (count >= total) set({ updatePhase: 'ready' });
          else setTimeout(tick, SIMULATED_TICK_MS);
        };
        setTimeout(tick, SIMULATED_TICK_MS);
      });
    },
    cancelUpdateDownload() {
      updateGeneration++;
      set({ updatePhase: 'notes', updateProgress: null, updateError: null });
    },
    async installUpdateNow() {
      const g = ++updateGeneration;
      set({ updatePhase: 'installing', updateError: null });
      const result = await installDownloadedUpdate();
      if (result.ok || updateGeneration !== g) return;
      console.warn('[update] install failed:', result.reason);
      if (!isNativeShell()) {
        // The browser preview has nothing to install: the dialog goes away.
        setTimeout(() => {
          if (updateGeneration !== g) return;
          set({ updateModalOpen: false, updatePhase: 'notes', updateProgress: null });
        }, INSTALL_FAILED_CLOSE_MS);
        return;
      }
      // A failed install says so and leaves the dialog ready to try again.
      set({ updatePhase: 'ready', updateError: 'install' });
    },
    skipUpdate() {
      set((s) => {
        const v = s.availableUpdateVersion ?? CHANGELOG_VERSION;
        return {
          skippedUpdateVersions: s.skippedUpdateVersions.includes(v) ? s.skippedUpdateVersions : [...s.skippedUpdateVersions, v],
          updateModalOpen: false,
        };
      });
    },
    addRecentTileIcon(id) {
      if (!id) return;
      set((s) => ({ tileIconRecents: [id, ...s.tileIconRecents.filter((x) => x !== id)].slice(0, 6) }));
    },
  };
});

/** The built-in picture of a preview mode: the blue wallpaper for "blue", none otherwise. */
export function previewModeImage(mode: string): string | null {
  return mode === 'blue' ? PREVIEW_BLUE_WALLPAPER : null;
}

/** The brightness of a preview mode's picture: the wallpaper's own for "wallpaper". */
export function previewModeLuma(mode: string, wallpaperLuma: number | null, dark: boolean): number | null {
  if (mode === 'blue') return PREVIEW_BLUE_LUMA;
  if (mode === 'transparent') return dark ? 28 : 245;
  return wallpaperLuma;
}

/**
 * The picture behind the builder's previews: the wallpaper in preview mode
 * "wallpaper", the built-in blue picture in mode "blue", none in mode
 * "transparent".
 */
export function previewBackgroundUrl(s: Pick<AppData, 'previewBgMode' | 'wallpaperUrl'>): string | null {
  if (s.previewBgMode === 'wallpaper') return s.wallpaperUrl || null;
  return previewModeImage(s.previewBgMode);
}

/** `previewBackgroundUrl` over the store's preview mode and wallpaper. */
export function usePreviewBackgroundUrl(): string | null {
  const previewBgMode = useAppStore((s) => s.previewBgMode);
  const wallpaperUrl = useAppStore((s) => s.wallpaperUrl);
  return previewBackgroundUrl({ previewBgMode, wallpaperUrl });
}

/** The preset record of the draft's `presetId`, or null. */
export function selectActivePreset(s: AppState): StylePreset | null {
  return findPreset(s.draftFolder?.presetId ?? null);
}

/** Test seam: back to defaults (keeps the actions). */
export function _resetStore(): void {
  updateGeneration = 0;
  useAppStore.setState({ ...initialData() });
}

export { applyDraftPatch };
export { applyAppRenames } from './draft';
