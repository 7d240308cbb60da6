// Pure descriptions of the gradient, fog, storm and shooting-star effects:
// what BackgroundFx draws, as numbers and style text.

import type { CSSProperties } from 'react';
import type { BgFx } from '../core';
import { FOG_IMAGE_URLS } from './images';
import { clamp, fxAngle, fxColor, fxIntensity, fxScaleFactor, fxSpeedFactor, rgbaOf } from './vocabulary';

type Fx = Partial<BgFx> | null | undefined;

const dur = (seconds: number, fx: Fx) => `${(seconds / fxSpeedFactor(fx)).toFixed(1)}s`;

/** The animated CSS gradient of a variant of that family; null for any other. */
export function cssGradientStyle(fx: Fx): CSSProperties | null {
  const v = fx?.variant;
  const c1 = fxColor(fx, 1);
  const c2 = fxColor(fx, 2);
  const c3 = fxColor(fx, 3);
  const a = fxAngle(fx);
  const base: CSSProperties = {
    position: 'absolute',
    inset: 0,
    opacity: 0.55 + (fxIntensity(fx) / 100) * 0.45,
    pointerEvents: 'none',
    willChange: 'background-position, filter',
  };
  switch (v) {
    case 'aurora':
      return {
        ...base,
        backgroundColor: c1,
        backgroundImage: `radial-gradient(120% 80% at 50% 0%, ${rgbaOf(c2, 0.3)}, transparent 55%), linear-gradient(${a}deg, ${c1}, ${c2} 38%, ${c3} 66%, ${c1})`,
        backgroundSize: '100% 100%, 280% 280%',
        animation: `vk-grad-diag ${dur(16, fx)} ease-in-out infinite`,
      };
    case 'mesh':
      return {
        ...base,
        backgroundColor: '#0f172a',
        backgroundImage: `radial-gradient(40% 50% at 22% 30%, ${c1}, transparent 60%), radial-gradient(45% 55% at 80% 26%, ${c2}, transparent 60%), radial-gradient(55% 60% at 50% 82%, ${c3}, transparent 62%)`,
        backgroundSize: '200% 200%, 200% 200%, 200% 200%',
        animation: `vk-grad-diag ${dur(18, fx)} ease-in-out infinite`,
      };
    case 'nebula':
      return {
        ...base,
        backgroundColor: '#0b0420',
        backgroundImage: `radial-gradient(60% 50% at 30% 40%, ${rgbaOf(c1, 0.55)}, transparent 60%), radial-gradient(55% 45% at 75% 65%, ${rgbaOf(c2, 0.5)}, transparent 60%), radial-gradient(40% 40% at 60% 20%, ${rgbaOf(c3, 0.4)}, transparent 60%)`,
        backgroundSize: '200% 200%, 200% 200%, 200% 200%',
        animation: `vk-grad-vert ${dur(20, fx)} ease-in-out infinite`,
      };
    case 'spectrum':
      return {
        ...base,
        backgroundImage: `linear-gradient(${a}deg, ${c1}, ${c2} 50%, ${c3})`,
        backgroundSize: '220% 220%',
        animation: `vk-grad-diag ${dur(14, fx)} ease-in-out infinite, vk-grad-hue ${dur(12, fx)} linear infinite`,
      };
    case 'liquid':
      return {
        ...base,
        backgroundImage: `linear-gradient(${a}deg, ${c1}, ${c2} 50%, ${c1})`,
        backgroundSize: '300% 100%',
        animation: `vk-grad-horz ${dur(10, fx)} ease-in-out infinite`,
      };
    case 'dusk':
      return {
        ...base,
        backgroundImage: `linear-gradient(${a}deg, ${c1}, ${c2} 52%, ${c3})`,
        backgroundSize: '260% 260%',
        animation: `vk-grad-diag ${dur(15, fx)} ease-in-out infinite`,
      };
    case 'tide':
      return {
        ...base,
        backgroundImage: `linear-gradient(${a}deg, ${c1}, ${c2} 50%, ${c1})`,
        backgroundSize: '320% 100%',
        animation: `vk-grad-horz ${dur(13, fx)} ease-in-out infinite`,
      };
    case 'silk':
      return {
        ...base,
        backgroundImage: `linear-gradient(${a}deg, ${c1}, ${c2} 38%, ${c3} 66%, ${c1})`,
        backgroundSize: '240% 240%',
        animation: `vk-grad-diag ${dur(22, fx)} ease-in-out infinite`,
      };
    default:
      return null;
  }
}

/** The atmosphere overlay behind particles and snow; null where a variant has none. */
export function atmosphereOverlay(variant: string): string | null {
  switch (variant) {
    case 'snow':
    case 'stars':
      return 'radial-gradient(120% 80% at 50% -10%, rgba(180,210,255,0.16), transparent 60%)';
    case 'rain':
      return 'radial-gradient(120% 120% at 50% 50%, transparent 45%, rgba(10,20,40,0.28))';
    case 'leaves':
      return 'radial-gradient(120% 100% at 50% 110%, rgba(120,70,20,0.20), transparent 55%)';
    case 'fireflies':
    case 'embers':
      return 'radial-gradient(120% 120% at 50% 60%, transparent 35%, rgba(20,10,0,0.34))';
    case 'mist':
      return 'radial-gradient(130% 120% at 50% 50%, transparent 40%, rgba(200,210,220,0.16))';
    default:
      return null;
  }
}

// ---------------------------------------------------------------- fog

interface FogStrip {
  image: string;
  /** The copy to the right of the first (same image). */
  opacityKeyframe: string;
  opacitySeconds: number;
  moveSeconds: number;
}

interface FogSubLayer {
  opacity: number;
  index: number;
  strips: [FogStrip, FogStrip];
}

interface FogPlan {
  opacity: number;
  rotateDeg: number;
  scale: number;
  subLayers: FogSubLayer[];
}

const OP_A = ['vk-fog-op1', 'vk-fog-op2', 'vk-fog-op3'];
const OP_B = ['vk-fog-op3', 'vk-fog-op1', 'vk-fog-op2'];

export function fogPlan(fx: Fx, layer: 'back' | 'front'): FogPlan {
  const a = fxIntensity(fx) / 100;
  const s = Math.max(0.1, fxSpeedFactor(fx));
  const opacity = Math.max(0.22, Math.min(1, (layer === 'front' ? 0.55 : 0.65) + 0.45 * a));
  const subOpacities = [1, clamp(2 * a - 1, 0, 1), clamp(2.6 * a - 1.6, 0, 1), clamp(3 * a - 2, 0, 1)];
  const subLayers: FogSubLayer[] = [];
  subOpacities.forEach((o, k) => {
    if (o <= 0) return;
    const i = layer === 'front' ? k : k + 1;
    const [first, second] = i % 2 === 0 ? FOG_IMAGE_URLS : [FOG_IMAGE_URLS[1], FOG_IMAGE_URLS[0]];
    subLayers.push({
      opacity: o,
      index: i,
      strips: [
        { image: first, opacityKeyframe: OP_A[i % 3], opacitySeconds: (13 + 2 * i) / s, moveSeconds: (11 + 2 * i) / s },
        { image: second, opacityKeyframe: OP_B[i % 3], opacitySeconds: (19 + 2 * i) / s, moveSeconds: (17 + 3 * i) / s },
      ],
    });
  });
  return { opacity, rotateDeg: fxAngle(fx) - 180, scale: Math.max(1, fxScaleFactor(fx, 1.4)), subLayers };
}

// ---------------------------------------------------------------- storm and shooting stars

export const STORM_CLOUDS: readonly [number, number, number, number, number, number, number][] = [
  [-14, 2, 80, 72, 26, 0, 0.92],
  [-24, 30, 98, 86, 34, -9, 0.82],
  [-8, 54, 72, 64, 30, -17, 0.88],
];

export function stormFlashSeconds(fx: Fx): string {
  return `${(8 / fxSpeedFactor(fx)).toFixed(2)}s`;
}

interface ShootingStar {
  top: number;
  left: number;
  length: number;
  distance: number;
  spark: number;
  delay: number;
}

export function shootingStarCount(fx: Fx): number {
  const raw = fx?.intensity;
  const i = typeof raw === 'number' && Number.isFinite(raw) ? clamp(raw, 0, 100) : 50;
  return Math.round(6 + (i / 100) * 16);
}

export function shootingStars(count: number, rand: () => number = Math.random): ShootingStar[] {
  const R = (a: number, b: number) => a + (b - a) * rand();
  return Array.from({ length: count }, () => ({
    top: R(2, 98),
    left: R(-10, 70),
    length: R(60, 130),
    distance: R(220, 380),
    spark: R(16, 32),
    delay: R(0, 8),
  }));
}
