// Text measured and cut by what the reader sees as one character: an emoji
// sequence, a flag or a letter with its accents stays whole.

type Segmenter = { segment(text: string): Iterable<{ segment: string }> };

let segmenter: Segmenter | null | undefined;

const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;

function getSegmenter(): Segmenter | null {
  if (segmenter === undefined) {
    const S = (Intl as unknown as { Segmenter?: new (l?: string, o?: object) => Segmenter }).Segmenter;
    segmenter = S ? new S(undefined, { granularity: 'grapheme' }) : null;
  }
  return segmenter;
}

/** The text split into graphemes (code points where the platform has no segmenter). */
export function graphemes(text: string | null | undefined): string[] {
  if (!text) return [];
  // Printable ASCII is one grapheme per unit: no segmenter is made for it
  // (the first one costs the page its break data).
  if (PRINTABLE_ASCII.test(text)) return text.split('');
  const s = getSegmenter();
  if (!s) return Array.from(text);
  const out: string[] = [];
  for (const part of s.segment(text)) out.push(part.segment);
  return out;
}

/** How many graphemes the text holds. */
export function graphemeCount(text: string | null | undefined): number {
  if (!text) return 0;
  // Plain ASCII has one grapheme per unit, except a CR LF pair.
  if (PRINTABLE_ASCII.test(text)) return text.length;
  return graphemes(text).length;
}

/**
 * The first `n` graphemes of the text. Only the kept start is segmented, so
 * cutting a huge text (a damaged stored name) costs no more than a short one.
 */
export function takeGraphemes(text: string | null | undefined, n: number): string {
  if (!text || !(n > 0)) return '';
  const k = Math.floor(n);
  if (text.length <= k) return text;
  const s = getSegmenter();
  // Without a segmenter: k code points span at most 2k code units.
  if (!s) return Array.from(text.slice(0, 2 * k)).slice(0, k).join('');
  let out = '';
  let i = 0;
  for (const { segment } of s.segment(text)) {
    if (i++ >= k) break;
    out += segment;
  }
  return out;
}

/** The text cut to `n` graphemes with an ellipsis when it was longer. */
export function ellipsizeGraphemes(text: string | null | undefined, n: number): string {
  if (!text) return '';
  if (graphemeCount(text) <= n) return text;
  return `${takeGraphemes(text, Math.max(0, n - 1))}…`;
}

/**
 * The longest start of the text that holds at most `max` UTF-16 units and
 * ends between two graphemes: a length limit in units that never keeps half
 * an emoji or a letter without its accent.
 */
export function cutToUnits(text: string, max: number): string {
  const k = Math.max(0, Math.floor(max));
  if (text.length <= k) return text;
  const s = getSegmenter();
  let out = '';
  const parts: Iterable<{ segment: string }> = s
    ? s.segment(text.slice(0, k + 1))
    : Array.from(text.slice(0, k + 1), (segment) => ({ segment }));
  // The unit after the limit is segmented too, so that a grapheme that
  // crosses the limit is seen whole and left out.
  for (const { segment } of parts) {
    if (out.length + segment.length > k) break;
    out += segment;
  }
  return out;
}
