// Folder titles are at most 30 characters, counted as the user sees them:
// an emoji, a flag or a letter with an accent is one character and is never cut.

export const TITLE_MAX_CHARS = 30;

function graphemes(text: string): string[] {
  const Seg = (Intl as unknown as { Segmenter?: new (l?: string, o?: { granularity: string }) => { segment(t: string): Iterable<{ segment: string }> } }).Segmenter;
  if (Seg) return Array.from(new Seg(undefined, { granularity: 'grapheme' }).segment(text), (s) => s.segment);
  return Array.from(text);
}

export function graphemeLength(text: string): number {
  return graphemes(text).length;
}

/** The first `max` characters of `text`, whole graphemes only. */
export function cutTitle(text: string, max = TITLE_MAX_CHARS): string {
  const parts = graphemes(text);
  return parts.length <= max ? text : parts.slice(0, max).join('');
}
