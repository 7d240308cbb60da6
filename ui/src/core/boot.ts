// Start-up of a page: the store over the persisted document, once per page.

import { attachPersistence, type PersistHandle } from './persist/persist';
import { useAppStore } from './store/useAppStore';

let handle: PersistHandle | null = null;

export function mountPersistedStore(role: 'main' | 'popup'): PersistHandle {
  if (!handle) handle = attachPersistence(useAppStore, { role });
  return handle;
}
