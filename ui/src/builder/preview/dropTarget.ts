// Where a dragged tile would land in the preview card: rows of tile
// rectangles, the target cell and side under the pointer, and the conversion
// of that target to the store's reorder and insert indexes.

export type Side = 'left' | 'right';
export interface DropTarget {
  cell: number;
  side: Side;
}
export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export function insertionIndex(t: DropTarget): number {
  return t.side === 'right' ? t.cell + 1 : t.cell;
}

/** Tiles grouped into rows: a new row when a tile's top differs by more than 2 from the one before. */
export function groupRows(rects: readonly Rect[]): number[][] {
  const rows: number[][] = [];
  let lastTop = Number.NaN;
  rects.forEach((r, i) => {
    if (rows.length === 0 || Math.abs(r.top - lastTop) > 2) rows.push([i]);
    else rows[rows.length - 1].push(i);
    lastTop = r.top;
  });
  return rows;
}

export interface TargetOptions {
  /** Columns of the grid; a one-column list splits rows into upper and lower halves. */
  cols: number;
  oneColumnList: boolean;
  autoGrid: boolean;
  /** Card rectangle: with no target, a pointer inside it below the first row's top targets the end. */
  card?: Rect | null;
  /** Right to left: the cells of a row run from its right end. */
  rtl?: boolean;
}

/** A rectangle seen in a mirror (x negated): right to left becomes left to right. */
const mirrored = (r: Rect): Rect => ({ left: -r.right, right: -r.left, top: r.top, bottom: r.bottom });

const rowTop = (rects: readonly Rect[], row: number[]) => Math.min(...row.map((i) => rects[i].top));
const rowBottom = (rects: readonly Rect[], row: number[]) => Math.max(...row.map((i) => rects[i].bottom));

export function computeDropTarget(rects: readonly Rect[], x: number, y: number, o: TargetOptions): DropTarget | null {
  if (rects.length === 0) return null;
  // Right to left, "left" and "right" of the answer are before and after as
  // the row reads: the same rules hold in the mirror.
  if (o.rtl) return computeDropTarget(rects.map(mirrored), -x, y, { ...o, rtl: false, card: o.card ? mirrored(o.card) : o.card });
  const rows = groupRows(rects);
  let rowIdx = -1;
  for (let r = 0; r < rows.length; r++) {
    const top = r === 0 ? rowTop(rects, rows[r]) : (rowBottom(rects, rows[r - 1]) + rowTop(rects, rows[r])) / 2;
    const bottom =
      r === rows.length - 1 ? rowBottom(rects, rows[r]) : (rowBottom(rects, rows[r]) + rowTop(rects, rows[r + 1])) / 2;
    if (y >= top && y <= bottom) {
      rowIdx = r;
      break;
    }
  }
  const fallback = (): DropTarget | null => {
    const c = o.card;
    if (c && x >= c.left && x <= c.right && y >= rowTop(rects, rows[0]) && y <= c.bottom) {
      return { cell: rects.length - 1, side: 'right' };
    }
    return null;
  };
  if (rowIdx < 0) return fallback();
  const row = rows[rowIdx];
  const first = row[0];
  const last = row[row.length - 1];
  const isLastRow = rowIdx === rows.length - 1;
  if (o.oneColumnList && o.cols <= 1) {
    const r = rects[first];
    return { cell: first, side: y < (r.top + r.bottom) / 2 ? 'left' : 'right' };
  }
  if (x > rects[last].right) {
    if (isLastRow && row.length < o.cols) return fallback();
    return { cell: last, side: 'right' };
  }
  if (x < rects[first].left) return { cell: first, side: 'left' };
  for (let k = 0; k < row.length; k++) {
    const i = row[k];
    const r = rects[i];
    if (x >= r.left && x <= r.right) {
      if (o.autoGrid && i === last) return { cell: i, side: 'right' };
      return { cell: i, side: x < (r.left + r.right) / 2 ? 'left' : 'right' };
    }
    const next = row[k + 1];
    if (next !== undefined && x > r.right && x < rects[next].left) {
      const mid = (r.right + rects[next].left) / 2;
      return x < mid ? { cell: i, side: 'right' } : { cell: next, side: 'left' };
    }
  }
  return fallback();
}

/** True when the target would leave the dragged tile where it is. */
export function isNoOpTarget(t: DropTarget, draggedLocal: number): boolean {
  const ins = insertionIndex(t);
  return ins === draggedLocal || ins === draggedLocal + 1;
}

export interface ReorderPlan {
  from: number;
  to: number;
  expandCols: boolean;
  switchToAutoPreferred: number | null;
}

export interface ReorderContext {
  /** Global index of the dragged app. */
  from: number;
  /** Apps on the pages before the current one. */
  pageOffset: number;
  appCount: number;
  cols: number;
  autoGrid: boolean;
  paged: boolean;
  /** Fixed column count when the grid is not automatic. */
  fixedCols: number | null;
  /** Local index of the first tile in each row of the current page, and the last one's. */
  rows: number[][];
}

/**
 * The store call for dropping a tile on `t`: the insertion index made global
 * and reduced by one when moving forward. Null when nothing would change.
 */
export function planReorder(t: DropTarget, c: ReorderContext): ReorderPlan | null {
  const insGlobal = insertionIndex(t) + c.pageOffset;
  const to = insGlobal > c.from ? insGlobal - 1 : insGlobal;
  const rowOf = (local: number) => c.rows.findIndex((r) => r.includes(local));
  const fromLocal = c.from - c.pageOffset;
  const fromRow = rowOf(fromLocal);
  const targetRow = rowOf(t.cell);
  const changesRow = fromRow < 0 || fromRow !== targetRow;
  const row = targetRow >= 0 ? c.rows[targetRow] : [];
  const lastOfRow = row[row.length - 1];
  const firstOfRow = row[0];
  const atRowEdge =
    (t.side === 'right' && t.cell === lastOfRow && t.cell + c.pageOffset !== c.appCount - 1) ||
    (t.side === 'left' && t.cell === firstOfRow);
  const expandCols = c.autoGrid && !c.paged && changesRow && c.appCount > c.cols && atRowEdge;
  const switchToAutoPreferred = !c.autoGrid && !c.paged && changesRow && c.fixedCols ? c.fixedCols : null;
  if (to === c.from && !expandCols && switchToAutoPreferred === null) return null;
  return { from: c.from, to, expandCols, switchToAutoPreferred };
}

/** True when a point lies within `margin` of the rectangle. */
export function nearRect(r: Rect, x: number, y: number, margin: number): boolean {
  return x >= r.left - margin && x <= r.right + margin && y >= r.top - margin && y <= r.bottom + margin;
}
