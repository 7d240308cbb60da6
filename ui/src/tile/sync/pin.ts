// One folder into the Dock: bake its tile (or fall back to its picture, a
// 2-D reconstruction and last a letter) and hand it to the native pin.

import { applyAppRenames, DEMO_APP_LIST, previewBackgroundUrl, useAppStore, type AppItem, type FolderRecord } from '../../core';
import { bakeFolderIcon } from '../bake/bake';
import { coverImagePng } from '../bake/cover';
import { letterTileCanvas, tileLetter } from '../bake/letter';
import { renderTileCanvas } from '../bake/reconstruct';
import { pinTile, type PinAnswer } from './commands';
import type { PinOutcome } from './engine';
import { folderHex, previewFxTuple } from './signature';

export interface PinSteps {
  bake: typeof bakeFolderIcon;
  cover: typeof coverImagePng;
  reconstruct: typeof renderTileCanvas;
  letter: typeof letterTileCanvas;
  pin: typeof pinTile;
}

const defaultSteps: PinSteps = {
  bake: bakeFolderIcon,
  cover: coverImagePng,
  reconstruct: renderTileCanvas,
  letter: letterTileCanvas,
  pin: pinTile,
};

/** The folder's apps with their current labels and icons from the loaded list. */
export function currentApps(folder: FolderRecord, nativeApps: AppItem[] | null, renames: Record<string, string>): AppItem[] {
  const list = applyAppRenames(nativeApps && nativeApps.length > 0 ? nativeApps : [...DEMO_APP_LIST], renames);
  const byId = new Map(list.map((a) => [a.id, a]));
  return folder.apps.map((a) => byId.get(a.id) ?? a);
}

/**
 * Bakes and pins one folder. "pinned" once the native pin answered a bundle
 * path, "skipped" for a folder without apps, "failed" when no pin succeeded.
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
  const baked = await steps.bake(folder, apps, background, s.iconBakeFrame, previewFxTuple(s));
  if (baked && baked.length > 0) {
    const t1 = performance.now();
    const answer = await steps.pin(folder.id, name, baked, restart);
    console.debug(`[pin] ${folder.id}: bake ${Math.round(t1 - t0)} ms, pin ${Math.round(performance.now() - t1)} ms (${baked.length} bytes)`);
    return done(answer);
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
