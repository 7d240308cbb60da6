// What became of each pin the synchronisation made: the builder says
// "Pinned!" only once the Dock really holds the tile, and a folder whose last
// pin failed never looks pinned.

import { create } from 'zustand';

export interface PinResult {
  id: string;
  ok: boolean;
  /** Why the pin failed, as the native side or the bake said it. */
  reason?: string;
}

interface PinFailures {
  /** Folder id to the reason of its last pin, for folders whose last pin failed. */
  failed: Readonly<Record<string, string>>;
}

/** Folders whose last pin failed; cleared by a good pin or when the folder leaves the Dock. */
const usePinFailures = create<PinFailures>(() => ({ failed: {} }));

const listeners = new Set<(r: PinResult) => void>();

/** Calls `fn` with every pin result; answers the unsubscribe. */
export function onPinResult(fn: (r: PinResult) => void): () => void {
  listeners.add(fn);
  return () => {
    listeners.delete(fn);
  };
}

export function emitPinResult(r: PinResult): void {
  const { failed } = usePinFailures.getState();
  if (!r.ok) {
    if (failed[r.id] !== (r.reason ?? '')) usePinFailures.setState({ failed: { ...failed, [r.id]: r.reason ?? '' } });
  } else forgetPinFailure(r.id);
  for (const fn of [...listeners]) {
    try {
      fn(r);
    } catch (e) {
      console.warn('[dock] pin result listener failed', e);
    }
  }
}

/** The folder no longer wants a tile: its failure is no longer news. */
export function forgetPinFailure(id: string): void {
  const { failed } = usePinFailures.getState();
  if (!(id in failed)) return;
  const next = { ...failed };
  delete next[id];
  usePinFailures.setState({ failed: next });
}

/** True while the folder's last pin failed (re-renders when that changes). */
export function usePinFailed(id: string | null | undefined): boolean {
  return usePinFailures((s) => !!id && id in s.failed);
}

export function _resetPinFailures(): void {
  usePinFailures.setState({ failed: {} });
}
