// The average colour of an icon image, for tiles that take their colour from
// the icon.

import { toHex } from '../core';

const NEUTRAL_ICON_COLOR = '#888888';
const SAMPLE = 32;
const MIN_ALPHA = 32;

/**
 * The rounded mean of the red, green and blue of every pixel with alpha of
 * at least 32 (RGBA bytes), as "#rrggbb"; null when no pixel qualifies.
 */
export function averageOpaqueColor(rgba: ArrayLike<number>): string | null {
  let r = 0;
  let g = 0;
  let b = 0;
  let n = 0;
  for (let i = 0; i + 3 < rgba.length; i += 4) {
    if (rgba[i + 3] < MIN_ALPHA) continue;
    r += rgba[i];
    g += rgba[i + 1];
    b += rgba[i + 2];
    n++;
  }
  if (n === 0) return null;
  return toHex(r / n, g / n, b / n);
}

/** Resolves to the icon's average colour, or "#888888" when it cannot be read. */
export function iconAverageColor(url: string): Promise<string> {
  return new Promise((resolve) => {
    if (typeof Image === 'undefined' || typeof document === 'undefined') return resolve(NEUTRAL_ICON_COLOR);
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => {
      try {
        const canvas = document.createElement('canvas');
        canvas.width = SAMPLE;
        canvas.height = SAMPLE;
        const ctx = canvas.getContext('2d');
        if (!ctx) return resolve(NEUTRAL_ICON_COLOR);
        ctx.drawImage(img, 0, 0, SAMPLE, SAMPLE);
        resolve(averageOpaqueColor(ctx.getImageData(0, 0, SAMPLE, SAMPLE).data) ?? NEUTRAL_ICON_COLOR);
      } catch {
        // A tainted canvas cannot be read.
        resolve(NEUTRAL_ICON_COLOR);
      }
    };
    img.onerror = () => resolve(NEUTRAL_ICON_COLOR);
    img.src = url;
  });
}
