// One folder into the Dock: bake its tile (or fall back to its picture, a
// 2-D reconstruction and last a letter) and hand it to the native pin.

import { applyAppRenames, DEMO_APP_LIST, previewBackgroundUrl, useAppStore, waitForAppIcons, type AppItem, type FolderRecord } from '../../core';
import { bakeFolderIcon } from '../bake/bake';
import { coverImagePng } from '../bake/cover';
import { letterTileCanvas, tileLetter } from '../bake/letter';
import { renderTileCanvas } from '../bake/reconstruct';
import { pinTile, type PinAnswer } from './commands';
import type { PinOutcome } from './engine';
import { folderHex, previewFxTuple } from './signature';

/** The bake waits at most this long for the folder's app icons to arrive. */
const ICON_WAIT_MS = 3000;
/** A tile draws at most this many of its folder's apps. */
const BAKED_APPS = 9;

export interface PinSteps {
  icons: typeof waitForAppIcons;
  bake: typeof bakeFolderIcon;
  cover: typeof coverImagePng;
  reconstruct: typeof renderTileCanvas;
  letter: typeof letterTileCanvas;
  pin: typeof pinTile;
}

const defaultSteps: PinSteps = {
  icons: waitForAppIcons,
  bake: bakeFolderIcon,
  cover: coverImagePng,
  reconstruct: renderTileCanvas,
  letter: letterTileCanvas,
  pin: pinTile,
};

/** The folder's apps with their current labels and icons from the loaded list. */
function currentApps(folder: FolderRecord, nativeApps: AppItem[] | null, renames: Record<string, string>): AppItem[] {
  const list = applyAppRenames(nativeApps && nativeApps.length > 0 ? nativeApps : [...DEMO_APP_LIST], renames);
  const byId = new Map(list.map((a) => [a.id, a]));
  return folder.apps.map((a) => byId.get(a.id) ?? a);
}

/**
 * Bakes and pins one folder. "pinned" once the native pin answered a bundle
 * path (not `complete` when the tile was baked while some of the folder's app
 * icons had not arrived), "skipped" for a folder without apps, "failed" when
 * no pin succeeded.
 */
export async function bakeAndPinFolder(folder: FolderRecord, restart: boolean, steps: PinSteps = defaultSteps): Promise<PinOutcome> {
  const name = folder.name || 'Folder';
  if (!Array.isArray(folder.apps) || folder.apps.length === 0) {
    console.warn('[pin] refusing to pin empty folder', folder.id);
    return { kind: 'skipped' };
  }
  const s = useAppStore.getState();
  const apps = currentApps(folder, s.nativeApps, s.appRenames);
  const background = previewBackgroundUrl(s);
  const done = (answer: PinAnswer | null): PinOutcome =>
    answer === null ? { kind: 'failed', reason: 'no tile image could be made' } : 'path' in answer ? { kind: 'pinned', path: answer.path } : { kind: 'failed', reason: answer.error };

  const t0 = performance.now();
  const missing = await steps.icons(apps.slice(0, BAKED_APPS), ICON_WAIT_MS);
  if (missing > 0) console.warn(`[pin] ${folder.id}: ${missing} app icon(s) still loading after ${ICON_WAIT_MS} ms`);
  const tIcons = performance.now();
  const baked = await steps.bake(folder, apps, background, s.iconBakeFrame, previewFxTuple(s));
  if (baked && baked.length > 0) {
    const t1 = performance.now();
    const answer = await steps.pin(folder.id, name, baked, restart);
    console.debug(
      `[pin] ${folder.id}: icons ${Math.round(tIcons - t0)} ms, bake ${Math.round(t1 - tIcons)} ms, pin ${Math.round(performance.now() - t1)} ms (${baked.length} bytes) at=${Math.round(performance.timeOrigin + t0)}`,
    );
    const out = done(answer);
    return out.kind === 'pinned' && missing > 0 ? { ...out, complete: false } : out;
  }

  if (folder.bgImage) {
    let cover: Uint8Array | null = null;
    try {
      cover = await steps.cover(folder.bgImage, folder.style === 'macfolder' ? 'folder' : 'roundrect', 1024, 0.235);
    } catch (e) {
      console.error('pinFolderCoverImage failed', e);
    }
    if (cover && cover.length > 0) return done(await steps.pin(folder.id, name, cover, restart));
  }

  console.warn('[dock-bake] falling back to 2D reconstruction for', folder.id);
  let image: Uint8Array | null = null;
  try {
    image = await steps.reconstruct(folder, 1024, background);
  } catch (e) {
    console.warn('[dock-bake] 2D reconstruction failed', e);
  }
  if (image && image.length > 0) return done(await steps.pin(folder.id, name, image, restart));

  const letter = steps.letter(folderHex(folder), tileLetter(name));
  return done(letter ? await steps.pin(folder.id, name, letter, restart) : null);
}
