// Persistence of the store: one JSON document kept in the key-value store's
// "persist.json" (primary), in local storage (fallback, and always outside the
// shell), in memory (when even local storage fails), and mirrored to a native
// backup file 1.5 s after the last meaningful save.

import { callNative } from '../native/commands';
import { isNativeShell, loadStore, type KvStore } from '../shell';
import { setSoundsOn } from '../theme/sounds';

export const PERSIST_KEY = 'vellumkite-state';
export const PERSIST_VERSION = 6;
export const PERSIST_FILE = 'persist.json';
export const BACKUP_DELAY_MS = 1500;
export const RESTORE_FLAG = 'vk-backup-restore-attempted';
export const HYDRATION_RETRY_MS = 1000;
export const HYDRATION_RETRY_MAX_MS = 8000;

/** The saved fields, in document order. */
export const PERSISTED_KEYS = [
  'folders',
  'publishedFolders',
  'favoriteGalleryPresetIds',
  'onboardingComplete',
  'launchAtLogin',
  'showInDock',
  'dockIconOpens',
  'themePref',
  'accentColor',
  'locale',
  'previewTipsDone',
  'creatorTipsDone',
  'pinReadyHintDone',
  'refreshHintDone',
  'colorPanelHintDone',
  'folderTourDone',
  'hideNameLabels',
  'showPopupHeader',
  'hoverIconZoom',
  'closeOnMouseLeave',
  'soundEnabled',
  'useUserWallpaper',
  'popoverSize',
  'parallaxStrength',
  'parallaxDirection',
  'parallaxInvert',
  'ratePromptDone',
  'showNavArrows',
  'swipeSpeed',
  'dockGlassMode',
  'previewBgMode',
  'previewBgTint',
  'previewBgOffsetX',
  'previewBgBlur',
  'previewLightDirX',
  'previewLightDirY',
  'folderPlacement',
  'folderAlwaysOnTop',
  'shareAnalytics',
  'folderOpenTrigger',
  'unpinMode',
  'updateMode',
  'shortcuts',
  'skippedUpdateVersions',
  'settingsTab',
  'creatorMode',
  'appsSortMode',
  'appsViewMode',
  'tileIconRecents',
  'appRenames',
] as const;

export type PersistedKey = (typeof PERSISTED_KEYS)[number];

/** Fields that only the main page may save: the popup's copy is stale. */
export const LIBRARY_KEYS: readonly PersistedKey[] = ['folders', 'publishedFolders', 'appRenames'];

type Obj = Record<string, unknown>;

const hasApps = (f: unknown) => !!f && typeof f === 'object' && Array.isArray((f as Obj).apps) && ((f as Obj).apps as unknown[]).length > 0;

export function partializeState(state: Obj): Obj {
  const out: Obj = {};
  for (const k of PERSISTED_KEYS) {
    const v = state[k];
    if (k === 'folders') out[k] = Array.isArray(v) ? v.filter(hasApps) : [];
    else if (k === 'publishedFolders') {
      const m: Obj = {};
      if (v && typeof v === 'object') for (const [id, f] of Object.entries(v as Obj)) if (hasApps(f)) m[id] = f;
      out[k] = m;
    } else out[k] = v;
  }
  return out;
}

export function isMeaningfulState(text: string | null | undefined): boolean {
  if (!text) return false;
  let doc: unknown;
  try {
    doc = JSON.parse(text);
  } catch {
    return false;
  }
  if (!doc || typeof doc !== 'object') return false;
  const d = doc as Obj;
  const s = (d.state && typeof d.state === 'object' ? d.state : d) as Obj;
  return (Array.isArray(s.folders) && s.folders.length > 0) || s.onboardingComplete === true;
}

const PREVIEW_BG_MODES = ['wallpaper', 'blue', 'transparent'];

/** Brings a document of another version up to the current one. */
export function migrateState(state: unknown, storedVersion: number): Obj {
  const s: Obj = state && typeof state === 'object' ? { ...(state as Obj) } : {};
  delete s.previewZoom;
  delete s.previewBgGradient;
  delete s.previewBgDim;
  if (!(storedVersion >= 5) || !PREVIEW_BG_MODES.includes(s.previewBgMode as string)) s.previewBgMode = 'wallpaper';
  if (!('onboardingComplete' in s)) s.onboardingComplete = true;
  if (!(storedVersion >= 6)) s.previewBgTint = 0;
  return s;
}

// ---------------------------------------------------------------- local value

const memory = new Map<string, string>();

function localStore(): Storage | null {
  try {
    return typeof localStorage !== 'undefined' ? localStorage : null;
  } catch {
    return null;
  }
}

function localGet(key: string): string | null {
  try {
    const ls = localStore();
    if (ls) return ls.getItem(key);
  } catch {
    /* fall back to memory */
  }
  return memory.get(key) ?? null;
}

function localSet(key: string, text: string): void {
  try {
    const ls = localStore();
    if (ls) {
      ls.setItem(key, text);
      return;
    }
  } catch {
    /* fall back to memory */
  }
  memory.set(key, text);
}

function localRemove(key: string): void {
  try {
    localStore()?.removeItem(key);
  } catch {
    /* ignored */
  }
  memory.delete(key);
}

// ---------------------------------------------------------------- primary file

let storeFile: Promise<KvStore> | null = null;

export function persistStoreFile(): Promise<KvStore> {
  if (!storeFile) {
    storeFile = loadStore(PERSIST_FILE).catch((e) => {
      storeFile = null;
      throw e;
    });
  }
  return storeFile;
}

async function fileRead(key: string): Promise<{ ok: boolean; text: string | null }> {
  try {
    const v = await (await persistStoreFile()).get<unknown>(key);
    return { ok: true, text: typeof v === 'string' ? v : null };
  } catch {
    return { ok: false, text: null };
  }
}

async function fileSetAndSave(key: string, text: string): Promise<void> {
  try {
    const f = await persistStoreFile();
    await f.set(key, text);
    await f.save();
  } catch {
    /* ignored */
  }
}

// ---------------------------------------------------------------- backup

async function backupRead(): Promise<{ ok: boolean; text: string | null }> {
  try {
    const r = await callNative('persist_backup_read');
    return { ok: true, text: typeof r === 'string' ? r : null };
  } catch {
    return { ok: false, text: null };
  }
}

export async function readNativeBackup(): Promise<string | null> {
  return (await backupRead()).text;
}

let backupTimer: ReturnType<typeof setTimeout> | null = null;

export function scheduleBackupWrite(text: string): void {
  if (!isMeaningfulState(text)) return;
  if (backupTimer) clearTimeout(backupTimer);
  backupTimer = setTimeout(() => {
    backupTimer = null;
    if (!isNativeShell()) return;
    callNative('persist_backup_write', { data: text }).catch(() => undefined);
  }, BACKUP_DELAY_MS);
}

// ---------------------------------------------------------------- storage

export interface AsyncStorage {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, text: string): Promise<void>;
  removeItem(key: string): Promise<void>;
  /**
   * Like getItem, and also tells whether the answer can be trusted: false
   * when the primary copy could not be read and no other copy proved that
   * nothing worth keeping exists (the backup could not be read either).
   */
  readForHydration?(key: string): Promise<{ text: string | null; complete: boolean }>;
}

async function readDocument(key: string): Promise<{ text: string | null; complete: boolean }> {
  if (!isNativeShell()) return { text: localGet(key), complete: true };
  try {
    const primary = await fileRead(key);
    if (isMeaningfulState(primary.text)) return { text: primary.text, complete: true };
    const local = localGet(key);
    if (isMeaningfulState(local)) {
      await fileSetAndSave(key, local as string);
      return { text: local, complete: true };
    }
    const backup = await backupRead();
    if (isMeaningfulState(backup.text)) {
      await fileSetAndSave(key, backup.text as string);
      return { text: backup.text, complete: true };
    }
    // The backup always mirrors the last meaningful save, so a readable
    // backup without one means there is nothing worth keeping to lose.
    const complete = primary.ok || backup.ok;
    return { text: primary.text !== null ? primary.text : local, complete };
  } catch {
    return { text: localGet(key), complete: false };
  }
}

export const persistStorage: AsyncStorage = {
  async getItem(key) {
    return (await readDocument(key)).text;
  },
  readForHydration: readDocument,
  async setItem(key, text) {
    scheduleBackupWrite(text);
    if (isNativeShell()) {
      try {
        await (await persistStoreFile()).set(key, text);
        return;
      } catch {
        /* fall through to the local value */
      }
    }
    localSet(key, text);
  },
  async removeItem(key) {
    if (isNativeShell()) {
      try {
        const f = await persistStoreFile();
        await f.delete(key);
        await f.save();
      } catch {
        /* ignored */
      }
    }
    localRemove(key);
  },
};

/** Reads the stored document exactly as it is kept now (no fallbacks, no copies). */
async function readCurrentDocument(key: string): Promise<{ ok: boolean; text: string | null }> {
  if (!isNativeShell()) return { ok: true, text: localGet(key) };
  try {
    const v = await (await persistStoreFile()).get<unknown>(key);
    if (typeof v === 'string') return { ok: true, text: v };
    return { ok: true, text: localGet(key) };
  } catch {
    return { ok: false, text: null };
  }
}

export interface RestoreDeps {
  reload: () => void;
}

export async function restoreBackupOnBoot(deps: RestoreDeps = { reload: () => location.reload() }): Promise<boolean> {
  let session: Storage | null = null;
  try {
    if (!localStore()) return false;
    session = typeof sessionStorage !== 'undefined' ? sessionStorage : null;
    if (session?.getItem(RESTORE_FLAG)) return false;
  } catch {
    return false;
  }
  if (!isNativeShell()) return false;
  if (isMeaningfulState(await persistStorage.getItem(PERSIST_KEY))) return false;
  const backup = await readNativeBackup();
  if (!isMeaningfulState(backup)) return false;
  try {
    session?.setItem(RESTORE_FLAG, '1');
  } catch {
    /* the flag is best effort */
  }
  await persistStorage.setItem(PERSIST_KEY, backup as string);
  deps.reload();
  return true;
}

// ---------------------------------------------------------------- store binding

export interface PersistableStore<S> {
  getState(): S;
  setState(partial: Partial<S>): void;
  subscribe(listener: (s: S, prev: S) => void): () => void;
}

export interface PersistOptions {
  /** "main" owns the library; any other page never saves the library fields. */
  role: 'main' | 'popup';
  storage?: AsyncStorage;
  name?: string;
}

export interface PersistHandle {
  /** Resolves once the stored document has been read and merged. */
  hydrated: Promise<void>;
  hasHydrated(): boolean;
  detach(): void;
}

function parseDocument(text: string | null): { state: Obj; version: number } | null {
  if (!text) return null;
  const doc = JSON.parse(text) as unknown;
  if (!doc || typeof doc !== 'object') return null;
  const d = doc as Obj;
  const state = d.state && typeof d.state === 'object' ? (d.state as Obj) : null;
  if (!state) return null;
  return { state, version: typeof d.version === 'number' ? d.version : 0 };
}

/**
 * Binds a store to the persisted document. Nothing is written before the
 * stored document has been read: an early write would replace the user's
 * library with defaults. A popup page writes its settings into the stored
 * document and keeps the library fields that the document already holds.
 */
export function attachPersistence<S extends object>(store: PersistableStore<S>, options: PersistOptions): PersistHandle {
  const storage = options.storage ?? persistStorage;
  const key = options.name ?? PERSIST_KEY;
  let ready = false;
  let detached = false;
  let lastSaved: Obj | null = null;
  let chain: Promise<void> = Promise.resolve();

  // Store changes that touch none of the saved fields write nothing.
  const unchanged = (state: Obj) =>
    lastSaved !== null && PERSISTED_KEYS.every((k) => Object.is(lastSaved![k], state[k]));
  const remember = (state: Obj) => {
    lastSaved = {};
    for (const k of PERSISTED_KEYS) lastSaved[k] = state[k];
  };

  const write = (st: S) => {
    const state = st as unknown as Obj;
    if (unchanged(state)) return;
    // The keys this page changed since its last save (all of them before one).
    const changed = PERSISTED_KEYS.filter((k) => lastSaved === null || !Object.is(lastSaved[k], state[k]));
    remember(state);
    const sub = partializeState(state);
    chain = chain.then(async () => {
      let toSave = sub;
      if (options.role !== 'main') {
        // This page's copy was loaded when it started; the main page may have
        // saved since. Only the keys this page changed are written, over the
        // stored document as it is now, and never the library fields.
        const cur = await readCurrentDocument(key);
        if (!cur.ok) return;
        let stored: Obj = {};
        try {
          stored = parseDocument(cur.text)?.state ?? {};
        } catch {
          stored = {};
        }
        const own = changed.filter(
          (k) => !LIBRARY_KEYS.includes(k) && JSON.stringify(sub[k]) !== JSON.stringify(stored[k]),
        );
        // Settings relayed from the main page are already saved there.
        if (own.length === 0) return;
        toSave = { ...stored };
        for (const k of own) toSave[k] = sub[k];
      }
      try {
        await storage.setItem(key, JSON.stringify({ state: toSave, version: PERSIST_VERSION }));
      } catch {
        /* a failed save keeps the previous document */
      }
    });
  };

  const read = async (): Promise<string | null> => {
    // A read that could not reach the stored copies is tried again, with
    // writes held back: saving before the document is known would replace
    // the user's library with defaults.
    let delay = HYDRATION_RETRY_MS;
    for (;;) {
      if (storage.readForHydration) {
        const r = await storage.readForHydration(key);
        if (r.complete || detached) return r.text;
      } else return storage.getItem(key);
      await new Promise((resolve) => setTimeout(resolve, delay));
      delay = Math.min(delay * 2, HYDRATION_RETRY_MAX_MS);
      if (detached) return null;
    }
  };

  const hydrated = (async () => {
    let migrated = false;
    try {
      const text = await read();
      const doc = parseDocument(text);
      if (doc && !detached) {
        let state = doc.state;
        if (doc.version !== PERSIST_VERSION) {
          state = migrateState(state, doc.version);
          migrated = true;
        }
        const patch: Obj = {};
        for (const k of PERSISTED_KEYS) if (k in state) patch[k] = state[k];
        store.setState(patch as Partial<S>);
      }
    } catch {
      /* unreadable document: keep the defaults */
    }
    if (detached) return;
    ready = true;
    // The main page saves a migrated document; another page's copy would
    // only write its own changes later.
    if (migrated && options.role === 'main') write(store.getState());
    else remember(store.getState() as unknown as Obj);
    setSoundsOn((store.getState() as unknown as Obj).soundEnabled !== false);
    await new Promise<void>((resolve) =>
      setTimeout(() => {
        if (!detached) store.setState({ _hasHydrated: true } as unknown as Partial<S>);
        resolve();
      }, 0),
    );
  })();

  const unsubscribe = store.subscribe((s) => {
    if (!ready || detached) return;
    write(s);
  });

  return {
    hydrated,
    hasHydrated: () => ready,
    detach() {
      detached = true;
      unsubscribe();
    },
  };
}

/** Test seam: forget the file handle, the memory map and a pending backup. */
export function _resetPersistence(): void {
  storeFile = null;
  memory.clear();
  if (backupTimer) clearTimeout(backupTimer);
  backupTimer = null;
}
