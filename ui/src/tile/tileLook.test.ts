import { describe, expect, it } from 'vitest';
import { BRAND, hexToRgba } from '../core';
import { designGlyphColor, gridPlan, resolveTileLook, resolveTileStyle, stackCardCount, stackGrowth, stackLayout, type TileLookInput } from './tileLook';

const look = (p: Partial<TileLookInput>) => resolveTileLook({ size: 100, style: 'ios', dark: false, bgColor: 'blue', ...p });

describe('tile colour and gradient', () => {
  it('ignores a custom hex without its "#"', () => {
    expect(look({ bgColorHex: 'ff0000' }).tileColor).toBe('#6bccf6');
    expect(look({ bgColorHex: '#ff0000' }).tileColor).toBe('#ff0000');
    expect(look({ bgColor: 'nope' }).tileColor).toBeUndefined();
  });

  it('draws no gradient for an unknown preset id', () => {
    const l = look({ tileGradient: 'nope' });
    expect(l.gradient).toBeUndefined();
    expect(l.fill).toBe('linear-gradient(rgba(107, 204, 246, 1), rgba(100, 190, 229, 1))');
  });

  it('fills with the oriented preset stops at their tile alpha', () => {
    const l = look({ tileGradient: 'liquidglass', bgOpacity: 1 });
    expect(l.gradientHead).toBe('#1c1c1e');
    expect(l.fill).toBe(
      `linear-gradient(${hexToRgba('#1c1c1e', 250 / 255)} 0.00%, ${hexToRgba('#202024', 240 / 255)} 36.00%, ${hexToRgba('#3a3a44', 0x66 / 255)} 66.00%, ${hexToRgba('#6a6a78', 0x18 / 255)} 100.00%)`,
    );
    expect(l.gradientBorder?.startsWith('linear-gradient(180deg, ')).toBe(true);
    expect(l.useGradientBorder).toBe(true);
    const flipped = look({ tileGradient: 'liquidglass', gradientFlipped: true });
    expect(flipped.fill).toContain(`${hexToRgba('#6a6a78', 0x18 / 255)} 0.00%`);
  });

  it('keeps the gradient border off with an explicit border or a background image', () => {
    expect(look({ tileGradient: 'sunset', borderColor: '#000' }).useGradientBorder).toBe(false);
    expect(look({ tileGradient: 'sunset', bgImage: 'x.png' }).useGradientBorder).toBe(false);
  });
});

describe('borders', () => {
  it.each<[Partial<TileLookInput>, string | undefined]>([
    [{ borderColor: 'transparent' }, undefined],
    [{ borderColor: '#123' }, '1px solid #123'],
    [{ bgImage: 'x.png' }, '0.5px solid rgba(0, 0, 0, 0.10)'],
    [{ bgImage: 'x.png', bgImageDominantColor: '#808080' }, '1px solid #535353'],
    [{ tileGradient: 'liquidglass' }, '1px solid #161617'],
    [{}, '0.5px solid rgba(107, 204, 246, 0.2)'],
    [{ bgColor: 'nope', bgOpacity: 0.5 }, '0.5px solid rgba(255,255,255,0.200)'],
  ])('%j gives %s', (p, want) => {
    expect(look(p).border).toBe(want);
  });
});

describe('placeholders', () => {
  it.each<[Partial<TileLookInput>, string]>([
    [{ placeholderColor: 'red' }, 'red'],
    [{ glassWallpaperUrl: 'w.jpg', bgOpacity: 0.1 }, 'rgba(255,255,255,0.15)'], // light tile colour
    [{ glassWallpaperUrl: 'w.jpg', bgOpacity: 0.1, bgColor: 'black' }, 'rgba(0,0,0,0.22)'],
    [{ glassWallpaperUrl: 'w.jpg', bgOpacity: 0.1, bgColor: 'nope', dark: true }, 'rgba(0,0,0,0.22)'],
    [{ bgImage: 'x.png', bgImageDominantColor: '#ffffff' }, 'rgba(0,0,0,0.10)'],
    [{ bgImage: 'x.png', bgImageDominantColor: '#202020' }, 'rgba(255,255,255,0.22)'],
    [{ glassWallpaperUrl: 'w.jpg', bgColor: 'nope', dark: true }, 'rgba(255,255,255,0.30)'],
    [{ glassWallpaperUrl: 'w.jpg', bgColor: 'nope' }, 'rgba(20,22,28,0.28)'],
    [{ bgColor: 'black' }, 'rgba(196, 196, 196, 0.5)'],
  ])('%j gives %s', (p, want) => {
    expect(look(p).placeholder).toBe(want);
  });
});

describe('shadow and glass', () => {
  it.each<[Partial<TileLookInput>, string | undefined]>([
    [{}, '0 5px 16px rgba(0,0,0,0.18)'],
    [{ shadowOpacity: 0.3 }, '0 5px 16px rgba(0,0,0,0.3)'],
    [{ shadowOpacity: 0 }, undefined],
    [{ dropShadow: 'off' }, undefined],
    [{ dropShadow: 'small' }, '0 3px 10px rgba(0,0,0,0.10)'],
    [{ dropShadow: 'large' }, '0 8px 22px rgba(0,0,0,0.30)'],
    [{ dropShadow: 'off', glowOn: true }, `0 0 22px ${hexToRgba(BRAND.primary, 0.55)}`],
  ])('%j gives %s', (p, want) => {
    expect(look(p).boxShadow).toBe(want);
  });

  it('puts a coloured tile on glass without a border', () => {
    const l = look({ glassWallpaperUrl: 'w.jpg', bgOpacity: 0.5 });
    expect(l.glassOn).toBe(true);
    expect(l.boxBackground).toBe('transparent');
    expect(l.boxBorder).toBeUndefined();
    // a gradient keeps its border on glass
    expect(look({ glassWallpaperUrl: 'w.jpg', tileGradient: 'ocean' }).boxBorder).toBe('1px solid #013961');
  });

  it('has no glass with a surface colour or a background image', () => {
    expect(look({ glassWallpaperUrl: 'w.jpg', surfaceColor: '#fff' }).glassOn).toBe(false);
    expect(look({ glassWallpaperUrl: 'w.jpg', bgImage: 'x.png' }).glassOn).toBe(false);
    const surface = look({ surfaceColor: '#fafafa' });
    expect(surface.boxBackground).toBe('#fafafa');
    expect(surface.backdropFilter).toBeUndefined();
    expect(look({ bgColor: 'nope', bgOpacity: 0.5 }).boxBackground).toBe('rgba(255, 255, 255, 0.11)');
  });

  it('draws any unknown style as "ios"', () => {
    expect(resolveTileStyle('weird')).toBe('ios');
    expect(resolveTileStyle(undefined)).toBe('ios');
    expect(resolveTileStyle('macfolder')).toBe('macfolder');
  });
});

describe('stack geometry', () => {
  it('uses 2 or 4 cards as given and 3 otherwise', () => {
    expect([2, 3, 4, 5, 0, undefined].map(stackCardCount)).toEqual([2, 3, 4, 3, 3, 3]);
  });

  it('grows each step by 1.3 up to spacing 100 and evens out from 140', () => {
    expect(stackGrowth(100)).toBe(1.3);
    expect(stackGrowth(120)).toBeCloseTo(1.15, 10);
    expect(stackGrowth(140)).toBe(1);
    expect(stackGrowth(200)).toBe(1);
    const even = stackLayout({ size: 100, count: 3, spacing: 140 });
    const steps = even.cards.slice(1).map((c, i) => c.y - even.cards[i].y);
    expect(steps[0]).toBeCloseTo(steps[1], 10);
  });

  it('lays three cards down to the right, centred', () => {
    const l = stackLayout({ size: 100, count: 3, direction: 'br' });
    expect(l.card).toBeCloseTo(58, 10);
    expect(l.step).toBeCloseTo(7, 10);
    expect(l.box).toBeCloseTo(72, 10);
    expect(l.cards.map((c) => +c.y.toFixed(3))).toEqual([-5.875, 1.125, 10.225]);
    expect(l.cards.map((c) => c.x)).toEqual(l.cards.map((c) => c.y));
    expect(l.cards.map((c) => +c.scale.toFixed(3))).toEqual([1, 0.955, 0.85]);
    expect(l.cards.map((c) => c.zIndex)).toEqual([3, 2, 1]);
    expect(l.cards.map((c) => +c.radius.toFixed(2))).toEqual([12.76, 17.11, 18.56]);
    const bl = stackLayout({ size: 100, count: 3, direction: 'bl' });
    expect(bl.cards[2].x).toBeCloseTo(-10.225, 3);
    const down = stackLayout({ size: 100, count: 3, direction: 'down' });
    expect(down.cards.every((c) => c.x === 0)).toBe(true);
  });

  it('fades, scales and blurs the back cards on request and fits big icons', () => {
    const l = stackLayout({ size: 100, count: 4, depthFade: true, depthBlur: true, depthScale: true, iconScale: 200 });
    expect(l.cards.map((c) => +c.opacity.toFixed(3))).toEqual([1, 0.833, 0.667, 0.5]);
    expect(l.cards.map((c) => +c.blur.toFixed(3))).toEqual([0, 0.55, 1.1, 1.65]);
    expect(l.cards[0].scale).toBeCloseTo(0.9, 10);
    // the fit keeps the whole stack inside 0.92 of the tile
    const extent = Math.max(...l.cards.map((c) => c.y + (l.card * c.scale) / 2)) - Math.min(...l.cards.map((c) => c.y - (l.card * c.scale) / 2));
    expect(extent).toBeLessThanOrEqual(92);
    // the front card's corner grows with the icon scale, capped at a circle
    expect(l.cards[0].radius).toBeCloseTo(l.card * 0.25, 10);
    expect(stackLayout({ size: 100, count: 1 }).cards).toHaveLength(1);
  });
});

describe('grid plans', () => {
  it.each<[string, number, boolean, number, number]>([
    ['ios', 0, false, 4, 0],
    ['ios', 1, false, 4, 1],
    ['ios', 12, false, 4, 4],
    ['ios3', 0, false, 9, 0],
    ['ios3', 1, false, 2, 1],
    ['ios3', 5, false, 5, 5],
    ['ios3', 5, true, 9, 5],
    ['ios3', 12, false, 9, 9],
  ])('%s with %i apps (fill %s): %i cells, %i apps', (style, n, fill, cells, apps) => {
    const plan = gridPlan(style as 'ios', n, 100, { fillPlaceholders: fill });
    expect(plan.cells).toHaveLength(cells);
    expect(plan.cells.filter((c) => c !== null)).toHaveLength(apps);
  });

  it('sizes cells by style', () => {
    expect(gridPlan('ios', 4, 100)).toMatchObject({ columns: 2, cell: 36, gap: 6 });
    expect(gridPlan('round', 4, 100, { iconFillScale: 1.1 }).cell).toBeCloseTo(39.6, 10);
    expect(gridPlan('ios3', 9, 100)).toMatchObject({ columns: 3, cell: 23.5, gap: 4 });
  });
});

describe('design glyph colour', () => {
  const base = { macfolder: false, dark: false, bgColor: 'blue', tileColor: '#6bccf6' };
  it.each<[Partial<Parameters<typeof designGlyphColor>[0]>, string]>([
    [{ tileColor: undefined }, '#1a1a1a'],
    [{ tileColor: undefined, dark: true }, '#f5f5f7'],
    [{ bgColor: 'black', tileColor: '#3a3a3a' }, '#d8d8d8'],
    [{ bgColor: 'white', tileColor: '#ffffff' }, '#666666'],
    [{ glyphTint: '#ff0000' }, '#ff0000'],
    [{ glyphTint: '#ff0000', contrast: 100 }, '#730000'],
    // macfolder follows the gradient head
    [{ macfolder: true, gradientHead: '#000000', colorMode: 'auto-light', contrast: 100 }, '#e6e6e6'],
    // a background image's dominant colour wins
    [{ bgImage: 'x.png', bgImageDominantColor: '#ffffff', bgColor: 'black' }, '#808080'],
  ])('%j gives %s', (p, want) => {
    expect(designGlyphColor({ ...base, ...p })).toBe(want);
  });
});
