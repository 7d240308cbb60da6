// Numbers behind the surface textures: the noise layers' settings and the
// fixed field of sparkle particles.

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export interface NoiseLayerSettings {
  baseFrequency: string;
  saturation: string;
  opacity: number;
}

export function noiseSettings(strength = 150): NoiseLayerSettings {
  const o = (clamp(Number.isFinite(strength) ? strength : 150, 50, 400) - 50) / 350;
  return {
    baseFrequency: (0.9 - 0.68 * o).toFixed(3),
    saturation: (1 + 0.8 * o).toFixed(2),
    opacity: 0.35 + 0.6 * o,
  };
}

export interface Particle {
  x: number;
  y: number;
  r: number;
  delay: number;
  duration: number;
}

export const SPARKLE_COUNT = 54;

/** The particles, laid out once from a fixed sequence (seed 1337). */
export function sparkleParticles(count = SPARKLE_COUNT): Particle[] {
  let seed = 1337;
  const next = () => {
    // As a page script evaluates it: a double product, reduced to 32 bits,
    // then masked to 31.
    seed = ((seed * 1103515245 + 12345) | 0) & 0x7fffffff;
    return seed / 2147483647;
  };
  const out: Particle[] = [];
  for (let i = 0; i < count; i++) {
    const x = next() * 100;
    const y = next() * 100;
    const r = 0.6 + 1.6 * next();
    const delay = 3.2 * next();
    const duration = 1.4 + 2.4 * next();
    out.push({ x, y, r, delay, duration });
  }
  return out;
}

export function sparkleLook(strength = 45): { sizeFactor: number; opacity: number; blur: number } {
  const p = clamp(Number.isFinite(strength) ? strength : 45, 0, 100) / 100;
  return {
    sizeFactor: 0.7 + 1.8 * p,
    opacity: 0.4 + 0.55 * p,
    blur: strength > 75 ? Math.min(2.4, (strength - 75) * 0.24) : 0,
  };
}
