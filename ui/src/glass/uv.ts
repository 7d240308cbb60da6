// Which part of the wallpaper lies behind a glass element.
import type { UvRect } from './params';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Cover-fit of a tw x th texture to an ew x eh element of its own. */
export function selfUvRect(ew: number, eh: number, tw: number, th: number, offsetX: number): UvRect {
  ew = Math.max(1, ew);
  eh = Math.max(1, eh);
  const k = Math.max(ew / tw, eh / th);
  const vw = ew / k / tw;
  const vh = eh / k / th;
  return [(1 - vw) / 2 + (offsetX / 100) * (1 - vw), (1 - vh) / 2, vw, vh];
}

/**
 * The texture is cover-fitted to the band B (centred vertically, panned
 * horizontally by offsetX percent of its overflow); answers the part that
 * lies under the element box E. Both boxes in the same coordinates.
 */
export function bandUvRect(e: Box, b: Box, tw: number, th: number, offsetX: number): UvRect {
  const k = Math.max(b.width / tw, b.height / th);
  const ox = (b.width - tw * k) / 2;
  const oy = (b.height - th * k) / 2;
  const pan = (offsetX / 100) * Math.max(0, tw * k - b.width);
  return [(e.left - b.left - ox + pan) / k / tw, (e.top - b.top - oy) / k / th, e.width / k / tw, e.height / k / th];
}

const warnedNoBand = new WeakSet<Element>();

/**
 * The texture sub-rectangle [u, v, width, height] behind the element, or null
 * when a texture dimension is 0. The element maps the wallpaper through its
 * nearest `[data-preview-band]` ancestor unless it has `data-glass-fit="self"`.
 */
export function glassUvRect(el: HTMLElement, tw: number, th: number, offsetX = 0): UvRect | null {
  if (!tw || !th) return null;
  const off = Number.isFinite(offsetX) ? offsetX : 0;
  const self = el.getAttribute('data-glass-fit') === 'self';
  const band = self ? null : el.closest<HTMLElement>('[data-preview-band]');
  const bandBox = band?.getBoundingClientRect();
  if (!band || !bandBox || bandBox.width <= 0 || bandBox.height <= 0) {
    if (!self && !warnedNoBand.has(el)) {
      warnedNoBand.add(el);
      const name = el.className || (el.parentElement?.className ?? '');
      console.warn('[glass] no usable [data-preview-band] ancestor — full-cover fallback', name);
    }
    return selfUvRect(el.clientWidth, el.clientHeight, tw, th, off);
  }
  return bandUvRect(el.getBoundingClientRect(), bandBox, tw, th, off);
}
