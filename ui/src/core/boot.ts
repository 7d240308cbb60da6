// Start-up of a page: the store over the persisted document, once per page.

import { tFor } from './i18n/translate';
import { attachPersistence, onPersistProblem, onPersistSaved, type PersistHandle } from './persist/persist';
import { useAppStore } from './store/useAppStore';

let handle: PersistHandle | null = null;
let unwatch: (() => void) | null = null;

/**
 * Shows one warning toast when saving starts to fail (the library or its
 * backup), and again only after a save has succeeded in between.
 */
export function watchSaveProblems(store: typeof useAppStore = useAppStore): () => void {
  const warned = { save: false, backup: false };
  const offProblem = onPersistProblem((kind) => {
    if (warned.save || warned.backup) {
      warned[kind] = true;
      return;
    }
    warned[kind] = true;
    const s = store.getState();
    s.showToast(tFor(s.locale, 'toast.saveFailed'), 'warning');
  });
  const offSaved = onPersistSaved((kind) => {
    warned[kind] = false;
  });
  return () => {
    offProblem();
    offSaved();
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
