import { describe, expect, it } from 'vitest';
import {
  cutPages,
  dragOffset,
  pageOfIndex,
  pagerGeometry,
  perPage,
  releasePage,
  stripShift,
  swipeDuration,
  swipeMove,
  swipeStart,
  wheelStep,
} from './pagerMath';

describe('pages and geometry', () => {
  it('cuts runs of the slice, else of a full page, never of 0', () => {
    expect(perPage(15, 4, 6)).toBe(15);
    expect(perPage(0, 4, 6)).toBe(24);
    expect(perPage(Number.NaN, 0, 0)).toBe(1);
    expect(cutPages([1, 2, 3, 4, 5], 2)).toEqual([[1, 2], [3, 4], [5]]);
    expect(cutPages([1, 2, 3], 0)).toEqual([[1], [2], [3]]);
    expect(cutPages([], 4)).toEqual([[]]);
  });

  it('sizes a page by the fullest page and strides a cell width apart', () => {
    // 30 apps in slices of 15 over 4 columns: 4 rows
    expect(pagerGeometry({ pageSizes: [15, 15], cols: 4, cellW: 52, cellH: 71, inner: 14 })).toEqual({
      pageWidth: 4 * 52 + 3 * 14, pageHeight: 4 * 71 + 3 * 14, rows: 4, stride: 4 * 52 + 3 * 14 + 52,
    });
  });

  it.each([
    ['slow', 0.5], ['fast', 0.18], ['medium', 0.32], [undefined, 0.32],
  ])('turns a page in the time for %s', (speed, t) => expect(swipeDuration(speed)).toBe(t));

  it('finds the page of a selection', () => {
    expect([pageOfIndex(0, 15), pageOfIndex(14, 15), pageOfIndex(15, 15), pageOfIndex(-1, 15)]).toEqual([0, 0, 1, 0]);
  });
});

describe('strip order', () => {
  it('shifts by whole strides, reversed right to left', () => {
    expect(stripShift(0, 3, 100, false)).toBe(0);
    expect(stripShift(2, 3, 100, false, 5)).toBe(-195);
    // right to left: the first page sits at the right end of the strip
    expect(stripShift(0, 3, 100, true)).toBe(-200);
    expect(stripShift(2, 3, 100, true)).toBe(0);
  });
});

describe('swipe', () => {
  const W = 250;
  it.each([
    // [name, page, offset, moved, rtl, expected page]
    ['a leftward swipe past the threshold turns forward', 0, -(W * 0.18 + 1), true, false, 1],
    ['a rightward swipe turns back', 1, W * 0.3, true, false, 0],
    ['exactly the threshold does not turn', 0, -W * 0.18, true, false, 0],
    ['a tenth of a page does not turn', 0, -W * 0.1, true, false, 0],
    ['an unmoved release never turns', 0, -W, false, false, 0],
    ['never past the last page', 2, -W, true, false, 2],
    ['never before the first page', 0, W, true, false, 0],
    ['right to left: a leftward swipe goes back', 1, -W * 0.5, true, true, 0],
    ['right to left: a rightward swipe goes forward', 0, W * 0.5, true, true, 1],
  ])('%s', (_n, page, offset, moved, rtl, expected) => {
    expect(releasePage({ page, pageCount: 3, offset, moved, pageWidth: W, rtl })).toBe(expected);
  });

  it('gives way at 0.35 when pulled past either end of the strip', () => {
    expect(dragOffset(40, 0, 3, false)).toBeCloseTo(14);
    expect(dragOffset(-40, 0, 3, false)).toBe(-40);
    expect(dragOffset(-40, 2, 3, false)).toBeCloseTo(-14);
    expect(dragOffset(40, 1, 3, false)).toBe(40);
    // right to left, page 0 sits at the right end: pulling left is past the end
    expect(dragOffset(-40, 0, 3, true)).toBeCloseTo(-14);
    expect(dragOffset(40, 0, 3, true)).toBe(40);
    expect(dragOffset(40, 0, 1, false)).toBeCloseTo(14);
    expect(dragOffset(-40, 0, 1, false)).toBeCloseTo(-14);
  });

  it('starts the swipe (and the capture) only past 10 px, once', () => {
    let s = swipeStart(1, 100);
    let r = swipeMove(s, 108, 1, 3, false);
    expect(r).toMatchObject({ started: false, offset: 8 });
    expect(r.state.moved).toBe(false);
    r = swipeMove(r.state, 89, 1, 3, false);
    expect(r).toMatchObject({ started: true, offset: -11 });
    expect(r.state.moved).toBe(true);
    s = r.state;
    r = swipeMove(s, 150, 1, 3, false);
    expect(r.started).toBe(false);
    expect(r.state.moved).toBe(true);
    expect(swipeMove({ ...s, active: false }, 500, 1, 3, false)).toMatchObject({ started: false, offset: 0 });
  });
});

describe('wheel', () => {
  it.each([
    [0, 12, false, 1],
    [0, -30, false, -1],
    [0, 11, false, 0],
    [20, 5, false, 1],
    [-20, 5, false, -1],
    [20, 5, true, -1],
    [5, 20, true, 1],
  ])('dx %i, dy %i, rtl %s → %i', (dx, dy, rtl, step) => expect(wheelStep(dx, dy, rtl)).toBe(step));
});
