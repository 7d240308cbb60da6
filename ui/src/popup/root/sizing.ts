// Sizing of the popup window to its card: the fit to the screen's safe zone,
// the placement actually used, and the key that keeps an unchanged size from
// being presented twice.

export type Placement = 'dock' | 'tray' | 'center';

export interface Size {
  w: number;
  h: number;
}

export interface Measured {
  w: number;
  h: number;
  r: number;
}

const finitePos = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;

/**
 * Scale of the card: the user's size (percent) times the fit that keeps the
 * computed card inside the safe zone (never below 0.3). Without a safe zone,
 * or without a positive card size, the fit is 1.
 */
export function popupScale(popoverSize: number, safe: Size | null, cardW: number, cardH: number): number {
  const p = (Number.isFinite(popoverSize) && popoverSize > 0 ? popoverSize : 100) / 100;
  if (!safe || !finitePos(cardW) || !finitePos(cardH)) return p;
  const fit = Math.max(0.3, Math.min(1, safe.w / (cardW * p), safe.h / (cardH * p)));
  return p * fit;
}

/** The Dock placement needs a tile: a folder outside the Dock opens centred. */
export function effectivePlacement(placement: Placement, inDock: boolean): Placement {
  return placement === 'dock' && !inDock ? 'center' : placement;
}

export interface PresentArgs {
  width: number;
  height: number;
  radius: number;
  placement: Placement;
  floatX: number | null;
  floatY: number | null;
}

export interface PresentContext {
  placement: Placement;
  inDock: boolean;
  detached: boolean;
  floatPos: { x: number; y: number } | null;
  /** The screen's safe zone; the window never exceeds it. */
  safe: Size | null;
}

/**
 * Where the window will stand: the placement actually used and a detached
 * popup's point. `present_popup` places the window by it, and
 * `popup_safe_zone` answers the safe zone of the same screen.
 */
export function popupWhere(ctx: Pick<PresentContext, 'placement' | 'inDock' | 'detached' | 'floatPos'>): Pick<PresentArgs, 'placement' | 'floatX' | 'floatY'> {
  const float = ctx.detached && ctx.floatPos ? ctx.floatPos : null;
  return { placement: effectivePlacement(ctx.placement, ctx.inDock), floatX: float ? float.x : null, floatY: float ? float.y : null };
}

/**
 * Remembers the last size presented. `next` answers the arguments of
 * `present_popup`, or null when they equal the last ones sent (rounded).
 */
export class PresentKey {
  private last: string | null = null;

  forget(): void {
    this.last = null;
  }

  next(size: Measured, ctx: PresentContext): PresentArgs | null {
    const where = popupWhere(ctx);
    const { placement } = where;
    let { w, h } = size;
    // However far the fit had to give up, no part of the card may end up off
    // screen: the window never exceeds the safe zone.
    if (ctx.safe) {
      if (finitePos(ctx.safe.w)) w = Math.min(w, ctx.safe.w);
      if (finitePos(ctx.safe.h)) h = Math.min(h, ctx.safe.h);
    }
    const key = [Math.round(w), Math.round(h), Math.round(size.r), placement].join('|');
    if (key === this.last) return null;
    this.last = key;
    return { width: w, height: h, radius: size.r, ...where };
  }
}

/** Parses the answer of `popup_safe_zone`: [w, h] of positive numbers, else null. */
export function parseSafeZone(answer: unknown): Size | null {
  if (!Array.isArray(answer) || answer.length < 2) return null;
  const [w, h] = answer;
  return finitePos(w) && finitePos(h) ? { w, h } : null;
}
