// 2-D canvas helpers of the bake: shapes, gradients, images.

import { hexChannels, hexToRgba, makeCanvas, toHex } from '../../core';
import { gradientStopAlpha, gradientStopsOriented } from '../colorRules';

export const TILE_SIDE = 1024;
export const TILE_RADIUS_FACTOR = 0.235;

type Ctx = CanvasRenderingContext2D;

export { makeCanvas };

/** A rounded square (or rectangle) path: four arcs, clockwise from (x + r, y). */
export function roundedRectPath(ctx: Ctx, x: number, y: number, w: number, h: number, r: number): void {
  const rr = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.beginPath();
  ctx.moveTo(x + rr, y);
  ctx.lineTo(x + w - rr, y);
  ctx.arcTo(x + w, y, x + w, y + rr, rr);
  ctx.lineTo(x + w, y + h - rr);
  ctx.arcTo(x + w, y + h, x + w - rr, y + h, rr);
  ctx.lineTo(x + rr, y + h);
  ctx.arcTo(x, y + h, x, y + h - rr, rr);
  ctx.lineTo(x, y + rr);
  ctx.arcTo(x, y, x + rr, y, rr);
  ctx.closePath();
}

/** The gradient line through the rectangle's centre for a CSS angle in degrees. */
function gradientLine(x: number, y: number, w: number, h: number, deg: number): [number, number, number, number] {
  const a = (deg * Math.PI) / 180;
  const dx = Math.sin(a);
  const dy = -Math.cos(a);
  const len = Math.abs(w * Math.sin(a)) + Math.abs(h * Math.cos(a));
  const cx = x + w / 2;
  const cy = y + h / 2;
  return [cx - (dx * len) / 2, cy - (dy * len) / 2, cx + (dx * len) / 2, cy + (dy * len) / 2];
}

export const GRADIENT_ANGLE_KEYWORDS: Readonly<Record<string, number>> = {
  'to top': 0,
  'to right': 90,
  'to bottom': 180,
  'to left': 270,
  'to top right': 45,
  'to right top': 45,
  'to bottom right': 135,
  'to right bottom': 135,
  'to bottom left': 225,
  'to left bottom': 225,
  'to top left': 315,
  'to left top': 315,
};

/** The arguments of a function call text, split at commas outside parentheses. */
function splitArgs(inner: string): string[] {
  const out: string[] = [];
  let depth = 0;
  let cur = '';
  for (const ch of inner) {
    if (ch === '(') depth++;
    else if (ch === ')') depth = Math.max(0, depth - 1);
    if (ch === ',' && depth === 0) {
      out.push(cur.trim());
      cur = '';
    } else cur += ch;
  }
  if (cur.trim()) out.push(cur.trim());
  return out;
}

/** Paints a CSS linear-gradient() over a rectangle; false when the text is not one. */
export function paintCssGradient(ctx: Ctx, x: number, y: number, w: number, h: number, css: string, opaqueStops = false): boolean {
  const m = /^\s*linear-gradient\(([\s\S]*)\)\s*$/i.exec(css ?? '');
  if (!m) return false;
  const args = splitArgs(m[1]);
  let angle = 180;
  if (args.length > 0) {
    const first = args[0].trim().toLowerCase();
    if (/deg$/.test(first)) {
      const n = parseFloat(first);
      if (Number.isFinite(n)) angle = n;
      args.shift();
    } else if (first.startsWith('to ')) {
      angle = GRADIENT_ANGLE_KEYWORDS[first.replace(/\s+/g, ' ')] ?? 180;
      args.shift();
    }
  }
  if (args.length === 0) return false;
  const g = ctx.createLinearGradient(...gradientLine(x, y, w, h, angle));
  args.forEach((arg, i) => {
    const pm = /^(.*?)(?:\s+(-?[\d.]+%?))?$/.exec(arg.trim());
    let color = (pm?.[1] ?? arg).trim();
    const pos = pm?.[2];
    // Opaque stops drop a hex colour's alpha pair.
    const hex = opaqueStops ? hexChannels(color) : null;
    if (hex) color = toHex(...hex);
    let at = pos && pos.endsWith('%') ? parseFloat(pos) / 100 : NaN;
    if (!Number.isFinite(at)) at = i / Math.max(1, args.length - 1);
    try {
      g.addColorStop(Math.min(1, Math.max(0, at)), color);
    } catch {
      /* a colour the context refuses is left out */
    }
  });
  ctx.fillStyle = g;
  ctx.fillRect(x, y, w, h);
  return true;
}

interface GradientFolder {
  tileGradient?: string | null;
  gradientFlipped?: boolean;
  bgOpacity?: number;
  glassMatte?: number;
}

/** The tile gradient over the whole square, at its stops' alphas; false without one. */
export function paintTileGradient(ctx: Ctx, folder: GradientFolder, css: string | null | undefined, side = TILE_SIDE): boolean {
  if (!folder.tileGradient || !css) return false;
  const stops = gradientStopsOriented(css, folder.gradientFlipped);
  if (stops.length < 2) return false;
  const m = /linear-gradient\(\s*(-?[\d.]+)deg/i.exec(css);
  const angle = m ? parseFloat(m[1]) : 135;
  const opacity = typeof folder.bgOpacity === 'number' ? folder.bgOpacity : 1;
  const matte = Math.min(1, Math.max(0, (folder.glassMatte ?? 0) / 100));
  const g = ctx.createLinearGradient(...gradientLine(0, 0, side, side, Number.isFinite(angle) ? angle : 135));
  for (const s of stops) {
    g.addColorStop(Math.min(1, Math.max(0, s.offset)), hexToRgba(s.color, gradientStopAlpha(s.alpha, opacity, matte)));
  }
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, side, side);
  return true;
}

/** Loads an image; null when it fails or times out. */
export function loadImage(src: string, timeoutMs = 4000, crossOrigin = true): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    if (typeof Image === 'undefined' || !src) return resolve(null);
    const img = new Image();
    if (crossOrigin) img.crossOrigin = 'anonymous';
    const timer = setTimeout(() => resolve(null), timeoutMs);
    img.onload = () => {
      clearTimeout(timer);
      resolve(img);
    };
    img.onerror = () => {
      clearTimeout(timer);
      resolve(null);
    };
    img.src = src;
  });
}

/** An SVG document as an image URL; the markup is percent-encoded ("#" in colours included). */
export function svgDataUrl(markup: string): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`;
}

/** The average colour of an image drawn into one pixel, as rgb(); null when unreadable. */
export async function averageImageColor(url: string): Promise<string | null> {
  const img = await loadImage(url);
  const c = img && makeCanvas(1, 1);
  if (!img || !c) return null;
  try {
    c.ctx.drawImage(img, 0, 0, 1, 1);
    const d = c.ctx.getImageData(0, 0, 1, 1).data;
    return `rgb(${d[0]},${d[1]},${d[2]})`;
  } catch {
    return null;
  }
}

export const EMPTINESS_GRID = 16;

/**
 * Whether a composite holds next to nothing: at most two of a 16 x 16 grid of
 * samples spread over the whole image have an alpha above 8. `data` holds
 * the sampled rows of the image (or all of it), `width` pixels each.
 */
export function compositeLooksEmpty(data: Uint8ClampedArray | Uint8Array, width: number, height: number): boolean {
  const n = EMPTINESS_GRID;
  let seen = 0;
  for (let gy = 0; gy < n; gy++) {
    const y = height === n ? gy : Math.min(height - 1, Math.floor(((gy + 0.5) * height) / n));
    for (let gx = 0; gx < n; gx++) {
      const x = Math.min(width - 1, Math.floor(((gx + 0.5) * width) / n));
      if (data[(y * width + x) * 4 + 3] > 8) seen++;
      if (seen > 2) return false;
    }
  }
  return true;
}
