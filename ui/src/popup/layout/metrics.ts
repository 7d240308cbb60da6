// The folder card's geometry: size tables, the metrics record, cell sizes,
// page split, paging and the card's size. Pure functions of a folder record;
// lengths are CSS pixels of the card before its scale.

import { defaultListCols, defaultTilesCols, resolveGridCols, type AppItem, type FolderRecord, graphemeCount } from '../../core';

/** Any folder-like record; missing fields take their defaults. */
export type LayoutFolder = Partial<FolderRecord>;

export type SizeKey = 'small' | 'medium' | 'large';
export type GapKey = 'tight' | 'normal' | 'airy';
export type AppsView = 'icons' | 'list' | 'tiles';

export const TITLE_SIZES: Readonly<Record<SizeKey, number>> = { small: 14, medium: 17, large: 21 };

export const APP_GAPS: Readonly<Record<GapKey, { inner: number; outer: number }>> = {
  tight: { inner: 6, outer: 14 },
  normal: { inner: 6, outer: 20 },
  airy: { inner: 26, outer: 26 },
};

export const ICON_CELL_SIZES: Readonly<Record<SizeKey, { tile: number; icon: number; label: number }>> = {
  small: { tile: 40, icon: 20, label: 10 },
  medium: { tile: 52, icon: 26, label: 11 },
  large: { tile: 64, icon: 32, label: 13 },
};

export const LIST_ROW_SIZES: Readonly<
  Record<SizeKey, { rowH: number; icon: number; font: number; w: number; perPage: number }>
> = {
  small: { rowH: 30, icon: 20, font: 13, w: 148, perPage: 10 },
  medium: { rowH: 36, icon: 24, font: 14, w: 168, perPage: 9 },
  large: { rowH: 42, icon: 28, font: 15, w: 192, perPage: 8 },
};

export const TILE_CARD_SIZES = {
  h: 92,
  fontPx: 12,
  w: 92,
  wAiry: 124,
  icon: { small: 24, medium: 28, large: 34 } as Readonly<Record<SizeKey, number>>,
} as const;

export const POPUP_LAYOUT = {
  HEADER_GAP: 15,
  TILE_TO_LABEL_GAP: 6,
  LINE_HEIGHT: 1.2,
  TITLE_VPAD: 4,
  LABEL_NEIGHBOR_GAP: 4,
} as const;

/** An icons view with more applications than this is crowded. */
export const CROWDED_AFTER = 25;
const CROWDED_GAPS = { inner: 28, outer: 28 };

export interface PopupMetrics {
  view: AppsView;
  cellW: number;
  listRowH: number;
  listIconPx: number;
  listFontPx: number;
  listWFull: number;
  listWCompact: number;
  tilesH: number;
  tilesIconPx: number;
  tilesFontPx: number;
  labelScale: number;
  labelShrinkMax: number;
  labelLines: number;
  tilesRadius: number;
  outer: number;
  inner: number;
  headerGap: number;
  tileSize: number;
  iconSize: number;
  tileRadius: number;
  labelFontPx: number;
  labelLineBoxPx: number;
  labelOverflow: number;
  tileToLabelGap: number;
  gapKey: GapKey;
  showLabels: boolean;
  titleFontPx: number;
  titleBoxPx: number;
  showHeader: boolean;
}

export interface PopupPaging {
  cols: number;
  rows: number;
  pageRows: number;
  pageCount: number;
  displayRows: number;
  sliceCapacity: number;
}

const SIZE_KEYS: readonly string[] = ['small', 'medium', 'large'];
const GAP_KEYS: readonly string[] = ['tight', 'normal', 'airy'];

const sizeOf = (v: unknown): SizeKey => (SIZE_KEYS.includes(v as string) ? (v as SizeKey) : 'medium');
const gapOf = (v: unknown): GapKey => (GAP_KEYS.includes(v as string) ? (v as GapKey) : 'normal');
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export function appsViewOf(folder: LayoutFolder): AppsView {
  return folder.appsView === 'list' ? 'list' : folder.appsView === 'tiles' ? 'tiles' : 'icons';
}

/** Labels longer than this many characters count as long (shrunk, or two lines). */
export function longLabelLimit(gapKey: string): number {
  return gapKey === 'airy' ? 14 : 12;
}

/** Labels up to this many characters keep their full size. */
export function shortLabelLimit(gapKey: string): number {
  return gapKey === 'airy' ? 10 : 8;
}

export function isLongLabel(label: string | null | undefined, gapKey: string): boolean {
  return graphemeCount(label) > longLabelLimit(gapKey);
}

/** The card's corner radius: the folder's own, else by its corner style, at least 4. */
export function popupCornerRadius(folder: LayoutFolder): number {
  const r = finite(folder.cornerRadius) ? folder.cornerRadius : folder.corners === 'sharp' ? 12 : 22;
  return Math.max(4, r);
}

export function tileToLabelGap(gapKey: string): number {
  return gapKey === 'tight' ? POPUP_LAYOUT.TILE_TO_LABEL_GAP - 2 : POPUP_LAYOUT.TILE_TO_LABEL_GAP;
}

export function popupMetrics(folder: LayoutFolder, forceHeader = false): PopupMetrics {
  const size = sizeOf(folder.appTileSize);
  const cell = ICON_CELL_SIZES[size];
  const list = LIST_ROW_SIZES[size];
  const view = appsViewOf(folder);
  const apps = folder.apps ?? [];

  const showLabels = folder.showAppLabels !== false && !folder.hideAppLabels;
  const showHeader = forceHeader || !folder.hideFolderHeader;

  const gapSetting = gapOf(folder.appTileGap);
  const crowded = view === 'icons' && apps.length > CROWDED_AFTER;
  const gapKey: GapKey = crowded ? 'airy' : gapSetting;
  const gaps = crowded
    ? CROWDED_GAPS
    : view === 'icons' && gapKey === 'normal'
      ? { inner: 14, outer: 20 }
      : view === 'list' && gapKey === 'tight'
        ? { inner: 4, outer: 14 }
        : APP_GAPS[gapKey];

  const titleKey = sizeOf(folder.titleSize);
  const titleFontPx = TITLE_SIZES[titleKey];
  const titleBoxPx = Math.round(titleFontPx * POPUP_LAYOUT.LINE_HEIGHT) + 2 * POPUP_LAYOUT.TITLE_VPAD;
  const labelScale = titleKey === 'small' ? 0.85 : 1;
  const labelShrinkMax = titleKey === 'medium' ? 1 : 0;
  const labelLines = titleKey === 'large' && apps.some((a) => isLongLabel(a?.label, gapKey)) ? 2 : 1;

  const listInset = view === 'list' ? (gapSetting === 'tight' ? 30 : 16) : 0;

  const tilesAiry = view === 'tiles' && gapSetting === 'airy';
  const tilesTight = view === 'tiles' && gapSetting === 'tight';
  const outer = tilesTight ? 8 : tilesAiry ? 20 : gaps.outer;
  const inner = tilesAiry ? 6 : gaps.inner;
  const headerGap = tilesTight ? 8 : POPUP_LAYOUT.HEADER_GAP;

  const cornerRadius = popupCornerRadius(folder);
  const tilesW = gapSetting === 'airy' ? TILE_CARD_SIZES.wAiry : TILE_CARD_SIZES.w;
  const listW = list.w - listInset;

  return {
    view,
    cellW: view === 'list' ? listW : view === 'tiles' ? tilesW : cell.tile,
    listRowH: list.rowH,
    listIconPx: list.icon,
    listFontPx: Math.round(list.font * labelScale),
    listWFull: listW,
    listWCompact: listW,
    tilesH: TILE_CARD_SIZES.h,
    tilesIconPx: TILE_CARD_SIZES.icon[size],
    tilesFontPx: Math.round(TILE_CARD_SIZES.fontPx * labelScale),
    labelScale,
    labelShrinkMax,
    labelLines,
    tilesRadius: Math.max(4, cornerRadius - outer),
    outer,
    inner,
    headerGap,
    tileSize: cell.tile,
    iconSize: cell.icon,
    tileRadius: Math.round((cell.tile * 15) / 52),
    labelFontPx: cell.label,
    labelLineBoxPx: Math.round(cell.label * POPUP_LAYOUT.LINE_HEIGHT),
    labelOverflow: Math.max(0, gaps.inner - 4),
    tileToLabelGap: tileToLabelGap(gapKey),
    gapKey,
    showLabels,
    titleFontPx,
    titleBoxPx,
    showHeader,
  };
}

export function cellHeight(m: PopupMetrics): number {
  if (m.view === 'list') return m.listRowH;
  if (m.view === 'tiles') return m.tilesH;
  return m.showLabels ? m.tileSize + m.tileToLabelGap + m.labelLineBoxPx * m.labelLines : m.tileSize;
}

export function cellWidth(m: PopupMetrics, cols: number): number {
  if (m.view === 'list') return cols > 1 ? m.listWCompact : m.listWFull;
  return m.cellW;
}

export function minPageRows(cols: number): number {
  if (cols <= 3) return 2;
  if (cols <= 5) return 3;
  if (cols <= 7) return 4;
  if (cols <= 9) return 5;
  return 6;
}

export function pageSplit(cols: number, count: number): { pageRows: number; capacity: number; pageCount: number } {
  const c = finite(cols) ? Math.max(1, Math.floor(cols)) : 1;
  const n = finite(count) ? Math.max(0, count) : 0;
  const pageRows = Math.min(6, Math.max(minPageRows(c), Math.ceil(n / c), 1));
  const capacity = c * pageRows;
  return { pageRows, capacity, pageCount: Math.max(1, Math.ceil(n / capacity)) };
}

/** A positive whole number from a stored setting, or null when it is unset or not a number. */
function positiveInt(v: unknown): number | null {
  if (!finite(v)) return null;
  return Math.max(1, Math.round(v));
}

/**
 * A grid setting written as text ("4", "auto", ""): null when automatic or not
 * a number; "0" and below count as 1, so a page always holds something.
 */
export function gridSettingInt(v: unknown): number | null {
  if (v === null || v === undefined) return null;
  if (typeof v === 'number') return finite(v) ? Math.max(1, Math.floor(v)) : null;
  const s = String(v).trim();
  if (s === '' || s === 'auto') return null;
  const n = Number.parseInt(s, 10);
  return Number.isFinite(n) ? Math.max(1, n) : null;
}

function pagedLinear(folder: LayoutFolder, n: number, colsWanted: number, defaultRows: number): PopupPaging {
  const cols = Math.max(1, Math.min(colsWanted, n));
  const pagesSet = finite(folder.pages) ? folder.pages : 1;
  const capRaw = finite(folder.pageCapacity) && folder.pageCapacity > 0 ? Math.round(folder.pageCapacity) : null;
  const rowsSet = positiveInt(folder.pageRows);
  const cap = capRaw ?? (rowsSet !== null ? rowsSet * cols : null);
  const pageRows = cap !== null ? Math.max(1, Math.ceil(cap / cols)) : defaultRows;
  const perPage = pageRows * cols;
  const k = Math.ceil(n / perPage);
  const pageCount = Math.max(pagesSet, k, 1);
  const rows = Math.min(Math.ceil(n / cols), pageRows);
  const explicit = cap !== null || pagesSet > 1;
  if (!explicit && k > 1) {
    const sliceCapacity = Math.ceil(n / k);
    return { cols, rows, pageRows, pageCount, displayRows: Math.ceil(sliceCapacity / cols), sliceCapacity };
  }
  return { cols, rows, pageRows, pageCount, displayRows: rows, sliceCapacity: perPage };
}

export function popupPaging(folder: LayoutFolder, count: number): PopupPaging {
  const n = Math.max(1, finite(count) ? Math.floor(count) : 1);
  const view = appsViewOf(folder);

  if (view === 'tiles') {
    const wanted = finite(folder.tilesCols) ? clamp(Math.round(folder.tilesCols), 2, 5) : defaultTilesCols(n);
    return pagedLinear(folder, n, wanted, 4);
  }
  if (view === 'list') {
    const wanted = finite(folder.listCols) ? clamp(Math.round(folder.listCols), 1, 5) : defaultListCols(n);
    return pagedLinear(folder, n, wanted, LIST_ROW_SIZES[sizeOf(folder.appTileSize)].perPage);
  }

  const cols = gridSettingInt(folder.gridCols) ?? resolveGridCols(folder.gridColsAutoCount, folder.gridColsPreferred, n);
  const rowsAll = Math.max(1, Math.ceil(n / cols));
  const autoRows = pageSplit(cols, n).pageRows;
  const gridRows = gridSettingInt(folder.gridRows);
  const rowsSet = positiveInt(folder.pageRows);
  const capSet = finite(folder.pageCapacity) && folder.pageCapacity > 0;
  const pages = finite(folder.pages) ? folder.pages : 1;
  const pageRows = gridRows ?? rowsSet ?? autoRows;
  const perPage = cols * pageRows;
  const k = Math.max(1, Math.ceil(n / perPage));

  if (gridRows === null && !(pages > 1) && rowsSet === null && !capSet && k > 1) {
    const sliceCapacity = Math.ceil(n / k);
    const rows = Math.ceil(sliceCapacity / cols);
    return { cols, rows, pageRows, pageCount: k, displayRows: rows, sliceCapacity };
  }
  const pageCount = pages > 1 || (gridRows !== null && k > 1) ? Math.max(Math.floor(pages), k) : 1;
  const displayRows =
    gridRows !== null
      ? pageCount > 1
        ? gridRows
        : Math.min(gridRows, rowsAll)
      : pageCount > 1
        ? pageRows
        : rowsAll;
  return { cols, rows: rowsAll, pageRows, pageCount, displayRows, sliceCapacity: perPage };
}

export function gridContentHeight(m: PopupMetrics, apps: readonly AppItem[], cols: number, rows: number): number {
  const r = Math.max(0, rows);
  const gaps = Math.max(0, r - 1) * m.inner;
  const base = r * cellHeight(m) + gaps;
  if (m.view !== 'icons' || m.labelLines !== 2 || cols < 1 || apps.length > r * cols) return base;
  const one = cellHeight({ ...m, labelLines: 1 });
  const two = cellHeight({ ...m, labelLines: 2 });
  let sum = 0;
  for (let row = 0; row < r; row++) {
    const slice = apps.slice(row * cols, row * cols + cols);
    sum += slice.some((a) => isLongLabel(a?.label, m.gapKey)) ? two : one;
  }
  return sum + gaps;
}

/** The page dots' row under a paged grid: its top margin and the dots. */
export function pagerDotsHeight(m: PopupMetrics): number {
  return Math.min(10, m.outer) + PAGER_DOT_PX;
}

/** The page dots' size. */
export const PAGER_DOT_PX = 6;

export function popupCardHeight(folder: LayoutFolder, rows: number, cols: number): number {
  const m = popupMetrics(folder);
  const header = m.showHeader ? m.titleBoxPx + m.headerGap : 0;
  return 2 * m.outer + header + gridContentHeight(m, folder.apps ?? [], cols, rows);
}

export function popupCardWidth(folder: LayoutFolder, cols: number): number {
  const m = popupMetrics(folder);
  const c = Math.max(0, cols);
  const grid = 2 * m.outer + c * cellWidth(m, c) + Math.max(0, c - 1) * m.inner;
  const oneRow = popupCardHeight({ ...folder, hideFolderHeader: false }, 1, c);
  return Math.max(140, oneRow, grid);
}
