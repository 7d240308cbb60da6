// Popup surface textures: what the "frost" sheen draws, and how the
// folder's surface strength turns into layer opacities.

export type SurfaceTextureId = 'glass' | 'frost' | 'noise' | 'sparkles';

export interface SurfaceTexture {
  background: string;
  size: string;
  opacity: number;
}

const FROST_SHEEN =
  'linear-gradient(180deg, rgba(255,255,255,0.22) 0%, rgba(255,255,255,0.06) 35%, rgba(255,255,255,0) 100%), ' +
  'radial-gradient(ellipse 140% 80% at 20% -10%, rgba(255,255,255,0.40) 0%, rgba(255,255,255,0) 55%)';

/** "glass" draws nothing; "noise" and "sparkles" have renderers of their own in the popup view. */
export const SURFACE_TEXTURES: Readonly<Record<SurfaceTextureId, SurfaceTexture>> = {
  glass: { background: 'none', size: 'auto', opacity: 0 },
  frost: { background: FROST_SHEEN, size: 'cover', opacity: 1 },
  noise: { background: 'none', size: 'auto', opacity: 1 },
  sparkles: { background: 'none', size: 'auto', opacity: 1 },
};

/** Grain and sheen opacities for a surface strength of 0..100 (clamped; not a number reads as 50). */
export function surfaceTextureStrength(strength = 50): { grainOpacity: number; sheenOpacity: number } {
  const s = Number.isFinite(strength) ? strength : 50;
  const t = Math.min(100, Math.max(0, s)) / 100;
  return { grainOpacity: 0.1 + 0.32 * t, sheenOpacity: 0.45 + 0.55 * t };
}
