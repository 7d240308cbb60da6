// Repair of a stored document's fields, record by record. What a stored
// document holds was written by some version of this program, possibly
// damaged since: every field is checked for its type and range, a field that
// fails goes back to its default (required fields) or is removed (fields
// whose absence is their default), and a record that cannot be repaired is
// dropped without taking the others with it.

import { cutToUnits, takeGraphemes } from '../graphemes';
import { LOCALE_OPTIONS, tFor } from '../i18n/translate';
import { newFolderId, snapWindowScale } from './model';
import type { AppItem, FolderRecord } from './model';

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

/** Checks one value: answers the value to keep, or `BAD` when it cannot be kept. */
type Check = (v: unknown) => unknown;
const BAD = Symbol('bad');

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

const bool: Check = (v) => (typeof v === 'boolean' ? v : BAD);
const str =
  (max = SHORT_TEXT_MAX): Check =>
  (v) =>
    typeof v === 'string' ? cutToUnits(v, max) : BAD;
const nullable =
  (c: Check): Check =>
  (v) =>
    v === null ? null : c(v);
const num =
  (min: number, max: number): Check =>
  (v) =>
    finite(v) ? Math.min(max, Math.max(min, v)) : BAD;
const int =
  (min: number, max: number): Check =>
  (v) =>
    finite(v) ? Math.min(max, Math.max(min, Math.round(v))) : BAD;
const oneOf =
  (...values: string[]): Check =>
  (v) =>
    typeof v === 'string' && values.includes(v) ? v : BAD;
/** A count kept as a decimal string ("3"), within a range. */
const countText =
  (min: number, max: number, ...words: string[]): Check =>
  (v) => {
    if (typeof v === 'string' && words.includes(v)) return v;
    const n = typeof v === 'string' && /^\s*\d{1,12}\s*$/.test(v) ? Number(v) : finite(v) ? Math.round(v) : NaN;
    return Number.isFinite(n) ? String(Math.min(max, Math.max(min, n))) : BAD;
  };
/** A picture: a data URL or another URL; one that is too large is dropped, never cut. */
const image: Check = (v) => (v === null ? null : typeof v === 'string' && v.length <= IMAGE_URL_MAX ? v : BAD);
const plainObject = (v: unknown): v is Obj => !!v && typeof v === 'object' && !Array.isArray(v);

// ---------------------------------------------------------------- records

/** Fields of a folder; `required` fields go back to their default, the others are removed. */
const FOLDER_FIELDS: Record<string, { check: Check; def?: (locale: string) => unknown }> = {
  createdAt: { check: num(0, 8.64e15), def: () => Date.now() },
  inDock: { check: bool, def: () => false },
  detached: { check: bool },
  floatPos: {
    check: (v) =>
      plainObject(v) && finite(v.x) && finite(v.y)
        ? { x: Math.min(1e5, Math.max(-1e5, v.x)), y: Math.min(1e5, Math.max(-1e5, v.y)) }
        : BAD,
  },
  floatOnTop: { check: bool },
  shortcut: { check: nullable(str(64)) },
  presetId: { check: nullable(str()) },
  fromGroup: { check: nullable(str()) },
  freestyleLabel: { check: str() },
  style: { check: oneOf('ios', 'ios3', 'round', 'flat', 'stack', 'macfolder', 'custom'), def: () => 'ios' },
  bgColor: { check: str(64), def: () => 'white' },
  bgColorHex: { check: str(64) },
  bgOpacity: { check: num(0, 1), def: () => 0.85 },
  tileGradient: { check: nullable(str()) },
  gradientFlipped: { check: bool },
  corners: { check: oneOf('med', 'sharp'), def: () => 'med' },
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
  popupColor: { check: str(64), def: () => 'white' },
  popupOpacity: { check: num(0, 1), def: () => 0.55 },
  popupCustomized: { check: bool },
  popupGradient: { check: nullable(str()) },
  popupGradientFlipped: { check: bool },
  popupBgGradient: {
    check: (v) =>
      plainObject(v) && typeof v.from === 'string' && typeof v.to === 'string'
        ? {
            type: v.type === 'radial' ? 'radial' : 'linear',
            from: cutToUnits(v.from, 64),
            to: cutToUnits(v.to, 64),
            angle: finite(v.angle) ? Math.min(360, Math.max(-360, v.angle)) : 0,
            strength: finite(v.strength) ? Math.min(100, Math.max(0, v.strength)) : 50,
          }
        : BAD,
  },
  fontColor: { check: str(64), def: () => 'auto' },
  // The text pair the preview resolved; a plain colour from earlier versions.
  resolvedFontColor: {
    check: (v) =>
      plainObject(v) && typeof v.primary === 'string' && typeof v.secondary === 'string'
        ? { primary: cutToUnits(v.primary, 64), secondary: cutToUnits(v.secondary, 64) }
        : nullable(str(64))(v),
  },
  cornerRadius: { check: num(0, 64) },
  frostGlass: { check: bool, def: () => true },
  surfaceTexture: { check: oneOf('glass', 'frost', 'noise', 'sparkles'), def: () => 'glass' },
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
  titleAlign: { check: str(16), def: () => 'left' },
  titleSize: { check: oneOf('small', 'medium', 'large') },
  hideFolderHeader: { check: bool },
  appsView: { check: oneOf('icons', 'list', 'tiles') },
  // Layout numbers have upper bounds: a card never grows past the screen.
  gridCols: { check: countText(1, 10, 'auto'), def: () => 'auto' },
  gridColsAutoCount: { check: nullable(int(1, 10)), def: () => null },
  gridColsPreferred: { check: nullable(int(1, 10)), def: () => null },
  gridRows: { check: countText(1, 10) },
  listCols: { check: int(1, 5) },
  tilesCols: { check: int(2, 5) },
  pages: { check: int(1, 5) },
  pageCapacity: { check: int(1, FOLDER_APPS_MAX) },
  pageRows: { check: int(1, 10) },
  showAppLabels: { check: bool, def: () => true },
  hideAppLabels: { check: bool },
  appTileSize: { check: oneOf('small', 'medium', 'large'), def: () => 'medium' },
  appTileGap: { check: oneOf('tight', 'normal', 'airy'), def: () => 'normal' },
  roundIcons: { check: bool },
  appIconFilter: { check: str() },
};

const TILE_DESIGN_FIELDS: Record<string, Check> = {
  textSize: num(10, 400),
  iconSize: num(10, 400),
  colorMode: oneOf('auto', 'auto-light', 'auto-dark'),
  contrast: num(0, 100),
  glyphTint: str(64),
  iconRotation: num(-360, 360),
  iconOverImage: bool,
};

function repairTileDesign(v: unknown, r: RepairReport): FolderRecord['tileDesign'] {
  const def = { contentType: 'icon' as const, icon: 'compass', text: '' };
  if (!plainObject(v)) {
    if (v !== undefined) note(r, 'fixed', 'tileDesign');
    return def;
  }
  const out: Obj = {
    contentType: v.contentType === 'text' || v.contentType === 'icon' ? v.contentType : def.contentType,
    icon: typeof v.icon === 'string' ? cutToUnits(v.icon, SHORT_TEXT_MAX) : def.icon,
    text: typeof v.text === 'string' ? takeGraphemes(v.text, 20) : def.text,
  };
  if (out.contentType !== v.contentType || out.icon !== v.icon || out.text !== v.text) note(r, 'fixed', 'tileDesign');
  for (const [k, check] of Object.entries(TILE_DESIGN_FIELDS)) {
    if (!(k in v) || v[k] === undefined) continue;
    const got = check(v[k]);
    if (got === BAD) note(r, 'fixed', `tileDesign.${k}`);
    else {
      if (got !== v[k]) note(r, 'fixed', `tileDesign.${k}`);
      out[k] = got;
    }
  }
  return out as unknown as FolderRecord['tileDesign'];
}

function repairBgFx(v: Obj): Obj {
  const out: Obj = {};
  for (const [k, val] of Object.entries(v)) {
    if (typeof val === 'string') out[k] = val.length > IMAGE_URL_MAX ? '' : val;
    else if (finite(val)) out[k] = Math.min(1e4, Math.max(-1e4, val));
    else if (typeof val === 'boolean' || val === null) out[k] = val;
    // nested objects and other kinds are nothing a background reads
  }
  out.variant = cutToUnits(String(v.variant), SHORT_TEXT_MAX);
  return out;
}

/**
 * One application entry: an object with a non-empty string id. The icon is
 * a drawing function that JSON never carries; a stored one is removed.
 */
export function repairApp(v: unknown, r: RepairReport): AppItem | null {
  if (!plainObject(v) || typeof v.id !== 'string' || v.id.length === 0 || v.id.length > 4096) {
    note(r, 'dropped', 'application entry');
    return null;
  }
  const out: Obj = { id: v.id };
  const text = (k: string, def: string, cut: (s: string) => string) => {
    const val = v[k];
    if (val === undefined) return;
    out[k] = typeof val === 'string' ? cut(val) : def;
    if (out[k] !== val) note(r, 'fixed', `app ${k}`);
  };
  text('label', v.id, (s) => takeGraphemes(s, APP_LABEL_MAX));
  text('bg', 'transparent', (s) => cutToUnits(s, 64));
  text('cat', 'Utilities', (s) => cutToUnits(s, 64));
  if (typeof v.iconColor === 'string') out.iconColor = cutToUnits(v.iconColor, 64);
  if (typeof v.fullBleedIcon === 'boolean') out.fullBleedIcon = v.fullBleedIcon;
  if ('icon' in v && typeof v.icon !== 'function') note(r, 'fixed', 'app icon');
  else if (typeof v.icon === 'function') out.icon = v.icon;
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
    if (k in FOLDER_FIELDS || k === 'id' || k === 'name' || k === 'apps' || k === 'tileDesign') continue;
    // Keys this build does not check are kept as they are.
    if (val !== undefined) out[k] = val;
  }
  // Ids as long as the native side takes for a tile are kept: the folder
  // stays tied to its Dock tile. A new id has no tile, so the folder is then
  // no longer in the Dock.
  if (typeof v.id === 'string' && v.id.length > 0 && v.id.length <= FOLDER_ID_MAX) out.id = v.id;
  else {
    out.id = newFolderId();
    out.inDock = false;
    note(r, 'fixed', 'folder id');
  }
  // The fields every folder has (those of a new record) are read without a
  // guard: an absent one gets the new record's value, quietly (absence is no
  // damage: the default is what it means), and one of the wrong kind gets it
  // as a repair. Optional fields of the wrong kind are removed.
  if (typeof v.name === 'string') {
    out.name = takeGraphemes(v.name, FOLDER_NAME_MAX_GRAPHEMES);
    if (out.name !== v.name) note(r, 'fixed', 'folder name');
  } else {
    out.name = tFor(locale, 'folder.defaultName');
    if (v.name !== undefined) note(r, 'fixed', 'folder name');
  }
  out.apps = repairApps(v.apps, r);
  out.tileDesign = repairTileDesign(v.tileDesign, r);
  for (const [k, spec] of Object.entries(FOLDER_FIELDS)) {
    if (k === 'inDock' && out.inDock === false) continue;
    if (!(k in v) || v[k] === undefined) {
      if (spec.def) out[k] = spec.def(locale);
      continue;
    }
    const got = spec.check(v[k]);
    if (got !== BAD) {
      if (got !== v[k] && typeof got !== 'object') note(r, 'fixed', k);
      out[k] = got;
      continue;
    }
    note(r, 'fixed', k);
    if (spec.def) out[k] = spec.def(locale);
  }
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

// ---------------------------------------------------------------- settings

const stringList =
  (maxItems: number, maxLen = SHORT_TEXT_MAX): Check =>
  (v) =>
    Array.isArray(v) ? v.filter((s): s is string => typeof s === 'string').slice(0, maxItems).map((s) => cutToUnits(s, maxLen)) : BAD;
const stringMap =
  (maxLen: number, cut: (s: string) => string = (s) => cutToUnits(s, maxLen)): Check =>
  (v) => {
    if (!plainObject(v)) return BAD;
    const out: Obj = {};
    for (const [k, val] of Object.entries(v)) if (typeof val === 'string' && k.length <= 4096) out[k] = cut(val);
    return out;
  };
const locales = LOCALE_OPTIONS.map((o) => o.code as string);

/** The stored settings with their checks; a setting that fails keeps the store's default. */
const SETTING_CHECKS: Record<string, Check> = {
  favoriteGalleryPresetIds: stringList(500),
  onboardingComplete: bool,
  launchAtLogin: bool,
  showInDock: bool,
  dockIconOpens: str(64),
  themePref: oneOf('light', 'dark', 'system'),
  accentColor: oneOf('blue', 'green', 'orange', 'red', 'purple'),
  locale: (v) => (typeof v === 'string' && locales.includes(v) ? v : BAD),
  previewTipsDone: bool,
  creatorTipsDone: bool,
  pinReadyHintDone: bool,
  refreshHintDone: bool,
  colorPanelHintDone: bool,
  folderTourDone: bool,
  hideNameLabels: bool,
  showPopupHeader: bool,
  hoverIconZoom: bool,
  closeOnMouseLeave: bool,
  soundEnabled: bool,
  useUserWallpaper: bool,
  popoverSize: (v) => (finite(v) ? snapWindowScale(v) : BAD),
  parallaxStrength: (v) => (finite(v) ? Math.min(200, Math.max(0, Math.round(v / 10) * 10)) : BAD),
  parallaxDirection: oneOf('vertical', 'horizontal', 'all'),
  parallaxInvert: bool,
  ratePromptDone: bool,
  showNavArrows: bool,
  swipeSpeed: oneOf('slow', 'medium', 'fast'),
  dockGlassMode: oneOf('wallpaper', 'windows'),
  previewBgMode: oneOf('wallpaper', 'blue', 'transparent'),
  previewBgTint: num(0, 100),
  previewBgOffsetX: num(-50, 50),
  previewBgBlur: num(0, 40),
  previewLightDirX: num(-1, 1),
  previewLightDirY: num(-1, 1),
  folderPlacement: oneOf('dock', 'tray', 'center'),
  folderAlwaysOnTop: bool,
  shareAnalytics: bool,
  folderOpenTrigger: str(64),
  unpinMode: str(64),
  updateMode: oneOf('automatic', 'manual'),
  shortcuts: stringMap(64),
  skippedUpdateVersions: stringList(200, 64),
  settingsTab: str(64),
  creatorMode: bool,
  styleTab: oneOf('packs', 'mine'),
  appsSortMode: str(64),
  appsViewMode: str(64),
  tileIconRecents: stringList(6),
  appRenames: stringMap(APP_LABEL_MAX * 8, (s) => takeGraphemes(s, APP_LABEL_MAX)),
};

/**
 * The saved fields of a stored document, repaired: answers only the keys it
 * could keep (a dropped setting keeps the store's default).
 */
export function repairStoredState(state: Obj, locale: string, r: RepairReport = newReport()): { state: Obj; report: RepairReport } {
  const out: Obj = {};
  const loc = typeof state.locale === 'string' && locales.includes(state.locale) ? state.locale : locale;
  if ('folders' in state) out.folders = repairFolders(state.folders, loc, r);
  if ('publishedFolders' in state) out.publishedFolders = repairPublished(state.publishedFolders, loc, r);
  for (const [k, check] of Object.entries(SETTING_CHECKS)) {
    if (!(k in state) || state[k] === undefined) continue;
    const got = check(state[k]);
    if (got === BAD) note(r, 'fixed', k);
    else out[k] = got;
  }
  return { state: out, report: r };
}
