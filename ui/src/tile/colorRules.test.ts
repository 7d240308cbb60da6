import { describe, expect, it } from 'vitest';
import {
  effectiveTileOpacity,
  gradientStopAlpha,
  gradientStopsOriented,
  hueSliderCss,
  hueSliderStops,
  minTileOpacity,
  parseGradientStops,
  placeholderOnColor,
  placeholderTint,
  tileGlyphColor,
  tintWithContrast,
} from './colorRules';
import { dropDarkestKeepTwo, GRADIENT_PRESET_BY_ID, GRADIENT_PRESETS, gradientCss } from './gradients';
import { FOLDER_SHAPE_PATH_UNIT } from './geometry';

describe('tile opacity', () => {
  it.each([
    ['grey', 0.1, undefined, 0.65],
    ['white', 1, undefined, 1],
    ['grey', 0.55, undefined, 0.825],
    ['blue', 0.5, undefined, 0.5],
    // a hex decides over the colour id; a three-digit hex is expanded
    ['blue', 0.55, '#fff', 0.825],
    ['grey', 0.5, '#e0e0e0', 0.5], // luma 224: not light
    ['blue', 0.1, '#e1e1e1', 0.65], // luma 225: light
    ['white', 0.4, '#222222', 0.4],
  ])('effectiveTileOpacity(%s, %s, %s) = %s', (id, op, hex, want) => {
    expect(effectiveTileOpacity(id, op, hex)).toBeCloseTo(want, 10);
  });

  it('keeps black popups at least 0.3 and the rest at 0.1', () => {
    expect(minTileOpacity('black')).toBe(0.3);
    expect(minTileOpacity('blue')).toBe(0.1);
    expect(minTileOpacity(undefined)).toBe(0.1);
  });
});

describe('placeholder colours', () => {
  it.each([
    ['#d4d5d7', false, 'rgba(106, 107, 108, 0.18)'], // light grey: darkened by half
    ['#6bccf6', false, 'rgba(66, 126, 153, 0.24)'], // coloured
    ['#3a3a3a', false, 'rgba(196, 196, 196, 0.5)'], // dark: mixed towards white
    ['#333', false, 'rgba(194, 194, 194, 0.5)'],
    ['nope', true, 'rgba(255,255,255,0.42)'],
    ['', false, 'rgba(0,0,0,0.16)'],
    [undefined, false, 'rgba(0,0,0,0.16)'],
  ])('placeholderOnColor(%s, dark %s)', (hex, dark, want) => {
    expect(placeholderOnColor(hex, dark)).toBe(want);
  });

  it('tints through the opacity over a neutral surface', () => {
    expect(placeholderTint('#333')).toBeUndefined();
    expect(placeholderTint('3a3a3a0')).toBeUndefined();
    // opacity 0: only the neutral surface remains
    expect(placeholderTint('#ff0000', 0)).toBe(placeholderOnColor('#f2f2f5'));
    expect(placeholderTint('#ff0000', 0, true)).toBe(placeholderOnColor('#26262a', true));
    // opacity above 1 is clamped
    expect(placeholderTint('#3a3a3a', 4)).toBe(placeholderOnColor('#3a3a3a'));
  });
});

describe('glyph colours', () => {
  it.each([
    ['auto', 50, undefined, true, '#f5f5f7'],
    ['auto', 50, undefined, false, '#1a1a1a'],
    ['auto', 50, '#3a3a3a', false, '#ababab'], // dark tile: light glyph at 0.575
    ['auto', 50, '#ffffff', false, '#808080'], // light tile: darkened to 0.5
    ['auto-light', 100, '#000000', false, '#e6e6e6'],
    ['auto-light', 250, '#000000', false, '#e6e6e6'], // contrast clamped to 100
    ['auto-dark', 0, '#ffffff', false, '#d9d9d9'],
    ['auto', undefined, '#ffffff', true, '#808080'],
  ])('tileGlyphColor(%s, %s, %s, dark %s) = %s', (mode, contrast, color, dark, want) => {
    expect(tileGlyphColor(mode, contrast as number | undefined, color, dark)).toBe(want);
  });

  it.each([
    ['#ff0000', 50, undefined, '#ff0000'],
    ['#ff0000', 100, undefined, '#730000'], // light reference: towards black by 0.55
    ['#ff0000', 100, '#000000', '#ff8c8c'], // dark reference: towards white
    ['#ff0000', 0, undefined, '#ff9999'], // towards the reference by 0.6
    ['#ff0000', 0, '#000000', '#660000'],
  ])('tintWithContrast(%s, %s, %s) = %s', (tint, contrast, ref, want) => {
    expect(tintWithContrast(tint, contrast, ref)).toBe(want);
  });
});

describe('gradient stops', () => {
  const lg = GRADIENT_PRESET_BY_ID.liquidglass.css;

  it('reads hex stops with their alpha and offsets', () => {
    const stops = parseGradientStops(lg);
    expect(stops.map((s) => s.color)).toEqual(['#1c1c1e', '#202024', '#3a3a44', '#6a6a78']);
    expect(stops.map((s) => s.offset)).toEqual([0, 0.36, 0.66, 1]);
    expect(stops.map((s) => s.alpha)).toEqual([250 / 255, 240 / 255, 0x66 / 255, 0x18 / 255]);
    expect(parseGradientStops('linear-gradient(#ff0000 0%, #00ff00 100%)')[0]).toEqual({ color: '#ff0000', offset: 0 });
    expect(parseGradientStops('radial-gradient(red, blue)')).toEqual([]);
    expect(parseGradientStops(undefined)).toEqual([]);
  });

  it('reverses end for end when flipped', () => {
    const flipped = gradientStopsOriented(lg, true);
    expect(flipped.map((s) => s.color)).toEqual(['#6a6a78', '#3a3a44', '#202024', '#1c1c1e']);
    expect(flipped.map((s) => +s.offset.toFixed(2))).toEqual([0, 0.34, 0.64, 1]);
    const one = 'linear-gradient(#ff0000 30%)';
    expect(gradientStopsOriented(one, true)).toEqual(parseGradientStops(one));
  });

  it.each([
    [undefined, 0.7, 0, 0.7],
    [0.98, 0.5, 0, 0.765],
    [0.9, 1, 1, 0.9],
    [0.4, 0.5, 1, 0.36],
    [0.4, 1, 0, 0.4],
    [0.8, 0.5, 1, 0.4],
  ])('gradientStopAlpha(%s, %s, %s) = %s', (alpha, opacity, matte, want) => {
    expect(gradientStopAlpha(alpha, opacity, matte)).toBeCloseTo(want, 10);
  });
});

describe('hue slider', () => {
  it('maps slider positions to colours', () => {
    expect(hueSliderCss(0)).toBeUndefined();
    expect(hueSliderCss(-3)).toBeUndefined();
    expect(hueSliderCss(1)).toBe('hsl(0.0, 72%, 55%)');
    expect(hueSliderCss(100)).toBe('hsl(335.0, 72%, 55%)');
    expect(hueSliderStops).toEqual([1, 11, 21, 31, 41, 51, 60, 70, 80, 90, 100]);
  });
});

describe('gradient presets', () => {
  it('holds the ten presets in order with four-stop css', () => {
    expect(GRADIENT_PRESETS.map((p) => p.id)).toEqual([
      'liquidglass', 'glassnavy', 'lavender', 'lagoon', 'sunset', 'ocean', 'aurora', 'lime', 'lemon', 'forest',
    ]);
    expect(GRADIENT_PRESET_BY_ID.liquidglass.css).toBe(
      'linear-gradient(180deg, #1c1c1efa 0%, #202024f0 36%, #3a3a4466 66%, #6a6a7818 100%)',
    );
    expect(GRADIENT_PRESET_BY_ID.sunset.stops).toEqual(['#d83a8a', '#ff9a44']);
    expect(GRADIENT_PRESET_BY_ID.aurora.label).toBe('Aurora');
  });
});

describe('gradientCss', () => {
  it.each([
    [[], 'transparent'],
    [['#123456'], '#123456'],
    [['', null, '#abc'], '#abc'],
  ])('answers %j as %s', (colors, want) => {
    expect(gradientCss(colors as string[])).toBe(want);
  });

  it('interpolates two colours in OKLab, six steps, one decimal', () => {
    const css = gradientCss(['#000000', '#ffffff'], { angle: 90, depth: false });
    expect(css).toBe(
      'linear-gradient(90deg in oklab, #000000 0.0%, #0f0f0f 16.7%, #363636 33.3%, #636363 50.0%, #949494 66.7%, #c8c8c8 83.3%, #ffffff 100.0%)',
    );
  });

  it('places the stops of three colours and adds the depth layer by default', () => {
    const css = gradientCss(['#ff0000', '#00ff00', '#0000ff']);
    expect(css.startsWith('radial-gradient(120% 95% at 26% 12%, rgba(255,255,255,0.12), rgba(255,255,255,0) 52%), linear-gradient(135deg in oklab, #ff0000 0.0%, ')).toBe(true);
    const positions = [...css.matchAll(/ (\d+\.\d)%/g)].map((m) => m[1]);
    expect(positions).toEqual(['0.0', '8.3', '16.7', '25.0', '33.3', '41.7', '50.0', '58.3', '66.7', '75.0', '83.3', '91.7', '100.0']);
    expect(css).toContain('#00ff00 50.0%');
    expect(css.endsWith('#0000ff 100.0%)')).toBe(true);
  });

  it('drops the darkest of three colours and keeps two', () => {
    expect(dropDarkestKeepTwo(['#ffffff', '#000000', '#ff0000', '#00ff00'])).toEqual(['#ffffff', '#ff0000']);
    expect(dropDarkestKeepTwo(['#0000ff', '#ff0000', '#0000ff'])).toEqual(['#ff0000', '#0000ff']);
    expect(dropDarkestKeepTwo(['#111111', '', '#222222'])).toEqual(['#111111', '#222222']);
  });
});

describe('shapes and tones', () => {
  it('scales the folder outline into unit coordinates', () => {
    expect(FOLDER_SHAPE_PATH_UNIT.startsWith('M0.15352 0.89258H0.84648')).toBe(true);
    expect(FOLDER_SHAPE_PATH_UNIT).not.toMatch(/\d{6}/);
  });

});
