// Launching an application from the card.

import type { AppItem } from '../../core';

export interface LaunchDeps {
  native: boolean;
  closeAfterLaunch: boolean;
  detached: boolean;
  hide(): Promise<unknown> | void;
  invoke(cmd: 'launch_app', args: { bundleId: string }): Promise<unknown>;
  warn(...args: unknown[]): void;
  /** Tells the user that the application could not be opened. */
  notify?(label: string): void;
}

/**
 * The id `launch_app` is called with: the application's catalogue id as it
 * stands, never its label, and nothing that could read as an option.
 */
export function launchIdOf(app: Pick<AppItem, 'id'> | null | undefined): string | null {
  const id = app?.id;
  if (typeof id !== 'string') return null;
  if (id.trim() === '' || id.startsWith('-')) return null;
  return id;
}

/**
 * Asks the native side to launch, then hides the popup when it should close
 * after a launch (not a detached one). A refused launch keeps the popup on
 * screen with a short notice naming the application; the log keeps why.
 */
export async function launchApp(app: AppItem, deps: LaunchDeps): Promise<boolean> {
  if (!deps.native) {
    deps.warn('[launch] not inside the native shell; nothing to launch', app?.id);
    return false;
  }
  const label = typeof app?.label === 'string' && app.label ? app.label : String(app?.id ?? '');
  const id = launchIdOf(app);
  if (id === null) {
    deps.warn('[launch] launch_app failed for', app?.id, 'no application id');
    deps.notify?.(label);
    return false;
  }
  try {
    await deps.invoke('launch_app', { bundleId: id });
  } catch (e) {
    deps.warn('[launch] launch_app failed for', id, e);
    deps.notify?.(label);
    return false;
  }
  if (deps.closeAfterLaunch && !deps.detached) {
    try {
      await deps.hide();
    } catch {
      /* launched all the same */
    }
  }
  return true;
}
