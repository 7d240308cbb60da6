// What became of each pin the synchronisation made: the builder says
// "Pinned!" only once the Dock really holds the tile.

export interface PinResult {
  id: string;
  ok: boolean;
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
  for (const fn of [...listeners]) {
    try {
      fn(r);
    } catch (e) {
      console.warn('[dock] pin result listener failed', e);
    }
  }
}
