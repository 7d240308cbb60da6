import { describe, expect, it } from 'vitest';
import { GLASS_SURFACE_TONES } from '../../tile';
import { averageHex, mixHex, textColorsOn } from '../../core';
import {
  DARK_TEXT_COLORS,
  LIGHT_TEXT_COLORS,
  autoPopupTextColors,
  glassShadow,
  lumaGrey,
  popupBackgroundImage,
  popupBgGradientCss,
  popupEffectiveFillColor,
  popupFill,
  popupFillColor,
  popupTextColors,
} from './colors';
import type { LayoutFolder } from './metrics';

const base: LayoutFolder = {
  bgColor: 'blue',
  bgOpacity: 0.6,
  popupColor: 'red',
  popupOpacity: 0.3,
  fontColor: 'auto',
  frostGlass: true,
  surfaceTexture: 'glass',
};

describe('fill and background image', () => {
  it('takes the tile fill unless the popup is customised', () => {
    expect(popupFill({ ...base, bgColorHex: '#123456', tileGradient: 'ocean' })).toEqual({
      color: 'blue', gradient: 'ocean', opacity: 0.6, hex: '#123456',
    });
    expect(popupFill({ ...base, popupCustomized: true, bgColorHex: '#123456' })).toEqual({
      color: 'red', gradient: null, opacity: 0.3,
    });
  });

  it('resolves the fill colour: hex, colour id, grey; a gradient averages its stops', () => {
    expect(popupFillColor({ color: 'blue', gradient: null, opacity: 1, hex: '#abcdef' })).toBe('#abcdef');
    expect(popupFillColor({ color: 'blue', gradient: null, opacity: 1 })).toBe('#6bccf6');
    expect(popupFillColor({ color: 'nope', gradient: null, opacity: 1 })).toBe('#d4d5d7');
    expect(popupEffectiveFillColor({ color: 'blue', gradient: 'liquidglass', opacity: 1 })).toBe(
      averageHex(['#1c1c1e', '#202024', '#3a3a44', '#6a6a78']),
    );
    expect(popupEffectiveFillColor({ color: 'blue', gradient: 'unknown', opacity: 1 })).toBe('#6bccf6');
  });

  it('picks the popup image with its settings, else the tile image with its own', () => {
    expect(popupBackgroundImage({ ...base, popupBgImage: 'p.png', popupBgImageBlur: 4, bgImageHue: 30 })).toEqual({
      image: 'p.png', scale: 100, blur: 4, brightness: 100, saturation: 100, hue: 0, warmth: 0, dominant: null,
    });
    expect(popupBackgroundImage({ ...base, bgImage: 't.png', bgImageHue: 30, bgImageWarmth: -20, bgImageDominantColor: '#101010' })).toEqual({
      image: 't.png', scale: 100, blur: 0, brightness: 100, saturation: 100, hue: 30, warmth: -20, dominant: '#101010',
    });
    expect(popupBackgroundImage({ ...base, popupCustomized: true, bgImage: 't.png' }).image).toBeNull();
  });
});

describe('text colours', () => {
  it('follows an explicit font colour whatever the backdrop', () => {
    for (const luma of [0, 255]) {
      expect(popupTextColors({ folder: { ...base, fontColor: 'white' }, isDark: false, wallpaperLuma: luma, liveBackdrop: true })).toEqual(LIGHT_TEXT_COLORS);
      expect(popupTextColors({ folder: { ...base, fontColor: 'black' }, isDark: true, wallpaperLuma: luma, liveBackdrop: true })).toEqual(DARK_TEXT_COLORS);
    }
  });

  it('reads a live backdrop through the fill', () => {
    const f = { ...base, bgColor: 'white', bgOpacity: 0.1 };
    // glass halves the clamped opacity: 0.1 / 2 over a bright backdrop
    expect(popupTextColors({ folder: f, isDark: false, wallpaperLuma: 240, liveBackdrop: true })).toEqual(DARK_TEXT_COLORS);
    expect(popupTextColors({ folder: f, isDark: false, wallpaperLuma: 30, liveBackdrop: true })).toEqual(LIGHT_TEXT_COLORS);
    // luma 180: light against the glass threshold 190 needs more; plain against 155 it is light
    const grey = mixHex(lumaGrey(180), '#ffffff', 0.05);
    expect(popupTextColors({ folder: f, isDark: false, wallpaperLuma: 180, liveBackdrop: true })).toEqual(textColorsOn(grey, 190));
    const noGlass = { ...f, liquidGlass: false };
    expect(popupTextColors({ folder: noGlass, isDark: false, wallpaperLuma: 180, liveBackdrop: true })).toEqual(
      textColorsOn(mixHex(lumaGrey(180), '#ffffff', 0.1), 155),
    );
  });

  it('ignores the backdrop with an own image, noise texture, effect, or no luma', () => {
    const stored = { primary: '#222222', secondary: 'rgba(0,0,0,0.5)' };
    const drawn = () => true;
    for (const over of [{ popupBgImage: 'x.png' }, { surfaceTexture: 'noise' as const }, { bgFx: { variant: 'aurora' } }]) {
      const f = { ...base, ...over, resolvedFontColor: stored as never };
      expect(popupTextColors({ folder: f, isDark: false, wallpaperLuma: 250, liveBackdrop: true, knownEffect: drawn })).toEqual(stored);
    }
    expect(popupTextColors({ folder: { ...base, resolvedFontColor: stored as never }, isDark: false, liveBackdrop: true })).toEqual(stored);
    expect(popupTextColors({ folder: { ...base, resolvedFontColor: stored as never }, isDark: false, wallpaperLuma: 250 })).toEqual(stored);
  });

  it('takes a stored single colour with its matching second tone', () => {
    expect(popupTextColors({ folder: { ...base, resolvedFontColor: '#ffffff' }, isDark: false })).toEqual({
      primary: '#ffffff', secondary: LIGHT_TEXT_COLORS.secondary,
    });
  });

  it('reads the live backdrop through an effect this build does not draw', () => {
    const f = { ...base, bgFx: { variant: 'aurora' }, resolvedFontColor: { primary: '#222222', secondary: 'rgba(0,0,0,0.5)' } as never };
    const live = popupTextColors({ folder: f, isDark: false, wallpaperLuma: 20, liveBackdrop: true, knownEffect: () => false });
    expect(live).toEqual(popupTextColors({ folder: { ...base }, isDark: false, wallpaperLuma: 20, liveBackdrop: true }));
    expect(autoPopupTextColors({ ...base, bgFx: { variant: 'aurora', color1: '#ffffff' } }, false, () => false)).toEqual(
      autoPopupTextColors(base, false),
    );
  });

  it('picks automatic colours from the effect, else the tone under the fill', () => {
    const drawn = () => true;
    const fx = { ...base, bgFx: { variant: 'waves', color1: '#ffffff', color2: '', color3: '#ffffff' } };
    expect(autoPopupTextColors(fx, false, drawn)).toEqual(textColorsOn(mixHex('#1c1c1e', '#ffffff', 0.45)));
    expect(autoPopupTextColors({ ...base, bgFx: { variant: 'waves' } }, false, drawn)).toEqual(textColorsOn('#1c1c1e'));
    const plain = { ...base, liquidGlass: false, bgColor: 'white', bgOpacity: 0.2 };
    expect(autoPopupTextColors(plain, false)).toEqual(textColorsOn(mixHex('#ececee', '#ffffff', 0.2)));
    expect(autoPopupTextColors(plain, true)).toEqual(textColorsOn(mixHex('#2e2e30', '#ffffff', 0.2)));
    const img = { ...plain, bgImage: 'a.png', bgImageDominantColor: '#000000' };
    expect(autoPopupTextColors(img, false)).toEqual(textColorsOn(mixHex('#000000', '#ffffff', 0.2)));
  });

  it('writes the luma grey as three equal bytes', () => {
    expect([lumaGrey(0), lumaGrey(127.6), lumaGrey(300), lumaGrey(-5)]).toEqual(['#000000', '#808080', '#ffffff', '#000000']);
  });
});

describe('glass shadow and background gradient', () => {
  it('drops the shadow away from the light', () => {
    const light = GLASS_SURFACE_TONES.light;
    expect(glassShadow(light)).toBe(
      'inset 0 1px 0 rgba(255,255,255,0.95), inset 0 -14px 22px -18px rgba(0,0,0,0.10), ' +
        '0.0px 28.0px 64px rgba(0,0,0,0.24), 0.0px 6.0px 16px rgba(0,0,0,0.14)',
    );
    // light from the left, level: the shadow falls right, never less than 0.4 down
    expect(glassShadow(GLASS_SURFACE_TONES.dark, -1, 0)).toContain('15.4px 11.2px 64px rgba(0,0,0,0.3), 3.3px 2.4px 16px rgba(0,0,0,0.18)');
    expect(glassShadow(light, 0, 0)).toContain('0.0px 11.2px 64px');
  });

  it.each([
    [{ type: 'linear', from: '#000', to: '#fff', angle: 90, strength: 100 }, 'linear-gradient(90deg, #000 0%, #fff 100%)'],
    [{ type: 'linear', from: '#000', to: '#fff', angle: 45, strength: 0 }, 'linear-gradient(45deg, #000 50%, #fff 50%)'],
    [{ type: 'radial', from: 'red', to: 'blue', angle: 0, strength: 60 }, 'radial-gradient(circle at 50% 42%, red 20%, blue 80%)'],
    [{ type: 'radial', from: 'red', to: 'blue', angle: 0, strength: 250 }, 'radial-gradient(circle at 50% 42%, red 0%, blue 100%)'],
  ] as const)('popupBgGradientCss %#', (g, css) => expect(popupBgGradientCss(g)).toBe(css));
});
