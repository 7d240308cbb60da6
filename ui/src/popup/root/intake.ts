// What a `vellumkite://folder-data` payload changes in the popup page: the
// folder shown, the store fields, the page's own settings and the native
// window flags.

import { type AppItem, type FolderRecord, newReport, repairFolder } from '../../core';
import { parseCrop, type PopupCrop } from './band';
import type { Placement } from './sizing';

export interface PopupSettings {
  popoverSize: number;
  parallaxStrength: number;
  parallaxDirection: 'vertical' | 'horizontal' | 'all';
  parallaxInvert: boolean;
  previewBgBlur: number;
  previewBgTint: number;
  previewBgOffsetX: number;
  previewLightDirX: number;
  previewLightDirY: number;
  closeAfterLaunch: boolean;
  closeOnMouseLeave: boolean;
  hoverIconZoom: boolean;
  folderTourDone: boolean;
  folderPlacement: Placement;
}

export function defaultPopupSettings(folderTourDone: boolean): PopupSettings {
  return {
    popoverSize: 100,
    parallaxStrength: 100,
    parallaxDirection: 'vertical',
    parallaxInvert: false,
    previewBgBlur: 0,
    previewBgTint: 0,
    previewBgOffsetX: 0,
    previewLightDirX: 0,
    previewLightDirY: -1,
    closeAfterLaunch: true,
    closeOnMouseLeave: false,
    hoverIconZoom: true,
    folderTourDone,
    folderPlacement: 'dock',
  };
}

/** Settings that the payload writes into the page's store. */
export const STORE_SETTING_KEYS = [
  'showPopupHeader',
  'swipeSpeed',
  'themePref',
  'accentColor',
  'appRenames',
  'reduceMotion',
  'reduceTransparency',
  'locale',
] as const;

const num = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const bool = (v: unknown): v is boolean => typeof v === 'boolean';

// Each page setting with the check its value must pass; a value of the wrong
// kind leaves the setting as it was.
const SETTING_CHECKS: { [K in keyof PopupSettings]: (v: unknown) => boolean } = {
  popoverSize: (v) => num(v) && v > 0,
  parallaxStrength: num,
  parallaxDirection: (v) => v === 'vertical' || v === 'horizontal' || v === 'all',
  parallaxInvert: bool,
  previewBgBlur: num,
  previewBgTint: num,
  previewBgOffsetX: num,
  previewLightDirX: num,
  previewLightDirY: num,
  closeAfterLaunch: bool,
  closeOnMouseLeave: bool,
  hoverIconZoom: bool,
  folderTourDone: bool,
  folderPlacement: (v) => v === 'dock' || v === 'tray' || v === 'center',
};

export interface NativeFlags {
  detached: boolean;
  keepOnTop: boolean;
  onTop: boolean;
}

export interface Intake {
  folder: FolderRecord | null;
  wallpaperUrl: string | null;
  glassMode: 'wallpaper' | 'windows' | null;
  /** The crop to use from now on (the kept one when the payload brings none). */
  crop: PopupCrop | null;
  cropReceived: boolean;
  storePatch: Record<string, unknown>;
  settings: PopupSettings;
  inDock: boolean;
  detached: boolean;
  floatPos: { x: number; y: number } | null;
  flags: NativeFlags;
  /** Whether the main page should be told the popup was viewed. */
  viewed: boolean;
}

type Obj = Record<string, unknown>;

export function readFolderData(payload: unknown, prev: { settings: PopupSettings; crop: PopupCrop | null }): Intake {
  const p: Obj = payload && typeof payload === 'object' ? (payload as Obj) : {};
  const raw = p.folder && typeof p.folder === 'object' ? p.folder : payload && typeof payload === 'object' ? payload : null;
  const settingsIn: Obj = p.settings && typeof p.settings === 'object' ? (p.settings as Obj) : {};
  // The folder comes from the main page's store, which may hold a damaged
  // record: it is shown as repaired (bad application entries left out).
  const locale = typeof settingsIn.locale === 'string' ? settingsIn.locale : 'en';
  const folder = raw && typeof (raw as Obj).id === 'string' ? repairFolder(raw, locale, newReport()) : null;

  const newCrop = parseCrop(p.popupCrop);
  const storePatch: Obj = {};
  for (const k of STORE_SETTING_KEYS) if (k in settingsIn && settingsIn[k] !== undefined) storePatch[k] = settingsIn[k];
  if (typeof p.wallpaperUrl === 'string') storePatch.wallpaperUrl = p.wallpaperUrl;
  const settings: PopupSettings = { ...prev.settings };
  for (const k of Object.keys(SETTING_CHECKS) as (keyof PopupSettings)[]) {
    if (k in settingsIn && SETTING_CHECKS[k](settingsIn[k])) (settings as unknown as Obj)[k] = settingsIn[k];
  }

  const inDock = folder ? folder.inDock !== false : false;
  const detached = folder?.detached === true;
  const fp = folder?.floatPos;
  const floatPos = detached && fp && num(fp.x) && num(fp.y) ? { x: fp.x, y: fp.y } : null;
  return {
    folder,
    wallpaperUrl: typeof p.wallpaperUrl === 'string' ? p.wallpaperUrl : null,
    glassMode: p.glassMode === 'windows' || p.glassMode === 'wallpaper' ? p.glassMode : null,
    crop: newCrop ?? prev.crop,
    cropReceived: newCrop !== null,
    storePatch,
    settings,
    inDock,
    detached,
    floatPos,
    flags: {
      detached,
      keepOnTop: settingsIn.folderAlwaysOnTop === true,
      onTop: detached && folder?.floatOnTop !== false,
    },
    viewed: !!folder && inDock && !detached,
  };
}

/**
 * The fields of a store patch whose values differ from the store's. The main
 * page relays the same settings with every opening; writing them again would
 * re-render the page and start a save for nothing. Values are plain JSON, so
 * records compare by their text.
 */
export function changedStoreFields(patch: Record<string, unknown>, state: Readonly<Record<string, unknown>>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(patch)) {
    const cur = state[k];
    if (Object.is(cur, v)) continue;
    if (v !== null && typeof v === 'object' && cur !== null && typeof cur === 'object' && JSON.stringify(v) === JSON.stringify(cur)) continue;
    out[k] = v;
  }
  return out;
}

/**
 * Remembers the native flags last sent and answers only the ones that
 * changed; the first call answers all three.
 */
export class FlagSender {
  private last: Partial<NativeFlags> = {};

  changes(next: NativeFlags): Partial<NativeFlags> {
    const out: Partial<NativeFlags> = {};
    for (const k of ['detached', 'keepOnTop', 'onTop'] as const) {
      if (this.last[k] !== next[k]) {
        out[k] = next[k];
        this.last[k] = next[k];
      }
    }
    return out;
  }
}

export const FLAG_COMMANDS: Record<keyof NativeFlags, string> = {
  detached: 'set_popup_detached',
  keepOnTop: 'set_popup_keep_on_top',
  onTop: 'set_popup_on_top',
};

/**
 * The folder with the installed applications' icons and colours, and the
 * user's names for them. With no installed list the folder stays as it is.
 */
export function mergeNativeApps(
  folder: FolderRecord,
  nativeApps: readonly AppItem[] | null,
  renames: Readonly<Record<string, string>>,
): FolderRecord {
  if (!nativeApps || nativeApps.length === 0) return folder;
  const byId = new Map(nativeApps.map((a) => [a.id, a]));
  const rename = (id: string) => (Object.prototype.hasOwnProperty.call(renames, id) ? renames[id] : undefined);
  const apps = (folder.apps ?? []).map((a) => {
    const entry = byId.get(a.id);
    if (!entry) {
      const r = rename(a.id);
      return r ? { ...a, label: r } : a;
    }
    return {
      ...a,
      icon: entry.icon,
      bg: entry.bg,
      fullBleedIcon: entry.fullBleedIcon,
      iconColor: entry.iconColor,
      label: rename(a.id) ?? entry.label,
    };
  });
  return { ...folder, apps };
}

/** Moves list[from] so that it lands before the element that stood at `insert`. */
export function moveToInsertion<T>(list: readonly T[], from: number, insert: number): T[] {
  if (from < 0 || from >= list.length) return [...list];
  const out = [...list];
  const [item] = out.splice(from, 1);
  let at = insert > from ? insert - 1 : insert;
  at = Math.max(0, Math.min(out.length, at));
  out.splice(at, 0, item);
  return out;
}
