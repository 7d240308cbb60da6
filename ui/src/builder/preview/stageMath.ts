// Fit, zoom and tilt of the two previews in the band.

export const STAGE_PAD = 40;
export const ICON_COLUMN = 90;
export const STAGE_GAP_ALLOWANCE = 24;
export const STACKED_ICON_ROW = 96;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export interface StageFit {
  /** Effective zoom (the user's zoom times the window factor). */
  z: number;
  /** Fit of the card into the stage, 0.3..1. */
  f: number;
  /** Scale of the icon preview. */
  k: number;
  iconWrapScale: number;
}

export function windowFactor(w: number): number {
  if (w <= 0) return 1;
  return Math.round(clamp(Math.sqrt(w / 517), 0.85, 1.25) * 20) / 20;
}

export function stageFit(
  stage: { w: number; h: number },
  card: { w: number; h: number },
  previewZoom: number,
  stacked: boolean,
): StageFit {
  const { w: W, h: H } = stage;
  const availW = Math.max(80, stacked ? W - STAGE_PAD : W - STAGE_PAD - ICON_COLUMN - STAGE_GAP_ALLOWANCE);
  const availH = Math.max(80, stacked ? H - STAGE_PAD - STACKED_ICON_ROW - STAGE_GAP_ALLOWANCE : H - STAGE_PAD);
  const z = (previewZoom / 100) * windowFactor(W);
  const f =
    W <= 0 || card.w <= 0 || card.h <= 0 ? 1 : clamp(Math.min(availW / (card.w * z), availH / (card.h * z)), 0.3, 1);
  const k = Math.min(z, 1.4, Math.max(1, z * f));
  return { z, f, k, iconWrapScale: clamp(f, 0.72, 1) };
}

/** Tilt damping for a side of length d: large cards tilt less. */
export function tiltFactor(d: number): number {
  const a = (Math.asin(Math.min(1, 28 / Math.max(1, d))) * 180) / Math.PI;
  return clamp(a / 8, 0.18, 1);
}

/** Rubber offset of the icon while dragged. */
export function rubber(d: number): number {
  return 46 * Math.tanh(d / 80);
}
export function rubberToggle(d: number): number {
  return 92 * Math.tanh(d / 44);
}

/** What a release of the icon drag does to the layout. */
export function stackToggleOnRelease(stacked: boolean, dx: number, dy: number): boolean | null {
  if (Math.abs(dy) <= 0.5 * Math.abs(dx)) return null;
  if (!stacked && dy > 40) return true;
  if (stacked && dy < -20) return false;
  return null;
}

export function sameFrame<T extends object>(a: T | null | undefined, b: T): boolean {
  if (!a) return false;
  for (const k of Object.keys(b) as (keyof T)[]) if (a[k] !== b[k]) return false;
  return true;
}

/** The page dots window: first dot index shown and which ends are shrunk. */
export function dotWindow(page: number, count: number): { start: number; end: number; shrinkFirst: boolean; shrinkLast: boolean } {
  if (count <= 4) return { start: 0, end: count, shrinkFirst: false, shrinkLast: false };
  const start = clamp(page - 1, 0, count - 4);
  const end = start + 4;
  return { start, end, shrinkFirst: start > 0, shrinkLast: end < count };
}

/** Pages to keep when the user turns away from trailing empty pages. */
export function trimmedPages(declared: number, filled: number, currentPage: number): number | null {
  if (declared <= 1 || declared <= filled + 1) return null;
  const want = Math.max(filled + 1, currentPage + 1);
  return want < declared ? want : null;
}

/** True when `next` is `prev` with apps added at its end (and nothing else changed). */
export function appendedAtEnd(prev: readonly string[], next: readonly string[]): boolean {
  if (next.length <= prev.length) return false;
  for (let i = 0; i < prev.length; i++) if (prev[i] !== next[i]) return false;
  return true;
}
