// The status-bar item: what its click opens and its menu actions, with the
// guard against the same action arriving twice in quick succession.

import type { AppState, FolderRecord, TrayAction } from '../../core';

const TRAY_ACTION_GUARD_MS = 700;

/** True when an action should run: not the same one within 700 ms of the last handled. */
export function createTrayActionGuard(now: () => number = Date.now): (action: string) => boolean {
  let last: { id: string; at: number } | null = null;
  return (action) => {
    const t = now();
    if (last && last.id === action && t - last.at < TRAY_ACTION_GUARD_MS) return false;
    last = { id: action, at: t };
    return true;
  };
}

/** The folder a status-bar click opens in tray placement: the last pinned one, else the first in the Dock. */
function trayClickFolder(s: Pick<AppState, 'folders' | 'lastPinnedFolderId'>): FolderRecord | null {
  if (s.lastPinnedFolderId) {
    const f = s.folders.find((x) => x.id === s.lastPinnedFolderId);
    if (f) return f;
  }
  return s.folders.find((f) => f.inDock) ?? null;
}

export interface TrayDeps {
  getState(): Pick<
    AppState,
    'folders' | 'lastPinnedFolderId' | 'folderPlacement' | 'startBlank' | 'setPendingNameEdit' | 'requestNav'
  >;
  openFolderPopup(id: string): void;
  showWindow(): void;
  /** Brings the builder forward, with the application's Dock icon. */
  revealBuilder(): void;
  shareSheet(): void;
}

export function handleTrayClick(deps: TrayDeps): void {
  const s = deps.getState();
  if (s.folderPlacement === 'tray') {
    const f = trayClickFolder(s);
    if (f) {
      deps.openFolderPopup(f.id);
      return;
    }
    s.requestNav('folders');
  }
  deps.showWindow();
}

/**
 * Starts a new folder with its name being edited (status-bar "new" and the
 * shortcut), in the editor: the settings, when they are shown, give way to it
 * (the new folder and its name field would wait unseen behind them).
 */
export function startNewFolder(s: Pick<AppState, 'startBlank' | 'setPendingNameEdit' | 'requestNav'>): void {
  s.startBlank();
  s.setPendingNameEdit(true);
  s.requestNav('folders');
}

/** What the show-or-hide shortcut needs of the builder window. */
export interface BuilderToggleDeps {
  isVisible(): Promise<boolean>;
  isFocused(): Promise<boolean>;
  hide(): Promise<void> | void;
  /** Shows the builder and makes it the key window, with the application's Dock icon. */
  revealBuilder(): void;
}

/** The show-or-hide shortcut: the key builder window goes away, otherwise the builder comes forward. */
export async function toggleBuilder(deps: BuilderToggleDeps): Promise<void> {
  const key = (await deps.isVisible()) && (await deps.isFocused());
  if (key) await deps.hide();
  else deps.revealBuilder();
}

export function runTrayAction(action: TrayAction, deps: TrayDeps): void {
  const s = deps.getState();
  switch (action) {
    case 'new':
      startNewFolder(s);
      // The new folder is made in the builder: a closed builder comes back to show it.
      deps.revealBuilder();
      break;
    case 'settings':
      s.requestNav('settings');
      break;
    case 'open':
      s.requestNav('folders');
      break;
    case 'share':
      deps.shareSheet();
      break;
  }
}
