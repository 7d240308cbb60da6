// A random glyph for a new tile design.

import { ICON_PACKS } from './packs';

interface IconPackLike {
  id: string;
  icons: readonly (string | { id: string })[];
}

const FALLBACK_GLYPH = 'compass';

/**
 * A random icon id of the "glyphs" pack, of the first pack when that one is
 * missing or empty, "compass" when there is none.
 */
export function pickGlyphIconId(packs: readonly IconPackLike[] | null | undefined, random: () => number = Math.random): string {
  const list = packs ?? [];
  const glyphs = list.find((p) => p.id === 'glyphs');
  const pack = glyphs && glyphs.icons.length > 0 ? glyphs : list[0];
  if (!pack || pack.icons.length === 0) return FALLBACK_GLYPH;
  const i = Math.min(pack.icons.length - 1, Math.floor(random() * pack.icons.length));
  const icon = pack.icons[i];
  return typeof icon === 'string' ? icon : icon.id;
}

export function randomGlyphIconId(): string {
  return pickGlyphIconId(ICON_PACKS);
}
