// The pager's arithmetic: page cutting and geometry, the strip's offset,
// swipe thresholds with the rubber band, wheel steps and right-to-left order.

/** A press must travel this far (px) before it counts as a swipe. */
export const SWIPE_MOVE_THRESHOLD = 10;
/** A swipe turns the page when it travelled more than this share of a page. */
export const SWIPE_TURN_FRACTION = 0.18;
/** Pulling past the first or last page follows the pointer at this rate. */
export const RUBBER_BAND = 0.35;
/** A wheel delta must reach this magnitude to turn a page. */
export const WHEEL_MIN_DELTA = 12;
/** After a wheel turn, further wheel events are ignored this long (ms). */
export const WHEEL_COOLDOWN_MS = 420;

export const PAGER_EASE = 'cubic-bezier(0.22, 0.61, 0.36, 1)';

/** Seconds a page turn takes for the store's `swipeSpeed`. */
export function swipeDuration(speed: string | null | undefined): number {
  if (speed === 'slow') return 0.5;
  if (speed === 'fast') return 0.18;
  return 0.32;
}

/** Applications per page: the balanced slice when given, else a full page; at least 1. */
export function perPage(sliceCapacity: number, cols: number, pageRows: number): number {
  if (Number.isFinite(sliceCapacity) && sliceCapacity > 0) return Math.floor(sliceCapacity);
  const c = Number.isFinite(cols) ? Math.max(1, Math.floor(cols)) : 1;
  const r = Number.isFinite(pageRows) ? Math.max(1, Math.floor(pageRows)) : 1;
  return c * r;
}

/** The list cut into runs of `per` (never an empty page list). */
export function cutPages<T>(items: readonly T[], per: number): T[][] {
  const n = Math.max(1, Math.floor(per) || 1);
  const pages: T[][] = [];
  for (let i = 0; i < items.length; i += n) pages.push(items.slice(i, i + n));
  return pages.length > 0 ? pages : [[]];
}

export interface PagerGeometry {
  pageWidth: number;
  pageHeight: number;
  rows: number;
  stride: number;
}

export function pagerGeometry(opts: {
  pageSizes: readonly number[];
  cols: number;
  cellW: number;
  cellH: number;
  inner: number;
}): PagerGeometry {
  const cols = Math.max(1, Math.floor(opts.cols) || 1);
  const rows = Math.max(1, ...opts.pageSizes.map((n) => Math.ceil(n / cols)));
  const pageWidth = cols * opts.cellW + (cols - 1) * opts.inner;
  const pageHeight = rows * opts.cellH + (rows - 1) * opts.inner;
  return { pageWidth, pageHeight, rows, stride: pageWidth + opts.cellW };
}

/** Where page `page` sits in the strip: reversed in right-to-left layouts. */
export function stripIndex(page: number, pageCount: number, rtl: boolean): number {
  return rtl ? pageCount - 1 - page : page;
}

/** The strip's horizontal shift for the current page and live drag offset. */
export function stripShift(page: number, pageCount: number, stride: number, rtl: boolean, dragOffset = 0): number {
  return dragOffset - stripIndex(page, pageCount, rtl) * stride;
}

export function clampPage(page: number, pageCount: number): number {
  return Math.min(Math.max(0, pageCount - 1), Math.max(0, page));
}

/** The page that holds the application at `index`. */
export function pageOfIndex(index: number, per: number): number {
  return Math.floor(Math.max(0, index) / Math.max(1, per));
}

/**
 * The drag offset for a pointer travel of `dx`: pulling past the strip's
 * first or last page (as laid out, so reversed in right-to-left) gives way
 * at the rubber-band rate.
 */
export function dragOffset(dx: number, page: number, pageCount: number, rtl: boolean): number {
  const at = stripIndex(page, pageCount, rtl);
  const pastStart = at <= 0 && dx > 0;
  const pastEnd = at >= pageCount - 1 && dx < 0;
  return pastStart || pastEnd ? dx * RUBBER_BAND : dx;
}

/** The page after a release: one page on in the swipe's direction, when it went far enough. */
export function releasePage(opts: {
  page: number;
  pageCount: number;
  offset: number;
  moved: boolean;
  pageWidth: number;
  rtl: boolean;
}): number {
  const { page, pageCount, offset, moved, pageWidth, rtl } = opts;
  if (!moved || !(Math.abs(offset) > pageWidth * SWIPE_TURN_FRACTION)) return page;
  // Dragging the strip left brings the next page in from the right.
  const step = (offset < 0 ? 1 : -1) * (rtl ? -1 : 1);
  return clampPage(page + step, pageCount);
}

/** The page step a wheel event asks for: -1, 0 or 1. */
export function wheelStep(deltaX: number, deltaY: number, rtl: boolean): number {
  const horizontal = Math.abs(deltaX) > Math.abs(deltaY);
  const d = horizontal ? deltaX : deltaY;
  if (!(Math.abs(d) >= WHEEL_MIN_DELTA)) return 0;
  const step = d > 0 ? 1 : -1;
  return horizontal && rtl ? -step : step;
}

/** Press, move and release of a swipe: captures only once the swipe has started. */
export interface SwipeState {
  pointerId: number;
  startX: number;
  active: boolean;
  moved: boolean;
}

export function swipeStart(pointerId: number, x: number): SwipeState {
  return { pointerId, startX: x, active: true, moved: false };
}

/**
 * A pointer move: the new state, the drag offset to show, and whether this
 * move is the one that starts the swipe (the moment to capture the pointer).
 */
export function swipeMove(
  s: SwipeState,
  x: number,
  page: number,
  pageCount: number,
  rtl: boolean,
): { state: SwipeState; offset: number; started: boolean } {
  if (!s.active) return { state: s, offset: 0, started: false };
  const dx = x - s.startX;
  const started = !s.moved && Math.abs(dx) > SWIPE_MOVE_THRESHOLD;
  const moved = s.moved || started;
  const state = moved === s.moved ? s : { ...s, moved };
  return { state, offset: dragOffset(dx, page, pageCount, rtl), started };
}
