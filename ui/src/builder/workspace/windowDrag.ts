// Empty parts of the sidebar header and the preview stage move the window,
// as a title bar would; the corner its own buttons take.

import { currentWindow, isNativeShell } from '../../core';

/** The window's three buttons lie in this box at its top left (points from the window's corner). */
export const WINDOW_BUTTONS_BOX = { right: 72, bottom: 40 } as const;

const INTERACTIVE = 'button,input,textarea,select,a,[role="button"],[role="menu"],[role="slider"],[data-popup-card],[data-preview-icon],[data-no-drag]';

export function startWindowDragFrom(e: { button: number; detail: number; target: EventTarget | null }): boolean {
  if (e.button !== 0 || e.detail > 1 || !isNativeShell()) return false;
  const el = e.target as Element | null;
  if (!el || typeof el.closest !== 'function' || el.closest(INTERACTIVE)) return false;
  void currentWindow()
    .startDragging()
    .catch(() => undefined);
  return true;
}
