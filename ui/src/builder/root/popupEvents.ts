// Edits that the popup page sends back as `vk-` events. The library is the
// user's data: each event changes only the keys its table lists, each value
// checked for type and range on its own; the valid keys are applied and the
// others dropped with a warning.

import { useAppStore, type AppItem, type AppState, type FolderRecord } from '../../core';
import { cutTitle } from '../preview/titleCut';

export const POPUP_EVENTS = [
  'vk-popup-nav',
  'vk-folder-patch',
  'vk-settings-patch',
  'vk-popup-pin',
  'vk-popup-float',
  'vk-popup-placement',
  'vk-popup-viewed',
] as const;

const MAX_ID = 128;
const MAX_TEXT = 256;
const MAX_COLOR = 128;
const MAX_APPS = 1000;
/** Image values may be large (a picked picture as a data URL), but not without bound. */
export const MAX_IMAGE_CHARS = 16 * 1024 * 1024;
const MAX_POS = 100_000;

// ---------------------------------------------------------------- value checks

type Check = (v: unknown) => { ok: true; value: unknown } | { ok: false };
const ok = (value: unknown) => ({ ok: true as const, value });
const bad = { ok: false as const };

const isPlainObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v) && Object.getPrototypeOf(v) === Object.prototype;

const str = (max: number): Check => (v) => (typeof v === 'string' && v.length <= max ? ok(v) : bad);
const bool: Check = (v) => (typeof v === 'boolean' ? ok(v) : bad);
const num = (min: number, max: number): Check => (v) =>
  typeof v === 'number' && Number.isFinite(v) && v >= min && v <= max ? ok(v) : bad;
const int = (min: number, max: number): Check => (v) => (Number.isInteger(v) ? num(min, max)(v) : bad);
const oneOf = (...values: string[]): Check => (v) => (typeof v === 'string' && values.includes(v) ? ok(v) : bad);
const nullable = (c: Check): Check => (v) => (v === null ? ok(null) : c(v));
const color = str(MAX_COLOR);

/** An image: a `data:image/` URL or a file handed out by the native side. */
function isImageValue(v: unknown): v is string {
  if (typeof v !== 'string' || v.length > MAX_IMAGE_CHARS) return false;
  return /^data:image\/[a-z0-9.+-]+[;,]/i.test(v) || v.startsWith('/file?path=');
}
const image: Check = (v) => (isImageValue(v) ? ok(v) : bad);

function shape(fields: Record<string, Check>, required: readonly string[] = []): Check {
  return (v) => {
    if (!isPlainObject(v)) return bad;
    const out: Record<string, unknown> = {};
    for (const [k, val] of Object.entries(v)) {
      const c = Object.prototype.hasOwnProperty.call(fields, k) ? fields[k] : undefined;
      if (!c) return bad;
      const r = c(val);
      if (!r.ok) return bad;
      out[k] = r.value;
    }
    if (required.some((k) => !(k in out))) return bad;
    return ok(out);
  };
}

const point: Check = shape({ x: num(-MAX_POS, MAX_POS), y: num(-MAX_POS, MAX_POS) }, ['x', 'y']);

// Background effects carry their own parameters: flat values only.
const bgFx: Check = (v) => {
  if (!isPlainObject(v) || typeof v.variant !== 'string' || v.variant.length > MAX_TEXT) return bad;
  const entries = Object.entries(v);
  if (entries.length > 48) return bad;
  for (const [k, val] of entries) {
    if (k.length > 64) return bad;
    const fine =
      typeof val === 'boolean' ||
      (typeof val === 'number' && Number.isFinite(val)) ||
      (typeof val === 'string' && val.length <= MAX_TEXT);
    if (!fine) return bad;
  }
  return ok({ ...v });
};

const appItem: Check = shape(
  {
    id: str(MAX_TEXT * 4),
    label: str(MAX_TEXT),
    bg: color,
    iconColor: color,
    fullBleedIcon: bool,
    cat: str(64),
  },
  ['id', 'label'],
);

const apps: Check = (v) => {
  if (!Array.isArray(v) || v.length > MAX_APPS) return bad;
  const out: unknown[] = [];
  for (const a of v) {
    const r = appItem(a);
    if (!r.ok) return bad;
    out.push(r.value);
  }
  return ok(out);
};

const LARGE = 1_000_000;
const anyNum = num(-LARGE, LARGE);
const unit = num(0, 1);

/**
 * The folder fields a popup may patch. Not its identity (`id`, `createdAt`)
 * and not its Dock state (`inDock`), which only the builder's pin actions
 * change.
 */
const FOLDER_PATCH_FIELDS: Readonly<Record<string, Check>> = {
  name: str(MAX_TEXT),
  apps,
  detached: bool,
  floatPos: point,
  floatOnTop: bool,
  shortcut: nullable(str(64)),
  presetId: nullable(str(MAX_TEXT)),
  fromGroup: nullable(str(MAX_TEXT)),
  freestyleLabel: str(MAX_TEXT),
  style: oneOf('ios', 'ios3', 'round', 'flat', 'stack', 'macfolder', 'custom'),
  bgColor: color,
  bgColorHex: color,
  bgOpacity: unit,
  tileGradient: nullable(str(MAX_TEXT)),
  gradientFlipped: bool,
  corners: oneOf('med', 'sharp'),
  tileDesign: shape(
    {
      contentType: oneOf('icon', 'text'),
      icon: str(MAX_TEXT),
      text: str(MAX_TEXT),
      textSize: anyNum,
      iconSize: anyNum,
      colorMode: oneOf('auto', 'auto-light', 'auto-dark'),
      contrast: anyNum,
      glyphTint: color,
      iconRotation: anyNum,
      iconOverImage: bool,
    },
    ['contentType', 'icon', 'text'],
  ),
  glossyOn: bool,
  depthLift: bool,
  depthFade: bool,
  depthScale: bool,
  depthBlur: bool,
  stackDepth: anyNum,
  stackDirection: oneOf('br', 'bl'),
  stackSpacing: anyNum,
  stackIconScale: anyNum,
  dropShadow: oneOf('off', 'small', 'medium', 'large'),
  glowOn: bool,
  strokeWidth: num(0, 1000),
  strokeColor: color,
  strokeColor2: color,
  strokeAnimated: bool,
  bgImage: nullable(image),
  bgImageScale: anyNum,
  bgImageSaturation: anyNum,
  bgImageHue: anyNum,
  bgImageWarmth: anyNum,
  bgImageDominantColor: nullable(color),
  popupColor: color,
  popupOpacity: unit,
  popupCustomized: bool,
  popupGradient: nullable(str(MAX_TEXT)),
  popupGradientFlipped: bool,
  popupBgGradient: shape(
    { type: oneOf('radial', 'linear'), from: color, to: color, angle: anyNum, strength: anyNum },
    ['type', 'from', 'to', 'angle', 'strength'],
  ),
  fontColor: color,
  resolvedFontColor: nullable(color),
  cornerRadius: num(0, 1000),
  frostGlass: bool,
  surfaceTexture: oneOf('glass', 'frost', 'noise', 'sparkles'),
  surfaceStrength: anyNum,
  liquidGlass: bool,
  glassFrost: anyNum,
  glassMatte: anyNum,
  glassSceneLevel: anyNum,
  dynamicBackground: bool,
  dynamicStrength: anyNum,
  bgFx,
  popupBgImage: nullable(image),
  popupBgImageScale: anyNum,
  popupBgImageBlur: anyNum,
  popupBgImageBrightness: anyNum,
  popupBgImageDominantColor: nullable(color),
  textLegibility: oneOf('off', 'shadow', 'scrim'),
  textWeight: oneOf('regular', 'medium', 'semibold'),
  titleAlign: oneOf('left', 'center', 'right'),
  titleSize: oneOf('small', 'medium', 'large'),
  hideFolderHeader: bool,
  appsView: oneOf('icons', 'list', 'tiles'),
  gridCols: str(16),
  gridColsAutoCount: nullable(int(0, 100)),
  gridColsPreferred: nullable(int(0, 100)),
  gridRows: str(16),
  listCols: int(0, 100),
  tilesCols: int(0, 100),
  pages: int(0, 1000),
  pageCapacity: int(0, 10_000),
  pageRows: int(0, 100),
  showAppLabels: bool,
  hideAppLabels: bool,
  appTileSize: oneOf('small', 'medium', 'large'),
  appTileGap: oneOf('tight', 'normal', 'airy'),
  roundIcons: bool,
  appIconFilter: str(MAX_TEXT),
};

type PatchCheck =
  | { ok: true; patch: Partial<FolderRecord>; rejected: string[] }
  | { ok: false; reason: string; rejected: string[] };

/**
 * Checks a folder patch key by key: the keys that may be patched with a value
 * of the right kind are kept, the others are named in `rejected`. A patch
 * with no key left is refused.
 */
export function checkFolderPatch(patch: unknown): PatchCheck {
  if (!isPlainObject(patch)) return { ok: false, reason: 'patch is not an object', rejected: [] };
  const out: Record<string, unknown> = {};
  const rejected: string[] = [];
  for (const [k, v] of Object.entries(patch)) {
    const c = Object.prototype.hasOwnProperty.call(FOLDER_PATCH_FIELDS, k) ? FOLDER_PATCH_FIELDS[k] : undefined;
    const r = c ? c(v) : bad;
    if (r.ok) out[k] = r.value;
    else rejected.push(JSON.stringify(k.slice(0, 64)));
  }
  if (Object.keys(out).length === 0) {
    return { ok: false, reason: rejected.length ? `no usable key (${rejected.slice(0, 8).join(', ')})` : 'empty patch', rejected };
  }
  return { ok: true, patch: out as Partial<FolderRecord>, rejected };
}

// ---------------------------------------------------------------- applying

/** Patches the store's open draft when it is the folder `id`. */
export function patchStoreDraft(id: string, patch: Partial<FolderRecord>): void {
  useAppStore.getState().patchOpenDraft(id, patch);
}

type PopupEventStore = Pick<
  AppState,
  | 'folders'
  | 'setEditingId'
  | 'requestNav'
  | 'updateFolder'
  | 'setPopoverSize'
  | 'setFolderTourDone'
  | 'setFolderPlacement'
>;

interface PopupEventDeps {
  getState(): PopupEventStore;
  /**
   * Keeps the builder's open draft in step when it is the folder edited
   * (otherwise the draft's next save would put the old values back).
   */
  patchDraft(id: string, patch: Partial<FolderRecord>): void;
  setDockPopupViewed(): void;
  revealBuilder(): void;
  warn(text: string, detail?: unknown): void;
}

const folderId = str(MAX_ID);

/**
 * Applications as the builder knows them: an application of the patch that
 * the folder already holds keeps its record (and its icon, which cannot
 * travel through an event); only the order and the membership come from
 * the popup.
 */
function withKnownApps(folder: FolderRecord, patched: AppItem[]): AppItem[] {
  const known = new Map((Array.isArray(folder.apps) ? folder.apps : []).map((a) => [a.id, a]));
  const seen = new Set<string>();
  const out: AppItem[] = [];
  for (const a of patched) {
    if (seen.has(a.id)) continue;
    seen.add(a.id);
    out.push(known.get(a.id) ?? a);
  }
  return out;
}

/** Applies one event; false when it was dropped (and a warning was logged). */
export function applyPopupEvent(name: string, payload: unknown, deps: PopupEventDeps): boolean {
  const drop = (why: string) => {
    deps.warn(`[relay] dropped ${name}: ${why}`);
    return false;
  };
  // Every navigation request brings the builder forward, even one that cannot be followed.
  if (name === 'vk-popup-nav') deps.revealBuilder();
  if (!isPlainObject(payload)) return drop('payload is not an object');
  const s = deps.getState();
  const ignored = (keys: string[]) => {
    if (keys.length > 0) deps.warn(`[relay] ${name}: ignored ${keys.slice(0, 8).join(', ')}`);
  };
  const update = (id: string, patch: Partial<FolderRecord>) => {
    s.updateFolder(id, patch);
    deps.patchDraft(id, patch);
  };
  const findFolder = (id: unknown) =>
    folderId(id).ok ? (s.folders.find((f) => f.id === id) ?? null) : null;

  switch (name) {
    case 'vk-popup-nav': {
      const target = payload.target;
      if (target === 'editor') {
        if (!findFolder(payload.folderId)) return drop('unknown folder');
        s.setEditingId(payload.folderId as string);
        s.requestNav('folders');
      } else if (target === 'folders' || target === 'settings') {
        s.requestNav(target);
      } else {
        return drop('unknown target');
      }
      return true;
    }
    case 'vk-folder-patch': {
      const folder = findFolder(payload.id);
      if (!folder) return drop('unknown folder');
      const r = checkFolderPatch(payload.patch);
      if (!r.ok) return drop(r.reason);
      const patch = r.patch;
      const rejected = [...r.rejected];
      if (patch.apps) {
        patch.apps = withKnownApps(folder, patch.apps);
        // A folder without applications is not kept: the popup never empties one.
        if (patch.apps.length === 0) {
          delete patch.apps;
          rejected.push('"apps" (a folder keeps at least one application)');
          if (Object.keys(patch).length === 0) return drop('a folder keeps at least one application');
        }
      }
      ignored(rejected);
      if (typeof patch.name === 'string') patch.name = cutTitle(patch.name);
      update(folder.id, patch);
      return true;
    }
    case 'vk-settings-patch': {
      const rejected: string[] = [];
      let done = false;
      for (const [k, v] of Object.entries(payload)) {
        if (k === 'popoverSize' && num(0, 10_000)(v).ok) {
          s.setPopoverSize(v as number);
          done = true;
        } else if (k === 'folderTourDone' && v === true) {
          s.setFolderTourDone(true);
          done = true;
        } else if (v !== undefined) rejected.push(JSON.stringify(k.slice(0, 64)));
      }
      ignored(rejected);
      return done || drop('nothing to change');
    }
    case 'vk-popup-pin': {
      const folder = findFolder(payload.folderId);
      if (!folder) return drop('unknown folder');
      if (payload.action === 'unpin') {
        update(folder.id, { detached: true, floatOnTop: folder.floatOnTop ?? true });
      } else if (typeof payload.action === 'string' && payload.action.length <= 32) {
        update(folder.id, { detached: false });
      } else {
        return drop('bad action');
      }
      return true;
    }
    case 'vk-popup-float': {
      const folder = findFolder(payload.folderId);
      if (!folder) return drop('unknown folder');
      const patch: Partial<FolderRecord> = {};
      const rejected: string[] = [];
      if (payload.floatPos !== undefined) {
        const r = point(payload.floatPos);
        if (r.ok) {
          const p = r.value as { x: number; y: number };
          patch.floatPos = { x: Math.round(p.x), y: Math.round(p.y) };
        } else rejected.push('floatPos');
      }
      if (payload.floatOnTop !== undefined && payload.floatOnTop !== null) {
        if (typeof payload.floatOnTop === 'boolean') patch.floatOnTop = payload.floatOnTop;
        else rejected.push('floatOnTop');
      }
      ignored(rejected);
      if (Object.keys(patch).length === 0) return drop('nothing to change');
      update(folder.id, patch);
      return true;
    }
    case 'vk-popup-placement': {
      const p = payload.placement;
      if (p !== 'dock' && p !== 'tray' && p !== 'center') return drop('unknown placement');
      s.setFolderPlacement(p);
      return true;
    }
    case 'vk-popup-viewed': {
      if (payload.folderId !== undefined && !folderId(payload.folderId).ok) return drop('bad folderId');
      deps.setDockPopupViewed();
      return true;
    }
    default:
      return drop('unknown event');
  }
}
