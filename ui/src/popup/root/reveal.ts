// When the popup window becomes visible: once the page has painted the frame
// that follows the `PopupFrame` answering the latest `present_popup`, and,
// while a backdrop capture is on its way, once its image has loaded (350 ms
// at the latest).

import type { PopupFrame } from './band';

export const REVEAL_BACKDROP_WAIT_MS = 350;
export const REVEAL_POLL_MS = 16;

export interface RevealTimers {
  raf(cb: () => void): unknown;
  cancelRaf(id: unknown): void;
  setTimeout(cb: () => void, ms: number): unknown;
  clearTimeout(id: unknown): void;
  now(): number;
}

export const browserTimers: RevealTimers = {
  raf: (cb) => requestAnimationFrame(() => cb()),
  cancelRaf: (id) => cancelAnimationFrame(id as number),
  setTimeout: (cb, ms) => setTimeout(cb, ms),
  clearTimeout: (id) => clearTimeout(id as ReturnType<typeof setTimeout>),
  now: () => performance.now(),
};

/**
 * Each `present_popup` is answered by one frame event while the window is
 * visible. A frame counts only when it answers the latest present: frames of
 * an earlier opening (another folder's size and place) and the frame the
 * native side sends on its own when it reopens a folder are ignored, and a
 * new folder forgets everything that came before.
 */
export class RevealGate {
  private sent = 0;
  private received = 0;
  private pending: unknown[] = [];
  private rafIds: unknown[] = [];
  private backdropSeq = 0;
  private frame: PopupFrame | null = null;

  constructor(
    private readonly timers: RevealTimers,
    private readonly onReveal: (frame: PopupFrame) => void,
  ) {}

  /** The frame the current reveal waits for or was made on, none after a new folder. */
  currentFrame(): PopupFrame | null {
    return this.frame;
  }

  presented(): void {
    this.sent++;
  }

  /** A new folder arrived: forget the frame and any reveal on its way. */
  folderData(): void {
    this.cancel();
    this.received = this.sent;
    this.frame = null;
  }

  backdropLoaded(): void {
    this.backdropSeq++;
  }

  /** Answers whether the frame was taken (it answers the latest present). */
  frameArrived(frame: PopupFrame): boolean {
    this.received++;
    if (this.received !== this.sent) {
      if (this.received > this.sent) this.received = this.sent;
      return false;
    }
    this.frame = frame;
    this.schedule(frame);
    return true;
  }

  cancel(): void {
    for (const id of this.rafIds) this.timers.cancelRaf(id);
    for (const id of this.pending) this.timers.clearTimeout(id);
    this.rafIds = [];
    this.pending = [];
  }

  private schedule(frame: PopupFrame): void {
    this.cancel();
    const seqAtStart = this.backdropSeq;
    const reveal = () => {
      this.cancel();
      this.onReveal(frame);
    };
    // The animation frame callback runs before that frame is painted; a task
    // posted from it runs once the frame, with the card laid out at its new
    // size and place, has been painted.
    this.rafIds.push(
      this.timers.raf(() => {
        this.rafIds = [];
        this.pending = [
          this.timers.setTimeout(() => {
            this.pending = [];
            if (!frame.backdrop || this.backdropSeq !== seqAtStart) return reveal();
            const deadline = this.timers.now() + REVEAL_BACKDROP_WAIT_MS;
            const poll = () => {
              if (this.backdropSeq !== seqAtStart || this.timers.now() >= deadline) return reveal();
              this.pending = [this.timers.setTimeout(poll, REVEAL_POLL_MS)];
            };
            this.pending = [this.timers.setTimeout(poll, REVEAL_POLL_MS)];
          }, 0),
        ];
      }),
    );
  }
}

export const CLOSE_DELAY_MS = 220;
export const CLOSE_GRACE_MS = 600;

export interface LeaveState {
  quickEdit: boolean;
  detached: boolean;
  menuOpen: boolean;
}

/**
 * Closing on mouse leave: a leave closes 220 ms later, unless the pointer
 * has not entered the card since the last reveal, the reveal is less than
 * 600 ms old, quick edit is on, the folder is detached or the native menu is
 * open. Entering cancels a pending close.
 */
export class LeaveCloser {
  private entered = false;
  private revealedAt = -Infinity;
  private timer: unknown = null;

  constructor(
    private readonly timers: Pick<RevealTimers, 'setTimeout' | 'clearTimeout' | 'now'>,
    private readonly close: () => void,
  ) {}

  /**
   * A reveal forgets the entry, unless the pointer already rests on the card
   * (a second reveal of the same opening comes without a new enter).
   */
  revealed(pointerInside = false): void {
    this.entered = pointerInside;
    this.revealedAt = this.timers.now();
  }

  /**
   * A new opening: what the pointer did over the last one no longer counts
   * (a reopened window may report a leave of its old place before its reveal).
   */
  opening(): void {
    this.entered = false;
    this.cancel();
  }

  /**
   * The window went away (the page hid it, or the native side did and took
   * its focus): the entry and any close on its way are forgotten. A leave
   * reported afterwards, or a close timer still running when the window is
   * opened again, would otherwise hide the next opening.
   */
  hidden(): void {
    this.entered = false;
    this.cancel();
  }

  enter(): void {
    this.entered = true;
    this.cancel();
  }

  leave(state: LeaveState): boolean {
    this.cancel();
    if (!this.entered || state.quickEdit || state.detached || state.menuOpen) return false;
    if (this.timers.now() - this.revealedAt < CLOSE_GRACE_MS) return false;
    this.timer = this.timers.setTimeout(() => {
      this.timer = null;
      this.close();
    }, CLOSE_DELAY_MS);
    return true;
  }

  cancel(): void {
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
  }
}
