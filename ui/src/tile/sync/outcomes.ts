// What became of each pin the synchronisation made: the builder says
// "Pinned!" only once the Dock really holds the tile, and a folder whose last
// pin failed never looks pinned. The failures are the store's (its pin
// outcomes slice); the results themselves are events, told to listeners.

import { useAppStore } from '../../core';

export interface PinResult {
  id: string;
  ok: boolean;
  /** Why the pin failed, as the native side or the bake said it. */
  reason?: string;
}

const listeners = new Set<(r: PinResult) => void>();

/** Calls `fn` with every pin result; answers the unsubscribe. */
export function onPinResult(fn: (r: PinResult) => void): () => void {
  listeners.add(fn);
  return () => {
    listeners.delete(fn);
  };
}

export function emitPinResult(r: PinResult): void {
  useAppStore.getState().recordPinResult(r.id, r.ok, r.reason);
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
  useAppStore.getState().forgetPinFailure(id);
}

/** True while the folder's last pin failed (re-renders when that changes). */
export function usePinFailed(id: string | null | undefined): boolean {
  return useAppStore((s) => !!id && id in s.pinFailures);
}

export function _resetPinFailures(): void {
  useAppStore.setState({ pinFailures: {} });
}
