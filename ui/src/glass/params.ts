// What a glass element asks the renderer to draw, and the pure maths that
// turns it into the fragment program's inputs. Nothing here touches WebGL.
import { hexChannels, hueSliderToHsl } from '../core';
import { BASE_BLUR, LIGHT_DIR_LIMIT, LIGHT_EASE, TINT_MAX, TINT_MIN } from './constants';

/** Live background motion (zoom and parallax), read on every frame. */
export interface GlassMotion {
  scale?: number;
  shiftX?: number;
  shiftY?: number;
}
/** A React ref holding the motion record, or the mutable record itself. */
type GlassMotionRef = { current: GlassMotion | null | undefined } | GlassMotion;

export interface LiquidGlassProps {
  /** Image to refract; null clears the canvas. */
  wallpaperUrl?: string | null;
  /** Corner radius, CSS px. */
  radius?: number;
  /** Tint colour, "#rgb" or "#rrggbb"; anything else tints white. */
  colorHex?: string | null;
  /** Tint amount, drawn clamped to 0.06 .. 0.85. Default 0.5. */
  colorOpacity?: number;
  /** CSS px added to the base blur of 1.5. */
  extraBlur?: number;
  /** Zoom of the background around the element's centre. */
  bgScale?: number;
  bgMotionRef?: GlassMotionRef | null;
  /** Frosted finish, 0 .. 1. */
  matte?: number;
  /** Hue slider of the background tint, 0 (none) .. 100. */
  bgTint?: number;
  bgBrightness?: number;
  /** Horizontal pan of the wallpaper in its cover fit, -50 .. +50 percent. */
  bgOffsetX?: number;
  /** Measure against the element itself rather than its preview band. */
  fitSelf?: boolean;
  bezelScale?: number;
  thicknessScale?: number;
  lightDirX?: number;
  lightDirY?: number;
  /** Read at mount: the canvas's time input stays 0. */
  freezeTime?: boolean;
  /** Read at mount: pixel ratio of this canvas. */
  pixelRatioOverride?: number;
}

/** The parameters an instance answers on every frame. */
export type GlassParams = Omit<LiquidGlassProps, 'bgMotionRef' | 'freezeTime' | 'pixelRatioOverride'> & {
  bgScale: number;
  bgShiftX: number;
  bgShiftY: number;
  matte: number;
};

const num = (v: unknown, fallback: number): number => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const clamp = (v: number, lo: number, hi: number): number => Math.min(hi, Math.max(lo, v));

function motionRecord(ref: GlassMotionRef | null | undefined): GlassMotion | null {
  if (!ref) return null;
  if ('current' in ref) return ref.current ?? null;
  return ref as GlassMotion;
}

/** The latest props with the motion record folded in. */
export function instanceParams(props: LiquidGlassProps): GlassParams {
  const { bgMotionRef, freezeTime: _f, pixelRatioOverride: _p, ...rest } = props;
  const motion = motionRecord(bgMotionRef);
  return {
    ...rest,
    bgScale: num(motion?.scale, num(props.bgScale, 1)),
    bgShiftX: num(motion?.shiftX, 0),
    bgShiftY: num(motion?.shiftY, 0),
    matte: num(props.matte, 0),
  };
}

/** Motion signature: shift x, shift y and scale joined with commas. */
export function motionSignature(p: Pick<GlassParams, 'bgShiftX' | 'bgShiftY' | 'bgScale'>): string {
  return `${p.bgShiftX ?? 0},${p.bgShiftY ?? 0},${p.bgScale ?? 1}`;
}

export type UvRect = readonly [number, number, number, number];

/** Picture URLs longer than this stand in a signature by their length and hash. */
const LONG_URL_CHARS = 256;
const URL_KEYS_KEPT = 16;
const urlKeys = new Map<string, string>();

/** FNV-1a over the UTF-16 units, 32 bits, as hexadecimal. */
function fnv1a(text: string): string {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193);
  }
  return (h >>> 0).toString(16).padStart(8, '0');
}

/**
 * A short stand-in for a picture URL: a data URL of a megabyte would
 * otherwise be copied into the signature on every drawing pass. Each long
 * URL is hashed once; the last few are remembered.
 */
function urlKey(url: string | null | undefined): string | null | undefined {
  if (typeof url !== 'string' || url.length <= LONG_URL_CHARS) return url;
  const known = urlKeys.get(url);
  if (known !== undefined) return known;
  const key = `#${url.length}:${fnv1a(url)}:${fnv1a(url.slice(-64))}`;
  if (urlKeys.size >= URL_KEYS_KEPT) urlKeys.delete(urlKeys.keys().next().value as string);
  urlKeys.set(url, key);
  return key;
}

/** What a canvas was last drawn from; equal signatures need no drawing. */
export function drawSignature(p: GlassParams, w: number, h: number, pr: number, frozen: boolean, uv: UvRect): string {
  const params = typeof p.wallpaperUrl === 'string' && p.wallpaperUrl.length > LONG_URL_CHARS ? { ...p, wallpaperUrl: urlKey(p.wallpaperUrl) } : p;
  return `${JSON.stringify(params)}|${w}x${h}|pr${pr}|f${frozen ? 1 : 0}|uv${uv.map((v) => v.toFixed(4)).join(',')}`;
}

/** "#rgb" / "#rrggbb" as unit RGB; anything else is white. */
export function tintRgb(hex: string | null | undefined): [number, number, number] {
  const c = hexChannels(hex, { alpha: false });
  return c ? [c[0] / 255, c[1] / 255, c[2] / 255] : [1, 1, 1];
}

export function tintAmount(colorOpacity: number | undefined): number {
  return clamp(num(colorOpacity, 0.5), TINT_MIN, TINT_MAX);
}

/** HSL (all 0..1) to unit RGB. */
function hslToRgb(h: number, s: number, l: number): [number, number, number] {
  if (s === 0) return [l, l, l];
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const ch = (t: number) => {
    t = ((t % 1) + 1) % 1;
    if (t < 1 / 6) return p + (q - p) * 6 * t;
    if (t < 1 / 2) return q;
    if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
    return p;
  };
  return [ch(h + 1 / 3), ch(h), ch(h - 1 / 3)];
}

/** Background tint colour and amount from the hue slider (0: none). */
function backgroundTint(bgTint: number | undefined): { rgb: [number, number, number]; amount: number } {
  const hsl = hueSliderToHsl(num(bgTint, 0));
  if (!hsl) return { rgb: [1, 1, 1], amount: 0 };
  return { rgb: hslToRgb(hsl[0] / 360, hsl[1] / 100, hsl[2] / 100), amount: 0.2 };
}

export type Vec2 = readonly [number, number];

/** The light direction to ease toward: each component clamped to ±LIGHT_DIR_LIMIT. */
export function lightTarget(p: Pick<GlassParams, 'lightDirX' | 'lightDirY'>): Vec2 {
  return [
    clamp(num(p.lightDirX, 0), -LIGHT_DIR_LIMIT, LIGHT_DIR_LIMIT),
    clamp(num(p.lightDirY, -1), -LIGHT_DIR_LIMIT, LIGHT_DIR_LIMIT),
  ];
}

/** Below this distance the eased light lands on its target: a further step would not show. */
const LIGHT_SNAP = 5e-4;

/**
 * One easing step of a canvas's light from its last value toward the target;
 * the first draw starts at the target. `atRest` tells whether the value has
 * reached the target (no further step would change it).
 */
export function easeLight(prev: Vec2 | undefined, target: Vec2): { value: Vec2; atRest: boolean } {
  if (!prev) return { value: target, atRest: true };
  const step = (a: number, b: number) => (Math.abs(b - a) < LIGHT_SNAP ? b : a + (b - a) * LIGHT_EASE);
  const value: Vec2 = [step(prev[0], target[0]), step(prev[1], target[1])];
  return { value, atRest: value[0] === target[0] && value[1] === target[1] };
}

export function lightAtRest(eased: Vec2 | undefined, target: Vec2): boolean {
  return !!eased && eased[0] === target[0] && eased[1] === target[1];
}

export interface GlassUniformValues {
  uRes: Vec2;
  uRadius: number;
  uBezel: number;
  uThickness: number;
  uBlur: number;
  uTint: readonly [number, number, number];
  uTintAmt: number;
  uUV: UvRect;
  uTime: number;
  uBgScale: number;
  uBgShift: Vec2;
  uMatte: number;
  uBgBrightness: number;
  uBgTint: readonly [number, number, number];
  uBgTintAmt: number;
  uLightDir: Vec2;
}

interface DrawContext {
  w: number;
  h: number;
  pr: number;
  /** Seconds since the renderer started; 0 when frozen. */
  time: number;
  uv: UvRect;
  light: Vec2;
}

/** The per-draw inputs of the fragment program (colours in unit sRGB). */
export function glassUniforms(p: GlassParams, d: DrawContext): GlassUniformValues {
  const s = Math.min(d.w, d.h);
  const bg = backgroundTint(p.bgTint);
  return {
    uRes: [d.w, d.h],
    // A radius of a device pixel or less leaves the bezel no room.
    uRadius: Math.max(num(p.radius, 0) * d.pr, 1.5),
    uBezel: s * 0.28 * num(p.bezelScale, 1),
    uThickness: s * 0.22 * num(p.thicknessScale, 1),
    uBlur: (BASE_BLUR + Math.max(0, num(p.extraBlur, 0))) * d.pr,
    uTint: tintRgb(p.colorHex),
    uTintAmt: tintAmount(p.colorOpacity),
    uUV: d.uv,
    uTime: d.time,
    uBgScale: num(p.bgScale, 1) || 1,
    uBgShift: [num(p.bgShiftX, 0), num(p.bgShiftY, 0)],
    uMatte: clamp(num(p.matte, 0), 0, 1),
    uBgBrightness: num(p.bgBrightness, 1),
    uBgTint: bg.rgb,
    uBgTintAmt: bg.amount,
    uLightDir: d.light,
  };
}
