// The shader variants' surface. Until their programs are in, it draws a
// still gradient of the variant's colours (what a shader shows before its
// first frame), so a folder with such an effect never looks empty.

import type { CSSProperties } from 'react';
import type { BgFx } from '../core/store/model';
import { fxAngle, fxColor, fxIntensity, fxVariantInfo } from './vocabulary';

export interface ShaderBackgroundProps {
  fx: BgFx;
  /** The surface behind is liquid glass. */
  glass?: boolean;
}

/** The still gradient: the variant's colours along its angle. */
export function shaderFallbackStyle(fx: Partial<BgFx> | null | undefined): CSSProperties {
  const n = Math.max(2, fxVariantInfo(fx?.variant)?.colors ?? 2);
  const stops = Array.from({ length: n }, (_, i) => fxColor(fx, i + 1));
  return {
    position: 'absolute',
    inset: 0,
    pointerEvents: 'none',
    backgroundImage: `linear-gradient(${fxAngle(fx) + 90}deg, ${stops.join(', ')})`,
    opacity: 0.55 + (fxIntensity(fx) / 100) * 0.45,
  };
}

export function ShaderBackground({ fx, glass = false }: ShaderBackgroundProps) {
  return <div data-fx-shader={fx.variant} data-fx-glass={glass ? '' : undefined} style={shaderFallbackStyle(fx)} />;
}
