// Start-up of a page: the store over the persisted document, once per page.

import { attachPersistence, type PersistHandle } from './persist/persist';
import { useAppStore } from './store/useAppStore';

let handle: PersistHandle | null = null;

export function mountPersistedStore(role: 'main' | 'popup'): PersistHandle {
  if (!handle) handle = attachPersistence(useAppStore, { role });
  return handle;
}

/** Test seam: detach the page's binding so that the next mount reads the document again. */
export function _resetPersistedStore(): void {
  handle?.detach();
  handle = null;
}
