// Where the quick-edit overlay stands over the folder card: the grid of the
// first page, the cell under a point, the insertion index between cells and
// the place of the insertion bar. All positions are window points.

import { type AppItem, type FolderRecord, takeGraphemes } from '../../core';
import {
  cellHeight,
  cellWidth,
  popupCardWidth,
  popupMetrics,
  popupPaging,
  type PopupMetrics,
} from '../layout';

export interface CardBox {
  left: number;
  top: number;
  width: number;
}

export interface QuickEditGrid {
  m: PopupMetrics;
  cols: number;
  displayRows: number;
  /** Card width at scale 1. */
  cw: number;
  cellW: number;
  cellH: number;
  /** The header is always counted while editing. */
  header: number;
  /** Only the applications drawn on the first page can be edited. */
  editable: number;
  /** The card has more than one page. */
  paged: boolean;
  /** Right to left: the cells run from the card's right edge. */
  rtl: boolean;
}

export function quickEditGrid(folder: FolderRecord, rtl = false): QuickEditGrid {
  const count = Array.isArray(folder.apps) ? folder.apps.length : 0;
  const paging = popupPaging(folder, count);
  const m = popupMetrics(folder, true);
  const cols = Math.max(1, paging.cols);
  // The first page holds a slice of the apps (as the pager cuts them), which
  // may leave cells of its last row empty: those are no app's.
  const firstPage = paging.sliceCapacity > 0 ? paging.sliceCapacity : cols * paging.pageRows;
  return {
    m,
    cols,
    displayRows: paging.displayRows,
    cw: popupCardWidth(folder, cols),
    cellW: cellWidth(m, cols),
    cellH: cellHeight(m),
    header: m.titleBoxPx + m.headerGap,
    editable: Math.min(count, cols * paging.displayRows, firstPage),
    paged: paging.pageCount > 1,
    rtl,
  };
}

/**
 * The card's box on screen, from the element marked `data-popup-card`;
 * without one the card is taken as centred in the window at the size given.
 */
export function measureCard(
  measured: { left: number; top: number; width: number } | null,
  win: { w: number; h: number },
  cardW: number,
  cardH: number,
): CardBox {
  if (measured && measured.width > 0) return { left: measured.left, top: measured.top, width: measured.width };
  return { left: (win.w - cardW) / 2, top: (win.h - cardH) / 2, width: cardW };
}

/** The card's on-screen scale. */
export const cardScale = (g: QuickEditGrid, card: CardBox): number => (g.cw > 0 ? card.width / g.cw : 1);

interface GridPoint {
  fx: number;
  fy: number;
  row: number;
  col: number;
}

/**
 * A point across the card as the cells run: from the left edge, or from the
 * right edge in right-to-left locales.
 */
function gridPoint(g: QuickEditGrid, card: CardBox, x: number, y: number): GridPoint {
  const s = cardScale(g, card);
  const fx = (g.rtl ? card.left + card.width - x : x - card.left) / s;
  const fy = (y - card.top) / s - g.m.outer - g.header;
  return {
    fx,
    fy,
    row: Math.floor(fy / (g.cellH + g.m.inner)),
    col: Math.floor((fx - g.m.outer) / (g.cellW + g.m.inner)),
  };
}

/** The editable application under a point, or null. */
export function hitIndex(g: QuickEditGrid, card: CardBox, x: number, y: number): number | null {
  const p = gridPoint(g, card, x, y);
  if (p.fy < 0) return null;
  if (p.col < 0 || p.col >= g.cols || p.row < 0 || p.row >= g.displayRows) return null;
  const index = p.row * g.cols + p.col;
  return index >= g.editable ? null : index;
}

/** Where a dragged application would be put back: an index between 0 and `editable`. */
export function insertionIndex(g: QuickEditGrid, card: CardBox, x: number, y: number): number {
  const p = gridPoint(g, card, x, y);
  if (p.fy < 0) return 0;
  const row = Math.max(0, Math.min(g.displayRows - 1, p.row));
  const col = Math.max(0, Math.min(g.cols - 1, p.col));
  const index = row * g.cols + col;
  if (index >= g.editable) return g.editable;
  const cellLeft = g.m.outer + col * (g.cellW + g.m.inner);
  return p.fx - cellLeft > g.cellW / 2 ? index + 1 : index;
}

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function cellRect(g: QuickEditGrid, card: CardBox, i: number): Rect {
  const s = cardScale(g, card);
  const row = Math.floor(i / g.cols);
  const col = i % g.cols;
  const from = (g.m.outer + col * (g.cellW + g.m.inner)) * s;
  return {
    left: g.rtl ? card.left + card.width - from - g.cellW * s : card.left + from,
    top: card.top + (g.m.outer + g.header + row * (g.cellH + g.m.inner)) * s,
    width: g.cellW * s,
    height: g.cellH * s,
  };
}

/** The insertion bar for insertion index i: its left edge and top, 3 px wide. */
export function insertionBar(g: QuickEditGrid, card: CardBox, i: number): { x: number; top: number; height: number } | null {
  if (g.editable === 0) return null;
  const s = cardScale(g, card);
  const half = (g.m.inner * s) / 2;
  // After a cell: past its trailing edge (its right, or its left in right to left).
  const after = (c: Rect) => (g.rtl ? c.left - half : c.left + c.width + half);
  const before = (c: Rect) => (g.rtl ? c.left + c.width + half : c.left - half);
  let x: number;
  let cell: Rect;
  if (i >= g.editable) {
    cell = cellRect(g, card, g.editable - 1);
    x = after(cell);
  } else if (i > 0 && i % g.cols === 0) {
    cell = cellRect(g, card, i - 1);
    x = after(cell);
  } else {
    cell = cellRect(g, card, Math.max(0, i));
    x = before(cell);
  }
  const height = (g.m.view === 'icons' ? g.m.tileSize : g.cellH) * s;
  return { x: x - 1.5, top: cell.top, height };
}

/** The icon side of the lifted ghost, by view. */
export function ghostIconPx(m: PopupMetrics): number {
  if (m.view === 'list') return m.listIconPx;
  if (m.view === 'tiles') return m.tilesIconPx;
  return m.iconSize;
}

// ---------------------------------------------------------------- edits

/** The apps without `id`; null when that would leave the folder empty or nothing changes. */
export function withoutApp(apps: readonly AppItem[], id: string): AppItem[] | null {
  if (apps.length <= 1) return null;
  const out = apps.filter((a) => a.id !== id);
  return out.length === apps.length || out.length === 0 ? null : out;
}

/** Folder names are at most this many characters, as the user counts them. */
export const NAME_MAX_CHARS = 30;

/**
 * The name a rename commits: trimmed, at most 30 characters (an emoji or an
 * accented letter is one), the default name when empty; null when unchanged.
 */
export function committedName(text: string, current: string, defaultName: string): string | null {
  const trimmed = text.trim();
  const name = trimmed === '' ? defaultName : takeGraphemes(trimmed, NAME_MAX_CHARS).trim();
  return name === current ? null : name;
}
