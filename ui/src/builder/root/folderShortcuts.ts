// Global shortcuts that open a folder's popup. At most one sync runs; a
// newer list waits (replacing an older waiting one). The first folder in
// library order wins an accelerator that several folders use; an
// accelerator that is also an application shortcut stays the application's,
// and the clash is logged rather than one of them silently disappearing.

import { canonicalAccelerator } from '../../core';

interface FolderShortcutEntry {
  id: string;
  shortcut: string;
}

interface FolderShortcutDeps {
  register(accel: string, onPressed: () => void): Promise<void>;
  unregister(accel: string): Promise<void>;
  isAppShortcut(accel: string): boolean;
  openFolder(id: string): void;
  log(level: 'warn' | 'error', text: string, detail?: unknown): void;
}

export interface FolderShortcutSync {
  sync(list: FolderShortcutEntry[]): Promise<void>;
  /** Runs the last list again (after the application shortcuts changed). */
  resync(): Promise<void>;
  /** Accelerators held now, in the stored form, with their folder. */
  registered(): ReadonlyMap<string, string>;
  /** Unregisters everything this sync registered. */
  clear(): Promise<void>;
}

export function createFolderShortcutSync(deps: FolderShortcutDeps): FolderShortcutSync {
  const held = new Map<string, string>();
  let running = false;
  let pending: FolderShortcutEntry[] | null = null;
  let last: FolderShortcutEntry[] = [];
  let idle: Promise<void> = Promise.resolve();

  async function pass(list: FolderShortcutEntry[]): Promise<void> {
    for (const accel of [...held.keys()]) {
      held.delete(accel);
      // An accelerator the application took over meanwhile is not ours to drop.
      if (deps.isAppShortcut(accel)) continue;
      await deps.unregister(accel).catch(() => undefined);
    }
    const used = new Map<string, string>();
    for (const { id, shortcut } of list) {
      const accel = canonicalAccelerator(shortcut);
      if (!accel) continue;
      const owner = used.get(accel);
      if (owner !== undefined) {
        if (owner !== id) deps.log('warn', `[folder-shortcut] ${accel} already opens folder ${owner}; not for ${id}`);
        continue;
      }
      used.set(accel, id);
      if (deps.isAppShortcut(accel)) {
        deps.log('warn', `[folder-shortcut] ${accel} of folder ${id} clashes with an application shortcut; the application shortcut keeps it`);
        continue;
      }
      await deps.unregister(accel).catch(() => undefined);
      try {
        await deps.register(accel, () => deps.openFolder(id));
        held.set(accel, id);
      } catch (e) {
        deps.log('warn', `[folder-shortcut] register failed ${accel}`, e);
      }
    }
  }

  async function sync(list: FolderShortcutEntry[]): Promise<void> {
    last = list;
    if (running) {
      pending = list;
      return idle;
    }
    running = true;
    let done!: () => void;
    idle = new Promise<void>((r) => (done = r));
    try {
      let next: FolderShortcutEntry[] | null = list;
      while (next) {
        pending = null;
        try {
          await pass(next);
        } catch (e) {
          deps.log('error', '[folder-shortcut] sync failed', e);
        }
        next = pending;
      }
    } finally {
      running = false;
      done();
    }
  }

  return {
    sync,
    resync: () => sync(last),
    registered: () => held,
    async clear() {
      pending = null;
      last = [];
      await idle;
      for (const accel of [...held.keys()]) {
        held.delete(accel);
        if (!deps.isAppShortcut(accel)) await deps.unregister(accel).catch(() => undefined);
      }
    },
  };
}
