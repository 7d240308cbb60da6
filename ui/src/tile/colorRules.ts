// Colour rules shared by every tile, card and panel: how a tile colour meets
// an opacity, what colour empty cells and glyphs take, and how gradient stops
// are read back from their CSS.

import { darkenHex, hexChannels, hexToRgba, hueSliderToHsl, isLightHex, mixHex, parseHex, toHex, type AppItem } from '../core';

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** Opacity a tile is drawn at: light tiles never fade towards invisible. */
export function effectiveTileOpacity(colorId: string | null | undefined, opacity: number, hex?: string | null): number {
  let light: boolean;
  if (hex) {
    const c = hexChannels(hex);
    // Rounded so that a grey of 225 is not lost to floating-point error.
    light = !!c && Math.round((0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]) * 1e6) / 1e6 >= 225;
  } else {
    light = colorId === 'grey' || colorId === 'white';
  }
  return light ? 0.65 + ((opacity - 0.1) / 0.9) * 0.35 : opacity;
}

/** Lowest opacity a popup of this colour keeps. */
export function minTileOpacity(colorId: string | null | undefined): number {
  return colorId === 'black' ? 0.3 : 0.1;
}

/** Colour of an empty cell on a tile of the given colour. */
export function placeholderOnColor(hex: string | null | undefined, dark = false): string {
  const c = hexChannels(hex);
  if (!c || !hex) return dark ? 'rgba(255,255,255,0.42)' : 'rgba(0,0,0,0.16)';
  const six = toHex(...c);
  const brightness = (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000;
  if (brightness > 80) {
    const grey = Math.max(...c) - Math.min(...c) < 14;
    return grey ? hexToRgba(darkenHex(six, 0.5), 0.18) : hexToRgba(darkenHex(six, 0.62), 0.24);
  }
  return hexToRgba(mixHex(six, '#ffffff', 0.7), 0.5);
}

/** Empty-cell colour of a tile seen through its opacity over a neutral surface. */
export function placeholderTint(hex: string | null | undefined, opacity = 1, dark = false): string | undefined {
  if (typeof hex !== 'string' || !hex.startsWith('#') || hex.length < 7) return undefined;
  return placeholderOnColor(mixHex(dark ? '#26262a' : '#f2f2f5', hex, clamp(opacity, 0, 1)), dark);
}

type GlyphColorMode = 'auto' | 'auto-light' | 'auto-dark';

/** Glyph colour derived from the tile colour. */
export function tileGlyphColor(
  colorMode: GlyphColorMode | string | null | undefined,
  contrast: number | null | undefined,
  color: string | null | undefined,
  dark: boolean,
): string {
  if (!color) return dark ? '#f5f5f7' : '#1a1a1a';
  const r = clamp(typeof contrast === 'number' && Number.isFinite(contrast) ? contrast : 50, 0, 100) / 100;
  const light = colorMode === 'auto-light' ? true : colorMode === 'auto-dark' ? false : !isLightHex(color);
  return light ? mixHex(color, '#ffffff', 0.25 + 0.65 * r) : darkenHex(color, 0.85 - 0.7 * r);
}

/** A chosen tint pushed away from (above 50) or towards (below 50) the reference colour. */
export function tintWithContrast(tint: string, contrast: number | null | undefined, reference = '#FFFFFF'): string {
  const c = typeof contrast === 'number' && Number.isFinite(contrast) ? contrast : 50;
  if (c === 50) return tint;
  if (c > 50) return mixHex(tint, isLightHex(reference) ? '#000000' : '#FFFFFF', ((c - 50) / 50) * 0.55);
  return mixHex(tint, reference, ((50 - c) / 50) * 0.6);
}

export interface GradientStop {
  color: string;
  offset: number;
  alpha?: number;
}

/** The hex stops of a gradient CSS text, in order. */
export function parseGradientStops(css: string | null | undefined): GradientStop[] {
  if (!css) return [];
  const out: GradientStop[] = [];
  for (const m of css.matchAll(/(#[0-9a-fA-F]{6})([0-9a-fA-F]{2})?\s+(-?\d*\.?\d+)%/g)) {
    const stop: GradientStop = { color: m[1], offset: Number(m[3]) / 100 };
    if (m[2] !== undefined) stop.alpha = parseHex(m[1] + m[2])![3];
    out.push(stop);
  }
  return out;
}

/** Stops of a gradient, reversed end for end when flipped. */
export function gradientStopsOriented(css: string | null | undefined, flipped?: boolean): GradientStop[] {
  const stops = parseGradientStops(css);
  if (!flipped || stops.length < 2) return stops;
  return stops.map((s) => ({ ...s, offset: 1 - s.offset })).reverse();
}

/** Alpha a stop is drawn at on a tile of the given opacity and matte. */
export function gradientStopAlpha(alpha: number | undefined, opacity: number, matte: number): number {
  if (alpha === undefined) return opacity;
  if (alpha >= 0.9) return 0.55 + (alpha - 0.55) * opacity;
  return (alpha + Math.max(0, 0.72 - alpha) * matte) * opacity;
}

/** CSS colour of a hue-slider position; undefined at 0 or below. */
export function hueSliderCss(value: number | null | undefined): string | undefined {
  if (!(typeof value === 'number' && value > 0)) return undefined;
  const hsl = hueSliderToHsl(value);
  if (!hsl) return undefined;
  return `hsl(${hsl[0].toFixed(1)}, 72%, 55%)`;
}

/** Slider positions of the eleven hue stops. */
export const hueSliderStops: readonly number[] = Array.from({ length: 11 }, (_, i) => Math.round(1 + (i / 10) * 99));

/** A full-bleed app draws its icon over the whole cell, with no coloured plate behind it. */
export function isFullBleed(app: Pick<AppItem, 'fullBleedIcon' | 'bg'>): boolean {
  return !!app.fullBleedIcon || app.bg === 'transparent';
}
