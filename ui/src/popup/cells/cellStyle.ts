// Sizes and colours of one application cell, apart from the component.

import { hexChannels, hexToRgba, mixHex, type AppItem, graphemeCount } from '../../core';
import { longLabelLimit, shortLabelLimit } from '../layout/metrics';


/** The tint behind a pressed cell. */
export function pressTint(scrimTint: string | null | undefined, lightText: boolean): string {
  if (hexChannels(scrimTint, { short: false })) {
    return hexToRgba(mixHex(lightText ? '#ffffff' : '#000000', scrimTint!, 0.3), lightText ? 0.2 : 0.12);
  }
  return lightText ? 'rgba(255,255,255,0.20)' : 'rgba(0,0,0,0.12)';
}

export const BLEED_ICON_BOOST = 1.22;

/** Label size and lines of an icon cell. */
export function iconLabel(opts: {
  label: string;
  sizeKey: string;
  density: string;
  labelShrinkMax: number;
  labelScale: number;
  labelLines: number;
}): { base: number; fontPx: number; lines: number; boxH: number } {
  const base = opts.sizeKey === 'small' ? 10 : opts.sizeKey === 'large' ? 13 : 11;
  const len = graphemeCount(opts.label);
  const long = len > longLabelLimit(opts.density);
  const shrink = len <= shortLabelLimit(opts.density) ? 0 : long ? opts.labelShrinkMax : Math.min(1, opts.labelShrinkMax);
  const fontPx = Math.max(8, Math.round((base - shrink) * opts.labelScale));
  const lines = opts.labelLines > 1 && long ? opts.labelLines : 1;
  return { base, fontPx, lines, boxH: Math.round(base * 1.2) * lines };
}

/** The glyph size inside an icon tile. */
export function iconGlyphPx(fullBleed: boolean, round: boolean, tileSize: number, iconSize: number): number {
  if (!fullBleed) return iconSize;
  return Math.round(tileSize * (round ? 1 : BLEED_ICON_BOOST));
}

export function iconTileBackground(app: Pick<AppItem, 'bg'>, fullBleed: boolean, glassOn: boolean): string {
  if (fullBleed) return 'transparent';
  return glassOn ? `color-mix(in srgb, ${app.bg} 58%, transparent)` : app.bg;
}

export function iconTileShadow(fullBleed: boolean, glassOn: boolean): string {
  if (fullBleed) return 'none';
  return glassOn ? '0 1px 4px rgba(0,0,0,0.12)' : '0 2px 6px rgba(0,0,0,0.18)';
}

export function iconTileScale(pressed: boolean, hovered: boolean, hoverZoom: boolean): number {
  if (pressed) return 0.95;
  if (hovered && hoverZoom) return 1.035;
  return 1;
}

/** How far a list row's highlight reaches past the row into the gaps. */
export function listBleed(cols: number, outer: number, inner: number): number {
  if (cols > 1) return Math.max(2, Math.min(Math.round(outer / 2), Math.round(inner / 2) - 3));
  return Math.round(outer / 2);
}

/** The icon box of a list row and the glyph inside it. */
export function listIcon(iconPx: number, fullBleed: boolean, round: boolean): { box: number; glyph: number } {
  const box = iconPx + 4;
  return { box, glyph: fullBleed ? Math.round(box * (round ? 1 : BLEED_ICON_BOOST)) : iconPx - 6 };
}

/** The glyph of a big tile. */
export function bigTileGlyphPx(iconPx: number, fullBleed: boolean, round: boolean): number {
  return fullBleed ? Math.round((iconPx + 4) * (round ? 1 : BLEED_ICON_BOOST)) : iconPx;
}
