// Editing rules of the draft folder, as pure functions over the store data.

import { defaultGridCols, resolveGridCols } from './grid';
import {
  EFFECT_GROUPS,
  FREESTYLE_LABELS,
  LAYOUT_KEEPING_KEYS,
  PRESET_KEEPING_KEYS,
  STRUCTURAL_KEYS,
  mergeRecord,
  styleResetPatch,
  type AppItem,
  type FolderPatch,
  withLabelRule,
  type FolderRecord,
} from './model';
import { DARK_EFFECT_PRESETS, getDefaultTileDesign, type StylePreset } from './presetSeam';
import { folderDefaults } from './repair';
import type { LibraryData } from './slices/library';

export const HISTORY_GAP_MS = 400;
export const HISTORY_LIMIT = 5;

/** A new folder: the default of every field a folder has, then `overrides`. */
export function newFolderRecord(locale: string, overrides: Partial<FolderRecord> = {}): FolderRecord {
  return { ...folderDefaults(locale), ...overrides };
}

/** Counter of freestyle labels; starts at 0 in each page load. */
let freestyleCounter = 0;

export function nextFreestyleLabel(): string {
  const label = FREESTYLE_LABELS[freestyleCounter % FREESTYLE_LABELS.length];
  freestyleCounter++;
  return label;
}

export function _resetFreestyleCounter(): void {
  freestyleCounter = 0;
}

const appsOf = (f: FolderRecord | null | undefined): AppItem[] => (Array.isArray(f?.apps) ? f!.apps : []);

/**
 * The core of editing: merges `patch` into the draft and keeps the library in
 * step. Returns the changed fields (empty without a draft).
 */
export function applyDraftPatch(s: LibraryData, patch: FolderPatch): Partial<LibraryData> {
  const draft = s.draftFolder;
  if (!draft) return {};
  const merged = mergeRecord(draft, withLabelRule(patch));
  const out: Partial<LibraryData> = {};
  if (Object.keys(patch).some((k) => !STRUCTURAL_KEYS.has(k))) out.styleEditCount = s.styleEditCount + 1;
  const idx = s.folders.findIndex((f) => f.id === merged.id);
  if (appsOf(merged).length === 0) {
    out.draftFolder = merged;
    if (idx >= 0) out.folders = s.folders.filter((f) => f.id !== merged.id);
  } else if (idx >= 0) {
    const folders = s.folders.slice();
    folders[idx] = merged;
    out.folders = folders;
    out.draftFolder = merged;
  } else {
    // A folder new to the library is not in the Dock; one that left it when
    // its last app went (its tile stayed) comes back as pinned as it was.
    out.folders = [{ ...merged, inDock: merged.inDock === true && s.editingId === merged.id }, ...s.folders];
    out.draftFolder = merged;
    out.editingId = merged.id;
  }
  return out;
}

/** A draft change with history: one undo step per burst of changes. */
export function recordedDraftChange(s: LibraryData, patch: FolderPatch, now: number): Partial<LibraryData> {
  if (!s.draftFolder) return {};
  const out = applyDraftPatch(s, patch);
  // A gesture takes exactly one step of its own, however long it pauses
  // between changes and however soon it follows the last edit; separate
  // changes outside a gesture join one step while they come in a burst.
  const gesture = s.draftGesture ?? 'idle';
  if (gesture === 'open' || (gesture === 'idle' && now - s.draftHistAt >= HISTORY_GAP_MS)) {
    out.draftHistory = [...s.draftHistory, s.draftFolder].slice(-HISTORY_LIMIT);
  }
  if (gesture === 'open') out.draftGesture = 'recorded';
  out.draftHistAt = now;
  return out;
}

/**
 * Fields that change outside the edit history: the Dock (pinned or not) and
 * the popup (detached, its floating place, always on top). An undo never
 * takes them back: the snapshots are told of each such change.
 */
const OUTSIDE_HISTORY_KEYS = ['inDock', 'detached', 'floatPos', 'floatOnTop'] as const;

/** The draft's history with `patch`'s outside fields written into every snapshot; null when it holds none. */
export function historyWithOutsideChange(history: readonly FolderRecord[], patch: Record<string, unknown>): FolderRecord[] | null {
  const keys = OUTSIDE_HISTORY_KEYS.filter((k) => k in patch);
  if (keys.length === 0 || history.length === 0) return null;
  return history.map((snap) => {
    const next: Record<string, unknown> = { ...snap };
    for (const k of keys) {
      if (patch[k] === undefined) delete next[k];
      else next[k] = patch[k];
    }
    return next as unknown as FolderRecord;
  });
}

export function undoDraftChange(s: LibraryData): Partial<LibraryData> {
  if (!s.draftFolder || s.draftHistory.length === 0) return {};
  const snapshot = s.draftHistory[s.draftHistory.length - 1];
  // The snapshot comes back whole: keys the undone edit added are removed too.
  const patch: Record<string, unknown> = { ...snapshot };
  for (const k of Object.keys(s.draftFolder)) if (!(k in snapshot)) patch[k] = undefined;
  const out = applyDraftPatch(s, patch as FolderPatch);
  out.draftHistory = s.draftHistory.slice(0, -1);
  out.draftHistAt = 0;
  return out;
}

/** `updateDraft` may drop the preset link when the change is a style edit. */
export function updateDraftPatch(draft: FolderRecord, patch: FolderPatch): FolderPatch {
  if (
    draft.presetId &&
    !(draft.fromGroup && EFFECT_GROUPS.has(draft.fromGroup)) &&
    Object.keys(patch).some((k) => !PRESET_KEEPING_KEYS.has(k))
  ) {
    return { ...patch, presetId: null };
  }
  return patch;
}

// ---------------------------------------------------------------- drafts

export function draftFromPreset(locale: string, preset: StylePreset): FolderRecord {
  return newFolderRecord(locale, {
    style: preset.style,
    popupColor: preset.popupColor,
    popupOpacity: preset.popupOpacity,
    tileDesign: preset.tileDesign ? { ...preset.tileDesign } : getDefaultTileDesign(),
    glossyOn: !!preset.glossyOn,
    depthLift: !!preset.depthLift,
    freestyleLabel: nextFreestyleLabel(),
  });
}

export function blankDraft(locale: string, dark: boolean): FolderRecord {
  const overrides: Partial<FolderRecord> = { freestyleLabel: nextFreestyleLabel() };
  if (dark) {
    overrides.bgColor = 'black';
    overrides.popupColor = 'black';
  }
  return newFolderRecord(locale, overrides);
}

/** The patch that applying a preset writes (before it is recorded). */
export function presetPatch(draft: FolderRecord, preset: StylePreset, keepLayout: boolean): FolderPatch {
  const patch: FolderPatch = {
    ...styleResetPatch,
    style: preset.style,
    bgColor: preset.popupColor,
    popupColor: preset.popupColor,
    bgOpacity: preset.popupOpacity,
    popupOpacity: preset.popupOpacity,
    tileDesign: preset.tileDesign ? { ...preset.tileDesign } : getDefaultTileDesign(),
    glossyOn: !!preset.glossyOn,
    depthLift: !!preset.depthLift,
    depthFade: !!preset.depthFade,
    depthScale: !!preset.depthScale,
    depthBlur: !!preset.depthBlur,
    stackDepth: preset.stackDepth || 3,
    ...(preset.snapshot ?? {}),
  };
  const group = preset.group ?? null;
  if (group && EFFECT_GROUPS.has(group)) {
    patch.style = group === 'Textures' && appsOf(draft).length > 0 ? 'ios' : 'custom';
  }
  if (group === 'Atmosphere' || group === 'Special') {
    const dark = DARK_EFFECT_PRESETS.has(preset.id);
    Object.assign(patch, {
      liquidGlass: true,
      popupBgImage: undefined,
      popupBgImageDominantColor: undefined,
      popupCustomized: true,
      popupColor: dark ? 'black' : 'grey',
      popupOpacity: dark ? 0.45 : 0,
      popupGradient: null,
      fontColor: 'auto',
      resolvedFontColor: null,
      textLegibility: 'off',
    });
  }
  patch.presetId = preset.id;
  patch.fromGroup = group;
  if (patch.style === 'round') {
    patch.style = 'ios';
    patch.roundIcons = true;
  }
  if (keepLayout) {
    const forced = preset.forceStructure ? new Set(Object.keys(preset.snapshot ?? {})) : new Set<string>();
    for (const k of LAYOUT_KEEPING_KEYS) {
      if (!forced.has(k)) delete (patch as Record<string, unknown>)[k];
    }
  }
  return patch;
}

// ---------------------------------------------------------------- app list

export interface InsertOptions {
  expandCols?: boolean;
  pinCols?: boolean;
}

export interface ReorderOptions {
  expandCols?: boolean;
  switchToAutoPreferred?: number;
}

function resetAutoCount(d: FolderRecord, n: number): number | null {
  const a = d.gridColsAutoCount;
  if (typeof a === 'number' && a < defaultGridCols(n + 1)) return null;
  return a ?? null;
}

export function addAppPatch(d: FolderRecord, app: AppItem): FolderPatch | null {
  const apps = appsOf(d);
  if (apps.some((a) => a.id === app.id)) return null;
  const n = apps.length;
  const patch: FolderPatch = { apps: [...apps, app] };
  const autoCount = resetAutoCount(d, n);
  if (autoCount !== (d.gridColsAutoCount ?? null)) patch.gridColsAutoCount = autoCount;
  const c = Number(d.gridCols);
  if (d.gridRows !== undefined && d.gridCols !== 'auto' && Number.isFinite(c) && (d.pages ?? 1) <= 1) {
    const rows = c > 0 ? Math.min(6, Math.ceil((n + 1) / c)) : 0;
    if (rows > Number(d.gridRows)) patch.gridRows = String(rows);
  }
  return patch;
}

export function insertAppPatch(d: FolderRecord, app: AppItem, index: number, options: InsertOptions = {}): FolderPatch | null {
  const apps = appsOf(d);
  if (apps.some((a) => a.id === app.id)) return null;
  const n = apps.length;
  const at = Math.max(0, Math.min(n, Math.trunc(index) || 0));
  const next = [...apps.slice(0, at), app, ...apps.slice(at)];
  const patch: FolderPatch = { apps: next };
  let autoCount = resetAutoCount(d, n);
  if (d.gridCols === 'auto') {
    if (options.expandCols) {
      const c = resolveGridCols(autoCount, d.gridColsPreferred, n);
      if (c < 5) autoCount = c + 1;
    } else if (options.pinCols && n >= 2) {
      autoCount = Math.max(resolveGridCols(autoCount, d.gridColsPreferred, n), defaultGridCols(n + 1));
    }
  }
  if (autoCount !== (d.gridColsAutoCount ?? null)) patch.gridColsAutoCount = autoCount;
  return patch;
}

export function removeAppPatch(d: FolderRecord, appId: string): FolderPatch | null {
  const apps = appsOf(d);
  const idx = apps.findIndex((a) => a.id === appId);
  if (idx < 0) return null;
  const n = apps.length;
  const next = apps.filter((a) => a.id !== appId);
  const patch: FolderPatch = { apps: next };
  if (next.length === 0) {
    patch.gridColsAutoCount = null;
    patch.gridColsPreferred = null;
  } else if (d.gridCols === 'auto') {
    const c = resolveGridCols(d.gridColsAutoCount, d.gridColsPreferred, n);
    const dd = defaultGridCols(n - 1);
    if (c > 2 && idx < c && c - 1 >= dd) patch.gridColsAutoCount = c - 1;
  }
  return patch;
}

export function reorderAppsPatch(d: FolderRecord, from: number, to: number, options: ReorderOptions = {}): FolderPatch | null {
  const apps = appsOf(d);
  const n = apps.length;
  const hasSwitch = options.switchToAutoPreferred !== undefined && options.switchToAutoPreferred !== null;
  if (from === to && !options.expandCols && !hasSwitch) return null;
  if (from < 0 || from >= n) return null;
  const next = apps.slice();
  const [moved] = next.splice(from, 1);
  const dest = Math.max(0, Math.min(next.length, to));
  next.splice(dest, 0, moved);
  const patch: FolderPatch = { apps: next };
  if (hasSwitch) {
    patch.gridCols = 'auto';
    patch.gridColsAutoCount = defaultGridCols(n);
    patch.gridColsPreferred = options.switchToAutoPreferred;
  } else if (d.gridCols === 'auto') {
    const c = resolveGridCols(d.gridColsAutoCount, d.gridColsPreferred, n);
    if (options.expandCols) {
      if (c < 5) patch.gridColsAutoCount = c + 1;
    } else {
      const dd = defaultGridCols(n);
      if (c > 2 && from < c && c - 1 >= dd && dest >= c) patch.gridColsAutoCount = c - 1;
    }
  }
  return patch;
}

// ---------------------------------------------------------------- publishing

export function publishedSnapshot(folders: FolderRecord[], draft: FolderRecord | null): Record<string, FolderRecord> {
  const out: Record<string, FolderRecord> = {};
  for (const f of folders) if (f.inDock) out[f.id] = { ...f };
  if (draft && draft.inDock) out[draft.id] = { ...draft };
  return out;
}

/** Drop the draft: a draft without applications also leaves the library. */
export function dropDraft(s: LibraryData): Partial<LibraryData> {
  const d = s.draftFolder;
  const out: Partial<LibraryData> = { draftFolder: null, draftHistory: [], draftHistAt: 0, editingId: null };
  if (d && appsOf(d).length === 0 && s.folders.some((f) => f.id === d.id)) {
    out.folders = s.folders.filter((f) => f.id !== d.id);
  }
  return out;
}

export function applyAppRenames(apps: AppItem[], renames: Record<string, string>): AppItem[] {
  if (!renames || Object.keys(renames).length === 0) return apps;
  let changed = false;
  const out = apps.map((a) => {
    const r = renames[a.id];
    if (typeof r === 'string' && r !== a.label) {
      changed = true;
      return { ...a, label: r };
    }
    return a;
  });
  return changed ? out : apps;
}
