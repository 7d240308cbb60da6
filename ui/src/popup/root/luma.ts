// Brightness of what lies behind the card, for the text colour over a live
// backdrop.

import type { PopupCrop, PopupFrame } from './band';

export interface SourceRect {
  sx: number;
  sy: number;
  sw: number;
  sh: number;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/**
 * The part of an image of W x H pixels that lies behind the popup: its own
 * region of a screen capture, else the band crop's card area, else all of it.
 */
export function lumaSourceRect(
  W: number,
  H: number,
  glassMode: 'wallpaper' | 'windows',
  frame: PopupFrame | null,
  crop: PopupCrop | null,
): SourceRect {
  if (glassMode === 'windows' && frame && frame.sw > 0 && frame.sh > 0) {
    const sx = clamp((frame.x / frame.sw) * W, 0, W - 1);
    const sy = clamp((frame.y / frame.sh) * H, 0, H - 1);
    return {
      sx,
      sy,
      sw: clamp((frame.w / frame.sw) * W, 1, W - sx),
      sh: clamp((frame.h / frame.sh) * H, 1, H - sy),
    };
  }
  if (crop && crop.bw > 0 && crop.bh > 0) {
    const sx = clamp((crop.px / crop.bw) * W, 0, W - 1);
    const sw = Math.max(1, (crop.pw / crop.bw) * W);
    const sy = clamp((crop.py / crop.bh) * H, 0, H - 1);
    return { sx, sy, sw, sh: clamp(0.75 * sw, 1, H - sy) };
  }
  return { sx: 0, sy: 0, sw: W, sh: H };
}

/** Mean luma (0..255) of RGBA pixels: (299 R + 587 G + 114 B) / 1000 each. */
export function meanLuma(rgba: ArrayLike<number>): number | null {
  const n = Math.floor(rgba.length / 4);
  if (n === 0) return null;
  let sum = 0;
  for (let i = 0; i < n; i++) sum += (299 * rgba[i * 4] + 587 * rgba[i * 4 + 1] + 114 * rgba[i * 4 + 2]) / 1000;
  return sum / n;
}

export interface LumaDeps {
  /** Loads an image; rejects when it cannot. */
  loadImage(url: string): Promise<{ width: number; height: number; source: CanvasImageSource }>;
  /** Draws the rectangle into an 8 x 8 canvas and answers its pixels. */
  sample(source: CanvasImageSource, rect: SourceRect): Uint8ClampedArray;
}

/** Loads an image with anonymous cross-origin access, so that its pixels may be read. */
export function loadImageAnonymous(url: string): Promise<{ width: number; height: number; source: CanvasImageSource }> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.decoding = 'async';
    img.onload = () => resolve({ width: img.naturalWidth, height: img.naturalHeight, source: img });
    img.onerror = () => reject(new Error('image failed to load'));
    img.src = url;
  });
}

export function sampleToCanvas(source: CanvasImageSource, rect: SourceRect): Uint8ClampedArray {
  const canvas = document.createElement('canvas');
  canvas.width = 8;
  canvas.height = 8;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) throw new Error('no 2-D context');
  ctx.drawImage(source, rect.sx, rect.sy, rect.sw, rect.sh, 0, 0, 8, 8);
  return ctx.getImageData(0, 0, 8, 8).data;
}

export const browserLumaDeps: LumaDeps = { loadImage: loadImageAnonymous, sample: sampleToCanvas };

/** The luma behind the popup, or null on any failure (the caller keeps the previous one). */
export async function measureLuma(
  url: string,
  glassMode: 'wallpaper' | 'windows',
  frame: PopupFrame | null,
  crop: PopupCrop | null,
  deps: LumaDeps = browserLumaDeps,
): Promise<number | null> {
  try {
    const img = await deps.loadImage(url);
    if (!(img.width > 0 && img.height > 0)) return null;
    const rect = lumaSourceRect(img.width, img.height, glassMode, frame, crop);
    return meanLuma(deps.sample(img.source, rect));
  } catch {
    return null;
  }
}
