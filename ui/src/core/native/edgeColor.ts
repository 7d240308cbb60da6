// The colour at an icon's edge, used to fill round and soft icon boxes.

import { makeCanvas } from '../canvas';

const FALLBACK = 'rgb(128,128,128)';
const edgeColors = new Map<string, string>();
const inProgress = new Map<string, Promise<string>>();

/**
 * Mean colour of the opaque pixels on the ring two pixels in from the sides of
 * a `size` x `size` RGBA image, else of all its opaque pixels; null when none is opaque.
 */
export function edgeRingColor(data: ArrayLike<number>, size = 28): string | null {
  let r = 0;
  let g = 0;
  let b = 0;
  let n = 0;
  const take = (x: number, y: number) => {
    const i = (y * size + x) * 4;
    if (data[i + 3] > 200) {
      r += data[i];
      g += data[i + 1];
      b += data[i + 2];
      n++;
    }
  };
  const lo = 2;
  const hi = size - 3;
  for (let x = 3; x <= size - 4; x++) {
    take(x, lo);
    take(x, hi);
  }
  for (let y = 3; y <= size - 4; y++) {
    take(lo, y);
    take(hi, y);
  }
  if (n === 0) {
    for (let y = 0; y < size; y++) for (let x = 0; x < size; x++) take(x, y);
  }
  if (n === 0) return null;
  return `rgb(${Math.round(r / n)},${Math.round(g / n)},${Math.round(b / n)})`;
}

/** The edge colour of a 28 x 28 image; mid grey when no pixel is opaque. */
export function edgeColorFromPixels(data: ArrayLike<number>, size = 28): string {
  return edgeRingColor(data, size) ?? FALLBACK;
}

export function knownEdgeColor(url: string): string | undefined {
  return edgeColors.get(url);
}

export function edgeColor(url: string): Promise<string> {
  const known = edgeColors.get(url);
  if (known) return Promise.resolve(known);
  const running = inProgress.get(url);
  if (running) return running;
  const p = new Promise<string>((resolve) => {
    const img = new Image();
    img.onload = () => {
      try {
        const c = makeCanvas(28, 28);
        if (!c) return resolve(FALLBACK);
        c.ctx.drawImage(img, 0, 0, 28, 28);
        resolve(edgeColorFromPixels(c.ctx.getImageData(0, 0, 28, 28).data));
      } catch {
        resolve(FALLBACK);
      }
    };
    img.onerror = () => resolve(FALLBACK);
    img.src = url;
  }).then((c) => {
    edgeColors.set(url, c);
    inProgress.delete(url);
    return c;
  });
  inProgress.set(url, p);
  return p;
}
