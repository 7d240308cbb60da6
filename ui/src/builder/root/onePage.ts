// One builder page owns the library at a time. The simulated desktop can be
// opened twice; two builder pages would each save their own library over
// the other's, so the later one is refused and says why. Pages of one
// browser profile settle it among themselves by a lock; the native side lets
// one builder page of any browser hold its bridge and turns the next one
// away (its socket closes with the reason), which then says why as well.

import { isNativeShell, onBridgeRefused } from '../../core';

const LIBRARY_LOCK = 'vellumkite-library';
/** How long a new page waits for the lock (a reloading page releases it as it goes). */
export const CLAIM_WAIT_MS = 3000;

type LockManager = {
  request(name: string, options: { signal?: AbortSignal }, cb: () => Promise<void>): Promise<unknown>;
};

let state: 'pending' | 'owner' | 'refused' = 'pending';
const listeners = new Set<() => void>();

export function libraryClaim(): 'pending' | 'owner' | 'refused' {
  return state;
}

export function onLibraryClaim(cb: () => void): () => void {
  listeners.add(cb);
  return () => listeners.delete(cb);
}

function settle(next: 'owner' | 'refused') {
  state = next;
  for (const cb of listeners) cb();
}

/**
 * Claims the library for this page: true when no other builder page holds
 * it (the lock is then held until the page goes), false when another does.
 * Without the lock interface (tests, old engines) the page owns the library.
 */
export function claimLibrary(
  locks: LockManager | undefined = (globalThis.navigator as { locks?: LockManager } | undefined)?.locks,
): true | Promise<boolean> {
  if (isNativeShell()) {
    onBridgeRefused(() => {
      if (state !== 'refused') settle('refused');
    });
  }
  if (!locks) {
    settle('owner');
    return true;
  }
  return new Promise<boolean>((resolve) => {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), CLAIM_WAIT_MS);
    locks
      .request(LIBRARY_LOCK, { signal: abort.signal }, () => {
        clearTimeout(timer);
        if (state === 'refused') {
          // The native side turned the page away while it waited.
          resolve(false);
          return Promise.resolve();
        }
        settle('owner');
        resolve(true);
        // Held for the page's life.
        return new Promise<void>(() => undefined);
      })
      .catch(() => {
        clearTimeout(timer);
        if (state === 'owner') return;
        console.warn('[vk] another builder page holds the library; this one does not load or save it');
        settle('refused');
        resolve(false);
      });
  });
}

/** Test seam. */
export function _resetLibraryClaim(): void {
  state = 'pending';
  listeners.clear();
}
