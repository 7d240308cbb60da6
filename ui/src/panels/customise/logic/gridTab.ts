// What the Grid tab's controls write, and the shapes its pickers show.

import { resolveGridCols, type FolderPatch, type FolderRecord } from '../../../core';

export type AppsView = 'icons' | 'list' | 'tiles';

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export function viewOf(d: FolderRecord): AppsView {
  return d.appsView === 'list' || d.appsView === 'tiles' ? d.appsView : 'icons';
}

export function isAutoLayout(d: FolderRecord): boolean {
  const view = viewOf(d);
  if (view === 'list') return !d.listCols;
  if (view === 'tiles') return !d.tilesCols;
  return (!d.gridCols || d.gridCols === 'auto') && !d.gridRows;
}

/** The list or tiles column count in use. */
export function currentCols(d: FolderRecord, view: 'list' | 'tiles'): number {
  if (view === 'list') return clamp(Math.round(Number(d.listCols ?? 1) || 1), 1, 5);
  return clamp(Math.round(Number(d.tilesCols ?? 2) || 2), 2, 5);
}

/** The icons grid's fixed shape. */
export function iconsShape(d: FolderRecord): { cols: number; rows: number } {
  const c = Number(d.gridCols);
  const r = Number(d.gridRows);
  return {
    cols: d.gridCols && d.gridCols !== 'auto' && Number.isFinite(c) && c > 0 ? c : 3,
    rows: d.gridRows !== undefined && Number.isFinite(r) && r > 0 ? r : 2,
  };
}

function fixedShape(d: FolderRecord, n: number, maxCols: number, maxRows: number): FolderPatch {
  const c = clamp(resolveGridCols(d.gridColsAutoCount, d.gridColsPreferred, n), 2, maxCols);
  const r = clamp(Math.ceil(Math.max(n, 1) / c), 1, maxRows);
  return { gridCols: String(c), gridRows: String(r), gridColsAutoCount: null, gridColsPreferred: null };
}

export function autoLayoutPatch(d: FolderRecord, on: boolean, appCount: number): FolderPatch {
  const view = viewOf(d);
  if (view === 'list') return { listCols: on ? undefined : currentCols(d, 'list') };
  if (view === 'tiles') return { tilesCols: on ? undefined : currentCols(d, 'tiles') };
  if (on) return { gridCols: 'auto', gridColsAutoCount: null, gridColsPreferred: null, gridRows: undefined };
  return fixedShape(d, appCount, 10, 6);
}

export function viewPatch(d: FolderRecord, view: AppsView, appCount: number): FolderPatch {
  const fixed = !isAutoLayout(d);
  if (view === 'list') return { appsView: 'list', listCols: fixed ? 1 : undefined };
  if (view === 'tiles') return { appsView: 'tiles', tilesCols: fixed ? 2 : undefined, titleSize: 'small' };
  const autoCols = !d.gridCols || d.gridCols === 'auto';
  if (fixed && autoCols) return { appsView: 'icons', ...fixedShape(d, appCount, 5, 4) };
  if (!fixed && (!autoCols || d.gridRows !== undefined)) {
    return { appsView: 'icons', gridCols: 'auto', gridRows: undefined, gridColsAutoCount: null, gridColsPreferred: null };
  }
  return { appsView: 'icons' };
}

export function shapePatch(cols: number, rows: number): FolderPatch {
  return { gridCols: String(Math.max(2, cols)), gridRows: String(Math.max(1, rows)), gridColsPreferred: null };
}

/** The column count the picker's column `k` (from 0) stands for. */
export function columnsAt(view: 'list' | 'tiles', k: number): number {
  return Math.max(view === 'list' ? 1 : 2, k + 1);
}

export function columnsPatch(view: 'list' | 'tiles', cols: number): FolderPatch {
  return view === 'list' ? { listCols: cols } : { tilesCols: cols };
}

export type CellState = 'app' | 'selected' | 'empty';

/** A picker square's look: an app's place inside the shape, the shape, or outside. */
export function cellState(col: number, row: number, shapeCols: number, shapeRows: number | null, appCount: number): CellState {
  const inside = col < shapeCols && (shapeRows === null || row < shapeRows);
  if (!inside) return 'empty';
  return row * shapeCols + col < appCount ? 'app' : 'selected';
}
