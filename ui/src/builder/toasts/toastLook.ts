// The toasts' look: keyframes installed once in the document head, and the
// glyph and colour of each kind.

import { BRAND, installStyle, type Toast } from '../../core';

export const TOAST_ANIM_ID = 'vk-toast-anim';
const TOAST_WARNING_COLOR = '#FF9F0A';

const KEYFRAMES = `
@keyframes vk-toast-in {
  from { transform: translate(-50%, -8px); opacity: 0; }
  to { transform: translate(-50%, 0); opacity: 1; }
}
@keyframes vk-toast-out {
  to { transform: translate(-50%, -8px); opacity: 0; }
}`;

/** Adds the toast keyframes to the document head unless they are there already. */
export function installToastKeyframes(doc: Document = document): void {
  installStyle(TOAST_ANIM_ID, KEYFRAMES, doc);
}

export type ToastGlyph = 'check' | 'info' | 'bang';

/** The glyph drawn before a toast's text and its colour. */
export function toastGlyph(kind: Toast['kind']): { glyph: ToastGlyph; color: string } {
  switch (kind) {
    case 'warning':
      return { glyph: 'bang', color: TOAST_WARNING_COLOR };
    case 'info':
      return { glyph: 'info', color: BRAND.primary };
    default:
      return { glyph: 'check', color: BRAND.green };
  }
}
