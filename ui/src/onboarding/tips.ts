// The coach marks' tours and hints, and where a tip goes beside, above or
// below the element it points at. Pure: rectangles in, a position out.

type TipPlace = 'right' | 'left' | 'above' | 'below';

interface TipDef {
  anchor: string;
  key: string;
  place: TipPlace;
  width?: number;
  /** Where the tail meets the anchor's height (beside), 0..1; default 0.5. */
  tailAlign?: number;
  /** Added to the top (beside). */
  dy?: number;
  /** Gap between anchor and tip (beside); default 8. */
  gap?: number;
  /** Horizontal tail nudge (above and below), mirrored in right-to-left. */
  nudge?: number;
  /** Keeps "right"/"left" in right-to-left locales. */
  keepSide?: boolean;
}

export const TIP_WIDTH = 232;

export const SIMPLE_TOUR: readonly TipDef[] = [
  { anchor: 'presets', key: 'tips.presets', place: 'right', tailAlign: 0.25, dy: -30 },
  { anchor: 'preview', key: 'tips.dock', place: 'above', nudge: -14 },
  { anchor: 'apppicker', key: 'tips.appPicker', place: 'above', nudge: -12 },
  { anchor: 'more', key: 'tips.creatorMode', place: 'left', gap: 32, dy: -2, keepSide: true },
  { anchor: 'cover', key: 'tips.pin', place: 'right', width: 196 },
];

export const CREATOR_TOUR: readonly TipDef[] = [{ anchor: 'customize', key: 'tips.customize', place: 'left' }];

type TourId = 'simple' | 'creator';

interface TourInputs {
  previewTipsDone: boolean;
  creatorTipsDone: boolean;
  creatorMode: boolean;
}

export function currentTour(s: TourInputs): TourId | null {
  if (!s.previewTipsDone) return 'simple';
  if (s.creatorMode && !s.creatorTipsDone) return 'creator';
  return null;
}

export const tourTips = (id: TourId): readonly TipDef[] => (id === 'simple' ? SIMPLE_TOUR : CREATOR_TOUR);

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

export interface TipPosition {
  side: TipPlace;
  left: number;
  /** Set when the tip hangs from its top edge (beside, below). */
  top: number | null;
  /** Set when the tip stands on its bottom edge (above): CSS bottom. */
  bottom: number | null;
  width: number;
  /** How far the tail moved from its rest place by the clamping. */
  tailShift: number;
}

/** A rectangle that is not empty and lies at least partly inside the window. */
export function usableAnchor(r: Rect, winW: number, winH: number): boolean {
  return r.width > 0 && r.height > 0 && r.right > 0 && r.bottom > 0 && r.left < winW && r.top < winH;
}

/**
 * Where `tip` goes for an anchor at `a`, kept inside `bounds` (the preview
 * band, else the window) in a `winW` x `winH` window.
 */
export function placeTip(tip: TipDef, a: Rect, bounds: Rect, _winW: number, winH: number, rtl: boolean): TipPosition {
  const width = tip.width ?? TIP_WIDTH;
  let side = tip.place;
  if (rtl && !tip.keepSide && (side === 'right' || side === 'left')) side = side === 'right' ? 'left' : 'right';
  if (side === 'right' || side === 'left') {
    const tail = a.top + a.height * (tip.tailAlign ?? 0.5);
    const gap = tip.gap ?? 8;
    const rawX = side === 'right' ? a.right + gap : a.left - gap - width;
    const left = clamp(rawX, bounds.left + (side === 'right' ? 5 : 8), bounds.right - width - (side === 'left' ? 5 : 8));
    const rawTop = tail - 16 - 5 + (tip.dy ?? 0);
    const top = clamp(rawTop, bounds.top + 8, bounds.bottom - 96);
    return { side, left, top, bottom: null, width, tailShift: rawTop - top };
  }
  const nudge = (tip.nudge ?? 0) * (rtl ? -1 : 1);
  const rawX = a.left + a.width / 2 + nudge - width / 2;
  const left = clamp(rawX, bounds.left + 8, bounds.right - width - 8);
  // The tip moved with the nudge, so the tail moves only by the clamping.
  const tailShift = rawX - left;
  if (side === 'below') {
    const top = clamp(a.bottom + 8, bounds.top + 8, bounds.bottom - 96);
    return { side, left, top, bottom: null, width, tailShift };
  }
  const bottom = Math.min(winH - a.top + 8, winH - bounds.top - 8 - 96);
  return { side, left, top: null, bottom, width, tailShift };
}

function clamp(v: number, lo: number, hi: number): number {
  return Math.min(Math.max(v, lo), Math.max(lo, hi));
}

/** True when two positions differ by half a pixel or more anywhere. */
export function movedEnough(a: TipPosition | null, b: TipPosition): boolean {
  if (!a || a.side !== b.side) return true;
  const d = (x: number | null, y: number | null) => (x === null || y === null ? x !== y : Math.abs(x - y) >= 0.5);
  return d(a.left, b.left) || d(a.top, b.top) || d(a.bottom, b.bottom) || d(a.tailShift, b.tailShift) || a.width !== b.width;
}

// ---------------------------------------------------------------- pin-ready hints

export type PinHint = 'pinReady' | 'colorPanel' | 'refresh';

export const PIN_HINT_KEYS: Readonly<Record<PinHint, string>> = {
  pinReady: 'tips.pinReady',
  colorPanel: 'tips.colorPanel',
  refresh: 'tips.refreshReady',
};

interface PinHintInputs {
  previewTipsDone: boolean;
  pinReadyHintDone: boolean;
  colorPanelHintDone: boolean;
  refreshHintDone: boolean;
  appCount: number;
  inDock: boolean | undefined;
  dockTileStale: boolean;
}

export function pinHint(s: PinHintInputs): PinHint | null {
  if (!s.previewTipsDone) return null;
  if (!s.pinReadyHintDone) return s.appCount >= 4 ? 'pinReady' : null;
  if (!s.colorPanelHintDone && s.appCount >= 4) return 'colorPanel';
  if (!s.refreshHintDone && s.inDock !== false && s.dockTileStale) return 'refresh';
  return null;
}

/**
 * The pin hints' position for a hint `height` tall: above the preview
 * ("colorPanel", tail at the bottom centre) or beside the pin button, its
 * tail at the hint's middle, which is level with the button's.
 */
export function placePinHint(
  hint: PinHint,
  a: Rect,
  winW: number,
  _winH: number,
  height: number,
): { left: number; top: number; side: 'above' | 'right'; tailShift: number } {
  if (hint === 'colorPanel') {
    const centre = clamp(a.left + a.width / 2, 124, winW - 124);
    return { left: centre - TIP_WIDTH / 2, top: a.top - 8 - height, side: 'above', tailShift: 0 };
  }
  return { left: Math.min(a.right + 8, winW - 240), top: a.top + a.height / 2 - height / 2, side: 'right', tailShift: height / 2 - 16 - 5 };
}
