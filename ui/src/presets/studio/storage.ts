// Where the preset studio keeps its data: one key-value object store in the
// page's IndexedDB. Each operation opens the database, runs one transaction
// and closes it. An older copy in local storage is moved over on first read,
// and only removed from local storage once the database holds it.

const STUDIO_DB = 'vk-preset-studio-db';
const STUDIO_STORE = 'kv';

export interface StudioStorage {
  getItem(name: string): Promise<string | null>;
  setItem(name: string, value: string): Promise<void>;
  removeItem(name: string): Promise<void>;
}

function request<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function openDb(idb: IDBFactory): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const r = idb.open(STUDIO_DB, 1);
    r.onupgradeneeded = () => {
      if (!r.result.objectStoreNames.contains(STUDIO_STORE)) r.result.createObjectStore(STUDIO_STORE);
    };
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
    r.onblocked = () => reject(new Error('database blocked'));
  });
}

async function withStore<T>(idb: IDBFactory, mode: IDBTransactionMode, fn: (s: IDBObjectStore) => IDBRequest<T>): Promise<T> {
  const db = await openDb(idb);
  try {
    const tx = db.transaction(STUDIO_STORE, mode);
    const result = await request(fn(tx.objectStore(STUDIO_STORE)));
    if (mode === 'readwrite') {
      await new Promise<void>((resolve, reject) => {
        tx.oncomplete = () => resolve();
        tx.onerror = () => reject(tx.error);
        tx.onabort = () => reject(tx.error ?? new Error('transaction aborted'));
      });
    }
    return result;
  } finally {
    db.close();
  }
}

/** The studio's storage over `idb`, or null where the page has no IndexedDB. */
export function createStudioStorage(
  idb: IDBFactory | undefined = typeof indexedDB === 'undefined' ? undefined : indexedDB,
  local: Pick<Storage, 'getItem' | 'removeItem'> | undefined = typeof localStorage === 'undefined' ? undefined : localStorage,
): StudioStorage | null {
  if (!idb) return null;
  const write = (name: string, value: string) => withStore(idb, 'readwrite', (s) => s.put(value, name)).then(() => undefined);
  return {
    async getItem(name) {
      try {
        const stored = await withStore(idb, 'readonly', (s) => s.get(name) as IDBRequest<string | undefined>);
        if (typeof stored === 'string') return stored;
        const old = local?.getItem(name) ?? null;
        if (old === null) return null;
        try {
          await write(name, old);
          local?.removeItem(name);
        } catch {
          // The copy stays in local storage; the next start tries again.
        }
        return old;
      } catch {
        return null;
      }
    },
    async setItem(name, value) {
      try {
        await write(name, value);
      } catch (e) {
        console.error('[preset-studio] persist failed (IndexedDB):', e);
      }
    },
    async removeItem(name) {
      try {
        await withStore(idb, 'readwrite', (s) => s.delete(name));
      } catch {
        /* ignored */
      }
    },
  };
}
