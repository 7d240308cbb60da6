// Legibility helpers for text laid over glass, a picture or a tint.
import type { CSSProperties } from 'react';
import { hexChannels, hexToRgba, mixHex, toHex } from '../core';

const OPAQUE = { alpha: false } as const;

/**
 * Whether a CSS colour is light: "white", "#rgb", "#rrggbb" or any text whose
 * first three decimal numbers are its channels (an `rgb()` text).
 */
export function isLightColor(color: string | null | undefined): boolean {
  if (typeof color !== 'string') return false;
  const c = color.trim().toLowerCase();
  if (!c) return false;
  if (c === 'white') return true;
  if (c === 'black') return false;
  let rgb: number[] | null;
  if (c.startsWith('#')) {
    rgb = hexChannels(c, OPAQUE);
  } else {
    const m = /(\d+(?:\.\d+)?)[\s,]+(\d+(?:\.\d+)?)[\s,]+(\d+(?:\.\d+)?)/.exec(c);
    rgb = m ? [Number(m[1]), Number(m[2]), Number(m[3])] : null;
  }
  if (!rgb) return false;
  return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2] > 150;
}

export type LegibilityMode = 'off' | 'shadow' | 'scrim' | (string & {});

/** Style for a text label over glass, by legibility mode. */
export function legibilityStyle(
  mode: LegibilityMode | null | undefined,
  lightText: boolean,
  tintHex?: string | null,
): CSSProperties {
  switch (mode) {
    case 'off':
      return lightText ? { filter: 'drop-shadow(0 1px 2px rgba(0,0,0,0.3))' } : {};
    case 'shadow':
      return { filter: 'drop-shadow(0 1px 3px rgba(0,0,0,0.78)) drop-shadow(0 0 5px rgba(0,0,0,0.5))' };
    case 'scrim': {
      let background: string;
      const tint = hexChannels(tintHex, OPAQUE);
      if (tint) {
        const base = lightText ? '#000000' : '#ffffff';
        background = hexToRgba(mixHex(base, toHex(...tint), 0.2), lightText ? 0.26 : 0.4);
      } else {
        background = lightText ? 'rgba(0,0,0,0.26)' : 'rgba(255,255,255,0.40)';
      }
      return { background, borderRadius: 7 };
    }
    default:
      return {};
  }
}
