// The last fallback tile: the folder's first character on its colour.

import { graphemes } from '../../core';
import { canvasExportPng } from './encode';
import { makeCanvas, roundedRectPath, TILE_RADIUS_FACTOR, TILE_SIDE } from './canvas2d';

/** The first character (a whole grapheme, emoji sequences included) of the trimmed name, upper case; "?" when empty. */
export function tileLetter(name: string | null | undefined): string {
  const first = graphemes((name ?? '').trim())[0];
  return first ? first.toUpperCase() : '?';
}

export function letterTileCanvas(colour: string | null | undefined, letter: string): Uint8Array | null {
  const c = makeCanvas(TILE_SIDE, TILE_SIDE);
  if (!c) return null;
  const { ctx, canvas } = c;
  const inset = 0.08 * TILE_SIDE;
  roundedRectPath(ctx, inset, inset, TILE_SIDE - 2 * inset, TILE_SIDE - 2 * inset, TILE_RADIUS_FACTOR * TILE_SIDE);
  ctx.fillStyle = colour || '#d4d5d7';
  ctx.fill();
  ctx.fillStyle = 'rgba(255,255,255,0.92)';
  ctx.font = `600 ${Math.round(0.4 * TILE_SIDE)}px -apple-system, sans-serif`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(letter, TILE_SIDE / 2, TILE_SIDE / 2 + 0.02 * TILE_SIDE);
  return canvasExportPng(canvas);
}

