import { describe, expect, it } from 'vitest';
import { pickGlyphIconId, randomGlyphIconId } from './glyphIds';
import { ICON_PACKS } from './packs';

describe('pickGlyphIconId', () => {
  it.each([
    ['the glyphs pack', [{ id: 'objects', icons: ['cup'] }, { id: 'glyphs', icons: ['star', 'moon'] }], 0.99, 'moon'],
    ['the first pack when glyphs is empty', [{ id: 'objects', icons: [{ id: 'cup' }] }, { id: 'glyphs', icons: [] }], 0.5, 'cup'],
    ['the first pack when glyphs is missing', [{ id: 'emoji', icons: ['😀', '🎉'] }], 0, '😀'],
    ['compass without packs', [], 0.3, 'compass'],
    ['compass when the first pack is empty', [{ id: 'x', icons: [] }], 0.3, 'compass'],
  ])('%s', (_n, packs, r, id) => {
    expect(pickGlyphIconId(packs, () => r)).toBe(id);
  });

  it('draws from the installed glyphs pack', () => {
    const glyphs = ICON_PACKS.find((p) => p.id === 'glyphs')!;
    expect(glyphs.icons.map((i) => i.id)).toContain(randomGlyphIconId());
  });

  it('never indexes past the end for a random value of 1', () => {
    expect(pickGlyphIconId([{ id: 'glyphs', icons: ['a', 'b'] }], () => 1)).toBe('b');
  });
});

