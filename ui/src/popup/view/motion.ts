// The glass background's slow zoom and pointer parallax.

export interface Motion {
  scale: number;
  shiftX: number;
  shiftY: number;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export interface MotionInputs {
  parallaxStrength: number;
  matte: number;
  matteZoom: number;
  reducedMotion: boolean;
  liveBackdrop: boolean;
}

/** Strength (0..2) and zoom of the background. */
export function motionZoom(i: MotionInputs): { strength: number; zoom: number } {
  if (i.liveBackdrop) return { strength: 0, zoom: 1 };
  const s = clamp((Number.isFinite(i.parallaxStrength) ? i.parallaxStrength : 100) / 100, 0, 2);
  const matteZoom = 1 + i.matte * i.matteZoom;
  if (i.reducedMotion) return { strength: s, zoom: matteZoom };
  return { strength: s, zoom: Math.max(matteZoom, 1 + 0.14 * s) };
}

export interface ParallaxInputs {
  /** Pointer offset from the window centre over half the window, -1..1. */
  nx: number;
  ny: number;
  zoom: number;
  strength: number;
  cardW: number;
  cardH: number;
  winW: number;
  winH: number;
  direction: 'vertical' | 'horizontal' | 'all';
  invert: boolean;
}

export function maxShift(zoom: number): number {
  return Math.max(0, ((zoom - 1) / (2 * zoom)) * 0.9);
}

/** The background's target shift for a pointer position. */
export function parallaxShift(i: ParallaxInputs): { shiftX: number; shiftY: number } {
  const w = i.cardW > 0 ? i.cardW : 300;
  const h = i.cardH > 0 ? i.cardH : 300;
  let nx = clamp(i.nx, -1, 1);
  let ny = clamp(i.ny, -1, 1);
  const k = clamp(300 / h, 0.4, 1);
  const amp = Math.min(0.06 * i.strength, maxShift(i.zoom)) * k;
  const sign = i.invert ? -1 : 1;
  if (i.direction === 'horizontal') return { shiftX: nx * amp * clamp(h / w, 1, 2) * sign, shiftY: 0 };
  if (i.direction === 'all') {
    const len = Math.hypot(nx, ny);
    if (len > 1) {
      nx /= len;
      ny /= len;
    }
    const g = Math.sqrt(Math.max(1, i.winW) * Math.max(1, i.winH));
    return {
      shiftX: nx * amp * clamp((g / Math.max(1, i.winW)) * 1.18, 0.6, 1.7) * sign,
      shiftY: ny * amp * clamp(g / Math.max(1, i.winH) / 1.18, 0.6, 1.5) * sign,
    };
  }
  return { shiftX: 0, shiftY: ny * amp * clamp(w / h, 1, 2) * sign };
}

const SETTLED = 1e-4;

/**
 * One animation frame of easing towards the target. Close enough, a value
 * lands on its target, so that a still card stops changing (and the glass
 * stops drawing).
 */
export function stepMotion(cur: Motion, target: Motion): Motion {
  const ease = (c: number, t: number, k: number) => (Math.abs(t - c) < SETTLED ? t : c + (t - c) * k);
  const next = {
    scale: ease(cur.scale, target.scale, 0.12),
    shiftX: ease(cur.shiftX, target.shiftX, 0.1),
    shiftY: ease(cur.shiftY, target.shiftY, 0.1),
  };
  return next.scale === cur.scale && next.shiftX === cur.shiftX && next.shiftY === cur.shiftY ? cur : next;
}
