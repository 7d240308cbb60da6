// Values the native side keeps in step with the store, as pure functions.

import type { AppState, HoverItem } from '../../core';

/**
 * Dock tile titles for hover opening and the tile-frame lookup: every folder
 * in the Dock in library order, then the draft when it is in the Dock (it
 * replaces the entry of the same id in place).
 */
export function hoverItems(s: Pick<AppState, 'folders' | 'draftFolder'>): HoverItem[] {
  const byId = new Map<string, HoverItem>();
  const item = (f: { id: string; name: string }): HoverItem => ({ id: f.id, label: f.name ? f.name : 'Folder' });
  for (const f of s.folders) if (f.inDock) byId.set(f.id, item(f));
  const d = s.draftFolder;
  if (d && d.inDock) byId.set(d.id, item(d));
  return [...byId.values()];
}

/** The folder shortcut entries, library order then the draft. */
export function folderShortcutEntries(
  s: Pick<AppState, 'folders' | 'draftFolder'>,
): { id: string; shortcut: string }[] {
  const out = s.folders.map((f) => ({ id: f.id, shortcut: typeof f.shortcut === 'string' ? f.shortcut : '' }));
  const d = s.draftFolder;
  if (d) out.push({ id: d.id, shortcut: typeof d.shortcut === 'string' ? d.shortcut : '' });
  return out;
}

const CREATOR_WINDOW_WIDTH = 1080;

/**
 * The width to widen the builder to for Creator mode, in points: the target,
 * but never wider than the monitor (the window is centred afterwards, so it
 * stays on screen); null when the window is already wide enough.
 */
export function widenedWidth(current: number, monitorWidth: number | null, target = CREATOR_WINDOW_WIDTH): number | null {
  if (!(current > 0)) return null;
  const limit = monitorWidth && monitorWidth > 0 ? Math.floor(monitorWidth) : target;
  const width = Math.min(target, limit);
  return width > current ? width : null;
}
