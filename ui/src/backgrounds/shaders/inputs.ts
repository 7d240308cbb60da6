// What the shader runner hands its programs each frame, and the numbers of
// its clock, canvas and look, as plain functions of the effect record.

import type { BgFx } from '../../core';
import {
  clamp,
  fxAngle,
  fxBlur,
  fxColor,
  fxIntensity,
  fxPattern,
  fxScaleBoost,
  fxSpeedFactor,
  fxWeather,
  hexToRgbUnit,
} from '../vocabulary';

type Fx = Partial<BgFx> | null | undefined;

/** The effect clock starts here, in seconds. */
const CLOCK_START_S = 25;
/** The longest step the clock takes between two frames, in seconds. */
const MAX_CLOCK_STEP_S = 0.05;
const MAX_PIXEL_RATIO = 1.5;
/** glclouds draws at most this many frames a second. */
export const CLOUDS_FPS = 30;

interface ShaderUniforms {
  intensity: number;
  dir: number;
  pattern: number;
  scale: number;
  glass: number;
  c1: [number, number, number];
  c2: [number, number, number];
  c3: [number, number, number];
}

const TWO_PI = Math.PI * 2;
const WEATHER_PERIOD_A_MS = 9_000_000; // 2.5 hours
const WEATHER_PERIOD_B_MS = 21_600_000; // 6 hours

/**
 * The intensity drifting with the wall clock: the same at every instant in
 * every window, never leaving 0..1.
 */
export function weatherIntensity(i: number, wallMs: number): number {
  return clamp(i + 0.22 * Math.sin((TWO_PI * wallMs) / WEATHER_PERIOD_A_MS) + 0.12 * Math.sin((TWO_PI * wallMs) / WEATHER_PERIOD_B_MS), 0, 1);
}

/** The direction a variant's program turns by, in radians. */
export function shaderDirection(variant: string, fx: Fx): number {
  const a = fxAngle(fx);
  const deg = variant === 'glmetal' ? 90 - a : variant === 'glplasma' ? 135 - a : a;
  return (deg * Math.PI) / 180;
}

export function shaderUniforms(variant: string, fx: Fx, glass: boolean, wallMs: number): ShaderUniforms {
  const base = fxIntensity(fx) / 100;
  return {
    intensity: fxWeather(fx) ? weatherIntensity(base, wallMs) : base,
    dir: shaderDirection(variant, fx),
    pattern: fxPattern(fx),
    scale: fxScaleBoost(fx),
    glass: glass ? 1 : 0,
    c1: hexToRgbUnit(fxColor(fx, 1)),
    c2: hexToRgbUnit(fxColor(fx, 2)),
    c3: hexToRgbUnit(fxColor(fx, 3)),
  };
}

/** The canvas's opacity once it has faded in. */
export function targetOpacity(fx: Fx, glass: boolean): number {
  return glass ? 1 : 0.55 + (0.45 * fxIntensity(fx)) / 100;
}

export function pixelRatio(devicePixelRatio: number | undefined): number {
  const r = typeof devicePixelRatio === 'number' && devicePixelRatio > 0 ? devicePixelRatio : 1;
  return Math.min(r, MAX_PIXEL_RATIO);
}

/** The canvas's size in device pixels for its size on the page. */
export function canvasPixels(clientW: number, clientH: number, ratio: number): { w: number; h: number } {
  return { w: Math.max(1, Math.round(clientW * ratio)), h: Math.max(1, Math.round(clientH * ratio)) };
}

/**
 * The realistic lava lamp's softness: the CSS blur of its canvas and how far
 * the canvas overhangs its layer so that the blur does not fade at the edges;
 * null for every other look.
 */
export function lavaSoftness(variant: string, fx: Fx): { blurPx: number; overhangPx: number } | null {
  if (variant !== 'gllava' || fxPattern(fx) !== 1) return null;
  const m = Math.sqrt(Math.max(0, fxBlur(fx)) / 100) * 16;
  return { blurPx: Math.round(m * 100) / 100, overhangPx: Math.ceil(1.6 * m) + 2 };
}

/**
 * The effect clock: starts at 25 s and moves by the time since the previous
 * frame, at most 50 ms, times the speed, so that a throttled or hidden window
 * resumes without a jump.
 */
export class EffectClock {
  t = CLOCK_START_S;
  private last: number | null = null;

  tick(nowMs: number, speed: number): number {
    if (this.last !== null) {
      const dt = Math.max(0, Math.min(MAX_CLOCK_STEP_S, (nowMs - this.last) / 1000));
      this.t += dt * speed;
    }
    this.last = nowMs;
    return this.t;
  }
}

export { fxSpeedFactor };
