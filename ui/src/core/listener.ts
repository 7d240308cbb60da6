// Listeners that are added asynchronously (shell events, native callbacks).

import { useEffect, type DependencyList } from 'react';

/**
 * Adds a listener while mounted (again whenever `deps` change): `setup`
 * answers a promise of the function that removes it, or null for none. The
 * listener is removed when the effect ends, even when it arrives after that;
 * `onLive` runs once it has arrived while the effect still stands. A failed
 * setup is ignored.
 */
export function useAsyncListener(setup: () => Promise<() => void> | null, deps: DependencyList, onLive?: () => void): void {
  useEffect(() => {
    const pending = setup();
    if (!pending) return undefined;
    let off: (() => void) | null = null;
    let gone = false;
    pending
      .then((u) => {
        if (gone) return u();
        off = u;
        onLive?.();
      })
      .catch(() => undefined);
    return () => {
      gone = true;
      off?.();
    };
    // The caller names what the listener depends on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
}
