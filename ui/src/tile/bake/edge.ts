// The colour at the edge of an app icon, for the fill behind a round cell.

import { edgeRingColor } from '../../core';
import { edgeColors } from './caches';
import { makeCanvas } from './canvas2d';

const SIDE = 28;

/** The colour of a 28 x 28 RGBA sample's edge: its opaque ring two pixels in, else all its opaque pixels. */
export function edgeColorOf(data: Uint8ClampedArray | Uint8Array): string | null {
  return edgeRingColor(data, SIDE);
}

export function iconEdgeColor(image: HTMLImageElement): string | null {
  const src = image.currentSrc || image.src;
  if (src) {
    const hit = edgeColors.get(src);
    if (hit !== undefined) return hit || null;
  }
  const c = makeCanvas(SIDE, SIDE);
  if (!c) return null;
  let out: string | null = null;
  try {
    c.ctx.drawImage(image, 0, 0, SIDE, SIDE);
    out = edgeColorOf(c.ctx.getImageData(0, 0, SIDE, SIDE).data);
  } catch {
    out = null;
  }
  if (src) edgeColors.set(src, out ?? '');
  return out;
}
