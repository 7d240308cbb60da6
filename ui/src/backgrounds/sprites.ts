// The falling and floating sprites of the particle and snow effects, laid
// out as plain style records so the numbers can be checked without a page.
// Sprites that fall or rise move by transform inside a full-height column:
// the column slides (its own height is the layer's), the sprite inside sways,
// spins or fades, so the browser never lays the page out per frame.

import type { CSSProperties } from 'react';
import type { BgFx } from '../core';
import { clamp, fxIntensity, fxScaleFactor, fxSpeedFactor } from './vocabulary';

type Rand = () => number;

/** A sprite: an optional moving column and the sprite drawn in it. */
export interface Sprite {
  key: number;
  column?: CSSProperties;
  style: CSSProperties;
  /** A child drawn inside the sprite (the vein of a leaf, the flake of a snow column). */
  inner?: CSSProperties;
}

type Fx = Partial<BgFx> | null | undefined;

const R = (rand: Rand, a: number, b: number) => a + (b - a) * rand();
const sec = (v: number) => `${v.toFixed(2)}s`;
const pick = <T,>(rand: Rand, list: readonly T[]): T => list[Math.min(list.length - 1, Math.floor(rand() * list.length))];

/** Base counts at intensity 50. */
const PARTICLE_BASE: Readonly<Record<string, number>> = {
  rain: 60,
  sparkle: 38,
  bubbles: 22,
  confetti: 40,
  fireflies: 24,
  stars: 50,
  embers: 30,
  mist: 9,
};

const MAX_PARTICLES = 110;
const MAX_LEAVES = 70;

export function particleCount(variant: string, fx: Fx): number {
  const base = variant === 'leaves' ? 22 : PARTICLE_BASE[variant];
  if (base === undefined) return 0;
  const cap = variant === 'leaves' ? MAX_LEAVES : MAX_PARTICLES;
  return clamp(Math.round((base * fxIntensity(fx)) / 50), 0, cap);
}

export function snowCount(fx: Fx, layer: 'back' | 'front'): number {
  const k = fxIntensity(fx) / 50;
  return Math.round((layer === 'back' ? 64 : 18) * k);
}

/** A column that carries a sprite from above the layer to below it (or back, when rising). */
function fallColumn(left: number, from: string, to: string, anim: string): CSSProperties {
  return {
    position: 'absolute',
    top: 0,
    bottom: 0,
    left: `${left}%`,
    width: 0,
    pointerEvents: 'none',
    ['--vk-from' as string]: from,
    ['--vk-to' as string]: to,
    animation: anim,
    willChange: 'transform',
  };
}

const CONFETTI = ['#ff5f57', '#febc2e', '#28c840', '#3b82f6', '#a855f7', '#ec4899'];
const EMBERS = ['#ff8a3d', '#ff5a1f', '#ffb347', '#ff7043'];
const LEAF_SWING: readonly [number, number][] = [
  [0, 95],
  [95, 0],
  [-20, -70],
];
const LEAF_COLOURS: readonly [string, string][] = [
  ['#3a9d2a', '#0a5a12'],
  ['#6fae1f', '#2b5600'],
  ['#d6a82b', '#7a5c00'],
  ['#e08a24', '#9c4a14'],
  ['#cf5a2b', '#7a1e10'],
  ['#caa12f', '#6b5212'],
];

/** The sprites of a particle variant (back layer only). */
export function particleSprites(variant: string, fx: Fx, rand: Rand = Math.random): Sprite[] {
  if (variant === 'leaves') return leafSprites(fx, rand);
  const n = particleCount(variant, fx);
  const out: Sprite[] = [];
  for (let i = 0; i < n; i++) {
    const r = rand();
    const left = R(rand, 0, 100);
    const base: CSSProperties = { position: 'absolute', pointerEvents: 'none', opacity: 0.35 + 0.6 * r };
    const b = (1 - r) * 1.4;
    // A random negative delay within the animation's own duration: the field is already in motion.
    const delayed = (dur: number) => `${sec(-R(rand, 0, dur))}`;
    // A sprite in a column that carries it between `from` and `to`.
    const carried = (from: string, to: string, timing: string, style: CSSProperties) =>
      out.push({ key: i, column: fallColumn(left, from, to, `vk-fx-col ${timing}`), style: { ...base, top: 0, left: 0, ...style } });
    // A sprite that stays where it is put, `top` percent down the layer.
    const placed = (top: number, style: CSSProperties) =>
      out.push({ key: i, style: { ...base, top: `${top.toFixed(2)}%`, left: `${left.toFixed(2)}%`, ...style } });
    switch (variant) {
      case 'rain': {
        const dur = R(rand, 0.4, 0.9) / (0.7 + r);
        const delay = delayed(dur);
        const timing = `${sec(dur)} linear ${delay} infinite`;
        carried('-15%', '115%', timing, {
          width: 1.5,
          height: R(rand, 10, 20) * (0.8 + r),
          background: 'linear-gradient(rgba(190,210,255,0.7), rgba(190,210,255,0))',
          filter: `blur(${(b * 0.5).toFixed(2)}px)`,
          ['--sway' as string]: `${R(rand, -4, 4).toFixed(1)}px`,
          animation: `vk-fx-sway-spin ${timing}`,
        });
        break;
      }
      case 'confetti': {
        const dur = R(rand, 2.5, 5) / (0.7 + r);
        const timing = `${sec(dur)} linear ${delayed(dur)} infinite`;
        carried('-15%', '115%', timing, {
          width: R(rand, 4, 8) * (0.8 + r),
          height: R(rand, 7, 12) * (0.8 + r),
          background: pick(rand, CONFETTI),
          borderRadius: 1,
          filter: `blur(${b.toFixed(2)}px)`,
          ['--sway' as string]: `${R(rand, -50, 50).toFixed(1)}px`,
          ['--spin' as string]: `${R(rand, 360, 1080).toFixed(0)}deg`,
          animation: `vk-fx-sway-spin ${timing}`,
        });
        break;
      }
      case 'bubbles': {
        const size = R(rand, 6, 20) * (0.7 + r);
        const dur = R(rand, 6, 13) / (0.6 + r);
        const timing = `${sec(dur)} ease-in ${delayed(dur)} infinite`;
        carried('115%', '-15%', timing, {
          width: size,
          height: size,
          borderRadius: '50%',
          background: 'radial-gradient(circle at 35% 30%, rgba(255,255,255,0.5), rgba(255,255,255,0.06) 60%)',
          border: '1px solid rgba(255,255,255,0.35)',
          filter: `blur(${b.toFixed(2)}px)`,
          ['--peak' as string]: (0.4 + 0.4 * r).toFixed(3),
          animation: `vk-fx-rise ${timing}`,
        });
        break;
      }
      case 'sparkle':
      case 'stars': {
        const size = (variant === 'sparkle' ? R(rand, 2.5, 5) : R(rand, 1, 2.5)) * (0.7 + r);
        const dur = R(rand, 1.6, 4);
        placed(R(rand, 0, 100), {
          width: size,
          height: size,
          borderRadius: '50%',
          background: '#ffffff',
          filter: `blur(${b.toFixed(2)}px)`,
          boxShadow:
            variant === 'sparkle' ? `0 0 ${Math.round(4 + 4 * r)}px 1px rgba(255,255,255,0.85)` : '0 0 2px rgba(255,255,255,0.7)',
          animation: `vk-fx-twinkle ${sec(dur)} ease-in-out ${delayed(dur)} infinite`,
        });
        break;
      }
      case 'fireflies':
      case 'embers': {
        const size = R(rand, 2.5, 5) * (0.7 + r);
        const colour = variant === 'fireflies' ? '#fde68a' : pick(rand, EMBERS);
        const look: CSSProperties = {
          width: size,
          height: size,
          borderRadius: '50%',
          background: colour,
          boxShadow: `0 0 ${Math.round(6 + 6 * r)}px 2px ${colour}`,
          filter: `blur(${b.toFixed(2)}px)`,
        };
        if (variant === 'fireflies') {
          const d1 = R(rand, 4, 9);
          const d2 = R(rand, 1.8, 4);
          placed(R(rand, 8, 95), {
            ...look,
            animation: `vk-fx-drift ${sec(d1)} ease-in-out ${delayed(d1)} infinite, vk-fx-twinkle ${sec(d2)} ease-in-out ${delayed(d2)} infinite`,
          });
        } else {
          const d1 = R(rand, 4, 8) / (0.6 + r);
          const d2 = R(rand, 1.8, 4);
          const timing = `${sec(d1)} linear ${delayed(d1)} infinite reverse`;
          carried('-15%', '115%', timing, {
            ...look,
            ['--sway' as string]: `${R(rand, -26, 26).toFixed(1)}px`,
            animation: `vk-fx-sway-spin ${timing}, vk-fx-flicker ${sec(d2)} ease-in-out ${delayed(d2)} infinite`,
          });
        }
        break;
      }
      case 'mist': {
        const w = R(rand, 60, 140);
        const dur = R(rand, 8, 16);
        placed(R(rand, 0, 100), {
          width: w,
          height: w * 0.6,
          borderRadius: '50%',
          opacity: 0.12 + 0.12 * r,
          background: 'radial-gradient(circle, rgba(255,255,255,0.9), rgba(255,255,255,0) 70%)',
          filter: 'blur(8px)',
          animation: `vk-fx-drift ${sec(dur)} ease-in-out ${delayed(dur)} infinite`,
        });
        break;
      }
      default:
        return [];
    }
  }
  return out;
}

function leafSprites(fx: Fx, rand: Rand): Sprite[] {
  const n = particleCount('leaves', fx);
  const out: Sprite[] = [];
  for (let i = 0; i < n; i++) {
    const r = rand();
    const [r0, r1] = LEAF_SWING[i % LEAF_SWING.length];
    const [c1, c2] = LEAF_COLOURS[i % LEAF_COLOURS.length];
    const w = R(rand, 11, 22) * (0.6 + 0.4 * r);
    const o = 0.35 + 0.45 * r;
    const sw = R(rand, 24, 50) * (0.6 + 0.6 * r);
    const left = R(rand, 0, 100);
    const dur = R(rand, 6, 11) / (0.7 + r);
    const timing = `${sec(dur)} ease-in-out ${sec(-R(rand, 0, dur))} infinite`;
    out.push({
      key: i,
      column: fallColumn(left, '-18%', '118%', `vk-fx-col ${timing}`),
      style: {
        position: 'absolute',
        top: 0,
        left: 0,
        width: w,
        height: w * 0.86,
        pointerEvents: 'none',
        opacity: o,
        ['--o' as string]: o.toFixed(3),
        ['--r0' as string]: `${r0}deg`,
        ['--r1' as string]: `${r1}deg`,
        ['--sw' as string]: `${sw.toFixed(1)}px`,
        borderRadius: '0 100% 0 100%',
        background: `linear-gradient(135deg, ${c1}, ${c2})`,
        border: '0.5px solid rgba(0,0,0,0.22)',
        boxShadow: 'inset 0 0 2px rgba(0,0,0,0.32)',
        filter: r < 0.4 ? `blur(${((0.4 - r) * 1.6).toFixed(2)}px)` : undefined,
        animation: `vk-fx-leaf ${timing}`,
      },
      inner: {
        position: 'absolute',
        left: 'calc(50% - 0.6px)',
        top: '-13%',
        width: 1.2,
        height: '126%',
        background: 'linear-gradient(rgba(0,0,0,0.30), rgba(0,0,0,0.04))',
        transform: 'rotate(-45deg)',
      },
    });
  }
  return out;
}

/** Snow flakes of one layer: full-height columns falling, each holding a swaying flake. */
export function snowSprites(fx: Fx, layer: 'back' | 'front', rand: Rand = Math.random): Sprite[] {
  const n = snowCount(fx, layer);
  const s = fxSpeedFactor(fx);
  const z = fxScaleFactor(fx, 1.8);
  const damping = s <= 1 ? 1 : Math.max(0, 2 - s);
  const out: Sprite[] = [];
  for (let i = 0; i < n; i++) {
    const f = rand();
    const back = layer === 'back';
    const size = (back ? R(rand, 1.5, 5.5) * (0.7 + 0.8 * f) : R(rand, 4, 10) * (0.8 + f)) * z;
    const opacity = back ? 0.14 + 0.32 * f : 0.1 + 0.18 * f;
    const sway = back ? R(rand, 8, 22) : R(rand, 12, 30);
    const fall = (back ? R(rand, 7, 15) / (0.6 + f) : R(rand, 9, 18)) / Math.max(0.1, s);
    const swayPeriod = back ? R(rand, 2.5, 5) : R(rand, 3, 6);
    out.push({
      key: i,
      style: {
        position: 'absolute',
        top: 0,
        bottom: 0,
        left: `${R(rand, 0, 100).toFixed(2)}%`,
        width: size,
        pointerEvents: 'none',
        animation: `vk-fx-fall-y ${sec(fall)} linear ${sec(-R(rand, 0, fall))} infinite`,
        willChange: 'transform',
      },
      inner: {
        width: size,
        height: size,
        borderRadius: '50%',
        background: 'radial-gradient(circle, rgba(255,255,255,1) 0%, rgba(255,255,255,0.9) 30%, rgba(255,255,255,0) 70%)',
        opacity,
        boxShadow: '0 0 3px rgba(255,255,255,0.4)',
        ['--sway' as string]: `${(sway * damping).toFixed(2)}px`,
        animation: `vk-fx-sway ${sec(swayPeriod)} ease-in-out ${sec(-R(rand, 0, swayPeriod))} infinite`,
      },
    });
  }
  return out;
}
