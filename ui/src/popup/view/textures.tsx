// Surface textures of the card: frost (grain and sheen), coloured noise and sparkles.

import { useEffect, useMemo, useState } from 'react';
import { SURFACE_TEXTURES, isSurfaceTextureId, surfaceTextureStrength } from '../../presets';
import { noiseSettings, sparkleLook, sparkleParticles } from './textureMath';

const fill = (borderRadius?: number | string) =>
  ({ position: 'absolute', inset: 0, borderRadius, overflow: 'hidden', pointerEvents: 'none' }) as const;

function noiseSvg(seed: number, baseFrequency: string, saturation: string): string {
  const svg =
    `<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='100%'>` +
    `<filter id='n'><feTurbulence type='fractalNoise' baseFrequency='${baseFrequency}' numOctaves='2' seed='${seed}' stitchTiles='stitch'/>` +
    `<feColorMatrix type='saturate' values='${saturation}'/></filter>` +
    `<rect width='100%' height='100%' filter='url(#n)'/></svg>`;
  return `url("data:image/svg+xml;utf8,${encodeURIComponent(svg)}")`;
}

const GRAIN =
  `url("data:image/svg+xml;utf8,${encodeURIComponent(
    `<svg xmlns='http://www.w3.org/2000/svg' width='180' height='180'><filter id='g'>` +
      `<feTurbulence type='fractalNoise' baseFrequency='0.9' numOctaves='2' seed='4'/>` +
      `<feColorMatrix values='0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0 0 0 0.7 0'/></filter>` +
      `<rect width='180' height='180' filter='url(#g)'/></svg>`,
  )}")`;

/** The seed of a dynamic noise steps through 1..16 every 0.75 s. */
function useSteppingSeed(dynamic: boolean | undefined, base: number): number {
  const [step, setStep] = useState(0);
  useEffect(() => {
    if (!dynamic) return;
    const id = setInterval(() => setStep((s) => (s + 1) % 16), 750);
    return () => clearInterval(id);
  }, [dynamic]);
  return dynamic ? step + 1 : base;
}

export function NoiseTexture({ strength = 150, dynamic, borderRadius }: { strength?: number; dynamic?: boolean; borderRadius?: number | string }) {
  const n = noiseSettings(strength);
  const seed = useSteppingSeed(dynamic, 0);
  return (
    <div style={fill(borderRadius)} aria-hidden="true" data-texture="noise">
      <div style={{ ...fill(), backgroundImage: noiseSvg(dynamic ? seed : 2, n.baseFrequency, n.saturation), mixBlendMode: 'multiply', opacity: n.opacity }} />
      <div style={{ ...fill(), backgroundImage: noiseSvg(dynamic ? ((seed + 6) % 16) + 1 : 9, n.baseFrequency, n.saturation), mixBlendMode: 'screen', opacity: n.opacity }} />
    </div>
  );
}

export function SparkleTexture({ strength = 45, dynamic, borderRadius }: { strength?: number; dynamic?: boolean; borderRadius?: number | string }) {
  const particles = useMemo(() => sparkleParticles(), []);
  const look = sparkleLook(strength);
  return (
    <div
      style={{ ...fill(borderRadius), filter: look.blur > 0 ? `blur(${look.blur}px)` : undefined }}
      aria-hidden="true"
      data-texture="sparkles"
    >
      {particles.map((p, i) => {
        const d = 2 * p.r * look.sizeFactor;
        return (
          <span
            key={i}
            style={{
              position: 'absolute',
              left: `${p.x}%`,
              top: `${p.y}%`,
              width: d,
              height: d,
              marginLeft: -d / 2,
              marginTop: -d / 2,
              borderRadius: '50%',
              background: 'radial-gradient(circle, rgba(255,255,255,0.98) 0%, rgba(255,255,255,0.65) 38%, transparent 70%)',
              boxShadow: `0 0 ${1.6 * p.r * look.sizeFactor}px rgba(255,255,255,0.8)`,
              opacity: dynamic ? undefined : look.opacity,
              animation: dynamic ? `vk-spark-particle ${p.duration}s ease-in-out ${p.delay}s infinite` : undefined,
            }}
          />
        );
      })}
    </div>
  );
}

export function SurfaceTexture({
  borderRadius,
  texture,
  dynamic,
  strength,
}: {
  borderRadius?: number | string;
  texture: string;
  dynamic?: boolean;
  strength: number;
}) {
  if (texture === 'noise') return <NoiseTexture strength={strength} dynamic={dynamic} borderRadius={borderRadius} />;
  if (texture === 'sparkles') return <SparkleTexture strength={strength} dynamic={dynamic} borderRadius={borderRadius} />;
  if (texture === 'glass') return null;
  const { grainOpacity, sheenOpacity } = surfaceTextureStrength(strength);
  const sheen = isSurfaceTextureId(texture) ? SURFACE_TEXTURES[texture] : null;
  return (
    <div style={fill(borderRadius)} aria-hidden="true" data-texture={texture}>
      <div data-texture-grain="" style={{ ...fill(), backgroundImage: GRAIN, backgroundRepeat: 'repeat', mixBlendMode: 'screen', opacity: grainOpacity }} />
      {sheen && sheen.background !== 'none' ? (
        // Reaches 12 px beyond the card, so its soft edges stay outside.
        <div
          data-texture-sheen=""
          style={{ position: 'absolute', inset: -12, pointerEvents: 'none', background: sheen.background, backgroundSize: sheen.size, opacity: sheen.opacity * sheenOpacity }}
        />
      ) : null}
    </div>
  );
}
