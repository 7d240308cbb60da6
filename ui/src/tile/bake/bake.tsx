// The bake: the folder's tile rendered off screen inside a copy of the
// editor preview's wallpaper band (so that its glass shows the same piece of
// wallpaper as the preview), then composed onto a 1024-pixel canvas clipped
// to the tile shape, and encoded as PNG.

import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import type { ComponentType } from 'react';
import type { AppIconProps, AppItem, BakeFrameIcon, FolderRecord } from '../../core';
import { tileShowsContent } from '../design';
import { FOLDER_SHAPE_PATH } from '../geometry';
import { FolderIcon } from '../FolderIcon';
import { blobUrlFor, imageBlobs, wallpaperBlobs } from './caches';
import {
  compositeLooksEmpty,
  EMPTINESS_GRID,
  loadImage,
  makeCanvas,
  paintTileGradient,
  roundedRectPath,
  svgDataUrl,
  TILE_RADIUS_FACTOR,
  TILE_SIDE,
} from './canvas2d';
import { iconEdgeColor } from './edge';
import { encodeCanvas } from './encode';
import { drawTileContent, folderColour, tileGradientCss } from './reconstruct';

export const BAKE_ICON_SIZE = 256;
// The glass lands in about a quarter of a second; on a busy machine the
// software renderer can take seconds, and a tile baked without its glass
// would look unlike the folder, so the wait is generous.
export const GLASS_WAIT_LIMIT = 5000;
const IMAGE_WAIT_MS = 400;

interface BakeLook {
  bgTint: number;
  bgOffsetX: number;
  bgBlur: number;
  lightDirX: number;
  lightDirY: number;
}

/** Where the icon sits in the builder's preview band; this when the store has none. */
function defaultBakeFrame(): BakeFrameIcon {
  return { bw: 1280, bh: 800, ix: 1280 * 0.3 - 32, iy: 800 * 0.52 - 32, iw: 64 };
}

/** The band and the tile's place in it, scaled so that the tile is 256 px. */
export function bakeBandGeometry(frame: BakeFrameIcon | null | undefined) {
  const f = frame && frame.iw > 0 ? frame : defaultBakeFrame();
  const s = BAKE_ICON_SIZE / f.iw;
  return {
    width: Math.round(f.bw * s),
    height: Math.round(f.bh * s),
    left: Math.round(f.ix * s),
    top: Math.round(f.iy * s),
  };
}

const wait = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

/** The glass has drawn: no canvas at all, or a sized first canvas whose centre pixel is not transparent. */
export function isGlassCanvasReady(el: Element): boolean {
  const canvas = el.querySelector('canvas');
  if (!canvas) return true;
  if (!canvas.width || !canvas.height) return false;
  try {
    const ctx = canvas.getContext('2d');
    if (!ctx) return false;
    const d = ctx.getImageData(Math.floor(canvas.width / 2), Math.floor(canvas.height / 2), 1, 1).data;
    return d[3] > 0;
  } catch {
    return false;
  }
}

function waitForImage(img: HTMLImageElement, ms: number): Promise<void> {
  if (img.complete && img.naturalWidth > 0) return Promise.resolve();
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      img.removeEventListener('load', done);
      img.removeEventListener('error', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    img.addEventListener('load', done);
    img.addEventListener('error', done);
  });
}

/** Every image of the tile from a blob URL, so that the canvas may read it. */
async function inlineImages(root: Element): Promise<void> {
  const imgs = [...root.querySelectorAll('img')];
  await Promise.all(
    imgs.map(async (img) => {
      const src = img.getAttribute('src') ?? '';
      if (!src || src.startsWith('blob:') || src.startsWith('data:')) return;
      try {
        const blob = await blobUrlFor(src, imageBlobs);
        if (blob !== src) {
          img.src = blob;
          await waitForImage(img, IMAGE_WAIT_MS);
        }
      } catch {
        /* the image is drawn from its own source, or not at all */
      }
    }),
  );
}

/** App icons go in wrapped, so that every drawn image is known by its app id. */
export function taggedApps(apps: readonly AppItem[]): AppItem[] {
  return apps.map((app) => {
    const Icon = app.icon;
    if (!Icon) return app;
    const Tagged: ComponentType<AppIconProps> = (props) => (
      <span data-bake-app={app.id} style={{ display: 'contents' }}>
        <Icon {...props} />
      </span>
    );
    return { ...app, icon: Tagged };
  });
}

/** An inline SVG as an image the canvas can draw. */
async function svgImage(svg: SVGSVGElement): Promise<HTMLImageElement | null> {
  try {
    const clone = svg.cloneNode(true) as SVGSVGElement;
    clone.setAttribute('xmlns', 'http://www.w3.org/2000/svg');
    const r = svg.getBoundingClientRect();
    if (!clone.getAttribute('width')) clone.setAttribute('width', String(r.width));
    if (!clone.getAttribute('height')) clone.setAttribute('height', String(r.height));
    const colour = getComputedStyle(svg).color || '#000';
    const markup = new XMLSerializer().serializeToString(clone).replace(/currentColor/g, colour);
    return await loadImage(svgDataUrl(markup), 1000, false);
  } catch {
    return null;
  }
}

interface CellDrawing {
  app: AppItem | undefined;
  image: CanvasImageSource & { naturalWidth?: number };
  imageEl: HTMLImageElement | null;
  rect: { x: number; y: number; w: number; h: number };
  cell: { x: number; y: number; w: number; h: number };
}

function relRect(el: Element, origin: DOMRect, k: number) {
  const r = el.getBoundingClientRect();
  return { x: (r.left - origin.left) * k, y: (r.top - origin.top) * k, w: r.width * k, h: r.height * k };
}

/** The app icons of the rendered tile, each with the app it belongs to, in drawing order. */
export async function collectCells(tile: Element, apps: readonly AppItem[], origin: DOMRect, k: number, roundCells: boolean, stack: boolean): Promise<CellDrawing[]> {
  const byId = new Map(apps.map((a) => [a.id, a]));
  let wrappers = [...tile.querySelectorAll<HTMLElement>('[data-bake-app]')];
  if (stack) wrappers = wrappers.reverse();
  const out: CellDrawing[] = [];
  for (const w of wrappers) {
    const app = byId.get(w.dataset.bakeApp ?? '');
    const imgEl = [...w.querySelectorAll('img')].find((i) => !i.hasAttribute('data-bg')) ?? null;
    const svgEl = imgEl ? null : w.querySelector('svg');
    const el: Element | null = imgEl ?? svgEl;
    if (!el) continue;
    const r = el.getBoundingClientRect();
    if (r.width < 2 || r.height < 2) continue;
    let image: CellDrawing['image'] | null = null;
    if (imgEl) {
      if (!imgEl.complete || imgEl.naturalWidth === 0) continue;
      image = imgEl;
    } else if (svgEl) {
      image = await svgImage(svgEl as SVGSVGElement);
    }
    if (!image) continue;
    let cellEl: Element = el;
    if (roundCells) {
      cellEl = el.parentElement ?? el;
      if (cellEl === w) cellEl = w.parentElement ?? el;
    }
    out.push({ app, image, imageEl: imgEl, rect: relRect(el, origin, k), cell: relRect(cellEl, origin, k) });
  }
  return out;
}

function hasPlate(app: AppItem | undefined): boolean {
  return !!app && !!app.bg && app.bg !== 'transparent' && !app.fullBleedIcon;
}

function drawCells(ctx: CanvasRenderingContext2D, cells: CellDrawing[], roundCells: boolean, depthLift: boolean): number {
  let drawn = 0;
  for (const c of cells) {
    const { rect, cell } = c;
    const plate = hasPlate(c.app);
    const corner = 0.22 * Math.min(cell.w, cell.h);
    const cx = cell.x + cell.w / 2;
    const cy = cell.y + cell.h / 2;
    const radius = Math.min(cell.w, cell.h) / 2;
    if (depthLift) {
      ctx.save();
      const h = cell.h;
      if (roundCells) {
        ctx.shadowColor = 'rgba(0,0,0,0.55)';
        ctx.shadowOffsetY = Math.max(1, 0.07 * h);
        ctx.shadowBlur = Math.max(1, 0.17 * h);
        ctx.fillStyle = '#000';
        ctx.beginPath();
        ctx.arc(cx, cy, radius, 0, Math.PI * 2);
        ctx.fill();
      } else {
        ctx.shadowColor = 'rgba(0,0,0,0.45)';
        ctx.shadowOffsetY = Math.max(1, 0.05 * h);
        ctx.shadowBlur = Math.max(1, 0.12 * h);
        if (plate) {
          ctx.fillStyle = '#000';
          roundedRectPath(ctx, cell.x, cell.y, cell.w, cell.h, corner);
          ctx.fill();
        } else {
          try {
            ctx.drawImage(c.image, rect.x, rect.y, rect.w, rect.h);
          } catch {
            /* no shadow for an image that cannot be drawn */
          }
        }
      }
      ctx.restore();
    }
    if (plate) {
      ctx.fillStyle = c.app!.bg;
      if (roundCells) {
        ctx.beginPath();
        ctx.arc(cx, cy, radius, 0, Math.PI * 2);
        ctx.fill();
      } else {
        roundedRectPath(ctx, cell.x, cell.y, cell.w, cell.h, corner);
        ctx.fill();
      }
    }
    try {
      if (roundCells) {
        ctx.save();
        ctx.beginPath();
        ctx.arc(cx, cy, radius, 0, Math.PI * 2);
        ctx.clip();
        const edge = c.imageEl ? iconEdgeColor(c.imageEl) : null;
        if (edge) {
          ctx.fillStyle = edge;
          ctx.fillRect(cx - radius, cy - radius, radius * 2, radius * 2);
        }
        const big = 2 * radius * 1.06;
        ctx.filter = `blur(${Math.max(2, Math.round(0.16 * radius))}px)`;
        ctx.drawImage(c.image, cx - big / 2, cy - big / 2, big, big);
        ctx.filter = 'none';
        const d = 2 * radius * 0.98;
        ctx.drawImage(c.image, cx - d / 2, cy - d / 2, d, d);
        ctx.restore();
      } else {
        ctx.drawImage(c.image, rect.x, rect.y, rect.w, rect.h);
      }
      drawn++;
    } catch {
      /* an image that cannot be drawn is left out */
    }
  }
  return drawn;
}

function clipShape(ctx: CanvasRenderingContext2D, macfolder: boolean): void {
  if (macfolder) {
    ctx.clip(new Path2D(FOLDER_SHAPE_PATH));
  } else {
    roundedRectPath(ctx, 0, 0, TILE_SIDE, TILE_SIDE, TILE_RADIUS_FACTOR * TILE_SIDE);
    ctx.clip();
  }
}

function strokeShape(ctx: CanvasRenderingContext2D, macfolder: boolean): void {
  ctx.save();
  ctx.strokeStyle = 'rgba(255,255,255,0.16)';
  ctx.lineWidth = Math.max(1.5, 0.003 * TILE_SIDE);
  if (macfolder) ctx.stroke(new Path2D(FOLDER_SHAPE_PATH));
  else {
    roundedRectPath(ctx, 0, 0, TILE_SIDE, TILE_SIDE, TILE_RADIUS_FACTOR * TILE_SIDE);
    ctx.stroke();
  }
  ctx.restore();
}

/** Composes the rendered tile onto a 1024 x 1024 canvas; the PNG, or null with a warning. */
/** The rows of the composite that the emptiness test samples, one under the other. */
function sampleRows(ctx: CanvasRenderingContext2D): Uint8ClampedArray {
  const out = new Uint8ClampedArray(TILE_SIDE * 4 * EMPTINESS_GRID);
  for (let g = 0; g < EMPTINESS_GRID; g++) {
    const y = Math.floor(((g + 0.5) * TILE_SIDE) / EMPTINESS_GRID);
    out.set(ctx.getImageData(0, y, TILE_SIDE, 1).data, g * TILE_SIDE * 4);
  }
  return out;
}

interface BakeTimes {
  /** When the bake was asked for (before the wallpaper, the render and the first wait). */
  called: number;
  /** The wallpaper's blob URL known. */
  wallpaper: number;
  /** The tile mounted in its band. */
  rendered: number;
  started: number;
  glass: number;
  images: number;
}

async function composeTile(tile: Element, folder: FolderRecord, apps: readonly AppItem[], times: BakeTimes): Promise<Uint8Array | null> {
  const started = times.started;
  const box = tile.getBoundingClientRect();
  const k = TILE_SIDE / Math.max(box.width, 1);
  const canvases = tile.querySelectorAll('canvas');
  const glass = canvases.length === 1 ? canvases[0] : null;
  const cover = [...tile.querySelectorAll<HTMLImageElement>('img[data-bg]')].find((i) => !i.closest('[data-bake-app]')) ?? null;

  if (glass && !isGlassCanvasReady(tile)) {
    console.warn('[dock-bake] glass canvas not ready — using 2D fallback');
    return null;
  }
  if (!glass && !cover) {
    console.warn(`[dock-bake] no glass canvas and no cover (n=${canvases.length}) — using 2D fallback`);
    return null;
  }
  const c = makeCanvas(TILE_SIDE, TILE_SIDE);
  if (!c) return null;
  const { ctx } = c;
  const macfolder = folder.style === 'macfolder';
  const gradientCss = tileGradientCss(folder);

  ctx.save();
  clipShape(ctx, macfolder);
  if (cover && cover.naturalWidth && cover.naturalHeight) {
    try {
      const scale = Math.max(TILE_SIDE / cover.naturalWidth, TILE_SIDE / cover.naturalHeight) * ((folder.bgImageScale ?? 100) / 100);
      const w = cover.naturalWidth * scale;
      const h = cover.naturalHeight * scale;
      const sat = folder.bgImageSaturation;
      if (typeof sat === 'number' && sat !== 100) ctx.filter = `saturate(${sat}%)`;
      ctx.drawImage(cover, (TILE_SIDE - w) / 2, (TILE_SIDE - h) / 2, w, h);
      ctx.filter = 'none';
    } catch (e) {
      ctx.filter = 'none';
      console.warn('[dock-bake] cover drawImage failed', e);
    }
  }
  if (glass) {
    try {
      ctx.drawImage(glass, 0, 0, TILE_SIDE, TILE_SIDE);
    } catch (e) {
      console.warn('[dock-bake] glass drawImage failed', e);
      ctx.restore();
      return null;
    }
  }
  paintTileGradient(ctx, folder, gradientCss);
  ctx.fillStyle = 'rgba(255,255,255,0.30)';
  ctx.fillRect(0, 0, TILE_SIDE, Math.max(2, 0.004 * TILE_SIDE));
  const shade = ctx.createLinearGradient(0, 0.86 * TILE_SIDE, 0, TILE_SIDE);
  shade.addColorStop(0, 'rgba(0,0,0,0)');
  shade.addColorStop(1, 'rgba(0,0,0,0.10)');
  ctx.fillStyle = shade;
  ctx.fillRect(0, 0.86 * TILE_SIDE, TILE_SIDE, 0.14 * TILE_SIDE);
  if (folder.glossyOn) {
    const g = ctx.createLinearGradient(0, 0, 0, 0.6 * TILE_SIDE);
    g.addColorStop(0, 'rgba(255,255,255,0.33)');
    g.addColorStop(1, 'rgba(255,255,255,0)');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, TILE_SIDE, 0.6 * TILE_SIDE);
  }
  ctx.restore();

  if (!(glass && !folder.bgImage && !gradientCss)) strokeShape(ctx, macfolder);

  const roundCells = (!!folder.roundIcons || folder.style === 'round') && folder.style !== 'stack';
  const cells = await collectCells(tile, apps, box, k, roundCells, folder.style === 'stack');
  const icons = drawCells(ctx, cells, roundCells, !!folder.depthLift);

  if (icons === 0 && tileShowsContent(folder.style, folder.tileDesign, folder.bgImage)) {
    await drawTileContent(ctx, folder.tileDesign, folderColour(folder) ?? '#d4d5d7', folder.bgColor, TILE_SIDE, macfolder, 1);
  }

  const composed = performance.now();
  if (compositeLooksEmpty(sampleRows(ctx), TILE_SIDE, EMPTINESS_GRID)) {
    console.warn('[dock-bake] composite came out empty');
    return null;
  }
  const { png, encoder, times: worker } = await encodeCanvas(c.canvas);
  if (!png || png.length === 0) {
    console.warn('[dock-bake] PNG encode failed');
    return null;
  }
  const end = performance.now();
  console.log(`[dock-bake] ok bytes=${png.length} glassLayer=true icons=${icons} waited=${Math.round(end - started)}ms encoder=${encoder}`);
  const ms = (a: number, b: number) => Math.round(b - a);
  const split = worker ? ` (bitmap ${Math.round(worker.bitmap)}, read ${Math.round(worker.read)}, deflate ${Math.round(worker.encode)})` : '';
  console.debug(
    `[dock-bake] timing at=${Math.round(performance.timeOrigin + times.called)} setup=${ms(times.called, started)}ms (wallpaper ${ms(times.called, times.wallpaper)}, render ${ms(times.wallpaper, times.rendered)}, first wait ${ms(times.rendered, started)}) glass=${ms(started, times.glass)}ms images=${ms(times.glass, times.images)}ms compose=${ms(times.images, composed)}ms encode=${ms(composed, end)}ms${split}`,
  );
  return png;
}

/**
 * The folder's 1024 x 1024 Dock tile as PNG bytes, rendered as the editor
 * preview shows it; null when the bake gives nothing (the caller falls back).
 */
export async function bakeFolderIcon(
  folder: FolderRecord,
  apps: readonly AppItem[],
  wallpaperUrl: string | null | undefined,
  frame: BakeFrameIcon | null | undefined,
  look: BakeLook,
): Promise<Uint8Array | null> {
  if (typeof document === 'undefined' || !document.body) return null;
  const called = performance.now();
  let band: HTMLElement | null = null;
  let root: Root | null = null;
  try {
    const wallpaper = wallpaperUrl ? await blobUrlFor(wallpaperUrl, wallpaperBlobs) : null;
    const wallpaperAt = performance.now();
    const g = bakeBandGeometry(frame);
    band = document.createElement('div');
    band.setAttribute('data-preview-band', '');
    band.setAttribute('aria-hidden', 'true');
    Object.assign(band.style, {
      position: 'fixed',
      left: '-12000px',
      top: '0px',
      width: `${g.width}px`,
      height: `${g.height}px`,
      pointerEvents: 'none',
      overflow: 'hidden',
    });
    const slot = document.createElement('div');
    Object.assign(slot.style, {
      position: 'absolute',
      left: `${g.left}px`,
      top: `${g.top}px`,
      width: `${BAKE_ICON_SIZE}px`,
      height: `${BAKE_ICON_SIZE}px`,
    });
    band.appendChild(slot);
    document.body.appendChild(band);
    const r = createRoot(slot);
    root = r;
    const tagged = taggedApps(apps);
    flushSync(() => {
      r.render(
        <FolderIcon
          size={BAKE_ICON_SIZE}
          forceTheme="light"
          apps={tagged}
          glassWallpaperUrl={wallpaper ?? undefined}
          glassFreeze
          glassPr={TILE_SIDE / BAKE_ICON_SIZE}
          shadowOpacity={0.22}
          bgTint={look.bgTint}
          bgOffsetX={look.bgOffsetX}
          bgBlur={look.bgBlur}
          lightDirX={look.lightDirX}
          lightDirY={look.lightDirY}
          style={folder.style}
          roundIcons={folder.roundIcons}
          glassFrost={folder.glassFrost}
          glassMatte={folder.glassMatte}
          gradientFlipped={folder.gradientFlipped}
          bgColor={folder.bgColor}
          bgColorHex={folder.bgColorHex}
          bgOpacity={folder.bgOpacity}
          tileDesign={folder.tileDesign}
          glossyOn={folder.glossyOn}
          depthLift={folder.depthLift}
          stackDepth={folder.stackDepth}
          stackDirection={folder.stackDirection}
          stackIconScale={folder.stackIconScale}
          stackSpacing={folder.stackSpacing}
          depthFade={folder.depthFade}
          depthScale={folder.depthScale}
          depthBlur={folder.depthBlur}
          bgImage={folder.bgImage}
          tileGradient={folder.tileGradient}
          bgImageScale={folder.bgImageScale}
          bgImageSaturation={folder.bgImageSaturation}
          bgImageDominantColor={folder.bgImageDominantColor}
          dropShadow={folder.dropShadow}
          glowOn={folder.glowOn}
        />,
      );
    });

    const rendered = performance.now();
    await wait(32);
    const started = performance.now();
    while (!isGlassCanvasReady(slot) && performance.now() - started < GLASS_WAIT_LIMIT) await wait(16);
    const glassAt = performance.now();

    const tile = slot.firstElementChild ?? slot;
    await inlineImages(tile);
    await wait(16);
    return await composeTile(tile, folder, tagged, { called, wallpaper: wallpaperAt, rendered, started, glass: glassAt, images: performance.now() });
  } catch (e) {
    console.warn('[dock-bake] DOM bake failed; falling back', e);
    return null;
  } finally {
    try {
      root?.unmount();
    } catch {
      /* already gone */
    }
    band?.remove();
  }
}
