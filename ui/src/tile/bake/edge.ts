// The colour at the edge of an app icon, for the fill behind a round cell.

import { edgeColors } from './caches';
import { makeCanvas } from './canvas2d';

const SIDE = 28;

/** Averages the opaque pixels of a 28 x 28 RGBA sample: the ring two pixels in, else all. */
export function edgeColorOf(data: Uint8ClampedArray | Uint8Array): string | null {
  let r = 0;
  let g = 0;
  let b = 0;
  let n = 0;
  const take = (x: number, y: number) => {
    const i = (y * SIDE + x) * 4;
    if (data[i + 3] > 200) {
      r += data[i];
      g += data[i + 1];
      b += data[i + 2];
      n++;
    }
  };
  for (let x = 3; x <= 24; x++) {
    take(x, 2);
    take(x, 25);
  }
  for (let y = 3; y <= 24; y++) {
    take(2, y);
    take(25, y);
  }
  if (n === 0) for (let y = 0; y < SIDE; y++) for (let x = 0; x < SIDE; x++) take(x, y);
  if (n === 0) return null;
  return `rgb(${Math.round(r / n)},${Math.round(g / n)},${Math.round(b / n)})`;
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
