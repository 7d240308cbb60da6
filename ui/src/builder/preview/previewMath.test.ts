import { describe, expect, it } from 'vitest';
import { computeDropTarget, groupRows, insertionIndex, isNoOpTarget, nearRect, planReorder, type Rect } from './dropTarget';
import { cutTitle } from './titleCut';
import { graphemeCount, newFolderRecord, PREVIEW_BLUE_LUMA, PREVIEW_BLUE_WALLPAPER } from '../../core';
import { appendedAtEnd, dotWindow, stageFit, stackToggleOnRelease, tiltFactor, trimmedPages, windowFactor } from './stageMath';
import { bandLuma, cellHighlight, removeButtonSize, resolvedTextPair, sameTextPair } from './previewLook';

// A grid of `n` tiles, 50 wide with 10-point gaps, `cols` per row, rows 60 apart.
function grid(n: number, cols: number): Rect[] {
  return Array.from({ length: n }, (_, i) => {
    const c = i % cols;
    const r = Math.floor(i / cols);
    return { left: c * 60, top: r * 60, right: c * 60 + 50, bottom: r * 60 + 50 };
  });
}

describe('drop targets', () => {
  const rects = grid(7, 3);
  const o = { cols: 3, oneColumnList: false, autoGrid: false };
  it('groups tiles into rows by their tops', () => {
    expect(groupRows(rects)).toEqual([[0, 1, 2], [3, 4, 5], [6]]);
  });
  it.each([
    ['left half of a tile', 70, 20, { cell: 1, side: 'left' }],
    ['right half of a tile', 100, 20, { cell: 1, side: 'right' }],
    ['gap, nearer the left tile', 52, 20, { cell: 0, side: 'right' }],
    ['gap, nearer the right tile', 58, 20, { cell: 1, side: 'left' }],
    ['right of a full row', 200, 20, { cell: 2, side: 'right' }],
    ['left of the first tile', -10, 80, { cell: 3, side: 'left' }],
    ['band between rows belongs to the nearer row', 20, 54, { cell: 0, side: 'left' }],
    ['right of the last row that is not full', 200, 130, null],
    ['above every row', 20, -5, null],
  ])('%s', (_, x, y, want) => {
    expect(computeDropTarget(rects, x as number, y as number, o)).toEqual(want);
  });
  it('reads a right-to-left row from its right end: the same targets in the mirror', () => {
    // The grid as drawn right to left: tile i at the mirror place of tile i.
    const rtl = rects.map((r) => ({ left: 200 - r.right, right: 200 - r.left, top: r.top, bottom: r.bottom }));
    for (const [x, y] of [[70, 20], [100, 20], [52, 20], [58, 20], [200, 20], [-10, 80], [20, 54], [200, 130]]) {
      expect(computeDropTarget(rtl, 200 - x, y, { ...o, rtl: true }), `${x},${y}`).toEqual(computeDropTarget(rects, x, y, o));
    }
    // Dropped past the first tile's far (left) end: after it.
    expect(computeDropTarget(rtl, rtl[0].left + 5, 20, { ...o, rtl: true })).toEqual({ cell: 0, side: 'right' });
  });
  it('targets the end from inside the card when no tile is hit', () => {
    const card = { left: -20, top: -40, right: 200, bottom: 200 };
    expect(computeDropTarget(rects, 150, 170, { ...o, card })).toEqual({ cell: 6, side: 'right' });
    expect(computeDropTarget(rects, 150, -20, { ...o, card })).toBeNull();
  });
  it('gives the right side of the last tile of a row in an automatic grid', () => {
    expect(computeDropTarget(rects, 125, 20, { ...o, autoGrid: true })).toEqual({ cell: 2, side: 'right' });
  });
  it('splits rows of a one-column list into upper and lower halves', () => {
    const list = grid(3, 1);
    expect(computeDropTarget(list, 20, 65, { cols: 1, oneColumnList: true, autoGrid: false })).toEqual({ cell: 1, side: 'left' });
    expect(computeDropTarget(list, 20, 100, { cols: 1, oneColumnList: true, autoGrid: false })).toEqual({ cell: 1, side: 'right' });
  });
  it('knows when a target leaves the tile in place', () => {
    expect(insertionIndex({ cell: 2, side: 'right' })).toBe(3);
    expect(isNoOpTarget({ cell: 0, side: 'right' }, 1)).toBe(true);
    expect(isNoOpTarget({ cell: 2, side: 'left' }, 1)).toBe(true);
    expect(isNoOpTarget({ cell: 0, side: 'left' }, 1)).toBe(false);
  });
  it('allows a 12-point margin around the card for a release', () => {
    const card = { left: 0, top: 0, right: 100, bottom: 100 };
    expect(nearRect(card, 110, 50, 12)).toBe(true);
    expect(nearRect(card, 113, 50, 12)).toBe(false);
  });
});

describe('reorder plans', () => {
  const rows = [[0, 1, 2], [3, 4, 5], [6]];
  const ctx = { pageOffset: 0, appCount: 7, cols: 3, autoGrid: true, paged: false, fixedCols: null, rows };
  it('leaves the order alone for the second tile dropped right of the first', () => {
    expect(planReorder({ cell: 0, side: 'right' }, { ...ctx, from: 1 })).toBeNull();
  });
  it('asks for a wider automatic grid when a tile moves to the end of another row', () => {
    expect(planReorder({ cell: 2, side: 'right' }, { ...ctx, from: 3 })).toEqual({ from: 3, to: 3, expandCols: true, switchToAutoPreferred: null });
    expect(planReorder({ cell: 2, side: 'right' }, { ...ctx, from: 0 })).toEqual({ from: 0, to: 2, expandCols: false, switchToAutoPreferred: null });
  });
  it('makes indexes global on later pages and reduces a forward move by one', () => {
    expect(planReorder({ cell: 1, side: 'left' }, { ...ctx, paged: true, pageOffset: 9, appCount: 20, from: 9 })).toBeNull();
    expect(planReorder({ cell: 2, side: 'right' }, { ...ctx, paged: true, pageOffset: 9, appCount: 20, from: 9 })).toEqual({ from: 9, to: 11, expandCols: false, switchToAutoPreferred: null });
    expect(planReorder({ cell: 0, side: 'left' }, { ...ctx, from: 5 })).toMatchObject({ from: 5, to: 0 });
  });
  it('turns a fixed grid automatic when a tile changes row', () => {
    expect(planReorder({ cell: 0, side: 'left' }, { ...ctx, autoGrid: false, fixedCols: 3, from: 4 })).toEqual({ from: 4, to: 0, expandCols: false, switchToAutoPreferred: 3 });
  });
});

describe('folder title', () => {
  it.each([
    ['short', 'Work', 'Work'],
    ['exactly 30', 'a'.repeat(30), 'a'.repeat(30)],
    ['plain cut', 'b'.repeat(35), 'b'.repeat(30)],
    ['emoji at the edge stays whole', 'x'.repeat(29) + '👩‍💻👩‍💻', 'x'.repeat(29) + '👩‍💻'],
    ['accent made of two code points', 'e\u0301'.repeat(31), 'e\u0301'.repeat(30)],
    ['flags', '🇫🇷'.repeat(31), '🇫🇷'.repeat(30)],
  ])('%s', (_, input, want) => {
    expect(cutTitle(input)).toBe(want);
    expect(graphemeCount(cutTitle(input))).toBeLessThanOrEqual(30);
  });
});

describe('stage fit', () => {
  it('clamps the window factor and fits a wide card', () => {
    expect(windowFactor(900)).toBe(1.25);
    expect(windowFactor(0)).toBe(1);
    const fit = stageFit({ w: 900, h: 500 }, { w: 600, h: 200 }, 100, false);
    expect(fit.z).toBe(1.25);
    expect(fit.f).toBeCloseTo(746 / 750, 5);
  });
  it('tilts large cards less', () => {
    expect(tiltFactor(100)).toBe(1);
    expect(tiltFactor(600)).toBeCloseTo(((Math.asin(28 / 600) * 180) / Math.PI) / 8, 5);
    expect(tiltFactor(5000)).toBe(0.18);
  });
  it('toggles stacking only on a dominant vertical drag', () => {
    expect(stackToggleOnRelease(false, 10, 50)).toBe(true);
    expect(stackToggleOnRelease(false, 120, 50)).toBeNull();
    expect(stackToggleOnRelease(true, 0, -30)).toBe(false);
    expect(stackToggleOnRelease(true, 0, 30)).toBeNull();
  });
});

describe('pages', () => {
  it('shows at most four dots around the current page', () => {
    expect(dotWindow(3, 6)).toEqual({ start: 2, end: 6, shrinkFirst: true, shrinkLast: false });
    expect(dotWindow(0, 6)).toEqual({ start: 0, end: 4, shrinkFirst: false, shrinkLast: true });
    expect(dotWindow(1, 3)).toEqual({ start: 0, end: 3, shrinkFirst: false, shrinkLast: false });
  });
  it('trims trailing empty pages when the user turns back', () => {
    expect(trimmedPages(5, 2, 1)).toBe(3);
    expect(trimmedPages(3, 2, 0)).toBeNull();
    expect(trimmedPages(5, 2, 4)).toBeNull();
  });
});

describe('following additions', () => {
  it.each([
    ['one app appended', ['a', 'b'], ['a', 'b', 'c'], true],
    ['two appended', ['a'], ['a', 'b', 'c'], true],
    ['into an empty folder', [], ['a'], true],
    ['inserted in the middle', ['a', 'b'], ['a', 'x', 'b'], false],
    ['inserted at the front', ['a', 'b'], ['x', 'a', 'b'], false],
    ['moved and added', ['a', 'b'], ['b', 'a', 'c'], false],
    ['removed', ['a', 'b'], ['a'], false],
    ['unchanged', ['a'], ['a'], false],
  ])('%s: %s', (_n, prev, next, want) => {
    expect(appendedAtEnd(prev, next)).toBe(want);
  });
});

describe('preview look', () => {
  it.each([
    ['the blue picture', PREVIEW_BLUE_WALLPAPER, false, false, PREVIEW_BLUE_LUMA],
    ['the wallpaper', 'wall.png', true, false, 90],
    ['transparent, light', null, true, false, 245],
    ['transparent, dark', null, true, true, 28],
    ['nothing live', null, false, true, 90],
  ])('band luma over %s', (_n, glassUrl, liveBackdrop, isDark, want) => {
    expect(bandLuma({ glassUrl, liveBackdrop, isDark, wallpaperLuma: 90 })).toBe(want);
  });

  it('stores the resolved text pair only while it follows a live backdrop', () => {
    const pair = { primary: 'white', secondary: 'rgba(255,255,255,0.78)' };
    const f = newFolderRecord('en');
    const on = { liveBackdrop: true, luma: 40, effectDrawn: false };
    expect(resolvedTextPair(f, pair, on)).toEqual(pair);
    for (const [over, o] of [
      [{}, { ...on, liveBackdrop: false }],
      [{}, { ...on, luma: null }],
      [{}, { ...on, effectDrawn: true }],
      [{ fontColor: 'white' as const }, on],
      [{ popupBgImage: 'p.png' }, on],
      [{ frostGlass: true, surfaceTexture: 'noise' as const }, on],
    ] as const) {
      expect(resolvedTextPair({ ...f, ...over }, pair, o)).toBeNull();
    }
    expect([sameTextPair({ ...pair }, pair), sameTextPair(null, null), sameTextPair(undefined, null), sameTextPair('white', pair)]).toEqual([
      true,
      true,
      true,
      false,
    ]);
  });

  it('keeps the remove button readable when the card is fitted small', () => {
    const icons = { view: 'icons' as const, listIconPx: 20, tileSize: 52 };
    expect(removeButtonSize(icons, 1)).toBeCloseTo(20, 10);
    // At a fit of 0.5 it is drawn at 14 points on screen: 28 before the fit.
    expect(removeButtonSize(icons, 0.5) * 0.5).toBeCloseTo(14, 10);
    expect(removeButtonSize({ ...icons, view: 'list' as const, listIconPx: 30 }, 1)).toBeCloseTo(17, 10);
  });

  it.each([
    ['list', true, true, false, 'rgba(255,255,255,0.14)'],
    ['list', true, false, false, 'rgba(0,0,0,0.07)'],
    ['tiles', true, true, true, 'rgba(255,255,255,0.05)'],
    ['tiles', true, false, true, 'rgba(0,0,0,0.03)'],
    ['tiles', true, false, false, 'rgba(255,255,255,0.07)'],
    ['tiles', false, false, false, 'transparent'],
    ['icons', true, true, false, 'transparent'],
  ])('highlights a hovered %s cell (hovered %s, light text %s, full bleed %s) with %s', (view, hovered, light, bleed, want) => {
    expect(cellHighlight(view, hovered, light, bleed)).toBe(want);
  });
});
