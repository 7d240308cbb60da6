// A folder's tile drawn with 2-D canvas calls alone (no glass, no app
// icons): the fallback when the bake of the rendered tile gives nothing.

import { darkenHex, FOLDER_COLOR_BY_ID, hexToRgba, mixHex, ROUNDED_FONT_STACK, type FolderRecord, type TileDesign } from '../../core';
import { parseGradientStops, tileGlyphColor } from '../colorRules';
import { DEFAULT_TILE_DESIGN, fitTileText, tileShowsContent, tileTextLines } from '../design';
import { FOLDER_FRONT_RECT, FOLDER_SHAPE_PATH } from '../geometry';
import { GRADIENT_PRESET_BY_ID, presetGradientCss } from '../gradients';
import { EMOJI_FONT_FAMILY, FOLDER_OUTLINE_PATH, ICON_BY_ID } from '../packs';
import { canvasToPng, canvasExportPng } from './encode';
import {
  averageImageColor,
  loadImage,
  makeCanvas,
  paintCssGradient,
  roundedRectPath,
  svgDataUrl,
  TILE_RADIUS_FACTOR,
} from './canvas2d';

type Ctx = CanvasRenderingContext2D;

/** The folder's hex colour, or null without one. */
export function folderColour(folder: Pick<FolderRecord, 'bgColor' | 'bgColorHex'>): string | null {
  if (typeof folder.bgColorHex === 'string' && folder.bgColorHex.startsWith('#')) return folder.bgColorHex;
  return FOLDER_COLOR_BY_ID[folder.bgColor]?.value ?? null;
}

/** The preset css of the folder's tile gradient, or null. */
export function tileGradientCss(folder: Pick<FolderRecord, 'tileGradient'>): string | null {
  const p = folder.tileGradient ? GRADIENT_PRESET_BY_ID[folder.tileGradient] : undefined;
  return p ? presetGradientCss(p) : null;
}

function scaledPath(d: string, k: number): Path2D {
  const p = new Path2D();
  p.addPath(new Path2D(d), new DOMMatrix().scale(k, k));
  return p;
}

function glyphSvg(icon: (typeof ICON_BY_ID)[string], size: number, colour: string): string | null {
  const def = icon.glyph;
  if (!def) return null;
  const paths = def.paths
    .map((p) => `<path d="${p.d}"${p.secondary ? ' opacity="0.3"' : ''}/>`)
    .join('');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="${def.viewBox ?? '0 0 26 26'}" fill="${colour}">${paths}</svg>`;
}

function outlineSvg(size: number, colour: string): string {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 24 24" fill="none" stroke="${colour}" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="${FOLDER_OUTLINE_PATH}"/></svg>`;
}

async function drawSvg(ctx: Ctx, markup: string, x: number, y: number, size: number, rotationDeg = 0): Promise<void> {
  const img = await loadImage(svgDataUrl(markup), 4000, false);
  if (!img) throw new Error('svg did not load');
  ctx.save();
  ctx.translate(x, y);
  if (rotationDeg) ctx.rotate((rotationDeg * Math.PI) / 180);
  ctx.drawImage(img, -size / 2, -size / 2, size, size);
  ctx.restore();
}

/** Draws a tile design (text, emoji, picture or glyph) centred in the tile. */
export async function drawTileContent(
  ctx: Ctx,
  design: TileDesign | null | undefined,
  colour: string | null | undefined,
  colourId: string | null | undefined,
  side: number,
  macfolder: boolean,
  scale = 1,
): Promise<void> {
  const d = design ?? DEFAULT_TILE_DESIGN;
  const c = macfolder ? 0.46 : 0.58;
  const cx = side / 2;
  const cy = macfolder ? 586 * scale : side / 2;
  const base = colour || '#73D7FF';
  let glyph: string;
  if (d.glyphTint) glyph = d.glyphTint;
  else if ((!d.colorMode || d.colorMode === 'auto') && colourId === 'black') glyph = mixHex(base, '#ffffff', 0.8);
  else if ((!d.colorMode || d.colorMode === 'auto') && colourId === 'white') glyph = darkenHex(base, 0.4);
  else glyph = tileGlyphColor(d.colorMode ?? 'auto', d.contrast ?? 50, base, false);

  if (d.contentType === 'text') {
    const lines = tileTextLines(d.text).filter((l, i) => i === 0 || l.length > 0);
    if (!lines.join('').trim()) return;
    const size =
      fitTileText(lines.join('\n'), side * c * (macfolder ? 0.8 : 0.7), side * (macfolder ? 0.8 : 0.84)) * ((d.textSize ?? 100) / 100);
    ctx.save();
    ctx.fillStyle = glyph;
    ctx.font = `700 ${size}px ${ROUNDED_FONT_STACK}`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    const spacing = (ctx as Ctx & { letterSpacing?: string }).letterSpacing;
    (ctx as Ctx & { letterSpacing?: string }).letterSpacing = `${(-0.02 * size).toFixed(2)}px`;
    const lh = 1.2 * size;
    lines.forEach((line, i) => ctx.fillText(line, cx, cy + (i - (lines.length - 1) / 2) * lh));
    if (spacing !== undefined) (ctx as Ctx & { letterSpacing?: string }).letterSpacing = spacing;
    ctx.restore();
    return;
  }

  const icon = d.icon ? ICON_BY_ID[d.icon] : undefined;
  const f = side * c * ((d.iconSize ?? 100) / 100);
  const rotation = d.iconRotation ?? 0;
  if (icon?.emoji) {
    ctx.save();
    ctx.translate(cx, cy);
    if (rotation) ctx.rotate((rotation * Math.PI) / 180);
    ctx.font = `${f * 1.35}px ${EMOJI_FONT_FAMILY}`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(icon.emoji, 0, 0);
    ctx.restore();
    return;
  }
  if (icon?.imageUrl && d.icon && /^(obj|dsn)-/.test(d.icon)) {
    const box = f * 1.35;
    const img = await loadImage(icon.imageUrl);
    if (img && img.naturalWidth && img.naturalHeight) {
      const k = Math.min(box / img.naturalWidth, box / img.naturalHeight);
      const w = img.naturalWidth * k;
      const h = img.naturalHeight * k;
      try {
        ctx.drawImage(img, cx - w / 2, cy - h / 2, w, h);
      } catch {
        /* a picture that cannot be drawn is left out */
      }
    }
    return;
  }
  const svg = icon ? glyphSvg(icon, f, glyph) : null;
  if (svg) {
    try {
      await drawSvg(ctx, svg, cx, cy, f, rotation);
    } catch (e) {
      console.warn('[dock-bake] svg glyph reconstruct failed', e);
    }
    return;
  }
  try {
    await drawSvg(ctx, outlineSvg(f, glyph), cx, cy, f);
  } catch (e) {
    console.warn('[dock-bake] folder-glyph fallback failed', e);
  }
}

/** The folder's tile reconstructed on a side x side canvas; PNG bytes or null. */
export async function renderTileCanvas(folder: FolderRecord, side = 1024, backdropUrl?: string | null): Promise<Uint8Array | null> {
  const c = makeCanvas(side, side);
  if (!c) return null;
  const { ctx, canvas } = c;
  const h = side / 1024;
  const macfolder = folder.style === 'macfolder';
  const o = folderColour(folder);
  const s = Math.min(1, Math.max(0, typeof folder.bgOpacity === 'number' ? folder.bgOpacity : 1));
  const backdrop = !macfolder && o && s < 1 && backdropUrl ? await averageImageColor(backdropUrl) : null;
  const css = tileGradientCss(folder);
  const stops = parseGradientStops(css);
  const f = stops.length >= 2 ? stops[0].color : o;
  const r = TILE_RADIUS_FACTOR * side;

  if (macfolder) {
    const x = f || '#73D7FF';
    const dark = folder.tileDesign?.colorMode === 'auto-dark';
    roundedRectPath(ctx, 0, 0, side, side, r);
    ctx.fillStyle = dark ? mixHex(x, '#000000', 0.55) : mixHex(x, '#ffffff', 0.82);
    ctx.fill();
    const lw = Math.max(1, 0.008 * side);
    roundedRectPath(ctx, lw / 2, lw / 2, side - lw, side - lw, r - lw / 2);
    ctx.lineWidth = lw;
    ctx.strokeStyle = dark ? hexToRgba(x, 0.45) : hexToRgba(mixHex(x, '#000000', 0.35), 0.3);
    ctx.stroke();
  }

  ctx.save();
  if (macfolder) {
    ctx.translate(side / 2, side / 2);
    ctx.scale(0.85, 0.91);
    ctx.translate(-side / 2, -side / 2);
  }
  ctx.save();
  if (macfolder) ctx.clip(scaledPath(FOLDER_SHAPE_PATH, h));
  else {
    roundedRectPath(ctx, 0, 0, side, side, r);
    ctx.clip();
  }

  if (macfolder) {
    const back = ctx.createLinearGradient(0, 124 * h, 0, 962 * h);
    back.addColorStop(0, f ? mixHex(f, '#000000', 0.15) : '#57ADDB');
    back.addColorStop(0.23, f ? mixHex(f, '#000000', 0.34) : '#098DD6');
    ctx.fillStyle = back;
    ctx.fillRect(0, 0, side, side);
    const fr = FOLDER_FRONT_RECT;
    ctx.save();
    roundedRectPath(ctx, fr.x * h, fr.y * h, fr.width * h, fr.height * h, fr.rx * h);
    ctx.clip();
    if (!css || !paintCssGradient(ctx, fr.x * h, fr.y * h, fr.width * h, fr.height * h, css, true)) {
      const front = ctx.createLinearGradient(0, fr.y * h, 0, (fr.y + fr.height) * h);
      front.addColorStop(0, f || '#73D7FF');
      front.addColorStop(1, f ? mixHex(f, '#000000', 0.07) : '#6BCBF3');
      ctx.fillStyle = front;
      ctx.fillRect(fr.x * h, fr.y * h, fr.width * h, fr.height * h);
    }
    const gloss = ctx.createLinearGradient(0, fr.y * h, 0, 660 * h);
    gloss.addColorStop(0, 'rgba(255,255,255,0.30)');
    gloss.addColorStop(1, 'rgba(255,255,255,0.04)');
    ctx.fillStyle = gloss;
    ctx.fillRect(fr.x * h, fr.y * h, fr.width * h, fr.height * h);
    ctx.restore();
    ctx.fillStyle = 'rgba(255,255,255,0.10)';
    ctx.fillRect(42 * h, 816 * h, 940 * h, 18 * h);
    ctx.fillRect(42 * h, 853 * h, 940 * h, 18 * h);
  } else if (!css || !paintCssGradient(ctx, 0, 0, side, side, css)) {
    if (o) {
      if (backdrop) {
        ctx.fillStyle = backdrop;
        ctx.fillRect(0, 0, side, side);
        ctx.fillStyle = `rgba(255,255,255,${(0.22 * s).toFixed(3)})`;
        ctx.fillRect(0, 0, side, side);
        const g = ctx.createLinearGradient(0, 0, 0, side);
        g.addColorStop(0, hexToRgba(o, s));
        g.addColorStop(1, hexToRgba(mixHex(o, '#000000', 0.07), s));
        ctx.fillStyle = g;
      } else {
        ctx.fillStyle = o;
      }
      ctx.fillRect(0, 0, side, side);
    } else {
      const g = ctx.createLinearGradient(0, 0, 0, side);
      g.addColorStop(0, 'rgba(255,255,255,0.92)');
      g.addColorStop(1, 'rgba(228,233,240,0.86)');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, side, side);
    }
  }

  if (folder.style === 'stack' || folder.style === 'round' || folder.style === 'ios3') {
    const sheen = ctx.createLinearGradient(0, 0, 0, side);
    sheen.addColorStop(0, 'rgba(255,255,255,0.30)');
    sheen.addColorStop(0.5, 'rgba(255,255,255,0.05)');
    sheen.addColorStop(1, 'rgba(0,0,0,0.07)');
    ctx.fillStyle = sheen;
    ctx.fillRect(0, 0, side, side);
  }
  if (folder.glossyOn) {
    const g = ctx.createLinearGradient(0, 0, 0, side * 0.6);
    g.addColorStop(0, 'rgba(255,255,255,0.33)');
    g.addColorStop(1, 'rgba(255,255,255,0)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, side, side * 0.6);
  }
  ctx.restore();
  if (tileShowsContent(folder.style, folder.tileDesign, null)) {
    await drawTileContent(ctx, folder.tileDesign, f, folder.bgColor, side, macfolder, h);
  }
  ctx.restore();
  return (await canvasToPng(canvas)) ?? canvasExportPng(canvas);
}
