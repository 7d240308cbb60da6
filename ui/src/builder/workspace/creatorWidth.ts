// Window width when Creator mode turns on or off: the customise column adds
// or takes back its width, the window never gets narrower than the mode's
// minimum, and never wider than the monitor it sits on.

const BASE_MIN_WIDTH = 822;
export const CUSTOMIZE_COLUMN_WIDTH = 258;
const CREATOR_MIN_WIDTH = BASE_MIN_WIDTH + CUSTOMIZE_COLUMN_WIDTH;
const FALLBACK_HEIGHT = 700;

interface MonitorRect {
  x: number;
  width: number;
}

interface CreatorResize {
  width: number;
  minWidth: number;
  /** New logical x of the window, when it has to move left to stay on screen. */
  moveToX: number | null;
}

/**
 * The resize for the mode now `on`, from the window's logical inner width and
 * outer x, on a monitor (logical) when known. The minimum width sent to the
 * window never exceeds the monitor's width either, so the window can always
 * stay fully on screen.
 */
export function creatorResize(on: boolean, innerWidth: number, outerX: number, monitor: MonitorRect | null): CreatorResize {
  const target = on ? CREATOR_MIN_WIDTH : BASE_MIN_WIDTH;
  let width = Math.max(target, innerWidth + (on ? CUSTOMIZE_COLUMN_WIDTH : -CUSTOMIZE_COLUMN_WIDTH));
  let minWidth = target;
  let moveToX: number | null = null;
  if (monitor && monitor.width > 0) {
    width = Math.min(width, monitor.width);
    minWidth = Math.min(minWidth, monitor.width);
    const right = monitor.x + monitor.width;
    if (outerX + width > right) {
      const x = Math.max(monitor.x, outerX - (outerX + width - right));
      if (x !== outerX) moveToX = x;
    }
  }
  return { width: Math.round(width), minWidth: Math.round(minWidth), moveToX };
}

/** The fixed sizes used when the window could not be measured. */
export function fallbackResize(on: boolean): { width: number; height: number; minWidth: number } {
  const w = on ? CREATOR_MIN_WIDTH : BASE_MIN_WIDTH;
  return { width: w, height: FALLBACK_HEIGHT, minWidth: w };
}

/** The start-up check: the width to widen to, or null when the window is wide enough. */
export function startupCreatorWidth(innerWidth: number, monitorWidth: number | null): number | null {
  const want = monitorWidth && monitorWidth > 0 ? Math.min(CREATOR_MIN_WIDTH, monitorWidth) : CREATOR_MIN_WIDTH;
  return innerWidth < want ? want : null;
}
