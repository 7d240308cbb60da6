// Where the wallpaper lies behind the card: the band element that the glass
// maps the wallpaper through, in crop-parity or screen-plane mode.

import type { Size } from './sizing';

export interface PopupCrop {
  bw: number;
  bh: number;
  px: number;
  py: number;
  pw: number;
}

export interface PopupFrame {
  x: number;
  y: number;
  w: number;
  h: number;
  sw: number;
  sh: number;
  glass: boolean;
  backdrop: boolean;
}

export type BandMode = 'crop-parity' | 'screen-plane';

export interface BandBox {
  mode: BandMode;
  left: number | string;
  top: number | string;
  width: number | string;
  height: number | string;
}

const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);

/** A payload's crop, when it has a positive popup width; otherwise null. */
export function parseCrop(v: unknown): PopupCrop | null {
  if (!v || typeof v !== 'object') return null;
  const o = v as Record<string, unknown>;
  const bw = num(o.bw), bh = num(o.bh), px = num(o.px), py = num(o.py), pw = num(o.pw);
  if (bw === null || bh === null || px === null || py === null || pw === null || !(pw > 0)) return null;
  return { bw, bh, px, py, pw };
}

/** A `vellumkite://popup-frame` payload, or null when it is not one. */
export function parseFrame(v: unknown): PopupFrame | null {
  if (!v || typeof v !== 'object') return null;
  const o = v as Record<string, unknown>;
  const x = num(o.x), y = num(o.y), w = num(o.w), h = num(o.h), sw = num(o.sw), sh = num(o.sh);
  if (x === null || y === null || w === null || h === null || sw === null || sh === null) return null;
  return { x, y, w, h, sw, sh, glass: o.glass === true, backdrop: o.backdrop === true };
}

/** Whether two frames hold the same place, screen and flags. */
export function sameFrame(a: PopupFrame | null, b: PopupFrame): boolean {
  return (
    !!a &&
    a.x === b.x &&
    a.y === b.y &&
    a.w === b.w &&
    a.h === b.h &&
    a.sw === b.sw &&
    a.sh === b.sh &&
    a.glass === b.glass &&
    a.backdrop === b.backdrop
  );
}

/**
 * Crop parity (glass over the wallpaper, a crop kept, the card measured):
 * the card shows the same part of the band as the builder's preview did.
 * Screen plane otherwise: the wallpaper lies where the real screen is.
 */
export function bandBox(
  glassMode: 'wallpaper' | 'windows',
  crop: PopupCrop | null,
  card: Size | null,
  frame: PopupFrame | null,
): BandBox {
  if (glassMode !== 'windows' && crop && card && card.w > 0 && card.h > 0) {
    const k = card.w / crop.pw;
    return {
      mode: 'crop-parity',
      left: `calc(50% - ${card.w / 2 + crop.px * k}px)`,
      top: `calc(50% - ${card.h / 2 + crop.py * k}px)`,
      width: Math.round(crop.bw * k),
      height: Math.round(crop.bh * k),
    };
  }
  if (frame) return { mode: 'screen-plane', left: -frame.x, top: -frame.y, width: frame.sw, height: frame.sh };
  return { mode: 'screen-plane', left: 0, top: 0, width: '100%', height: '100%' };
}
