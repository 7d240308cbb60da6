import { describe, expect, it } from 'vitest';
import {
  bigTileGlyphPx,
  iconGlyphPx,
  iconLabel,
  iconTileBackground,
  iconTileScale,
  iconTileShadow,
  listBleed,
  listIcon,
  pressTint,
} from './cellStyle';
import { isFullBleed } from '../../tile';

const label = (text: string, over: Partial<Parameters<typeof iconLabel>[0]> = {}) =>
  iconLabel({ label: text, sizeKey: 'medium', density: 'normal', labelShrinkMax: 1, labelScale: 1, labelLines: 1, ...over });

describe('icon labels', () => {
  it.each([
    ['8 characters keep the base', 'Calendar', {}, { base: 11, fontPx: 11, lines: 1, boxH: 13 }],
    ['11 characters shrink by 1', 'Preferences', {}, { fontPx: 10, lines: 1 }],
    ['13 characters shrink by the maximum', 'System Events', { labelShrinkMax: 0 }, { fontPx: 11 }],
    ['airy keeps 10 characters', 'Calculator', { density: 'airy' }, { fontPx: 11 }],
    ['small title scales and stays at least 8', 'Notes', { sizeKey: 'small', labelScale: 0.85 }, { base: 10, fontPx: 9 }],
    ['large cells', 'Notes', { sizeKey: 'large' }, { base: 13, fontPx: 13, boxH: 16 }],
    ['two lines for a long label', 'Activity Monitor', { labelLines: 2, labelShrinkMax: 0 }, { lines: 2, boxH: 26 }],
    ['airy allows 14 before two lines', 'Activity Monit', { labelLines: 2, density: 'airy' }, { lines: 1 }],
  ])('%s', (_n, text, over, expected) => expect(label(text, over)).toMatchObject(expected));

  it('counts characters as the reader sees them', () => {
    // five flags and a family: 6 graphemes, many more code points
    expect(label('🇫🇷🇩🇪🇮🇹🇪🇸🇯🇵👨‍👩‍👧', { labelLines: 2 })).toMatchObject({ fontPx: 11, lines: 1 });
  });
});

describe('tiles and rows', () => {
  it('tells full-bleed icons', () => {
    expect(isFullBleed({ bg: 'transparent' })).toBe(true);
    expect(isFullBleed({ bg: '#fff', fullBleedIcon: true })).toBe(true);
    expect(isFullBleed({ bg: '#fff' })).toBe(false);
  });

  it('sizes glyphs', () => {
    expect([iconGlyphPx(false, false, 52, 26), iconGlyphPx(true, false, 52, 26), iconGlyphPx(true, true, 52, 26)]).toEqual([26, 63, 52]);
    expect(listIcon(24, false, false)).toEqual({ box: 28, glyph: 18 });
    expect(listIcon(24, true, false)).toEqual({ box: 28, glyph: 34 });
    expect([bigTileGlyphPx(28, false, false), bigTileGlyphPx(28, true, false), bigTileGlyphPx(28, true, true)]).toEqual([28, 39, 32]);
  });

  it('paints tiles by glass and bleed', () => {
    expect(iconTileBackground({ bg: '#ff0000' }, false, true)).toBe('color-mix(in srgb, #ff0000 58%, transparent)');
    expect(iconTileBackground({ bg: '#ff0000' }, false, false)).toBe('#ff0000');
    expect(iconTileBackground({ bg: '#ff0000' }, true, false)).toBe('transparent');
    expect([iconTileShadow(true, true), iconTileShadow(false, true), iconTileShadow(false, false)]).toEqual([
      'none', '0 1px 4px rgba(0,0,0,0.12)', '0 2px 6px rgba(0,0,0,0.18)',
    ]);
    expect([iconTileScale(true, true, true), iconTileScale(false, true, true), iconTileScale(false, true, false)]).toEqual([0.95, 1.035, 1]);
  });

  it('tints a press by the scrim colour', () => {
    expect(pressTint(null, true)).toBe('rgba(255,255,255,0.20)');
    expect(pressTint(undefined, false)).toBe('rgba(0,0,0,0.12)');
    expect(pressTint('#000000', true)).toBe('rgba(179, 179, 179, 0.2)');
    expect(pressTint('#ffffff', false)).toBe('rgba(77, 77, 77, 0.12)');
  });

  it('bleeds list highlights into the gaps', () => {
    expect(listBleed(1, 20, 6)).toBe(10);
    expect(listBleed(2, 20, 6)).toBe(2);
    expect(listBleed(2, 20, 26)).toBe(10);
    expect(listBleed(3, 14, 4)).toBe(2);
  });
});
