// The library slice: the folders, the draft being edited with its undo steps,
// the snapshots published to the Dock, and the installed applications with
// the user's names for them. The draft and the library are one slice because
// every edit of the draft changes its library record in the same update.

import type { StateCreator } from 'zustand';
import { DEMO_APP_LIST } from '../../demoApps';
import { defaultFolderNames, tFor, type LocaleCode } from '../../i18n/translate';
import { cancelAppListRetry, fetchAppList, resetAppListRetry, scheduleAppListRetry } from '../../native/appList';
import { isNativeShell } from '../../shell';
import { playTick } from '../../theme/sounds';
import { resolveThemePref } from '../../theme/themePref';
import {
  addAppPatch,
  applyDraftPatch,
  blankDraft,
  draftFromPreset,
  dropDraft,
  historyWithOutsideChange,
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
} from '../draft';
import { mergeRecord, randomBase36, withLabelRule, type AppItem, type FolderPatch, type FolderRecord } from '../model';
import type { StylePreset } from '../presetSeam';
import type { AppState } from '../state';
import { afterChange, nextFrame, ownSet, storedPart } from './helpers';

const LIBRARY_STORED = ['folders', 'publishedFolders', 'appRenames'] as const;

export interface LibraryData {
  folders: FolderRecord[];
  publishedFolders: Record<string, FolderRecord>;
  draftFolder: FolderRecord | null;
  draftHistory: FolderRecord[];
  draftHistAt: number;
  /** A continuous edit (a slider drag) in progress: 'recorded' once its undo step is taken. */
  draftGesture: 'idle' | 'open' | 'recorded';
  styleEditCount: number;
  editingId: string | null;
  /** The preset the last folder was started from in the "New folder" modal. */
  pendingPreset: StylePreset | null;
  lastPinnedFolderId: string | null;
  dockPushSeq: number;
  dockTileStale: boolean;
  nativeApps: AppItem[] | null;
  /** The installed-application load: "pending" while it runs; "failed" is retried. */
  nativeAppsLoad: 'idle' | 'pending' | 'loaded' | 'failed';
  appRenames: Record<string, string>;
}

export interface LibraryActions {
  setEditingId(id: string | null): void;
  startBlank(): void;
  pickPreset(preset: StylePreset): void;
  startFolderFromPreset(preset: StylePreset): void;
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
  /** Merges `patch` into the open draft when it is folder `id` (an edit made in the popup): no undo step. */
  patchOpenDraft(id: string, patch: FolderPatch): void;
  /** The folders `ids`, and the draft when it is one of them, are no longer in the Dock; nothing is published. */
  clearInDock(ids: readonly string[]): void;
  /** Whether the draft's Dock tile shows an older look than the draft. */
  setDockTileStale(stale: boolean): void;
  /** Folders (and the draft) still named by a language's default name take the name of `code`. */
  renameDefaultFolders(code: LocaleCode): void;
  loadNativeApps(): Promise<void>;
  /** Gives the applications of every folder that lack an icon the icon of the known list (after the stored state was read). */
  attachAppIcons(): void;
  renameApp(id: string, name: string): void;
  resetAppRename(id: string): void;
}

export type LibrarySlice = LibraryData & LibraryActions;

export function libraryData(): LibraryData {
  return {
    ...storedPart(LIBRARY_STORED),
    draftFolder: null,
    draftHistory: [],
    draftHistAt: 0,
    draftGesture: 'idle',
    styleEditCount: 0,
    editingId: null,
    pendingPreset: null,
    lastPinnedFolderId: null,
    dockPushSeq: 0,
    dockTileStale: false,
    nativeApps: null,
    nativeAppsLoad: 'idle',
  };
}

let appListGeneration = 0;

function listedLabel(s: LibraryData, id: string): string | undefined {
  const list = s.nativeApps && s.nativeApps.length > 0 ? s.nativeApps : DEMO_APP_LIST;
  return list.find((a) => a.id === id)?.label;
}

/**
 * Icons are functions and vanish when the state is saved: the applications of
 * the folders, the draft and the published snapshots get theirs back from
 * the list `base` by id. Answers only what changed.
 */
function withAppIcons(s: LibraryData, base: readonly AppItem[]): Partial<LibraryData> {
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

export const createLibrarySlice: StateCreator<AppState, [], [], LibrarySlice> = (rawSet, get) => {
  const set = ownSet<LibraryData>(rawSet);
  const draftChange = (patch: FolderPatch) => set((s) => recordedDraftChange(s, patch, Date.now()));
  // The draft's part of a change made outside the editor (the Dock, the
  // popup): no undo step, and no undo takes it back.
  const outsideDraftChange = (s: LibraryData, patch: Partial<FolderRecord>): Partial<LibraryData> => {
    if (!s.draftFolder) return {};
    const history = historyWithOutsideChange(s.draftHistory, patch);
    return { draftFolder: { ...s.draftFolder, ...patch }, ...(history ? { draftHistory: history } : {}) };
  };
  const isDark = () => resolveThemePref(get().themePref) === 'dark';

  return {
    ...libraryData(),

    setEditingId(id) {
      if (id === null) return set((s) => dropDraft(s));
      if (id === 'new') return set({ editingId: 'new' });
      const f = get().folders.find((x) => x.id === id);
      if (!f) return set({ editingId: null });
      set({ editingId: id, draftFolder: { ...f }, draftHistory: [], draftHistAt: 0 });
    },
    startBlank() {
      set({ editingId: 'new', draftFolder: blankDraft(get().locale, isDark()), draftHistory: [], draftHistAt: 0 });
      nextFrame(() => get().closePresetModal());
    },
    pickPreset(preset) {
      set({ pendingPreset: preset, editingId: 'new', draftFolder: draftFromPreset(get().locale, preset), draftHistory: [], draftHistAt: 0 });
      nextFrame(() => get().closePresetModal());
    },
    startFolderFromPreset(preset) {
      set({ editingId: 'new', draftFolder: blankDraft(get().locale, isDark()), draftHistory: [], draftHistAt: 0 });
      get().applyPresetToDraft(preset, false);
    },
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
    endDraftGesture: () =>
      set((s) => (s.draftGesture === 'idle' ? {} : { draftGesture: 'idle', draftHistAt: s.draftGesture === 'recorded' ? Date.now() : s.draftHistAt })),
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
      const patch: Partial<LibraryData> = { folders: s.folders.filter((x) => x.id !== id), publishedFolders: published };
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
        ...(s.draftFolder?.id === id ? outsideDraftChange(s, { inDock: true }) : {}),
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
          ...(s.draftFolder?.id === id ? outsideDraftChange(s, { inDock: false }) : {}),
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
    patchOpenDraft(id, patch) {
      set((s) => {
        if (s.draftFolder?.id !== id) return {};
        const history = historyWithOutsideChange(s.draftHistory, patch as Record<string, unknown>);
        return { draftFolder: mergeRecord(s.draftFolder, withLabelRule(patch)), ...(history ? { draftHistory: history } : {}) };
      });
    },
    clearInDock(ids) {
      const out = new Set(ids);
      set((s) => {
        const changed: Partial<LibraryData> = {};
        if (s.folders.some((f) => out.has(f.id) && f.inDock)) {
          changed.folders = s.folders.map((f) => (out.has(f.id) && f.inDock ? { ...f, inDock: false } : f));
        }
        if (s.draftFolder && out.has(s.draftFolder.id) && s.draftFolder.inDock) Object.assign(changed, outsideDraftChange(s, { inDock: false }));
        return changed;
      });
    },
    setDockTileStale(stale) {
      if (get().dockTileStale !== stale) set({ dockTileStale: stale });
    },
    renameDefaultFolders(code) {
      const names = defaultFolderNames();
      const name = tFor(code, 'folder.defaultName');
      set((s) => {
        const rename = (f: FolderRecord) => (names.has(f.name) && f.name !== name ? { ...f, name } : f);
        const folders = s.folders.map(rename);
        const changed = folders.some((f, i) => f !== s.folders[i]);
        return {
          ...(changed ? { folders } : {}),
          ...(s.draftFolder && rename(s.draftFolder) !== s.draftFolder ? { draftFolder: rename(s.draftFolder) } : {}),
        };
      });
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
        const out: Partial<LibraryData> = withAppIcons(s, base);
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
        const out: Partial<LibraryData> = {};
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
  };
};
