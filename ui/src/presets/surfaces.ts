// The popup card's surface textures: what each one lays over the glass, and
// how a folder's texture strength turns into the opacities of its layers.

type SurfaceTextureId = 'glass' | 'frost' | 'noise' | 'sparkles';

interface SurfaceTextureLook {
  /** CSS background of the sheen layer ("none": no sheen). */
  background: string;
  /** CSS background size of the sheen layer. */
  size: string;
  /** Opacity of the sheen layer before the strength is applied. */
  opacity: number;
}

/**
 * "glass" draws nothing; "noise" and "sparkles" have renderers of their own;
 * "frost" is a grain plus the sheen given here.
 */
export const SURFACE_TEXTURES: Readonly<Record<SurfaceTextureId, SurfaceTextureLook>> = {
  glass: { background: 'none', size: 'auto', opacity: 0 },
  frost: {
    background:
      'linear-gradient(180deg, rgba(255,255,255,0.22) 0%, rgba(255,255,255,0.06) 35%, rgba(255,255,255,0) 100%), ' +
      'radial-gradient(ellipse 140% 80% at 20% -10%, rgba(255,255,255,0.40) 0%, rgba(255,255,255,0) 55%)',
    size: 'cover',
    opacity: 1,
  },
  noise: { background: 'none', size: 'auto', opacity: 0 },
  sparkles: { background: 'none', size: 'auto', opacity: 0 },
};

export const isSurfaceTextureId = (id: string): id is SurfaceTextureId => Object.prototype.hasOwnProperty.call(SURFACE_TEXTURES, id);

/** The grain and sheen opacities of a texture at `strength` (0..100; outside it is clamped). */
export function surfaceTextureStrength(strength = 50): { grainOpacity: number; sheenOpacity: number } {
  const s = Number.isFinite(strength) ? strength : 50;
  const t = Math.min(100, Math.max(0, s)) / 100;
  return { grainOpacity: 0.1 + 0.32 * t, sheenOpacity: 0.45 + 0.55 * t };
}
