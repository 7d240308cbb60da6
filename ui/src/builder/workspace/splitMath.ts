// Geometry of the centre column: how much of it the application picker takes
// below the preview band, while the user drags the handle or scrolls.

export const PICKER_SHARE_DEFAULT = 50;
export const PICKER_SHARE_MAX = 50;
export const PICKER_SHARE_SNAP = 25;
export const FULLSCREEN_THRESHOLD = 15;
export const RUBBER_FACTOR = 0.55;
export const PICKER_SHARE_MIN = 4;
export const STACKED_PICKER_SHARE = 30;
export const WHEEL_TRIGGER = 48;
export const WHEEL_COOLDOWN_MS = 700;
export const WHEEL_SCROLL_SUPPRESS_MS = 450;

/** The pointer's distance from the column's bottom, in percent of its height. */
export function pointerPercentFromBottom(pointerY: number, columnTop: number, columnHeight: number): number {
  if (columnHeight <= 0) return PICKER_SHARE_DEFAULT;
  return ((columnHeight - (pointerY - columnTop)) / columnHeight) * 100;
}

/** The picker's share for a pointer at `p` percent from the bottom: capped above, rubbery below the snap share. */
export function shareForPointer(p: number): number {
  if (p >= PICKER_SHARE_SNAP) return Math.min(PICKER_SHARE_MAX, p);
  return Math.max(PICKER_SHARE_MIN, PICKER_SHARE_SNAP - (PICKER_SHARE_SNAP - p) * RUBBER_FACTOR);
}

export function inFullscreenZone(share: number): boolean {
  return share < FULLSCREEN_THRESHOLD;
}

export type SplitRelease = { collapse: true; share: number } | { collapse: false; share: number };

/** What releasing the handle does, given the last pointer percent and the share shown. */
export function releaseSplit(lastP: number, share: number): SplitRelease {
  if (inFullscreenZone(share)) return { collapse: true, share: PICKER_SHARE_DEFAULT };
  if (lastP < PICKER_SHARE_SNAP) return { collapse: false, share: PICKER_SHARE_SNAP };
  return { collapse: false, share };
}

/**
 * Sums vertical wheel deltas over the band; the sum restarts whenever the
 * direction changes. `push` answers "open" or "collapse" once the sum passes
 * the trigger in the direction that changes the picker's state.
 */
export class WheelAccumulator {
  private sum = 0;

  push(deltaY: number, collapsed: boolean): 'open' | 'collapse' | null {
    if (deltaY === 0) return null;
    if (this.sum !== 0 && Math.sign(this.sum) !== Math.sign(deltaY)) this.sum = 0;
    this.sum += deltaY;
    if (collapsed && this.sum > WHEEL_TRIGGER) {
      this.sum = 0;
      return 'open';
    }
    if (!collapsed && this.sum < -WHEEL_TRIGGER) {
      this.sum = 0;
      return 'collapse';
    }
    return null;
  }

  reset(): void {
    this.sum = 0;
  }

  get total(): number {
    return this.sum;
  }
}

/** Heights of the band and the picker as CSS lengths. */
export function splitHeights(collapsed: boolean, share: number): { band: string; picker: string; bandMargin: string } {
  if (collapsed) return { band: 'calc(100% - 16px)', picker: '0px', bandMargin: '8px' };
  return {
    band: `calc((100% - 8px) * ${(100 - share) / 100})`,
    picker: `calc((100% - 8px) * ${share / 100})`,
    bandMargin: '8px 8px 0 8px',
  };
}
