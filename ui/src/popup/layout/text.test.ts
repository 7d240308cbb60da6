import { describe, expect, it } from 'vitest';
import { ellipsizeGraphemes, graphemeCount, takeGraphemes } from '../../core';

describe('text by grapheme', () => {
  it.each([
    ['Notes', 5],
    ['🇯🇵🇫🇷', 2],
    ['👩‍💻 Code', 6],
    ['e\u0301te\u0301', 3],
    ['', 0],
  ])('%j has %i characters', (text, n) => expect(graphemeCount(text)).toBe(n));

  it.each([
    ['🇯🇵🇫🇷🇩🇪', 2, '🇯🇵🇫🇷'],
    ['👨‍👩‍👧‍👦 Family', 1, '👨‍👩‍👧‍👦'],
    ['e\u0301cole', 1, 'e\u0301'],
    ['Short', 10, 'Short'],
    ['Any', 0, ''],
    ['Notes', 2.7, 'No'],
    ['e\u0301'.repeat(5), 2, 'e\u0301e\u0301'],
  ])('takes the first graphemes of %j', (text, n, want) => expect(takeGraphemes(text, n)).toBe(want));

  it('ends a cut text with an ellipsis, never splitting a character', () => {
    expect(ellipsizeGraphemes('🇯🇵🇫🇷🇩🇪🇮🇹', 3)).toBe('🇯🇵🇫🇷…');
    expect(ellipsizeGraphemes('Mail', 4)).toBe('Mail');
  });
});
