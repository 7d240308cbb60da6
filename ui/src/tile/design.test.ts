import { describe, expect, it } from 'vitest';
import { takeGraphemes } from '../core';
import { DEFAULT_TILE_DESIGN, fitTileText, TILE_TEXT_MAX_CHARS, tileShowsContent, tileTextLines } from './design';

describe('takeGraphemes', () => {
  it.each([
    ['Photography', 5, 'Photo'],
    ['', 3, ''],
    ['abc', 0, ''],
    // emoji sequences, flags and combining marks stay whole
    ['👨‍👩‍👧‍👦👍🏽ab', 2, '👨‍👩‍👧‍👦👍🏽'],
    ['🇫🇷🇯🇵🇧🇷', 2, '🇫🇷🇯🇵'],
    ['e\u0301te\u0301', 2, 'e\u0301t'],
    ['❤️x', 1, '❤️'],
  ])('takeGraphemes(%j, %i) = %j', (text, n, want) => {
    expect(takeGraphemes(text, n)).toBe(want);
  });

  it('cuts a design text to two lines of ten characters', () => {
    expect(TILE_TEXT_MAX_CHARS).toBe(10);
    expect(tileTextLines('Development tools\nAnd more\nthird')).toEqual(['Developmen', 'And more']);
    expect(tileTextLines('🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷')).toEqual(['🇫🇷'.repeat(10)]);
  });
});

describe('fitTileText', () => {
  it('counts a pictograph as one and a half characters', () => {
    // two emoji count three: the width limit decides
    expect(fitTileText('🔥🚀', 1000, 99)).toBeCloseTo(99 / (3 * 0.66), 10);
    expect(fitTileText('ab', 1000, 99)).toBeCloseTo(99 / (2 * 0.66), 10);
  });

  it('divides the height between lines and takes the smaller limit', () => {
    expect(fitTileText('a', 20, 1000)).toBe(20);
    expect(fitTileText('a\nb', 24, 1000)).toBeCloseTo(10, 10);
    expect(fitTileText('', 20, 1000)).toBe(20); // at least one unit
    expect(fitTileText('abcdefghij', 100, 66)).toBeCloseTo(10, 10);
  });
});

describe('tileShowsContent', () => {
  const icon = { ...DEFAULT_TILE_DESIGN };
  const text = { ...DEFAULT_TILE_DESIGN, contentType: 'text' as const, text: 'Hi' };
  const blank = { ...text, text: '  \n ' };
  it.each([
    ['ios', icon, null, false],
    ['stack', text, null, false],
    ['custom', icon, null, true],
    ['custom', icon, 'bg.png', false],
    ['custom', { ...icon, iconOverImage: true }, 'bg.png', true],
    ['custom', text, 'bg.png', true],
    ['custom', blank, null, false],
    ['macfolder', icon, null, true],
    ['macfolder', { ...icon, iconOverImage: true }, 'bg.png', false],
    ['macfolder', text, 'bg.png', false],
    ['macfolder', null, null, true],
  ])('%s with %j over %s: %s', (style, design, bg, want) => {
    expect(tileShowsContent(style, design, bg)).toBe(want);
  });

  it('defaults to the heart emoji', () => {
    expect(DEFAULT_TILE_DESIGN).toMatchObject({ contentType: 'icon', icon: 'emoji-heart', text: '', textSize: 100, iconSize: 100, colorMode: 'auto', contrast: 50 });
  });
});
