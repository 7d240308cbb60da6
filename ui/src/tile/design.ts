// The tile design of the "custom" and "macfolder" styles: defaults, text
// cutting and fitting, and when a tile shows its design at all.

import { type TileDesign, graphemes, takeGraphemes } from '../core';


export type { TileDesign };

export const TILE_TEXT_MAX_CHARS = 10;

/** Picture icons are drawn this much larger than glyphs where a design fills a tile. */
export const IMAGE_ICON_BOOST = 1.35;

export const DEFAULT_TILE_DESIGN: Readonly<TileDesign> = Object.freeze({
  contentType: 'icon',
  icon: 'emoji-heart',
  text: '',
  textSize: 100,
  iconSize: 100,
  colorMode: 'auto',
  contrast: 50,
});


/** The design text as drawn: at most two lines of `TILE_TEXT_MAX_CHARS` each. */
export function tileTextLines(text: string | null | undefined): string[] {
  return (text ?? '')
    .split('\n')
    .slice(0, 2)
    .map((line) => takeGraphemes(line, TILE_TEXT_MAX_CHARS));
}

const PICTOGRAPHIC = /\p{Extended_Pictographic}/u;

/** Font size that fits the text into the box: pictographs count one and a half. */
export function fitTileText(text: string, maxHeight: number, maxWidth: number): number {
  const lines = text.split('\n');
  let units = 1;
  for (const line of lines) {
    let u = 0;
    for (const g of graphemes(line)) u += PICTOGRAPHIC.test(g) ? 1.5 : 1;
    units = Math.max(units, u);
  }
  const heightLimit = lines.length > 1 ? maxHeight / (lines.length * 1.2) : maxHeight;
  return Math.min(heightLimit, maxWidth / (units * 0.66));
}

/** Whether a tile of this style shows its design (icon or text). */
export function tileShowsContent(
  style: string | null | undefined,
  design: Partial<TileDesign> | null | undefined,
  bgImage: string | null | undefined,
): boolean {
  if (style !== 'custom' && style !== 'macfolder') return false;
  const d = design ?? DEFAULT_TILE_DESIGN;
  // A folder with a background image shows the picture, never its design.
  if (style === 'macfolder' && bgImage) return false;
  if (d.contentType === 'text') return /\S/u.test(d.text ?? '');
  if (style === 'macfolder') return true;
  return !bgImage || !!d.iconOverImage;
}
