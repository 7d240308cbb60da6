import { describe, it, expect } from 'vitest';
import { autoGridCols, defaultGridCols, defaultListCols, defaultTilesCols, removePage, resolveGridCols } from './grid';
import type { AppItem } from './model';

describe('grid column rules', () => {
  it.each([
    [0, 1], [1, 1], [2, 2], [3, 3], [4, 4], [5, 3], [9, 3], [10, 4], [16, 4], [17, 5], [100, 10], [400, 10],
  ])('defaultGridCols(%i) = %i', (n, want) => expect(defaultGridCols(n)).toBe(want));

  it.each([
    [5, 3], [7, 4], [10, 5], [100, 10], [1, 1], [2, 2],
  ])('autoGridCols(%i) = %i', (n, want) => expect(autoGridCols(n)).toBe(want));

  it.each([
    [null, null, 7, 4],
    [null, 2, 7, 3],
    [12, null, 7, 10],
    [0, null, 7, 1],
    [3.9, 8, 7, 3],
    [null, 6.5, 7, 6],
    [NaN, null, 5, 3],
  ])('resolveGridCols(%s, %s, %i) = %i', (a, p, n, want) => expect(resolveGridCols(a, p, n)).toBe(want));

  it.each([
    [0, 1], [5, 1], [6, 2], [14, 2], [15, 3], [27, 3], [28, 4], [44, 4], [45, 5],
  ])('defaultListCols(%i) = %i', (n, want) => expect(defaultListCols(n)).toBe(want));

  it.each([
    [0, 2], [2, 2], [3, 3], [4, 2], [5, 3], [12, 3], [13, 4], [20, 4], [21, 5],
  ])('defaultTilesCols(%i) = %i', (n, want) => expect(defaultTilesCols(n)).toBe(want));
});

describe('removePage', () => {
  const apps = Array.from({ length: 14 }, (_, i) => ({ id: `a${i}`, label: `A${i}`, bg: '#fff', cat: 'Utilities' }) as AppItem);

  it('removes the second page of two and lands on page 0', () => {
    const { patch, landPage } = removePage(apps, 2, 1, 6);
    expect(patch.apps?.map((a) => a.id)).toEqual(['a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a12', 'a13']);
    expect(patch.pages).toBe(1);
    expect('pageRows' in patch && patch.pageRows === undefined).toBe(true);
    expect(landPage).toBe(0);
  });

  it('keeps the page count above one and clamps the landing page', () => {
    const { patch, landPage } = removePage(apps, 3, 2, 4);
    expect(patch.pages).toBe(2);
    expect('pageRows' in patch).toBe(false);
    expect(landPage).toBe(1);
  });

  it('does nothing with a single page', () => {
    expect(removePage(apps, 1, 0, 6)).toEqual({ patch: {}, landPage: 0 });
  });
});
