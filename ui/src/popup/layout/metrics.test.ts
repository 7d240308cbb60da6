import { describe, expect, it } from 'vitest';
import type { AppItem } from '../../core';
import {
  cellHeight,
  cellWidth,
  gridContentHeight,
  gridSettingInt,
  minPageRows,
  pageSplit,
  popupCardHeight,
  popupCardWidth,
  popupMetrics,
  popupPaging,
  tileToLabelGap,
  type LayoutFolder,
} from './metrics';

const app = (label: string, i = 0): AppItem => ({ id: `a${i}`, label, bg: '#336699', cat: 'Utilities' });
const apps = (n: number, label = 'App'): AppItem[] => Array.from({ length: n }, (_, i) => app(label, i));
const folder = (over: LayoutFolder = {}): LayoutFolder => ({
  apps: apps(3),
  gridCols: 'auto',
  gridColsAutoCount: null,
  gridColsPreferred: null,
  appTileSize: 'medium',
  appTileGap: 'normal',
  showAppLabels: true,
  ...over,
});

describe('popupMetrics', () => {
  it.each([
    ['icons, normal gaps', folder(), { view: 'icons', inner: 14, outer: 20, gapKey: 'normal', cellW: 52, headerGap: 15 }],
    ['icons, tight', folder({ appTileGap: 'tight' }), { inner: 6, outer: 14, gapKey: 'tight', tileToLabelGap: 4 }],
    ['icons, airy', folder({ appTileGap: 'airy' }), { inner: 26, outer: 26, labelOverflow: 22 }],
    ['26 icons with tight gaps are crowded', folder({ apps: apps(26), appTileGap: 'tight' }), { gapKey: 'airy', inner: 28, outer: 28, tileToLabelGap: 6 }],
    ['25 icons are not crowded', folder({ apps: apps(25), appTileGap: 'tight' }), { gapKey: 'tight', inner: 6 }],
    ['list, medium, tight', folder({ appsView: 'list', appTileGap: 'tight' }), { view: 'list', cellW: 138, inner: 4, outer: 14, listWFull: 138, listWCompact: 138 }],
    ['list, medium, normal', folder({ appsView: 'list' }), { cellW: 152, inner: 6, outer: 20, listRowH: 36, listIconPx: 24, listFontPx: 14 }],
    ['list is not crowded', folder({ appsView: 'list', apps: apps(30) }), { gapKey: 'normal' }],
    ['tiles, airy', folder({ appsView: 'tiles', appTileGap: 'airy' }), { view: 'tiles', cellW: 124, tilesH: 92, outer: 20, inner: 6, headerGap: 15 }],
    ['tiles, tight', folder({ appsView: 'tiles', appTileGap: 'tight' }), { cellW: 92, outer: 8, inner: 6, headerGap: 8, tilesRadius: 14 }],
    ['tiles, large icons', folder({ appsView: 'tiles', appTileSize: 'large' }), { tilesIconPx: 34, tilesFontPx: 12 }],
    ['large cells', folder({ appTileSize: 'large' }), { tileSize: 64, iconSize: 32, labelFontPx: 13, labelLineBoxPx: 16, tileRadius: 18 }],
    ['small cells', folder({ appTileSize: 'small' }), { tileSize: 40, iconSize: 20, labelFontPx: 10, labelLineBoxPx: 12, tileRadius: 12 }],
  ])('%s', (_name, f, expected) => {
    expect(popupMetrics(f)).toMatchObject(expected);
  });

  it('sizes the title and labels by the title size', () => {
    const large = popupMetrics(folder({ titleSize: 'large', apps: [app('Thirteen char')] }));
    expect(large).toMatchObject({ labelLines: 2, labelScale: 1, labelShrinkMax: 0, titleFontPx: 21, titleBoxPx: 33 });
    // 13 characters are not long with airy gaps (limit 14)
    expect(popupMetrics(folder({ titleSize: 'large', appTileGap: 'airy', apps: [app('Thirteen char')] })).labelLines).toBe(1);
    const small = popupMetrics(folder({ titleSize: 'small', appsView: 'list' }));
    expect(small).toMatchObject({ labelScale: 0.85, labelShrinkMax: 0, listFontPx: 12, tilesFontPx: 10, titleBoxPx: 25 });
    expect(popupMetrics(folder())).toMatchObject({ labelShrinkMax: 1, labelLines: 1, titleFontPx: 17, titleBoxPx: 28 });
  });

  it('counts label length by grapheme: a family emoji is one character', () => {
    const family = '👨‍👩‍👧‍👦';
    const f = folder({ titleSize: 'large', apps: [app(`${family}${family} Chat Pro`)] });
    // 11 graphemes: not long; by code units it would be 31
    expect(popupMetrics(f).labelLines).toBe(1);
  });

  it('shows labels and header by their settings', () => {
    expect(popupMetrics(folder({ showAppLabels: false })).showLabels).toBe(false);
    expect(popupMetrics(folder({ hideAppLabels: true })).showLabels).toBe(false);
    expect(popupMetrics(folder({ hideFolderHeader: true })).showHeader).toBe(false);
    expect(popupMetrics(folder({ hideFolderHeader: true }), true).showHeader).toBe(true);
  });

  it('takes the corner radius for the tiles radius, at least 4', () => {
    expect(popupMetrics(folder({ appsView: 'tiles', corners: 'sharp' })).tilesRadius).toBe(4);
    expect(popupMetrics(folder({ appsView: 'tiles', cornerRadius: 40 })).tilesRadius).toBe(20);
    expect(popupMetrics(folder({ appsView: 'tiles', cornerRadius: 1, appTileGap: 'tight' })).tilesRadius).toBe(4);
  });
});

describe('cell sizes', () => {
  it('measures cells by view', () => {
    expect(tileToLabelGap('tight')).toBe(4);
    expect(tileToLabelGap('airy')).toBe(6);
    expect(cellHeight(popupMetrics(folder()))).toBe(52 + 6 + 13);
    expect(cellHeight(popupMetrics(folder({ showAppLabels: false })))).toBe(52);
    expect(cellHeight(popupMetrics(folder({ appsView: 'list' })))).toBe(36);
    expect(cellHeight(popupMetrics(folder({ appsView: 'tiles' })))).toBe(92);
    const list = popupMetrics(folder({ appsView: 'list' }));
    expect([cellWidth(list, 1), cellWidth(list, 2)]).toEqual([152, 152]);
    expect(cellWidth(popupMetrics(folder()), 4)).toBe(52);
  });
});

describe('page split', () => {
  it.each([
    [1, 2], [3, 2], [4, 3], [5, 3], [6, 4], [7, 4], [8, 5], [9, 5], [10, 6],
  ])('minPageRows(%i) = %i', (cols, rows) => expect(minPageRows(cols)).toBe(rows));

  it.each([
    [4, 20, { pageRows: 5, capacity: 20, pageCount: 1 }],
    [4, 30, { pageRows: 6, capacity: 24, pageCount: 2 }],
    [4, 0, { pageRows: 3, capacity: 12, pageCount: 1 }],
    [0, 5, { pageRows: 5, capacity: 5, pageCount: 1 }],
    [Number.NaN, 3, { pageRows: 3, capacity: 3, pageCount: 1 }],
  ])('pageSplit(%s, %s)', (cols, n, expected) => expect(pageSplit(cols, n)).toEqual(expected));
});

describe('popupPaging', () => {
  it.each<[string, LayoutFolder, number, object]>([
    ['icons, 30 apps, 4 columns, balanced', folder({ gridCols: '4' }), 30, { cols: 4, rows: 4, displayRows: 4, pageCount: 2, sliceCapacity: 15 }],
    ['icons, 30 apps, automatic columns', folder(), 30, { cols: 6, rows: 5, pageCount: 1, displayRows: 5 }],
    ['icons, 12 apps, 4 columns', folder({ gridCols: '4' }), 12, { cols: 4, rows: 3, pageCount: 1, displayRows: 3 }],
    ['icons, fixed rows over pages', folder({ gridCols: '4', gridRows: '2' }), 10, { pageRows: 2, pageCount: 2, displayRows: 2, rows: 3, sliceCapacity: 8 }],
    ['icons, fixed rows on one page', folder({ gridCols: '4', gridRows: '5' }), 10, { pageCount: 1, displayRows: 3 }],
    ['icons, explicit pages', folder({ gridCols: '4', pages: 3 }), 5, { pageCount: 3, displayRows: 3, rows: 2 }],
    ['icons, pageRows without pages shows all rows', folder({ gridCols: '4', pageRows: 2 }), 30, { pageCount: 1, displayRows: 8, rows: 8 }],
    ['tiles, 10 apps, 3 columns', folder({ appsView: 'tiles', tilesCols: 3 }), 10, { cols: 3, rows: 4, displayRows: 4, pageCount: 1, sliceCapacity: 12 }],
    ['tiles, columns clamped to 2..5', folder({ appsView: 'tiles', tilesCols: 9 }), 10, { cols: 5 }],
    ['tiles, never more columns than apps', folder({ appsView: 'tiles', tilesCols: 4 }), 3, { cols: 3 }],
    ['tiles, 25 apps balanced over 2 pages', folder({ appsView: 'tiles' }), 25, { cols: 5, pageRows: 4, pageCount: 2, sliceCapacity: 13, displayRows: 3 }],
    ['tiles, capacity', folder({ appsView: 'tiles', tilesCols: 3, pageCapacity: 7 }), 10, { pageRows: 3, pageCount: 2, sliceCapacity: 9, displayRows: 3 }],
    ['list, 20 medium rows', folder({ appsView: 'list', listCols: 1 }), 20, { cols: 1, pageRows: 9, pageCount: 3, sliceCapacity: 7, displayRows: 7 }],
    ['list, small rows per page', folder({ appsView: 'list', listCols: 2, appTileSize: 'small' }), 10, { cols: 2, pageRows: 10, rows: 5, pageCount: 1 }],
    ['list, explicit pages', folder({ appsView: 'list', listCols: 1, pages: 2 }), 3, { pageCount: 2, sliceCapacity: 9, displayRows: 3 }],
  ])('%s', (_name, f, n, expected) => expect(popupPaging(f, n)).toMatchObject(expected));

  it.each([
    ['0', '0'], ['-3', '-2'], ['abc', 'x'], ['NaN', ''], ['4.7', 'auto'],
  ])('keeps columns %j and rows %j to at least one app a page', (gridCols, gridRows) => {
    const p = popupPaging(folder({ gridCols, gridRows }), 9);
    expect(p.cols).toBeGreaterThanOrEqual(1);
    expect(p.pageRows).toBeGreaterThanOrEqual(1);
    expect(p.sliceCapacity).toBeGreaterThanOrEqual(1);
    expect(Number.isInteger(p.cols) && Number.isInteger(p.pageRows)).toBe(true);
    expect(Number.isFinite(p.pageCount)).toBe(true);
  });

  it('reads grid settings as whole numbers of at least 1', () => {
    expect([gridSettingInt('0'), gridSettingInt('-1'), gridSettingInt('3'), gridSettingInt(' 5 ')]).toEqual([1, 1, 3, 5]);
    expect([gridSettingInt('auto'), gridSettingInt(''), gridSettingInt('zz'), gridSettingInt(undefined), gridSettingInt(Number.NaN)]).toEqual([null, null, null, null, null]);
    expect(popupPaging(folder({ gridCols: '0' }), 3)).toMatchObject({ cols: 1, rows: 3 });
    expect(popupPaging(folder({ gridCols: 'abc' }), 9).cols).toBe(3);
  });

  it('ignores page rows and capacity that are zero or not numbers', () => {
    for (const over of [{ pageRows: 0 }, { pageRows: Number.NaN }, { pageCapacity: 0 }, { pageCapacity: Number.NaN }]) {
      for (const appsView of ['icons', 'list', 'tiles'] as const) {
        const p = popupPaging(folder({ ...over, appsView, gridCols: '3' }), 12);
        expect(p.sliceCapacity).toBeGreaterThanOrEqual(1);
        expect(Number.isFinite(p.pageCount)).toBe(true);
      }
    }
  });
});

describe('card size', () => {
  it('adds padding, header and the cell area', () => {
    const f = folder({ apps: apps(8), gridCols: '4' });
    // 2 x 20 padding + 28 title + 15 gap + 2 rows of 71 + 14 gap
    expect(popupCardHeight(f, 2, 4)).toBe(40 + 43 + 142 + 14);
    expect(popupCardHeight({ ...f, hideFolderHeader: true }, 2, 4)).toBe(40 + 142 + 14);
    expect(popupCardWidth(f, 4)).toBe(40 + 4 * 52 + 3 * 14);
  });

  it('measures rows alone when labels may take two lines', () => {
    const f = folder({ titleSize: 'large', apps: [...apps(4), app('A very long label'), ...apps(3)], gridCols: '4' });
    const m = popupMetrics(f);
    expect(m.labelLines).toBe(2);
    // first row one line (71), second row two lines (84)
    expect(gridContentHeight(m, f.apps!, 4, 2)).toBe(71 + 84 + 14);
    // more apps than the rows hold: every row two lines
    expect(gridContentHeight(m, f.apps!, 4, 1)).toBe(84);
  });

  it('is never narrower than a one-row card is tall, nor than 140', () => {
    const one = folder({ apps: apps(1), gridCols: '1' });
    const tall = popupCardHeight(one, 1, 1);
    expect(tall).toBe(40 + 43 + 71);
    expect(popupCardWidth(one, 1)).toBe(tall);
    // the one-row height counts the header even when it is hidden
    expect(popupCardWidth({ ...one, hideFolderHeader: true }, 1)).toBe(tall);
    expect(popupCardWidth(folder({ apps: apps(1), showAppLabels: false, hideFolderHeader: true }), 1)).toBe(140);
    expect(popupCardWidth(folder({ apps: apps(1), appTileSize: 'large', showAppLabels: false }), 1)).toBe(40 + 43 + 64);
    expect(popupCardWidth(folder({ apps: apps(1), titleSize: 'small', showAppLabels: false, appTileGap: 'tight', appsView: 'tiles' }), 0)).toBe(
      Math.max(140, 16 + 25 + 8 + 92),
    );
  });
});
