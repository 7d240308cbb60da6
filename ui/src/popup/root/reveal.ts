// When the popup window becomes visible: once the `PopupFrame` that answers
// the latest `present_popup` has arrived and the page has painted everything
// it drew for the opening (the folder, the window's place), and, while a
// backdrop capture is on its way, once its image has loaded (350 ms at the
// latest).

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

const samePlace = (a: PopupFrame | null, b: PopupFrame): boolean =>
  !!a && a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h && a.sw === b.sw && a.sh === b.sh;

/**
 * Each `present_popup` is answered by one frame event while the window is
 * visible. A frame counts only when it answers the latest present: frames of
 * an earlier opening (another folder's size and place) and the frame the
 * native side sends on its own when it opens a folder are ignored, and a new
 * folder forgets everything that came before.
 *
 * Nothing is revealed before it is painted: new folder data and a frame that
 * moves or resizes the window start a watch (an animation frame, then the
 * task after its painting), and the reveal waits until the page has painted
 * the latest of them. A frame that finds the window where the page already
 * drew it waits for nothing more.
 */
export class RevealGate {
  private sent = 0;
  private received = 0;
  private pending: unknown[] = [];
  private backdropSeq = 0;
  private frame: PopupFrame | null = null;
  /** The place the page last laid the card out for (any frame, counted or not). */
  private shown: PopupFrame | null = null;
  /** Changes drawn, and the last of them known to be painted. */
  private drawn = 0;
  private painted = 0;
  private watchRaf: unknown = null;
  private watchTask: unknown = null;
  private due: PopupFrame | null = null;
  private dueSeq = 0;

  constructor(
    private readonly timers: RevealTimers,
    private readonly onReveal: (frame: PopupFrame) => void,
  ) {}

  /** The frame the current reveal waits for or was made on, none after a new folder. */
  currentFrame(): PopupFrame | null {
    return this.frame;
  }

  /** Whether the window is shown, as far as the page was told (unknown counts as shown). */
  private visible = true;

  presented(): void {
    // A hidden window answers no present: one sent now waits for no frame.
    if (this.visible) this.sent++;
  }

  /**
   * The window was shown or hidden. A hidden window answers no present, so
   * the presents that went unanswered are forgotten: the frame the native
   * side sends by itself when it opens the next folder must not pass for
   * their answer and reveal the card of the folder before.
   */
  visibility(visible: boolean): void {
    this.visible = visible;
    if (!visible) {
      this.received = this.sent;
      this.cancel();
    }
  }

  /** A new folder arrived (and is drawn now): forget the frame and any reveal on its way. */
  folderData(): void {
    this.cancel();
    this.received = this.sent;
    this.frame = null;
    this.changed();
  }

  backdropLoaded(): void {
    this.backdropSeq++;
  }

  /**
   * A frame arrived and the page laid the card out for it. Answers whether
   * the frame was taken (it answers the latest present).
   */
  frameArrived(frame: PopupFrame): boolean {
    if (!samePlace(this.shown, frame)) this.changed();
    this.shown = frame;
    this.received++;
    if (this.received !== this.sent) {
      if (this.received > this.sent) this.received = this.sent;
      return false;
    }
    this.frame = frame;
    this.cancel();
    this.due = frame;
    this.dueSeq = this.backdropSeq;
    this.revealWhenPainted();
    return true;
  }

  cancel(): void {
    for (const id of this.pending) this.timers.clearTimeout(id);
    this.pending = [];
    this.due = null;
  }

  /** Stops everything, the paint watch too (the page goes away). */
  dispose(): void {
    this.cancel();
    if (this.watchRaf !== null) this.timers.cancelRaf(this.watchRaf);
    if (this.watchTask !== null) this.timers.clearTimeout(this.watchTask);
    this.watchRaf = null;
    this.watchTask = null;
  }

  private changed(): void {
    this.drawn++;
    this.watchPaint();
  }

  // The animation frame callback runs before that frame is painted; a task
  // posted from it runs once the frame has been painted, with whatever was
  // drawn before the callback.
  private watchPaint(): void {
    if (this.watchRaf !== null || this.watchTask !== null) return;
    this.watchRaf = this.timers.raf(() => {
      this.watchRaf = null;
      const upTo = this.drawn;
      this.watchTask = this.timers.setTimeout(() => {
        this.watchTask = null;
        this.painted = Math.max(this.painted, upTo);
        if (this.painted < this.drawn) this.watchPaint();
        else this.revealWhenPainted();
      }, 0);
    });
  }

  private revealWhenPainted(): void {
    const frame = this.due;
    if (!frame || this.painted < this.drawn || this.pending.length > 0) return;
    const seqAtStart = this.dueSeq;
    const reveal = () => {
      this.cancel();
      this.onReveal(frame);
    };
    if (!frame.backdrop || this.backdropSeq !== seqAtStart) return reveal();
    const deadline = this.timers.now() + REVEAL_BACKDROP_WAIT_MS;
    const poll = () => {
      if (this.backdropSeq !== seqAtStart || this.timers.now() >= deadline) return reveal();
      this.pending = [this.timers.setTimeout(poll, REVEAL_POLL_MS)];
    };
    this.pending = [this.timers.setTimeout(poll, REVEAL_POLL_MS)];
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
