import { describe, expect, it } from 'vitest';
import { MAX_NOTES_CHARS, capNotes, formatBytes, parseReleaseNotes, progressWidth } from './notes';

describe('parseReleaseNotes', () => {
  it.each([
    ['no heading gives one untitled section', 'first\n- second', [{ title: null, items: [{ title: null, desc: 'first' }, { title: null, desc: 'second' }] }]],
    [
      'a bold title, a colon and more text',
      "## What's new\n- **Faster**: quicker",
      [{ title: "What's new", items: [{ title: 'Faster', desc: 'quicker' }] }],
    ],
    ['a bold title alone has an empty description', '- **Polish**', [{ title: null, items: [{ title: 'Polish', desc: '' }] }]],
    ['a bold title without a colon', '**Sync** works offline', [{ title: null, items: [{ title: 'Sync', desc: 'works offline' }] }]],
    [
      '"> " after an item is a sub-line of it',
      '- one\n> detail a\n> detail b',
      [{ title: null, items: [{ title: null, desc: 'one', subs: ['detail a', 'detail b'] }] }],
    ],
    ['"> " directly after a heading is an ordinary item', '## Fixes\n> quoted', [{ title: 'Fixes', items: [{ title: null, desc: '> quoted' }] }]],
    [
      'blank lines are skipped and lines trimmed; "##" alone is text',
      '  \n## A\n\n   - x  \n##\n## B',
      [
        { title: 'A', items: [{ title: null, desc: 'x' }, { title: null, desc: '##' }] },
        { title: 'B', items: [] },
      ],
    ],
    ['nothing gives no section', '', []],
  ])('%s', (_, text, want) => {
    expect(parseReleaseNotes(text)).toEqual(want);
  });

  it('keeps markup as literal text', () => {
    const [s] = parseReleaseNotes('- <img src=x onerror=alert(1)> and [a](javascript:alert(1))');
    expect(s.items[0]).toEqual({ title: null, desc: '<img src=x onerror=alert(1)> and [a](javascript:alert(1))' });
  });

  it('reads at most 64 KB of notes', () => {
    const long = `- ${'x'.repeat(MAX_NOTES_CHARS * 2)}`;
    const [s] = parseReleaseNotes(long);
    expect(s.items[0].desc.length).toBeLessThanOrEqual(MAX_NOTES_CHARS);
    expect(s.items[0].desc.endsWith('…')).toBe(true);
  });
});

describe('capNotes', () => {
  it('cuts with an ellipsis and never splits a surrogate pair', () => {
    expect(capNotes('abc', 3)).toBe('abc');
    expect(capNotes('abcd', 3)).toBe('abc…');
    expect(capNotes('ab😀cd', 3)).toBe('ab…');
  });
});

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '2 KB'],
    [1_572_864, '1.5 MB'],
    [105_172_173, '100.3 MB'],
  ])('%d bytes are %s', (n, want) => expect(formatBytes(n)).toBe(want));
});

describe('progressWidth', () => {
  it.each([
    [null, 0],
    [undefined, 0],
    [Number.NaN, 0],
    [-5, 0],
    [42, 42],
    [130, 100],
  ])('%s per cent fills %d', (pct, want) => expect(progressWidth(pct as number | null)).toBe(want));
});
