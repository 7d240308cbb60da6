// The folder card's colours: fill, background image, text colours (also over
// a live screen backdrop), the glass shadow and the background gradient.

import { FOLDER_COLOR_BY_ID, averageHex, isLightHex, mixHex, textColorsOn, toHex, type PopupBgGradient } from '../../core';
import { GLASS_SURFACE_TONES, GRADIENT_PRESET_BY_ID, parseGradientStops } from '../../tile';
import { isDrawnEffect } from './effects';
import type { LayoutFolder } from './metrics';

export interface TextColors {
  primary: string;
  secondary: string;
}

export interface PopupFillSpec {
  /** Colour id of `FOLDER_COLORS`. */
  color: string;
  /** Gradient preset id, or null. */
  gradient: string | null;
  opacity: number;
  /** Custom colour; absent for a customised popup. */
  hex?: string;
}

export interface PopupBackgroundImageSpec {
  image: string | null;
  scale: number;
  blur: number;
  brightness: number;
  saturation: number;
  hue: number;
  warmth: number;
  dominant: string | null;
}

/** The tone fields `glassShadow` reads. */
export interface ShadowTone {
  rimTop: string;
  innerLow: string;
  shadowAlpha1: number;
  shadowAlpha2: number;
}

export const DARK_TEXT_COLORS: Readonly<TextColors> = { primary: '#1a1a1a', secondary: 'rgba(20,20,20,0.7)' };
export const LIGHT_TEXT_COLORS: Readonly<TextColors> = { primary: 'white', secondary: 'rgba(255,255,255,0.78)' };

const NEUTRAL_FX = '#1c1c1e';
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const isHex = (v: unknown): v is string => typeof v === 'string' && v.startsWith('#');

export function popupFill(folder: LayoutFolder): PopupFillSpec {
  if (folder.popupCustomized === true) {
    return {
      color: folder.popupColor ?? 'grey',
      gradient: folder.popupGradient ?? null,
      opacity: finite(folder.popupOpacity) ? folder.popupOpacity : 1,
    };
  }
  const fill: PopupFillSpec = {
    color: folder.bgColor ?? 'grey',
    gradient: folder.tileGradient ?? null,
    opacity: finite(folder.bgOpacity) ? folder.bgOpacity : 1,
  };
  if (isHex(folder.bgColorHex)) fill.hex = folder.bgColorHex;
  return fill;
}

export function popupBackgroundImage(folder: LayoutFolder): PopupBackgroundImageSpec {
  if (folder.popupCustomized === true || folder.popupBgImage) {
    return {
      image: folder.popupBgImage || null,
      scale: folder.popupBgImageScale ?? 100,
      blur: folder.popupBgImageBlur ?? 0,
      brightness: folder.popupBgImageBrightness ?? 100,
      saturation: 100,
      hue: 0,
      warmth: 0,
      dominant: folder.popupBgImageDominantColor ?? null,
    };
  }
  return {
    image: folder.bgImage || null,
    scale: 100,
    blur: 0,
    brightness: 100,
    saturation: folder.bgImageSaturation ?? 100,
    hue: folder.bgImageHue ?? 0,
    warmth: folder.bgImageWarmth ?? 0,
    dominant: folder.bgImageDominantColor ?? null,
  };
}

/** The fill's own colour: its hex, else its colour id's colour, else grey's. */
export function popupFillColor(fill: PopupFillSpec): string {
  if (isHex(fill.hex)) return fill.hex;
  return (FOLDER_COLOR_BY_ID[fill.color] ?? FOLDER_COLOR_BY_ID.grey).value;
}

/** Stop colours of the fill's gradient preset (empty without one). */
export function popupGradientColors(fill: PopupFillSpec): string[] {
  if (!fill.gradient) return [];
  const preset = GRADIENT_PRESET_BY_ID[fill.gradient];
  return preset ? parseGradientStops(preset.css).map((s: { color: string }) => s.color) : [];
}

/** The colour the fill reads as: the average of its gradient's stops, else its own colour. */
export function popupEffectiveFillColor(fill: PopupFillSpec): string {
  const stops = popupGradientColors(fill);
  return stops.length >= 2 ? averageHex(stops) : popupFillColor(fill);
}

/** True when the folder has an animated background that is drawn. */
export function hasBackgroundFx(folder: LayoutFolder, knownEffect: (variant: string) => boolean = isDrawnEffect): boolean {
  const v = folder.bgFx?.variant;
  return typeof v === 'string' && v !== '' && v !== 'none' && knownEffect(v);
}

export function autoPopupTextColors(
  folder: LayoutFolder,
  isDark: boolean,
  knownEffect: (variant: string) => boolean = isDrawnEffect,
): TextColors {
  if (hasBackgroundFx(folder, knownEffect)) {
    const fx = folder.bgFx!;
    const cs = [fx.color1, fx.color2, fx.color3].filter((c): c is string => typeof c === 'string' && c !== '');
    const x = cs.length > 0 ? averageHex(cs) : NEUTRAL_FX;
    return textColorsOn(mixHex(NEUTRAL_FX, x, 0.45));
  }
  const tone = folder.liquidGlass !== false || isDark ? GLASS_SURFACE_TONES.dark : GLASS_SURFACE_TONES.light;
  const img = popupBackgroundImage(folder);
  const base = img.image && img.dominant ? img.dominant : tone.surfaceRef;
  const fill = popupFill(folder);
  return textColorsOn(mixHex(base, popupEffectiveFillColor(fill), fill.opacity));
}

/** A stored text colour: the resolved pair, or one colour with its matching second tone. */
function storedTextColors(v: unknown): TextColors | null {
  if (v && typeof v === 'object') {
    const p = (v as Partial<TextColors>).primary;
    const s = (v as Partial<TextColors>).secondary;
    if (typeof p === 'string' && p) return { primary: p, secondary: typeof s === 'string' && s ? s : p };
    return null;
  }
  if (typeof v !== 'string' || !v) return null;
  const light = v === 'white' || isLightHex(v);
  return { primary: v, secondary: light ? LIGHT_TEXT_COLORS.secondary : DARK_TEXT_COLORS.secondary };
}

/** "#" and the luma byte three times: the grey a backdrop of that luma reads as. */
export function lumaGrey(luma: number): string {
  return toHex(luma, luma, luma);
}

export interface PopupTextColorsInput {
  folder: LayoutFolder;
  isDark: boolean;
  wallpaperLuma?: number | null;
  liveBackdrop?: boolean;
  /** Which effect variants are drawn (those this build draws by default). */
  knownEffect?: (variant: string) => boolean;
}

/** Whether the text sits on the live backdrop: its colours then follow the backdrop's brightness. */
function onLiveBackdrop({ folder, wallpaperLuma, liveBackdrop, knownEffect = isDrawnEffect }: PopupTextColorsInput): boolean {
  const noise = folder.frostGlass === true && folder.surfaceTexture === 'noise';
  return Boolean(liveBackdrop) && finite(wallpaperLuma) && !folder.popupBgImage && !noise && !hasBackgroundFx(folder, knownEffect);
}

/** Whether `popupTextColors` takes the colours stored with the folder (`resolvedFontColor`) for these inputs. */
export function readsStoredTextColors(input: PopupTextColorsInput): boolean {
  const { fontColor } = input.folder;
  return fontColor !== 'black' && fontColor !== 'white' && !onLiveBackdrop(input);
}

export function popupTextColors(input: PopupTextColorsInput): TextColors {
  const { folder, isDark, wallpaperLuma, knownEffect = isDrawnEffect } = input;
  if (folder.fontColor === 'black') return { ...DARK_TEXT_COLORS };
  if (folder.fontColor === 'white') return { ...LIGHT_TEXT_COLORS };
  if (onLiveBackdrop(input) && finite(wallpaperLuma)) {
    const glass = folder.liquidGlass !== false;
    const fill = popupFill(folder);
    let o = clamp(fill.opacity, 0.06, 0.85);
    if (glass) o /= 2;
    return textColorsOn(mixHex(lumaGrey(wallpaperLuma), popupEffectiveFillColor(fill), o), glass ? 190 : 155);
  }
  return storedTextColors(folder.resolvedFontColor) ?? autoPopupTextColors(folder, isDark, knownEffect);
}

export function glassShadow(tone: ShadowTone, lightX = 0, lightY = -1): string {
  const len = Math.hypot(lightX, lightY) || 1;
  const r = (-lightX / len) * 0.55;
  const a = Math.max(0.4, -lightY / len, 0);
  const px = (v: number) => `${(Object.is(v, -0) ? 0 : v).toFixed(1)}px`;
  const drop =
    `${px(r * 28)} ${px(a * 28)} 64px rgba(0,0,0,${tone.shadowAlpha1}), ` +
    `${px(r * 6)} ${px(a * 6)} 16px rgba(0,0,0,${tone.shadowAlpha2})`;
  return [`inset 0 1px 0 ${tone.rimTop}`, `inset 0 -14px 22px -18px ${tone.innerLow}`, drop].join(', ');
}

export function popupBgGradientCss(g: PopupBgGradient): string {
  const strength = finite(g.strength) ? clamp(g.strength, 0, 100) : 100;
  const n = (1 - strength / 100) * 50;
  const m = 100 - n;
  if (g.type === 'radial') return `radial-gradient(circle at 50% 42%, ${g.from} ${n}%, ${g.to} ${m}%)`;
  return `linear-gradient(${finite(g.angle) ? g.angle : 180}deg, ${g.from} ${n}%, ${g.to} ${m}%)`;
}
