// Closing what floats over the page: a press outside it, a right click
// outside it, Escape, or (when asked) the window losing focus.

import { useEffect, useRef, type RefObject } from 'react';

type Inside = RefObject<Element | null> | readonly RefObject<Element | null>[];

export interface DismissOptions {
  /**
   * Whether Escape closes (default true); a function is asked at each press.
   * An Escape that closes is consumed, so that the page's own shortcuts
   * (Escape leaves the folder being edited) never see it. Off for fields that
   * answer Escape themselves.
   */
  escape?: boolean | (() => boolean);
  /** The window losing focus closes too. */
  blur?: boolean;
}

/**
 * While `open`, calls `close` on a press (or right click) whose target lies
 * outside every element of `inside`, and on Escape. `close` and the options
 * are read at the event, so they may change between renders.
 */
export function useDismiss(open: boolean, inside: Inside, close: () => void, options: DismissOptions = {}): void {
  const latest = useRef({ inside, close, options });
  latest.current = { inside, close, options };
  useEffect(() => {
    if (!open) return;
    const isInside = (target: EventTarget | null) => {
      if (!(target instanceof Node)) return false;
      const refs = latest.current.inside;
      const list: readonly RefObject<Element | null>[] = Array.isArray(refs) ? refs : [refs as RefObject<Element | null>];
      return list.some((r) => r.current?.contains(target));
    };
    const onDown = (e: Event) => {
      if (!isInside(e.target)) latest.current.close();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      const { escape = true } = latest.current.options;
      if (!(typeof escape === 'function' ? escape() : escape)) return;
      e.preventDefault();
      e.stopPropagation();
      latest.current.close();
    };
    const onBlur = () => {
      if (latest.current.options.blur) latest.current.close();
    };
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('contextmenu', onDown, true);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('blur', onBlur);
    return () => {
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('contextmenu', onDown, true);
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('blur', onBlur);
    };
  }, [open]);
}
