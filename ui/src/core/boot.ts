// Start-up of a page: the store over the persisted document, once per page.

import { tFor } from './i18n/translate';
import { PERSISTED_KEYS, attachPersistence, onPersistProblem, onPersistSaved, type PersistHandle } from './persist/persist';
import { useAppStore } from './store/useAppStore';

let handle: PersistHandle | null = null;
let unwatch: (() => void) | null = null;

/** A warning stays on screen this long; a later change may warn again after it. */
const SAVE_WARNING_REARM_MS = 3500;

/**
 * Shows one warning toast when saving starts to fail (the library or its
 * backup). Retries of the same failure stay quiet; the warning comes again
 * after a save succeeded, or when a change the user made since the last
 * warning fails to save once that warning has gone from the screen (whether
 * the change came before or after it went).
 */
export function watchSaveProblems(store: typeof useAppStore = useAppStore): () => void {
  const warned = { save: false, backup: false, copy: false };
  // A failure during start waits for the workspace, so that the warning is
  // not spent under the start-up cover.
  const whenBooted = (show: () => void) => {
    if (store.getState().booted) {
      show();
      return;
    }
    const off = store.subscribe((s) => {
      if (!s.booted) return;
      off();
      show();
    });
  };
  let shownAt = -Infinity;
  // A change to the stored library since the warning was shown: its own
  // failure is told again once the warning is off the screen.
  let changedSinceWarning = false;
  const offChange = store.subscribe((s, prev) => {
    if (!(warned.save || warned.backup) || changedSinceWarning) return;
    changedSinceWarning = PERSISTED_KEYS.some((key) => !Object.is((s as never)[key], (prev as never)[key]));
  });
  const offProblem = onPersistProblem((kind) => {
    // A stored library left as it is, unsaved, is told about on its own.
    if (kind === 'copy') {
      if (warned.copy) return;
      warned.copy = true;
      whenBooted(() => {
        const s = store.getState();
        s.showToast(tFor(s.locale, 'toast.copyFailed'), 'warning');
      });
      return;
    }
    const showing = warned.save || warned.backup;
    warned[kind] = true;
    if (showing && !(changedSinceWarning && Date.now() - shownAt >= SAVE_WARNING_REARM_MS)) return;
    // Until the workspace is up and the warning shown, it counts as on screen.
    shownAt = Infinity;
    whenBooted(() => {
      shownAt = Date.now();
      changedSinceWarning = false;
      const s = store.getState();
      s.showToast(tFor(s.locale, 'toast.saveFailed'), 'warning');
    });
  });
  const offSaved = onPersistSaved((kind) => {
    warned[kind] = false;
  });
  return () => {
    offProblem();
    offSaved();
    offChange();
  };
}

export function mountPersistedStore(role: 'main' | 'popup'): PersistHandle {
  if (!handle) {
    handle = attachPersistence(useAppStore, { role });
    // The main page saves the library; the popup page's saves are its settings.
    if (role === 'main') unwatch = watchSaveProblems();
    // The application list may have come before the stored folders: their
    // applications get the list's icons once both are there.
    void handle.hydrated.then(() => useAppStore.getState().attachAppIcons());
  }
  return handle;
}

/** Test seam: detach the page's binding so that the next mount reads the document again. */
export function _resetPersistedStore(): void {
  handle?.detach();
  handle = null;
  unwatch?.();
  unwatch = null;
}
