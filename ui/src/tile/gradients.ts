// Tile gradients: the ten presets and the OKLab gradient builder.

import { hexChannels, toHex } from '../core';

export interface GradientPreset {
  id: string;
  label: string;
  css: string;
  /** The two base colours: first and last stop. */
  stops: [string, string];
}

const STOP_ALPHAS = ['fa', 'f0', '66', '18'];
const STOP_OFFSETS = [0, 36, 66, 100];

function presetCss(colors: readonly string[]): string {
  const stops = colors.map((c, i) => `${c}${STOP_ALPHAS[i]} ${STOP_OFFSETS[i]}%`);
  return `linear-gradient(180deg, ${stops.join(', ')})`;
}

const PRESET_TABLE: readonly [string, string, string, string, string, string][] = [
  ['liquidglass', 'Liquid Glass', '#1c1c1e', '#202024', '#3a3a44', '#6a6a78'],
  ['glassnavy', 'Navy', '#141c46', '#1a2c66', '#2c3f8a', '#4f64bd'],
  ['lavender', 'Lavender', '#4b3bbf', '#5a44cf', '#7e5ce0', '#c994e7'],
  ['lagoon', 'Lagoon', '#009efd', '#06b8ea', '#08c8e0', '#2af598'],
  ['sunset', 'Sunset', '#d83a8a', '#e8496f', '#ff5e62', '#ff9a44'],
  ['ocean', 'Ocean', '#01497c', '#0277b6', '#00a8c8', '#48cae4'],
  ['aurora', 'Aurora', '#c026a8', '#7c5ce6', '#58a4ff', '#60efbc'],
  ['lime', 'Lime', '#4a8f0d', '#6fb31a', '#a3e034', '#e8ffa0'],
  ['lemon', 'Lemon', '#e8930b', '#ffb42e', '#ffd85a', '#fff08a'],
  ['forest', 'Forest', '#14532d', '#1f7a3e', '#4cb86e', '#86e0a0'],
];

export const GRADIENT_PRESETS: readonly GradientPreset[] = PRESET_TABLE.map(([id, label, c1, c2, c3, c4]) => ({
  id,
  label,
  css: presetCss([c1, c2, c3, c4]),
  stops: [c1, c4],
}));

export const GRADIENT_PRESET_BY_ID: Readonly<Record<string, GradientPreset>> = Object.fromEntries(
  GRADIENT_PRESETS.map((p) => [p.id, p]),
);

/** The css a preset is drawn with (a preset without one is built from its base colours). */
export function presetGradientCss(preset: Pick<GradientPreset, 'css' | 'stops'>): string {
  return preset.css || gradientCss(preset.stops, { angle: 135 });
}

// ---------------------------------------------------------------- OKLab

const toLinear = (c: number) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const toSrgb = (c: number) => (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055);

type Vec3 = [number, number, number];

function rgbToOklab([r8, g8, b8]: Vec3): Vec3 {
  const r = toLinear(r8 / 255);
  const g = toLinear(g8 / 255);
  const b = toLinear(b8 / 255);
  const l = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const m = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return [
    0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s,
    1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s,
    0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s,
  ];
}

function oklabToRgb([L, a, b]: Vec3): Vec3 {
  const l = (L + 0.3963377774 * a + 0.2158037573 * b) ** 3;
  const m = (L - 0.1055613458 * a - 0.0638541728 * b) ** 3;
  const s = (L - 0.0894841775 * a - 1.291485548 * b) ** 3;
  const lin: Vec3 = [
    4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
    -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
    -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s,
  ];
  return lin.map((c) => Math.min(255, Math.max(0, Math.round(toSrgb(c) * 255)))) as Vec3;
}

/** Mixes two sRGB colours in OKLab; `t` 0 gives the first. */
function mixOklab(a: Vec3, b: Vec3, t: number): string {
  const la = rgbToOklab(a);
  const lb = rgbToOklab(b);
  const [r, g, bl] = oklabToRgb([la[0] + (lb[0] - la[0]) * t, la[1] + (lb[1] - la[1]) * t, la[2] + (lb[2] - la[2]) * t]);
  return toHex(r, g, bl);
}

const DEPTH_LAYER = 'radial-gradient(120% 95% at 26% 12%, rgba(255,255,255,0.12), rgba(255,255,255,0) 52%)';
const STEPS = 6;

/**
 * A smooth gradient through the colours, interpolated in OKLab (six stops per
 * pair), with an optional soft highlight layer for depth.
 */
export function gradientCss(
  colors: readonly (string | null | undefined)[],
  { angle = 135, depth = true }: { angle?: number; depth?: boolean } = {},
): string {
  const list = colors.filter((c): c is string => typeof c === 'string' && c.length > 0);
  if (list.length === 0) return 'transparent';
  if (list.length === 1) return list[0];
  const parsed = list.map((c) => hexChannels(c));
  const stops: string[] = [];
  if (parsed.every((c) => c !== null)) {
    const chans = parsed as Vec3[];
    for (let i = 0; i < chans.length - 1; i++) {
      for (let s = i === 0 ? 0 : 1; s <= STEPS; s++) {
        const pos = ((i + s / STEPS) / (chans.length - 1)) * 100;
        stops.push(`${mixOklab(chans[i], chans[i + 1], s / STEPS)} ${pos.toFixed(1)}%`);
      }
    }
  } else {
    // Not all hex: let the browser interpolate the colours as given.
    list.forEach((c, i) => stops.push(`${c} ${((i / (list.length - 1)) * 100).toFixed(1)}%`));
  }
  const linear = `linear-gradient(${angle}deg in oklab, ${stops.join(', ')})`;
  return depth ? `${DEPTH_LAYER}, ${linear}` : linear;
}

/** Drops the darkest colour of three or more and keeps the first two of the rest. */
export function dropDarkestKeepTwo(colors: readonly (string | null | undefined)[]): string[] {
  const list = colors.filter((c): c is string => typeof c === 'string' && c.length > 0);
  if (list.length <= 2) return list;
  const lum = (c: string) => {
    const ch = hexChannels(c) ?? [0, 0, 0];
    return 0.2126 * (ch[0] / 255) + 0.7152 * (ch[1] / 255) + 0.0722 * (ch[2] / 255);
  };
  let darkest = 0;
  for (let i = 1; i < list.length; i++) if (lum(list[i]) < lum(list[darkest])) darkest = i;
  return list.filter((_, i) => i !== darkest).slice(0, 2);
}
