// The popup changes its folder at once and tells the main page, which stores
// the change and sends the folder back. Two quick changes (two apps removed
// in a row) cross the main page's answers on the way: the answer to the first
// arrives after the second change was drawn and would put the removed app
// back for a moment, under the pointer of a user who is still clicking.
// Each change the popup sends is numbered; the main page answers with the
// number of the last one it took, and a folder sent before the latest change
// here is not shown.

/** The events that change the shown folder, numbered when sent. */
export const NUMBERED_EVENTS: ReadonlySet<string> = new Set(['vk-folder-patch', 'vk-popup-pin', 'vk-popup-float']);

/**
 * After this long without an answer, a folder from the main page is shown
 * whatever it answers: a change lost on the way never freezes the card.
 */
export const ANSWER_WAIT_MS = 4000;

type Obj = Record<string, unknown>;

/** The number a payload carries under `edit`, or null when it carries none. */
export function editNumber(payload: unknown): number | null {
  const v = payload && typeof payload === 'object' ? (payload as Obj).edit : undefined;
  return typeof v === 'number' && Number.isSafeInteger(v) && v > 0 ? v : null;
}

export class EditNumbers {
  private sent = 0;
  private folderId: string | null = null;
  private at = 0;

  constructor(private readonly now: () => number = () => Date.now()) {}

  /** The payload of a numbered event with its number; others as they are. */
  stamp(event: string, payload: Obj): Obj {
    if (!NUMBERED_EVENTS.has(event)) return payload;
    const id = typeof payload.id === 'string' ? payload.id : typeof payload.folderId === 'string' ? payload.folderId : null;
    if (id === null) return payload;
    this.sent += 1;
    this.folderId = id;
    this.at = this.now();
    return { ...payload, edit: this.sent };
  }

  /**
   * Whether a folder the main page sent predates this page's latest change
   * to it: the main page had not yet taken that change when it sent it.
   */
  stale(folderId: string, payload: unknown): boolean {
    if (this.sent === 0 || folderId !== this.folderId) return false;
    if (this.now() - this.at > ANSWER_WAIT_MS) return false;
    const answered = editNumber(payload);
    // A main page that took none of this page's changes (it started again
    // since) answers nothing: what it sends is all there is.
    if (answered === null) return false;
    return answered < this.sent;
  }
}
