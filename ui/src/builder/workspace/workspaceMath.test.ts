import { describe, expect, it } from 'vitest';
import { WheelAccumulator, pointerPercentFromBottom, releaseSplit, shareForPointer, inFullscreenZone } from './splitMath';
import { creatorResize, fallbackResize, startupCreatorWidth } from './creatorWidth';
import { ageGroupOf, groupFoldersByAge, localMidnight } from './ageGroups';
import { addPagePatch, addPageToDraft } from './addPage';
import { editorKeyAction } from './keyboard';
import { newFolderRecord, type AppItem, type FolderRecord } from '../../core';

describe('picker split', () => {
  it.each([
    // pointer % from bottom, share, full-screen label
    [60, 50, false],
    [40, 40, false],
    [25, 25, false],
    [20, 22.25, false],
    [10, 16.75, false],
    [5, 14, true],
    [-100, 4, true],
  ])('pointer at %d %% gives share %d', (p, share, full) => {
    expect(shareForPointer(p)).toBeCloseTo(share, 10);
    expect(inFullscreenZone(shareForPointer(p))).toBe(full);
  });

  it('measures the pointer from the column bottom', () => {
    expect(pointerPercentFromBottom(900, 100, 1000)).toBeCloseTo(20);
  });

  it('snaps to 25 % below the snap share and collapses in the full-screen zone', () => {
    expect(releaseSplit(20, shareForPointer(20))).toEqual({ collapse: false, share: 25 });
    expect(releaseSplit(5, shareForPointer(5))).toEqual({ collapse: true, share: 50 });
    expect(releaseSplit(10, shareForPointer(10))).toEqual({ collapse: false, share: 25 });
    expect(releaseSplit(40, 40)).toEqual({ collapse: false, share: 40 });
  });

  it('sums wheel deltas and restarts the sum when the direction changes', () => {
    const w = new WheelAccumulator();
    expect(w.push(40, true)).toBeNull();
    expect(w.push(10, true)).toBe('open');
    const v = new WheelAccumulator();
    expect(v.push(40, true)).toBeNull();
    expect(v.push(-30, true)).toBeNull();
    expect(v.total).toBe(-30);
    expect(v.push(45, true)).toBeNull();
    expect(v.push(-49, false)).toBe('collapse');
    // Scrolling down while open does not collapse.
    expect(new WheelAccumulator().push(200, false)).toBeNull();
  });
});

describe('Creator-mode window width', () => {
  it('widens to the monitor at most, moves left to stay on screen and keeps the minimum within the monitor', () => {
    // 900 wide at x 300 on a 1,000-wide monitor at 0.
    expect(creatorResize(true, 900, 300, { x: 0, width: 1000 })).toEqual({ width: 1000, minWidth: 1000, moveToX: 0 });
  });
  it('does not move past the monitor left edge on a second screen', () => {
    expect(creatorResize(true, 900, 1500, { x: 1440, width: 1000 })).toEqual({ width: 1000, minWidth: 1000, moveToX: 1440 });
  });
  it('narrows by the column when turned off, not below 822', () => {
    expect(creatorResize(false, 1300, 0, { x: 0, width: 1920 })).toEqual({ width: 1042, minWidth: 822, moveToX: null });
    expect(creatorResize(false, 1000, 0, null)).toEqual({ width: 822, minWidth: 822, moveToX: null });
  });
  it('uses 1,080 without a known monitor, and fixed sizes as the fallback', () => {
    expect(creatorResize(true, 822, 0, null)).toEqual({ width: 1080, minWidth: 1080, moveToX: null });
    expect(fallbackResize(true)).toEqual({ width: 1080, height: 700, minWidth: 1080 });
    expect(fallbackResize(false)).toEqual({ width: 822, height: 700, minWidth: 822 });
  });
  it('checks the width at start within the monitor', () => {
    expect(startupCreatorWidth(900, null)).toBe(1080);
    expect(startupCreatorWidth(900, 1000)).toBe(1000);
    expect(startupCreatorWidth(1000, 1000)).toBeNull();
    expect(startupCreatorWidth(1200, null)).toBeNull();
  });
});

describe('age groups', () => {
  const now = new Date(2026, 5, 15, 9, 30).getTime();
  const midnight = localMidnight(now);
  it.each([
    ['exactly at local midnight', midnight, 'today'],
    ['one millisecond before midnight', midnight - 1, 'week'],
    ['8 days ago', now - 8 * 86400000, 'month'],
    ['31 days ago', now - 31 * 86400000, 'year'],
    ['400 days ago', now - 400 * 86400000, 'earlier'],
    ['no date', undefined, 'earlier'],
  ])('%s', (_, at, group) => {
    expect(ageGroupOf(at as number | undefined, now)).toBe(group);
  });
  it('keeps store order within groups and drops empty groups', () => {
    const f = (id: string, createdAt: number) => ({ ...newFolderRecord('en'), id, createdAt });
    const groups = groupFoldersByAge([f('a', now - 400 * 86400000), f('b', now), f('c', midnight + 1)], now);
    expect(groups.map((g) => [g.group, g.folders.map((x) => x.id)])).toEqual([
      ['today', ['b', 'c']],
      ['earlier', ['a']],
    ]);
  });
});

describe('addPageToDraft', () => {
  const apps = (n: number): AppItem[] => Array.from({ length: n }, (_, i) => ({ id: `a${i}`, label: `A${i}`, bg: '#000', cat: 'Utilities' }));
  const draft = (over: Partial<FolderRecord> = {}): FolderRecord => ({ ...newFolderRecord('en'), ...over });
  it('fixes the rows and the automatic column count on the first added page', () => {
    const d = draft({ apps: apps(7) });
    expect(addPagePatch(d, d.apps)).toEqual({ pages: 2, pageRows: 2, gridColsAutoCount: 4 });
  });
  it('uses a fixed grid column count and keeps the automatic count untouched', () => {
    const d = draft({ apps: apps(7), gridCols: '4' });
    expect(addPagePatch(d, d.apps)).toEqual({ pages: 2, pageRows: 2 });
  });
  it('only grows the page count later, at most 5 pages', () => {
    expect(addPagePatch(draft({ pages: 3 }), apps(7))).toEqual({ pages: 4 });
    expect(addPagePatch(draft({ pages: 5 }), apps(7))).toEqual({ pages: 5 });
  });
  it('fixes columns and capacity in the list and tiles views', () => {
    const patch = addPagePatch(draft({ appsView: 'list', tilesCols: 4, pageRows: 2 }), apps(6));
    expect(patch).toEqual({ pages: 2, listCols: 2, tilesCols: 4, pageCapacity: 6, pageRows: undefined });
    expect('pageRows' in patch).toBe(true);
  });
  it('hands the patch to updateDraft and ignores a missing draft', () => {
    const calls: unknown[] = [];
    addPageToDraft(null, [], (p) => calls.push(p));
    addPageToDraft(draft(), apps(0), (p) => calls.push(p));
    expect(calls).toEqual([{ pages: 2, pageRows: 1, gridColsAutoCount: 1 }]);
  });
});

describe('editor keys', () => {
  const key = (over: Partial<Parameters<typeof editorKeyAction>[0]>) =>
    editorKeyAction({ key: 'z', metaKey: false, shiftKey: false, defaultPrevented: false, target: document.body, ...over });
  it('undoes outside text fields only', () => {
    expect(key({ metaKey: true })).toBe('undo');
    expect(key({ metaKey: true, shiftKey: true })).toBeNull();
    expect(key({ metaKey: true, target: document.createElement('input') })).toBeNull();
    const slider = document.createElement('input');
    slider.type = 'range';
    expect(key({ metaKey: true, target: slider })).toBe('undo');
  });
  it('resets on Escape outside inputs only, and never after a menu handled it', () => {
    expect(key({ key: 'Escape' })).toBe('reset');
    expect(key({ key: 'Escape', target: document.createElement('button') })).toBe('reset');
    expect(key({ key: 'Escape', defaultPrevented: true })).toBeNull();
    expect(key({ key: 'Escape', target: document.createElement('textarea') })).toBeNull();
    // A slider or checkbox keeps focus after it is used: Escape there keeps the folder open.
    for (const type of ['range', 'checkbox', 'text']) {
      const input = document.createElement('input');
      input.type = type;
      expect(key({ key: 'Escape', target: input }), type).toBeNull();
    }
  });
  it('toggles the pin with Cmd+D', () => {
    expect(key({ key: 'd', metaKey: true })).toBe('pin-toggle');
  });
});
