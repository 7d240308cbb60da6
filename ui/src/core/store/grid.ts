// Column rules shared by the editor, the popup and the customise panels.

import type { AppItem, FolderPatch } from './model';

/** The most pages a folder can have, and page thumbnails per row. */
export const PAGE_STRIP_COLUMNS = 5;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const countOf = (n: number) => Math.max(1, n || 1);

export function defaultGridCols(n: number): number {
  const t = countOf(n);
  if (t === 3 || t === 4) return t;
  return Math.min(10, Math.max(1, Math.ceil(Math.sqrt(t))));
}

export function autoGridCols(n: number): number {
  const c = defaultGridCols(n);
  if (c >= 10) return c;
  const waste = (k: number) => k * Math.ceil(n / k) - n;
  return waste(c + 1) < waste(c) ? c + 1 : c;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function resolveGridCols(autoCount: number | null | undefined, preferred: number | null | undefined, n: number): number {
  if (finite(autoCount)) return clamp(Math.floor(autoCount), 1, 10);
  if (finite(preferred)) return clamp(Math.floor(preferred), defaultGridCols(n), 10);
  return autoGridCols(n);
}

export function defaultListCols(n: number): number {
  const t = countOf(n);
  if (t <= 5) return 1;
  if (t <= 14) return 2;
  if (t <= 27) return 3;
  if (t <= 44) return 4;
  return 5;
}

export function defaultTilesCols(n: number): number {
  const t = countOf(n);
  if (t <= 2) return 2;
  if (t === 3) return 3;
  if (t === 4) return 2;
  if (t <= 12) return 3;
  if (t <= 20) return 4;
  return 5;
}

export function removePage(
  apps: AppItem[],
  pages: number,
  pageIndex: number,
  perPage: number,
): { patch: FolderPatch; landPage: number } {
  if (pages <= 1) return { patch: {}, landPage: 0 };
  const start = pageIndex * perPage;
  const end = start + perPage;
  const kept = apps.filter((_, i) => i < start || i >= end);
  const newPages = pages - 1;
  const patch: FolderPatch = { apps: kept };
  if (newPages <= 1) {
    patch.pages = 1;
    patch.pageRows = undefined;
  } else patch.pages = newPages;
  const landPage = clamp(pageIndex, 0, Math.max(1, newPages) - 1);
  return { patch, landPage };
}
