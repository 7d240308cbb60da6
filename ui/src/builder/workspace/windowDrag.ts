// Empty parts of the sidebar header and the preview stage move the window,
// as a title bar would.

import { currentWindow, isNativeShell } from '../../core';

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
