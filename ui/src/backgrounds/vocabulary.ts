// The effect vocabulary: which animated backgrounds exist, their defaults,
// and the helpers that turn a record's numbers into colours, factors and
// angles. Every number of a record is clamped to its range where it is read,
// and a colour that does not parse falls back to the variant's default, so a
// hand-edited or damaged record can never ask for unbounded work.

import { type BgFx, hexChannels, parseHex } from '../core';

type FxFamily = 'css' | 'webgl' | 'particles' | 'snow' | 'canvas' | 'fog' | 'scene';

interface FxVariantInfo {
  id: string;
  family: FxFamily;
  /** How many colours the editor offers. */
  colors: 0 | 2 | 3;
  direction: boolean;
  speed: boolean;
  /** Whether the editor shows a size control. */
  scale: boolean;
  defaultColors: readonly string[];
  /** Undefined: the variant has no direction of its own (reads as 0). */
  defaultAngle?: number;
}

type Row = [string, FxFamily, 0 | 2 | 3, boolean, boolean, string, number | undefined];

// id, family, colours, direction, size, default colours, default angle (every listed variant has a speed)
const VARIANT_TABLE: readonly Row[] = [
  ['aurora', 'css', 3, true, false, '#0e7c5a #28d8a8 #7b6cf6', 120],
  ['mesh', 'css', 3, false, false, '#ff6ec4 #7873f5 #43e97b', undefined],
  ['nebula', 'css', 3, false, false, '#b450ff #5078ff #ff5aaa', undefined],
  ['spectrum', 'css', 3, true, false, '#ff3cac #2b86c5 #42e695', 120],
  ['liquid', 'css', 2, true, false, '#0b1a3a #7fd8ff', 110],
  ['dusk', 'css', 3, true, false, '#2b1055 #c8537f #ffd27a', 120],
  ['tide', 'css', 2, true, false, '#022f4a #28c2c2', 100],
  ['silk', 'css', 3, true, false, '#fbc2eb #a6c1ee #fbe7c2', 125],
  ['glplasma', 'webgl', 3, true, false, '#ff3cac #2b86c5 #42e695', 0],
  ['glfluid', 'webgl', 3, true, false, '#05092e #008ca8 #944cc7', 0],
  ['glmetal', 'webgl', 2, true, true, '#0d1221 #9ec2ff', 0],
  ['gllava', 'webgl', 3, false, false, '#100314 #eb2900 #ffc81f', undefined],
  ['glcaustic', 'webgl', 2, true, false, '#002961 #80e5ff', 0],
  ['glvortex', 'webgl', 3, false, true, '#0a0524 #8038d9 #4dd1fa', undefined],
  ['glstarfield', 'webgl', 2, false, false, '#1c0a3a #1a4db8', undefined],
  ['glaurora', 'webgl', 3, true, false, '#19f28c #8c4dff #03060f', 0],
  ['glarc', 'webgl', 2, true, false, '#3a6bff #dff1ff', 0],
  ['glcarbon', 'webgl', 2, true, false, '#3a3f4a #cfd8e6', 0],
  ['glradiation', 'webgl', 2, false, false, '#b6ff1a #eaff9a', undefined],
  ['thunderstorm', 'scene', 2, false, false, '#1b2433 #eaf2ff', undefined],
  ['glclouds', 'webgl', 3, true, false, '#3a6fb0 #f2f6fa #a8c7e8', undefined],
  ['rainglass', 'webgl', 2, false, false, '#9fb8d0 #cfe3f5', undefined],
  ['shootingstars', 'scene', 2, true, false, '#1b2735 #5f91ff', 45],
  ['waves', 'canvas', 2, false, true, '#4f3a4b #e55256', undefined],
  ['snow', 'snow', 0, false, true, '', undefined],
  ['fog', 'fog', 0, true, true, '', undefined],
];

/** The variants the editor offers, in its order. */
export const FX_VARIANTS: readonly FxVariantInfo[] = VARIANT_TABLE.map(([id, family, colors, direction, scale, cs, angle]) => ({
  id,
  family,
  colors,
  direction,
  speed: true,
  scale,
  defaultColors: cs ? cs.split(' ') : [],
  ...(angle === undefined ? {} : { defaultAngle: angle }),
}));

/** Particle variants that only ready-made designs use; no colours, direction or size. */
export const PARTICLE_VARIANTS: readonly string[] = ['rain', 'leaves', 'sparkle', 'bubbles', 'confetti', 'fireflies', 'stars', 'embers', 'mist'];

const BY_ID: ReadonlyMap<string, FxVariantInfo> = new Map(FX_VARIANTS.map((v) => [v.id, v]));

export function fxVariantInfo(variant: string | null | undefined): FxVariantInfo | null {
  return (variant && BY_ID.get(variant)) || null;
}

/** The family that draws a variant; null for "none", absent or unknown names. */
export function fxFamily(variant: string | null | undefined): FxFamily | null {
  if (!variant || variant === 'none') return null;
  const info = BY_ID.get(variant);
  if (info) return info.family;
  return PARTICLE_VARIANTS.includes(variant) ? 'particles' : null;
}

/** Variants that add a layer in front of the content. */
export const FRONT_LAYER_VARIANTS: ReadonlySet<string> = new Set(['fog', 'snow', 'thunderstorm']);

// ---------------------------------------------------------------- reading numbers

export function clamp(v: number, lo: number, hi: number): number {
  return v < lo ? lo : v > hi ? hi : v;
}

/** A finite number from the record, else the fallback, clamped to [lo, hi]. */
function readNum(v: unknown, fallback: number, lo: number, hi: number): number {
  const n = typeof v === 'number' && Number.isFinite(v) ? v : fallback;
  return clamp(n, lo, hi);
}

type Fx = Partial<BgFx> | null | undefined;

/** Strength 0..100; an absent value reads as the middle. */
export function fxIntensity(fx: Fx): number {
  return readNum(fx?.intensity, 50, 0, 100);
}

/** Animation rate, 10..200 percent, as a factor. */
export function fxSpeedFactor(fx: Fx): number {
  return readNum(fx?.speed, 100, 10, 200) / 100;
}

export function fxScaleBoost(fx: Fx): number {
  return 1 + (readNum(fx?.scale, 0, 0, 100) / 100) * 1.6;
}

/** 0.5 at size 0, 1 at 50 (and without a size), `max` at 100. */
export function fxScaleFactor(fx: Fx, max = 1.8): number {
  const n = readNum(fx?.scale, 50, 0, 100);
  return n <= 50 ? 0.5 + (n / 50) * 0.5 : 1 + ((n - 50) / 50) * (max - 1);
}

export function fxScaleUnit(fx: Fx): number {
  return readNum(fx?.scale, 0, 0, 100) / 100;
}

/** Softness of the realistic lava lamp, 0..100. */
export function fxBlur(fx: Fx): number {
  return readNum(fx?.blur, 100, 0, 100);
}

/** Sub-pattern index of the shader variants: a small whole number. */
export function fxPattern(fx: Fx): number {
  return Math.round(readNum(fx?.pattern, 0, 0, 8));
}

export function fxWeather(fx: Fx): boolean {
  return fx?.weather === true;
}

/** The record's angle in degrees, else the variant's, else 0. */
export function fxAngle(fx: Fx): number {
  const a = fx?.angle;
  if (typeof a === 'number' && Number.isFinite(a)) return a;
  return fxVariantInfo(fx?.variant)?.defaultAngle ?? 0;
}

const OPAQUE = { alpha: false } as const;

/** "#rgb" or "#rrggbb". */
function isHexColor(v: unknown): v is string {
  return parseHex(v, OPAQUE) !== null;
}

/** Colour n (1, 2, else 3): the record's, else the variant's default, else white. */
export function fxColor(fx: Fx, n: number): string {
  const idx = n === 1 ? 1 : n === 2 ? 2 : 3;
  const own = fx?.[`color${idx}`];
  if (isHexColor(own)) return own;
  return fxVariantInfo(fx?.variant)?.defaultColors[idx - 1] ?? '#ffffff';
}

/** "#rgb" or "#rrggbb" -> [r, g, b] in 0..1 (anything else reads as black). */
export function hexToRgbUnit(hex: string): [number, number, number] {
  const [r, g, b] = hexChannels(hex, OPAQUE) ?? [0, 0, 0];
  return [r / 255, g / 255, b / 255];
}

/** A CSS rgba() text without blanks for a hex colour and an alpha. */
export function rgbaOf(hex: string, alpha: number): string {
  const [r, g, b] = hexToRgbUnit(hex).map((c) => Math.round(c * 255));
  return `rgba(${r},${g},${b},${alpha})`;
}
