// The stored record kinds, one schema each: every field of a folder, an
// application entry, a tile design and the stored document (the library and
// the settings) with its type, its check and, for a field that every record
// has, its default. The schema types are written against the model, so a
// field without a check, or a check or default of another type than the
// field's, does not compile. Repair, the fields of a new folder, the store's
// defaults of the settings and the list of saved fields come from here.
//
// Repair: what a stored document holds was written by some version of this
// program, possibly damaged since. Every field is checked for its type and
// range; a field that fails goes back to its default (fields every record
// has) or is removed (fields whose absence is their default), and a record
// that cannot be repaired is dropped without taking the others with it.

import { cutToUnits, takeGraphemes } from '../graphemes';
import { detectLocale, LOCALE_OPTIONS, tFor, type LocaleCode } from '../i18n/translate';
import { DEFAULT_SHORTCUTS, type ShortcutAction } from '../theme/shortcuts';
import { newFolderId, snapWindowScale } from './model';
import type { AppItem, BgFx, FolderRecord, PopupBgGradient, TileDesign } from './model';
import { getDefaultTileDesign } from './presetSeam';
import type { AppData } from './state';

type Obj = Record<string, unknown>;

/** What the repair changed, for the log and for keeping a copy of the original. */
export interface RepairReport {
  /** Records dropped as a whole (folders, applications, published entries). */
  dropped: number;
  /** Fields set back to their default, removed, cut or clamped. */
  fixed: number;
  /** Short notes of the first problems, for the log. */
  notes: string[];
}

export const newReport = (): RepairReport => ({ dropped: 0, fixed: 0, notes: [] });
export const reportChanged = (r: RepairReport) => r.dropped > 0 || r.fixed > 0;

const MAX_NOTES = 20;
function note(r: RepairReport, kind: 'dropped' | 'fixed', text: string) {
  r[kind]++;
  if (r.notes.length < MAX_NOTES) r.notes.push(text);
}

/** Folder names, as typing them allows. */
export const FOLDER_NAME_MAX_GRAPHEMES = 30;
/** Folder ids: the native side takes up to 128 bytes of ASCII for a tile. */
export const FOLDER_ID_MAX = 128;
/** Short texts: colours, ids, labels, accelerators. */
export const SHORT_TEXT_MAX = 256;
/** Application labels and user renames. */
export const APP_LABEL_MAX = 200;
/** A picture kept as a data URL (the customise column downscales uploads far below this). */
export const IMAGE_URL_MAX = 8 * 1024 * 1024;
/** Applications in one folder. */
export const FOLDER_APPS_MAX = 500;
/** Folders in the library. */
export const FOLDERS_MAX = 2000;

// ---------------------------------------------------------------- field kinds

const BAD = Symbol('bad');
type Bad = typeof BAD;

/** What a check sees besides the value: the report and the document's language. */
interface Ctx {
  r: RepairReport;
  locale: string;
}

/** Checks one value: answers the value to keep (clamped, cut), or `BAD` when it cannot be kept. */
type Check<T> = (v: unknown, ctx: Ctx) => T | Bad;

/**
 * One field of a record kind: its check, and for a field that every record
 * has its default (the new record's value, and what an absent or bad stored
 * value becomes). `def` gets the stored record being repaired (empty for a
 * new one).
 */
export interface Field<T> {
  check: Check<T>;
  def?: (locale: string, record: Obj) => T;
}

type OptionalKeys<R> = { [K in keyof R]-?: object extends Pick<R, K> ? K : never }[keyof R];

/**
 * A schema of record kind `R`: every field of `R`, typed as `R` has it. A
 * field every record has comes with a default; an optional field has none
 * (its absence is its default). `Ident` names the fields without which the
 * record is dropped rather than repaired.
 */
export type Schema<R, Ident extends keyof R = never> = {
  [K in keyof R]-?: K extends Ident
    ? Field<Exclude<R[K], undefined>> & { def?: undefined }
    : K extends OptionalKeys<R>
      ? Field<Exclude<R[K], undefined>> & { def?: undefined }
      : Field<R[K]> & { def: (locale: string, record: Obj) => R[K] };
};

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const plainObject = (v: unknown): v is Obj => !!v && typeof v === 'object' && !Array.isArray(v);
const clamp = (min: number, max: number, v: number) => Math.min(max, Math.max(min, v));

const bool: Check<boolean> = (v) => (typeof v === 'boolean' ? v : BAD);
const str =
  (max = SHORT_TEXT_MAX): Check<string> =>
  (v) =>
    typeof v === 'string' ? cutToUnits(v, max) : BAD;
const nullable =
  <T>(c: Check<T>): Check<T | null> =>
  (v, ctx) =>
    v === null ? null : c(v, ctx);
const num =
  (min: number, max: number): Check<number> =>
  (v) =>
    finite(v) ? clamp(min, max, v) : BAD;
const int =
  (min: number, max: number): Check<number> =>
  (v) =>
    finite(v) ? clamp(min, max, Math.round(v)) : BAD;
const oneOf =
  <const V extends string>(...values: V[]): Check<V> =>
  (v) =>
    typeof v === 'string' && (values as string[]).includes(v) ? (v as V) : BAD;
/** A count kept as a decimal string ("3"), within a range. */
const countText =
  (min: number, max: number, ...words: string[]): Check<string> =>
  (v) => {
    if (typeof v === 'string' && words.includes(v)) return v;
    const n = typeof v === 'string' && /^\s*\d{1,12}\s*$/.test(v) ? Number(v) : finite(v) ? Math.round(v) : NaN;
    return Number.isFinite(n) ? String(clamp(min, max, n)) : BAD;
  };
/** A picture: a data URL or another URL; one that is too large is dropped, never cut. */
const image: Check<string | null> = (v) => (v === null ? null : typeof v === 'string' && v.length <= IMAGE_URL_MAX ? v : BAD);
const stringList =
  (maxItems: number, maxLen = SHORT_TEXT_MAX): Check<string[]> =>
  (v) =>
    Array.isArray(v) ? v.filter((s): s is string => typeof s === 'string').slice(0, maxItems).map((s) => cutToUnits(s, maxLen)) : BAD;
const stringMap =
  (maxLen: number, cut: (s: string) => string = (s) => cutToUnits(s, maxLen)): Check<Record<string, string>> =>
  (v) => {
    if (!plainObject(v)) return BAD;
    const out: Record<string, string> = {};
    for (const [k, val] of Object.entries(v)) if (typeof val === 'string' && k.length <= 4096) out[k] = cut(val);
    return out;
  };
const always =
  <T>(value: T) =>
  (): T =>
    value;

/**
 * Repairs the fields of `schema` from `v` into `out`. An absent field gets
 * its default quietly (absence is no damage; with `fillAbsent` false it stays
 * absent); one that fails its check gets its default, or is left out, as a
 * repair. `name` spells a field in the notes.
 */
function repairFields(
  schema: Record<string, Field<unknown>>,
  v: Obj,
  out: Obj,
  ctx: Ctx,
  { name, skip = () => false, fillAbsent = true }: { name: (k: string) => string; skip?: (k: string) => boolean; fillAbsent?: boolean },
): void {
  for (const [k, spec] of Object.entries(schema)) {
    if (skip(k)) continue;
    if (!(k in v) || v[k] === undefined) {
      if (spec.def && fillAbsent) out[k] = spec.def(ctx.locale, v);
      continue;
    }
    const got = spec.check(v[k], ctx);
    if (got !== BAD) {
      if (got !== v[k] && typeof got !== 'object') note(ctx.r, 'fixed', name(k));
      out[k] = got;
      continue;
    }
    note(ctx.r, 'fixed', name(k));
    if (spec.def) out[k] = spec.def(ctx.locale, v);
  }
}

/** The default of every field that has one: a new record's fields. */
function defaultsOf(schema: Record<string, Field<unknown>>, locale: string): Obj {
  const out: Obj = {};
  for (const [k, spec] of Object.entries(schema)) if (spec.def) out[k] = spec.def(locale, {});
  return out;
}

const asFields = <R,>(schema: R) => schema as unknown as Record<string, Field<unknown>>;

// ---------------------------------------------------------------- application entries

/**
 * An application entry: a record with a non-empty string id. The icon is a
 * drawing function that JSON never carries; a stored one is removed. An
 * entry is kept as the native side answered it: a field it left out stays
 * out, one of the wrong kind gets its default.
 */
export const APP_SCHEMA: Schema<AppItem, 'id'> = {
  id: { check: (v) => (typeof v === 'string' && v.length > 0 && v.length <= 4096 ? v : BAD) },
  label: { check: (v) => (typeof v === 'string' ? takeGraphemes(v, APP_LABEL_MAX) : BAD), def: (_, app) => String(app.id) },
  icon: { check: (v) => (typeof v === 'function' ? (v as NonNullable<AppItem['icon']>) : BAD) },
  bg: { check: str(64), def: always('transparent') },
  iconColor: { check: str(64) },
  fullBleedIcon: { check: bool },
  cat: { check: str(64), def: always('Utilities') },
};

export function repairApp(v: unknown, r: RepairReport): AppItem | null {
  if (!plainObject(v) || APP_SCHEMA.id.check(v.id, { r, locale: 'en' }) === BAD) {
    note(r, 'dropped', 'application entry');
    return null;
  }
  const out: Obj = {};
  repairFields(asFields(APP_SCHEMA), v, out, { r, locale: 'en' }, { name: (k) => `app ${k}`, fillAbsent: false });
  return out as unknown as AppItem;
}

export function repairApps(v: unknown, r: RepairReport): AppItem[] {
  if (!Array.isArray(v)) {
    if (v !== undefined) note(r, 'fixed', 'apps');
    return [];
  }
  const seen = new Set<string>();
  const out: AppItem[] = [];
  for (const a of v) {
    if (out.length >= FOLDER_APPS_MAX) {
      note(r, 'dropped', 'application past the limit');
      continue;
    }
    const app = repairApp(a, r);
    if (!app) continue;
    if (seen.has(app.id)) {
      note(r, 'dropped', `repeated application ${app.id.slice(0, 40)}`);
      continue;
    }
    seen.add(app.id);
    out.push(app);
  }
  return out;
}

// ---------------------------------------------------------------- tile designs

export const TILE_DESIGN_SCHEMA: Schema<TileDesign> = {
  contentType: { check: oneOf('icon', 'text'), def: always('icon') },
  icon: { check: str(), def: always('compass') },
  text: { check: (v) => (typeof v === 'string' ? takeGraphemes(v, 20) : BAD), def: always('') },
  textSize: { check: num(10, 400) },
  iconSize: { check: num(10, 400) },
  colorMode: { check: oneOf('auto', 'auto-light', 'auto-dark') },
  contrast: { check: num(0, 100) },
  glyphTint: { check: str(64) },
  iconRotation: { check: num(-360, 360) },
  iconOverImage: { check: bool },
};

/** A stored tile design; keys it does not know are dropped. */
const tileDesign: Check<TileDesign> = (v, ctx) => {
  if (!plainObject(v)) return BAD;
  const out: Obj = {};
  repairFields(asFields(TILE_DESIGN_SCHEMA), v, out, ctx, { name: (k) => `tileDesign.${k}` });
  return out as unknown as TileDesign;
};

// ---------------------------------------------------------------- folders

function repairBgFx(v: Obj): BgFx {
  const out: Obj = {};
  for (const [k, val] of Object.entries(v)) {
    if (typeof val === 'string') out[k] = val.length > IMAGE_URL_MAX ? '' : val;
    else if (finite(val)) out[k] = clamp(-1e4, 1e4, val);
    else if (typeof val === 'boolean' || val === null) out[k] = val;
    // nested objects and other kinds are nothing a background reads
  }
  out.variant = cutToUnits(String(v.variant), SHORT_TEXT_MAX);
  return out as BgFx;
}

/**
 * Fields of a folder. The fields every folder has are read without a guard:
 * they have a default, which is also the value of a new folder.
 */
export const FOLDER_SCHEMA: Schema<FolderRecord> = {
  // identity, membership and placement
  id: { check: (v) => (typeof v === 'string' && v.length > 0 && v.length <= FOLDER_ID_MAX ? v : BAD), def: () => newFolderId() },
  createdAt: { check: num(0, 8.64e15), def: () => Date.now() },
  name: {
    check: (v) => (typeof v === 'string' ? takeGraphemes(v, FOLDER_NAME_MAX_GRAPHEMES) : BAD),
    def: (locale) => tFor(locale, 'folder.defaultName'),
  },
  apps: { check: (v, ctx) => (Array.isArray(v) ? repairApps(v, ctx.r) : BAD), def: () => [] },
  inDock: { check: bool, def: always(false) },
  detached: { check: bool },
  floatPos: {
    check: (v) => (plainObject(v) && finite(v.x) && finite(v.y) ? { x: clamp(-1e5, 1e5, v.x), y: clamp(-1e5, 1e5, v.y) } : BAD),
  },
  floatOnTop: { check: bool },
  shortcut: { check: nullable(str(64)) },
  presetId: { check: nullable(str()) },
  fromGroup: { check: nullable(str()) },
  freestyleLabel: { check: str() },
  // tile
  style: { check: oneOf('ios', 'ios3', 'round', 'flat', 'stack', 'macfolder', 'custom'), def: always('ios') },
  bgColor: { check: str(64), def: always('white') },
  bgColorHex: { check: str(64) },
  bgOpacity: { check: num(0, 1), def: always(0.85) },
  tileGradient: { check: nullable(str()) },
  gradientFlipped: { check: bool },
  corners: { check: oneOf('med', 'sharp'), def: always('med') },
  tileDesign: { check: tileDesign, def: () => ({ ...getDefaultTileDesign() }) },
  glossyOn: { check: bool },
  depthLift: { check: bool },
  depthFade: { check: bool },
  depthScale: { check: bool },
  depthBlur: { check: bool },
  stackDepth: { check: int(1, 8) },
  stackDirection: { check: oneOf('br', 'bl') },
  stackSpacing: { check: num(60, 140) },
  stackIconScale: { check: num(80, 120) },
  dropShadow: { check: oneOf('off', 'small', 'medium', 'large') },
  glowOn: { check: bool },
  strokeWidth: { check: num(0, 24) },
  strokeColor: { check: str(64) },
  strokeColor2: { check: str(64) },
  strokeAnimated: { check: bool },
  bgImage: { check: image },
  bgImageScale: { check: num(10, 400) },
  bgImageSaturation: { check: num(0, 300) },
  bgImageHue: { check: num(-360, 360) },
  bgImageWarmth: { check: num(-100, 100) },
  bgImageDominantColor: { check: nullable(str(64)) },
  // popup card
  popupColor: { check: str(64), def: always('white') },
  popupOpacity: { check: num(0, 1), def: always(0.55) },
  popupCustomized: { check: bool },
  popupGradient: { check: nullable(str()) },
  popupGradientFlipped: { check: bool },
  popupBgGradient: {
    check: (v): PopupBgGradient | Bad =>
      plainObject(v) && typeof v.from === 'string' && typeof v.to === 'string'
        ? {
            type: v.type === 'radial' ? 'radial' : 'linear',
            from: cutToUnits(v.from, 64),
            to: cutToUnits(v.to, 64),
            angle: finite(v.angle) ? clamp(-360, 360, v.angle) : 0,
            strength: finite(v.strength) ? clamp(0, 100, v.strength) : 50,
          }
        : BAD,
  },
  fontColor: { check: str(64), def: always('auto') },
  // The text pair the preview resolved; a plain colour from earlier versions.
  resolvedFontColor: {
    check: (v, ctx) =>
      plainObject(v) && typeof v.primary === 'string' && typeof v.secondary === 'string'
        ? { primary: cutToUnits(v.primary, 64), secondary: cutToUnits(v.secondary, 64) }
        : nullable(str(64))(v, ctx),
  },
  cornerRadius: { check: num(0, 64) },
  frostGlass: { check: bool, def: always(true) },
  surfaceTexture: { check: oneOf('glass', 'frost', 'noise', 'sparkles'), def: always('glass') },
  surfaceStrength: { check: num(0, 300) },
  liquidGlass: { check: bool },
  glassFrost: { check: num(0, 100) },
  glassMatte: { check: num(0, 100) },
  glassSceneLevel: { check: num(0, 100) },
  dynamicBackground: { check: bool },
  dynamicStrength: { check: num(0, 300) },
  bgFx: { check: (v) => (plainObject(v) && typeof v.variant === 'string' ? repairBgFx(v) : BAD) },
  popupBgImage: { check: image },
  popupBgImageScale: { check: num(10, 400) },
  popupBgImageBlur: { check: num(0, 100) },
  popupBgImageBrightness: { check: num(0, 300) },
  popupBgImageDominantColor: { check: nullable(str(64)) },
  textLegibility: { check: oneOf('off', 'shadow', 'scrim') },
  textWeight: { check: oneOf('regular', 'medium', 'semibold') },
  titleAlign: { check: str(16), def: always('left') },
  titleSize: { check: oneOf('small', 'medium', 'large') },
  hideFolderHeader: { check: bool },
  // layout: numbers have upper bounds, a card never grows past the screen
  appsView: { check: oneOf('icons', 'list', 'tiles') },
  gridCols: { check: countText(1, 10, 'auto'), def: always('auto') },
  gridColsAutoCount: { check: nullable(int(1, 10)), def: always(null) },
  gridColsPreferred: { check: nullable(int(1, 10)), def: always(null) },
  gridRows: { check: countText(1, 10) },
  listCols: { check: int(1, 5) },
  tilesCols: { check: int(2, 5) },
  pages: { check: int(1, 5) },
  pageCapacity: { check: int(1, FOLDER_APPS_MAX) },
  pageRows: { check: int(1, 10) },
  showAppLabels: { check: bool, def: always(true) },
  hideAppLabels: { check: bool },
  hidePagination: { check: bool },
  appTileSize: { check: oneOf('small', 'medium', 'large'), def: always('medium') },
  appTileGap: { check: oneOf('tight', 'normal', 'airy'), def: always('normal') },
  roundIcons: { check: bool },
  appIconFilter: { check: str() },
};

/** The fields of a new folder: every field that has a default, with it. */
export function folderDefaults(locale: string): FolderRecord {
  return defaultsOf(asFields(FOLDER_SCHEMA), locale) as unknown as FolderRecord;
}

/**
 * One folder record: answers the repaired record, or null when the value is
 * not a record at all. Keys it does not check are kept as they are (a newer
 * version's fields survive a round trip).
 */
export function repairFolder(v: unknown, locale: string, r: RepairReport): FolderRecord | null {
  if (!plainObject(v)) {
    note(r, 'dropped', 'folder that is not a record');
    return null;
  }
  const out: Obj = {};
  for (const [k, val] of Object.entries(v)) {
    // Keys this build does not check are kept as they are.
    if (!(k in FOLDER_SCHEMA) && val !== undefined) out[k] = val;
  }
  // Ids as long as the native side takes for a tile are kept: the folder
  // stays tied to its Dock tile. A new id has no tile, so the folder is then
  // no longer in the Dock.
  const ctx = { r, locale };
  const id = FOLDER_SCHEMA.id.check(v.id, ctx);
  if (id !== BAD) out.id = id;
  else {
    out.id = newFolderId();
    out.inDock = false;
    note(r, 'fixed', 'folder id');
  }
  // A stored folder without a usable creation time keeps none: it is listed
  // among the oldest, never dated to the moment it was read.
  if (v.createdAt !== undefined) {
    const created = FOLDER_SCHEMA.createdAt.check(v.createdAt, ctx);
    if (created !== BAD) out.createdAt = created;
    else note(r, 'fixed', 'createdAt');
  }
  repairFields(asFields(FOLDER_SCHEMA), v, out, ctx, {
    name: (k) => (k === 'name' ? 'folder name' : k),
    skip: (k) => k === 'id' || k === 'createdAt' || (k === 'inDock' && out.inDock === false),
  });
  return out as unknown as FolderRecord;
}

/** The library: every record repaired, the ones that cannot be dropped, repeated ids made unique. */
export function repairFolders(v: unknown, locale: string, r: RepairReport): FolderRecord[] {
  if (!Array.isArray(v)) {
    if (v !== undefined) note(r, 'fixed', 'folders');
    return [];
  }
  const out: FolderRecord[] = [];
  const ids = new Set<string>();
  for (const raw of v.slice(0, FOLDERS_MAX)) {
    const f = repairFolder(raw, locale, r);
    if (!f) continue;
    if (ids.has(f.id)) {
      // Two records with one id would share one Dock tile: the second becomes
      // a folder of its own, not in the Dock.
      f.id = newFolderId();
      f.inDock = false;
      note(r, 'fixed', 'repeated folder id');
    }
    ids.add(f.id);
    out.push(f);
  }
  if (v.length > FOLDERS_MAX) note(r, 'dropped', 'folders past the limit');
  return out;
}

export function repairPublished(v: unknown, locale: string, r: RepairReport): Record<string, FolderRecord> {
  const out: Record<string, FolderRecord> = {};
  if (!plainObject(v)) {
    if (v !== undefined) note(r, 'fixed', 'publishedFolders');
    return out;
  }
  for (const [id, raw] of Object.entries(v)) {
    const f = repairFolder(raw, locale, r);
    if (!f) continue;
    if (f.id !== id) {
      note(r, 'dropped', 'published entry under another id');
      continue;
    }
    out[id] = f;
  }
  return out;
}

// ---------------------------------------------------------------- the stored document

const locales = LOCALE_OPTIONS.map((o) => o.code as string);

/**
 * The saved fields of the store, in document order, with their checks and
 * the store's defaults. The library is always answered (emptied when it
 * cannot be read); a setting that fails keeps the store's default.
 */
export const STORED_SCHEMA = {
  folders: { check: (v, ctx) => repairFolders(v, ctx.locale, ctx.r), def: () => [] },
  publishedFolders: { check: (v, ctx) => repairPublished(v, ctx.locale, ctx.r), def: () => ({}) },
  favoriteGalleryPresetIds: { check: stringList(500), def: () => [] },
  onboardingComplete: { check: bool, def: always(false) },
  launchAtLogin: { check: bool, def: always(false) },
  showInDock: { check: bool, def: always(true) },
  dockIconOpens: { check: str(64), def: always('popover') },
  themePref: { check: oneOf('light', 'dark', 'system'), def: always('system') },
  accentColor: { check: oneOf('blue', 'green', 'orange', 'red', 'purple'), def: always('blue') },
  locale: { check: (v) => (typeof v === 'string' && locales.includes(v) ? (v as LocaleCode) : BAD), def: () => detectLocale() },
  previewTipsDone: { check: bool, def: always(false) },
  creatorTipsDone: { check: bool, def: always(false) },
  pinReadyHintDone: { check: bool, def: always(false) },
  refreshHintDone: { check: bool, def: always(false) },
  colorPanelHintDone: { check: bool, def: always(false) },
  folderTourDone: { check: bool, def: always(false) },
  hideNameLabels: { check: bool, def: always(false) },
  showPopupHeader: { check: bool, def: always(true) },
  hoverIconZoom: { check: bool, def: always(true) },
  closeOnMouseLeave: { check: bool, def: always(false) },
  soundEnabled: { check: bool, def: always(true) },
  useUserWallpaper: { check: bool, def: always(true) },
  popoverSize: { check: (v) => (finite(v) ? snapWindowScale(v) : BAD), def: always(100) },
  parallaxStrength: { check: (v) => (finite(v) ? clamp(0, 200, Math.round(v / 10) * 10) : BAD), def: always(100) },
  parallaxDirection: { check: oneOf('vertical', 'horizontal', 'all'), def: always('vertical') },
  parallaxInvert: { check: bool, def: always(false) },
  ratePromptDone: { check: bool, def: always(false) },
  showNavArrows: { check: bool, def: always(true) },
  swipeSpeed: { check: oneOf('slow', 'medium', 'fast'), def: always('medium') },
  dockGlassMode: { check: oneOf('wallpaper', 'windows'), def: always('wallpaper') },
  previewBgMode: { check: oneOf('wallpaper', 'blue', 'transparent'), def: always('wallpaper') },
  previewBgTint: { check: num(0, 100), def: always(0) },
  previewBgOffsetX: { check: num(-50, 50), def: always(0) },
  previewBgBlur: { check: num(0, 40), def: always(0) },
  previewLightDirX: { check: num(-1, 1), def: always(0) },
  previewLightDirY: { check: num(-1, 1), def: always(-1) },
  folderPlacement: { check: oneOf('dock', 'tray', 'center'), def: always('dock') },
  folderAlwaysOnTop: { check: bool, def: always(false) },
  shareAnalytics: { check: bool, def: always(true) },
  folderOpenTrigger: { check: str(64), def: always('click') },
  unpinMode: { check: str(64), def: always('folder') },
  updateMode: { check: oneOf('automatic', 'manual'), def: always('automatic') },
  // A stored map may lack actions; shortcuts are completed after loading.
  shortcuts: { check: stringMap(64) as Check<Record<ShortcutAction, string>>, def: () => ({ ...DEFAULT_SHORTCUTS }) },
  skippedUpdateVersions: { check: stringList(200, 64), def: () => [] },
  settingsTab: { check: str(64), def: always('folders') },
  creatorMode: { check: bool, def: always(false) },
  styleTab: { check: oneOf('packs', 'mine'), def: always('packs') },
  appsSortMode: { check: str(64), def: always('category') },
  appsViewMode: { check: str(64), def: always('rows') },
  tileIconRecents: { check: stringList(6), def: () => [] },
  appRenames: { check: stringMap(APP_LABEL_MAX * 8, (s) => takeGraphemes(s, APP_LABEL_MAX)), def: () => ({}) },
} satisfies { [K in keyof AppData]?: Field<AppData[K]> & { def: (locale: string, record: Obj) => AppData[K] } };

/** A field of the store that is saved. */
export type StoredKey = keyof typeof STORED_SCHEMA;
/** The saved fields of the store. */
export type StoredState = Pick<AppData, StoredKey>;

/** The saved fields, in document order. */
export const STORED_KEYS = Object.keys(STORED_SCHEMA) as StoredKey[];

/** The store's defaults of the saved fields. */
export function storedDefaults(): StoredState {
  return defaultsOf(asFields(STORED_SCHEMA), 'en') as unknown as StoredState;
}

/**
 * The saved fields of a stored document, repaired: answers only the keys it
 * could keep (a dropped setting keeps the store's default).
 */
export function repairStoredState(state: Obj, locale: string, r: RepairReport = newReport()): { state: Obj; report: RepairReport } {
  const out: Obj = {};
  const loc = typeof state.locale === 'string' && locales.includes(state.locale) ? state.locale : locale;
  const ctx = { r, locale: loc };
  for (const [k, spec] of Object.entries(asFields(STORED_SCHEMA))) {
    if (!(k in state) || state[k] === undefined) continue;
    const got = spec.check(state[k], ctx);
    if (got === BAD) note(r, 'fixed', k);
    else out[k] = got;
  }
  return { state: out, report: r };
}
