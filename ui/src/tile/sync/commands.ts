// The Dock commands as the synchronisation uses them. Outside the shell they
// answer a neutral value at once; native errors are logged and answered as
// that neutral value, never thrown.

import { invoke, isNativeShell } from '../../core';

/**
 * No Dock command waits longer than this: a call that never answers fails,
 * and the synchronisation and the watchdog go on.
 */
const DOCK_CALL_TIMEOUT_MS = 15_000;

export type PinAnswer = { path: string } | { error: string };

function errorText(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (typeof e === 'string') return e;
  try {
    return JSON.stringify(e);
  } catch {
    return String(e);
  }
}

/** Pins (or refreshes) a folder's tile: the bundle path, or why it failed. */
export async function pinTile(id: string, name: string, png: Uint8Array, restart = true): Promise<PinAnswer> {
  if (!isNativeShell()) return { error: 'not running in the app' };
  try {
    // A Uint8Array travels as one binary frame ahead of the request.
    const path = await invoke<string>('pin_folder_to_dock', { id, name, png, restart }, DOCK_CALL_TIMEOUT_MS);
    return typeof path === 'string' && path ? { path } : { error: 'no tile was made' };
  } catch (e) {
    console.error('pin_folder_to_dock failed', e);
    return { error: errorText(e) };
  }
}

/** Pins (or refreshes) a folder's tile; the bundle path, or null when it failed. */
export async function pinFolderToDock(id: string, name: string, png: Uint8Array, restart = true): Promise<string | null> {
  const answer = await pinTile(id, name, png, restart);
  return 'path' in answer ? answer.path : null;
}

export async function restartDock(): Promise<void> {
  if (!isNativeShell()) return;
  try {
    await invoke('restart_dock', {}, DOCK_CALL_TIMEOUT_MS);
  } catch (e) {
    console.error('restart_dock failed', e);
  }
}

/** Takes a folder's tile out of the Dock and removes its bundle; false when that failed. */
export async function unpinFolderFromDock(id: string, restart = true): Promise<boolean> {
  if (!isNativeShell()) return false;
  try {
    await invoke('unpin_folder_from_dock', { id, restart }, DOCK_CALL_TIMEOUT_MS);
    return true;
  } catch (e) {
    console.error('unpin_folder_from_dock failed', e);
    return false;
  }
}

/** The tile stems in the Dock; null when the Dock list could not be read. */
export async function dockPinnedStems(): Promise<string[] | null> {
  if (!isNativeShell()) return null;
  try {
    const stems = await invoke<unknown>('dock_pinned_stems', {}, DOCK_CALL_TIMEOUT_MS);
    return Array.isArray(stems) ? stems.filter((s): s is string => typeof s === 'string') : null;
  } catch {
    return null;
  }
}

export async function renameDockTile(id: string, name: string): Promise<void> {
  if (!isNativeShell()) return;
  try {
    await invoke('rename_dock_tile', { id, name }, DOCK_CALL_TIMEOUT_MS);
  } catch {
    /* the next pin writes the name anyway */
  }
}
