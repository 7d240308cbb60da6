// Folder titles are at most 30 characters, counted as the user sees them:
// an emoji, a flag or a letter with an accent is one character and is never cut.

import { takeGraphemes } from '../../core';

export const TITLE_MAX_CHARS = 30;

/** The first `max` characters of `text`, whole graphemes only. */
export function cutTitle(text: string, max = TITLE_MAX_CHARS): string {
  return takeGraphemes(text, max);
}
