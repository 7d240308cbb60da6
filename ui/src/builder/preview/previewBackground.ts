// Which picture lies behind the builder's previews and how bright it is: the
// wallpaper, the built-in blue picture, or a generated light-blue gradient
// in the "transparent" mode.

import { useRef } from 'react';
import { makeCanvas, useAppStore, usePreviewBackgroundUrl } from '../../core';

export const PREVIEW_BG_MODES = ['wallpaper', 'blue', 'transparent'] as const;

export const TRANSPARENT_STOPS: readonly [number, string][] = [
  [0, '#E6F1FF'],
  [0.16, '#C7DEFF'],
  [0.4, '#93C0F7'],
  [0.7, '#5DA4F0'],
  [1, '#4B95EB'],
];
const TRANSPARENT_SIZE = 512;
const FALLBACK_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" width="1" height="2" viewBox="0 0 1 2"><rect width="1" height="1" fill="#E6F1FF"/><rect y="1" width="1" height="1" fill="#4B95EB"/></svg>';

let transparentPicture: string | null = null;

/** The transparent mode's gradient as a PNG data URL, made once for the page's life. */
export function transparentModePicture(): string {
  if (transparentPicture) return transparentPicture;
  transparentPicture = drawTransparentPicture();
  return transparentPicture;
}

function drawTransparentPicture(): string {
  if (typeof document === 'undefined') return `data:image/svg+xml,${encodeURIComponent(FALLBACK_SVG)}`;
  const drawn = makeCanvas(TRANSPARENT_SIZE, TRANSPARENT_SIZE);
  if (!drawn) return '#E6F1FF';
  const { canvas, ctx } = drawn;
  const g = ctx.createLinearGradient(0, 0, 0, TRANSPARENT_SIZE);
  for (const [at, color] of TRANSPARENT_STOPS) g.addColorStop(at, color);
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, TRANSPARENT_SIZE, TRANSPARENT_SIZE);
  return canvas.toDataURL('image/png');
}

/** Test seam. */
export function _resetTransparentPicture(): void {
  transparentPicture = null;
}

/**
 * The picture to show for `mode` and the current `url`: the transparent
 * gradient in "transparent" mode, else the URL, else (while a new one is not
 * known yet) the last one known.
 */
export function stableBackground(mode: string, url: string | null, lastKnown: string | null): string | null {
  if (mode === 'transparent') return transparentModePicture();
  return url ?? lastKnown;
}

/**
 * The preview background URL of the store, but the last known one while a
 * new one is not known yet; the gradient in "transparent" mode.
 */
export function useStablePreviewBackground(): string | null {
  const url = usePreviewBackgroundUrl();
  const mode = useAppStore((s) => s.previewBgMode);
  const last = useRef<string | null>(null);
  if (url) last.current = url;
  return stableBackground(mode, url, last.current);
}
