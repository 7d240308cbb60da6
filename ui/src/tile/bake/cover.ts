// A tile made from the folder's background picture alone.

import { isNativeShell } from '../../core';
import { FOLDER_SHAPE_PATH } from '../geometry';
import { pinFolderToDock } from '../sync/commands';
import { canvasExportPng } from './encode';
import { loadImage, makeCanvas, roundedRectPath } from './canvas2d';

type CoverShape = 'folder' | 'roundrect';

/** The picture covering a side x side tile clipped to the shape; PNG bytes or null. */
export async function coverImagePng(imageUrl: string, shape: CoverShape = 'roundrect', side = 1024, radius = 0.235): Promise<Uint8Array | null> {
  const img = await loadImage(imageUrl);
  if (!img || !img.naturalWidth || !img.naturalHeight) return null;
  const c = makeCanvas(side, side);
  if (!c) return null;
  const { ctx, canvas } = c;
  const scale = Math.max(side / img.naturalWidth, side / img.naturalHeight);
  const w = img.naturalWidth * scale;
  const h = img.naturalHeight * scale;
  ctx.save();
  if (shape === 'folder') {
    // The outline is a little smaller than the square: shown 1.08 times larger.
    ctx.translate(side / 2, side / 2);
    ctx.scale(1.08, 1.08);
    ctx.translate(-side / 2, -side / 2);
    ctx.save();
    ctx.scale(side / 1024, side / 1024);
    const outline = new Path2D(FOLDER_SHAPE_PATH);
    ctx.restore();
    const m = new DOMMatrix().scale(side / 1024, side / 1024);
    const scaled = new Path2D();
    scaled.addPath(outline, m);
    ctx.clip(scaled);
  } else {
    roundedRectPath(ctx, 0, 0, side, side, side * radius);
    ctx.clip();
  }
  ctx.drawImage(img, (side - w) / 2, (side - h) / 2, w, h);
  ctx.restore();
  return canvasExportPng(canvas);
}

/** Pins a tile made from the picture; true when the pin answered. */
export async function pinFolderCoverImage(
  id: string,
  name: string,
  imageUrl: string,
  shape: CoverShape = 'roundrect',
  side = 1024,
  radius = 0.235,
  restart = true,
): Promise<boolean> {
  if (!isNativeShell()) return false;
  try {
    const png = await coverImagePng(imageUrl, shape, side, radius);
    if (!png) return false;
    return (await pinFolderToDock(id, name, png, restart)) !== null;
  } catch (e) {
    console.error('pinFolderCoverImage failed', e);
    return false;
  }
}
