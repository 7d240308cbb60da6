// Launching an application from the card.

import type { AppItem } from '../../core/store/model';

export interface LaunchDeps {
  native: boolean;
  closeAfterLaunch: boolean;
  detached: boolean;
  hide(): Promise<unknown> | void;
  invoke(cmd: 'launch_app', args: { bundleId: string }): Promise<unknown>;
  warn(...args: unknown[]): void;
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
 * Hides the popup first when it should close after a launch (not a detached
 * one), then asks the native side to launch. A refused launch is only
 * logged: nothing is shown and the card stays as it is.
 */
export async function launchApp(app: AppItem, deps: LaunchDeps): Promise<boolean> {
  if (!deps.native) {
    deps.warn('[launch] not inside the native shell; nothing to launch', app?.id);
    return false;
  }
  const id = launchIdOf(app);
  if (id === null) {
    deps.warn('[launch] launch_app failed for', app?.id, 'no application id');
    return false;
  }
  if (deps.closeAfterLaunch && !deps.detached) {
    try {
      await deps.hide();
    } catch {
      /* the launch goes ahead */
    }
  }
  try {
    await deps.invoke('launch_app', { bundleId: id });
    return true;
  } catch (e) {
    deps.warn('[launch] launch_app failed for', id, e);
    return false;
  }
}
