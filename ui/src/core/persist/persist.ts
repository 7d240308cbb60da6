// Persistence of the store: one JSON document kept in the key-value store's
// "persist.json" (primary), in local storage (fallback, and always outside the
// shell), in memory (when even local storage fails), and mirrored to a native
// backup file 1.5 s after the last meaningful save.

import { callNative } from '../native/commands';
import { isNativeShell, loadStore, type KvStore } from '../shell';
import { setSoundsOn } from '../theme/sounds';
import { newReport, repairStoredState, reportChanged, STORED_KEYS, type StoredKey } from '../store/repair';
import { PictureMap } from './pictures';

export const PERSIST_KEY = 'vellumkite-state';
export const PERSIST_VERSION = 6;
export const PERSIST_FILE = 'persist.json';
export const BACKUP_DELAY_MS = 1500;
export const RESTORE_FLAG = 'vk-backup-restore-attempted';
export const HYDRATION_RETRY_MS = 1000;
export const HYDRATION_RETRY_MAX_MS = 8000;
/** A failed save or backup write is tried again after 2 s, doubling up to 30 s. */
export const SAVE_RETRY_MS = 2000;
export const SAVE_RETRY_MAX_MS = 30_000;
/** After a change, the primary file is saved explicitly this much later, so that a failing disk is noticed. */
export const SAVE_CHECK_MS = 300;
/**
 * The largest document sent to the native side: the bridge refuses messages
 * over 32 MiB (and closes the connection), so a larger one is held back and
 * reported instead of sent.
 */
export const MAX_DOCUMENT_BYTES = (32 << 20) - (256 << 10);
/** Stands in a published snapshot for a picture equal to its folder's own. */
export const SAME_AS_FOLDER = 'vk-same-as-folder';
/** Picture fields that a published snapshot may share with its folder. */
export const SHARED_PICTURE_KEYS = ['bgImage', 'popupBgImage'] as const;

/** The saved fields, in document order: those of the stored document's schema. */
export const PERSISTED_KEYS: readonly StoredKey[] = STORED_KEYS;

export type PersistedKey = (typeof PERSISTED_KEYS)[number];

/** Fields that only the main page may save: the popup's copy is stale. */
export const LIBRARY_KEYS: readonly PersistedKey[] = ['folders', 'publishedFolders', 'appRenames'];

type Obj = Record<string, unknown>;

const isRecord = (f: unknown) => !!f && typeof f === 'object' && !Array.isArray(f);
const hasApps = (f: unknown) => !!f && typeof f === 'object' && Array.isArray((f as Obj).apps) && ((f as Obj).apps as unknown[]).length > 0;

/**
 * A published snapshot as it is saved: a picture that the folder of the same
 * id holds as well is saved once, in the folder, and the snapshot names it.
 */
function publishedForSaving(f: Obj, folder: Obj | undefined): Obj {
  if (!folder) return f;
  let out: Obj | null = null;
  for (const k of SHARED_PICTURE_KEYS) {
    const v = f[k];
    if (typeof v === 'string' && v.length > 256 && v === folder[k]) {
      out ??= { ...f };
      out[k] = SAME_AS_FOLDER;
    }
  }
  return out ?? f;
}

export function partializeState(state: Obj): Obj {
  const out: Obj = {};
  for (const k of PERSISTED_KEYS) {
    const v = state[k];
    // Every folder of the library is saved, even one whose applications are
    // gone (a stored record that came without them): the user's folder is
    // never dropped by a save. A published snapshot without applications is
    // no tile's.
    if (k === 'folders') out[k] = Array.isArray(v) ? v.filter(isRecord) : [];
    else if (k === 'publishedFolders') {
      const m: Obj = {};
      const byId = new Map<unknown, Obj>();
      for (const f of out.folders as Obj[]) byId.set(f.id, f);
      if (v && typeof v === 'object')
        for (const [id, f] of Object.entries(v as Obj)) if (hasApps(f)) m[id] = publishedForSaving(f as Obj, byId.get(id));
      out[k] = m;
    } else out[k] = v;
  }
  return out;
}

/** Puts the folders' pictures back into the published snapshots that name them. */
export function resolveSharedPictures(state: Obj): void {
  const pub = state.publishedFolders;
  if (!pub || typeof pub !== 'object') return;
  const byId = new Map<unknown, Obj>();
  if (Array.isArray(state.folders)) for (const f of state.folders as Obj[]) if (f && typeof f === 'object') byId.set(f.id, f);
  for (const [id, f] of Object.entries(pub as Record<string, Obj>)) {
    if (!f || typeof f !== 'object') continue;
    for (const k of SHARED_PICTURE_KEYS) {
      if (f[k] !== SAME_AS_FOLDER) continue;
      const own = byId.get(id)?.[k];
      f[k] = typeof own === 'string' ? own : null;
    }
  }
}

/** Bytes of the text in UTF-8, plus the escapes a JSON string of it needs. */
export function messageBytes(text: string): number {
  let n = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) n += c === 0x22 || c === 0x5c ? 2 : c < 0x20 ? 6 : 1;
    else if (c < 0x800) n += 2;
    else if (c >= 0xd800 && c < 0xdc00) {
      n += 4;
      i++;
    } else n += 3;
  }
  return n;
}

/**
 * What a stored document's text holds: whether it can be used at all (it
 * parses to a document whose state is a record and whose library is a list
 * of which at least one folder can be read), and whether it holds something
 * worth keeping.
 */
export function inspectDocument(text: string | null | undefined): { usable: boolean; meaningful: boolean } {
  if (!text) return { usable: false, meaningful: false };
  let doc: unknown;
  try {
    doc = JSON.parse(text);
  } catch {
    return { usable: false, meaningful: false };
  }
  if (!doc || typeof doc !== 'object' || Array.isArray(doc)) return { usable: false, meaningful: false };
  return inspectState((doc as Obj).state);
}

/** `inspectDocument` over a document's state as a value (the state before it is written out). */
export function inspectState(state: unknown): { usable: boolean; meaningful: boolean } {
  if (!state || typeof state !== 'object' || Array.isArray(state)) return { usable: false, meaningful: false };
  const s = state as Obj;
  if (s.folders !== undefined && !Array.isArray(s.folders)) return { usable: false, meaningful: false };
  const folders = (s.folders as unknown[] | undefined) ?? [];
  const readable = folders.some((f) => !!f && typeof f === 'object' && !Array.isArray(f));
  if (folders.length > 0 && !readable) return { usable: false, meaningful: false };
  return { usable: true, meaningful: readable || s.onboardingComplete === true };
}

export type DocumentKind = { usable: boolean; meaningful: boolean };

const usableAndMeaningful = (text: string | null | undefined) => {
  const d = inspectDocument(text);
  return d.usable && d.meaningful;
};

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

// ---------------------------------------------------------------- copies of unusable documents

/** Copies of unusable documents kept outside the shell (inside it the native side keeps them as files). */
export const LOCAL_COPY_PREFIX = 'vellumkite-state.unread.';
export const LOCAL_COPIES_KEPT = 3;
const copied = new Set<string>();

/**
 * Keeps a copy of a stored document that this build cannot use as it is,
 * before anything replaces it. `storedUnder` names the key of the primary
 * file that holds this very text: the native side then copies it from there,
 * and the text never travels over the bridge (which caps a message's size).
 * Each text is kept once per page (both pages may meet the same document).
 * Answers whether a copy is kept; when it is not, the failure is reported and
 * the caller must leave the stored document as it is.
 */
export async function keepUnreadableCopy(text: string, reason: string, storedUnder?: string): Promise<boolean> {
  if (!text) return true;
  const sig = `${text.length}:${text.slice(0, 64)}:${text.slice(-64)}`;
  if (copied.has(sig)) return true;
  console.warn(`[persist] keeping a copy of the stored document (${reason}), ${text.length} characters`);
  try {
    if (isNativeShell()) {
      if (storedUnder !== undefined) await (await persistStoreFile()).keepCopy(storedUnder);
      else if (messageBytes(text) > MAX_DOCUMENT_BYTES) throw new Error(`the document is too large to send (${messageBytes(text)} bytes)`);
      else await callNative('persist_keep_copy', { data: text, reason });
    } else {
      const ls = localStore();
      if (!ls) throw new Error('no local storage');
      const keys: string[] = [];
      for (let i = 0; i < ls.length; i++) {
        const k = ls.key(i);
        if (k?.startsWith(LOCAL_COPY_PREFIX)) keys.push(k);
      }
      keys.sort();
      while (keys.length >= LOCAL_COPIES_KEPT) ls.removeItem(keys.shift() as string);
      ls.setItem(`${LOCAL_COPY_PREFIX}${String(Date.now()).padStart(15, '0')}`, text);
    }
  } catch (e) {
    reportProblem('copy', `the copy could not be kept: ${errorText(e)}`);
    return false;
  }
  copied.add(sig);
  return true;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

// ---------------------------------------------------------------- problems

/**
 * "save": the library was not saved; "backup": the backup was not written;
 * "copy": a stored document that needs replacing could not be copied first,
 * so it is left as it is and nothing of this page is saved over it.
 */
export type PersistProblem = 'save' | 'backup' | 'copy';
type ProblemListener = (kind: PersistProblem, error: string) => void;
const problemListeners = new Set<ProblemListener>();

/** Tells `cb` about every failed save and backup write; answers the unsubscribe. */
export function onPersistProblem(cb: ProblemListener): () => void {
  problemListeners.add(cb);
  return () => problemListeners.delete(cb);
}

function reportProblem(kind: PersistProblem, error: string) {
  const what = kind === 'save' ? 'saving the library' : kind === 'backup' ? 'writing the backup' : 'keeping a copy of the stored library';
  console.warn(`[persist] ${what} failed: ${error}`);
  for (const cb of problemListeners) {
    try {
      cb(kind, error);
    } catch {
      /* a listener's fault is not the save's */
    }
  }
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

/** The document as the file holds it; a document kept as a JSON value instead of its text is read as that text. */
function documentText(v: unknown): string | null {
  if (typeof v === 'string') return v;
  if (v && typeof v === 'object') {
    try {
      return JSON.stringify(v);
    } catch {
      return null;
    }
  }
  return null;
}

async function fileRead(key: string): Promise<{ ok: boolean; text: string | null; asValue?: boolean }> {
  try {
    const v = await (await persistStoreFile()).get<unknown>(key);
    return { ok: true, text: documentText(v), asValue: v !== null && typeof v === 'object' };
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
let backupGeneration = 0;

/**
 * Writes the backup 1.5 s after the last meaningful save of a burst. A failed
 * write is reported and tried again, with growing pauses, until it succeeds
 * or a newer save takes its place; the backup file keeps its last good text.
 */
export function scheduleBackupWrite(text: string, known?: DocumentKind): void {
  // A caller that has the state as a value says what it holds: reading the
  // text back here would parse the whole library on every save.
  const kind = known ?? inspectDocument(text);
  if (!kind.usable || !kind.meaningful) return;
  if (backupTimer) clearTimeout(backupTimer);
  const generation = ++backupGeneration;
  const attempt = (delay: number, retry: number) => {
    backupTimer = setTimeout(() => {
      backupTimer = null;
      if (!isNativeShell()) return;
      if (messageBytes(text) > MAX_DOCUMENT_BYTES) {
        reportProblem('backup', `the library is too large to send (${messageBytes(text)} bytes)`);
        return;
      }
      callNative('persist_backup_write', { data: text }).then(() => notifySaved('backup'), (e) => {
        if (generation !== backupGeneration) return;
        reportProblem('backup', errorText(e));
        attempt(retry, Math.min(retry * 2, SAVE_RETRY_MAX_MS));
      });
    }, delay);
  };
  attempt(BACKUP_DELAY_MS, SAVE_RETRY_MS);
}

// ---------------------------------------------------------------- storage

export interface AsyncStorage {
  getItem(key: string): Promise<string | null>;
  /** `known`: what the document holds (`inspectState` of its state), when the caller knows it. */
  setItem(key: string, text: string, known?: DocumentKind): Promise<void>;
  removeItem(key: string): Promise<void>;
  /**
   * Like getItem, and also tells whether the answer can be trusted: false
   * when the primary copy could not be read and no other copy proved that
   * nothing worth keeping exists (the backup could not be read either).
   */
  readForHydration?(key: string): Promise<HydrationRead>;
}

export interface HydrationRead {
  text: string | null;
  complete: boolean;
  /** The text is what the primary file holds under the key (a copy of it can be made there). */
  fromPrimary?: boolean;
  /**
   * The stored document could not be used and no copy of it could be kept:
   * it must stay as it is, so nothing may be saved over it in this run.
   */
  held?: boolean;
}

async function readDocument(key: string): Promise<HydrationRead> {
  if (!isNativeShell()) {
    const text = localGet(key);
    const held = !!text && !inspectDocument(text).usable && !(await keepUnreadableCopy(text, 'unusable'));
    return { text, complete: true, held };
  }
  try {
    const primary = await fileRead(key);
    if (usableAndMeaningful(primary.text)) {
      // A document kept as a value is put back as its text.
      if (primary.asValue) await fileSetAndSave(key, primary.text as string);
      return { text: primary.text, complete: true, fromPrimary: !primary.asValue };
    }
    // A document that cannot be used is kept aside before anything replaces
    // it; when that fails it stays as it is.
    const held =
      !!primary.text &&
      !inspectDocument(primary.text).usable &&
      !(await keepUnreadableCopy(primary.text, 'unusable', primary.asValue ? undefined : key));
    const local = localGet(key);
    if (usableAndMeaningful(local)) {
      if (!held) await fileSetAndSave(key, local as string);
      return { text: local, complete: true, held };
    }
    const backup = await backupRead();
    if (usableAndMeaningful(backup.text)) {
      if (!held) {
        console.warn('[persist] the stored library cannot be used; the backup is restored');
        await fileSetAndSave(key, backup.text as string);
      }
      return { text: backup.text, complete: true, held };
    }
    // The backup always mirrors the last meaningful save, so a readable
    // backup without one means there is nothing worth keeping to lose.
    const complete = primary.ok || backup.ok;
    if (primary.text !== null) return { text: primary.text, complete, fromPrimary: !primary.asValue, held };
    return { text: local, complete, held };
  } catch {
    return { text: localGet(key), complete: false };
  }
}

/** Whether local storage may hold a document of a failed save inside the shell. */
let localMayHold = true;

export const persistStorage: AsyncStorage = {
  async getItem(key) {
    return (await readDocument(key)).text;
  },
  readForHydration: readDocument,
  async setItem(key, text, known) {
    scheduleBackupWrite(text, known);
    if (isNativeShell()) {
      let failure: string;
      const bytes = messageBytes(text);
      if (bytes > MAX_DOCUMENT_BYTES) failure = `the library is too large to send (${bytes} bytes)`;
      else {
        try {
          await (await persistStoreFile()).set(key, text);
          scheduleSaveCheck();
          // A local value left by a failed save (of this run or an earlier
          // one) is older than this document now: read before the backup,
          // it would stand for the library should the primary file be lost.
          if (localMayHold) {
            localMayHold = false;
            localRemove(key);
          }
          return;
        } catch (e) {
          failure = errorText(e);
        }
      }
      // The local value keeps the document for this run; the failure is the
      // caller's to report, since the primary file still holds an older one.
      localSet(key, text);
      localMayHold = true;
      throw new Error(failure);
    }
    try {
      const ls = localStore();
      if (ls) {
        ls.setItem(key, text);
        notifySaved();
        return;
      }
    } catch (e) {
      memory.set(key, text);
      throw new Error(`local storage refused the library: ${errorText(e)}`);
    }
    memory.set(key, text);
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

let saveCheckTimer: ReturnType<typeof setTimeout> | null = null;

/**
 * The plug-in writes its file by itself and only logs a failure there; an
 * explicit save shortly after the last change finds out whether the disk
 * took the document.
 */
function scheduleSaveCheck(): void {
  if (saveCheckTimer) clearTimeout(saveCheckTimer);
  saveCheckTimer = setTimeout(() => {
    saveCheckTimer = null;
    persistStoreFile()
      .then((f) => f.save())
      .then(() => notifySaved('save'), (e) => reportProblem('save', errorText(e)));
  }, SAVE_CHECK_MS);
}

const saveOkListeners = new Set<(kind: PersistProblem) => void>();

/** Tells `cb` whenever the primary copy ("save") or the backup took a document; answers the unsubscribe. */
export function onPersistSaved(cb: (kind: PersistProblem) => void): () => void {
  saveOkListeners.add(cb);
  return () => saveOkListeners.delete(cb);
}

function notifySaved(kind: PersistProblem = 'save') {
  for (const cb of saveOkListeners) {
    try {
      cb(kind);
    } catch {
      /* ignored */
    }
  }
}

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
  if (!usableAndMeaningful(backup)) return false;
  try {
    session?.setItem(RESTORE_FLAG, '1');
  } catch {
    /* the flag is best effort */
  }
  try {
    await persistStorage.setItem(PERSIST_KEY, backup as string);
  } catch (e) {
    reportProblem('save', errorText(e));
    return false;
  }
  deps.reload();
  return true;
}

// ---------------------------------------------------------------- store binding

const now = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());

/**
 * The page's time spent on the last save, from the change to the document
 * handed to the bridge, waits left out (for the native side to keep a new
 * picture, and for other work between them), as the user timing measure
 * "vk:persist-save" (read by the benchmarks).
 */
function noteSaveTime(start: number, duration: number): void {
  try {
    performance.clearMeasures('vk:persist-save');
    performance.measure('vk:persist-save', { start, duration });
  } catch {
    /* no user timing here */
  }
}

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
  /** Maps pictures to references and back; inside the shell by default, none outside. */
  pictures?: PictureMap | null;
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
  let raw = d.state;
  // A state kept as its own JSON text is read as that text's record.
  if (typeof raw === 'string') raw = JSON.parse(raw) as unknown;
  const state = raw && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Obj) : null;
  if (!state) return null;
  return { state, version: typeof d.version === 'number' && Number.isFinite(d.version) ? d.version : 0 };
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
  // Inside the shell pictures are kept as files and the document names them.
  const pictures = options.pictures !== undefined ? options.pictures : isNativeShell() ? new PictureMap() : null;
  let ready = false;
  let detached = false;
  let lastSaved: Obj | null = null;
  /** Saves asked for so far; the main page skips one that a later one replaced. */
  let writes = 0;
  let chain: Promise<void> = Promise.resolve();
  // The main page's latest document, tried again after a failed save until a
  // save succeeds or a newer document takes its place.
  let latest: string | null = null;
  let retryTimer: ReturnType<typeof setTimeout> | null = null;
  let retryDelay = SAVE_RETRY_MS;

  // The main page's document as the storage holds it, as far as this page
  // knows: a store change that leaves the text the same (the applications'
  // icons attached after the read, say) writes nothing. Worked out from the
  // state read (`readState`) at the first change after the read.
  let storedText: string | null = null;
  let readState: Obj | null = null;

  const trySave = async (text: string, known?: DocumentKind) => {
    try {
      await storage.setItem(key, text, known);
      if (options.role === 'main') storedText = text;
      if (options.role === 'main' && !isNativeShell()) retryDelay = SAVE_RETRY_MS;
    } catch (e) {
      reportProblem('save', errorText(e));
    }
  };
  // Set when what failed must be made again from the store (its pictures
  // could not be kept): the document before it is no retry of it.
  let remake = false;
  const retryLater = () => {
    if (options.role !== 'main' || detached || retryTimer || (latest === null && !remake)) return;
    retryTimer = setTimeout(() => {
      retryTimer = null;
      if (detached) return;
      if (remake) {
        remake = false;
        lastSaved = null;
        write(store.getState());
        return;
      }
      const text = latest;
      if (text !== null) chain = chain.then(() => trySave(text));
    }, retryDelay);
    retryDelay = Math.min(retryDelay * 2, SAVE_RETRY_MAX_MS);
  };
  const offProblem = onPersistProblem((kind) => {
    if (kind !== 'save') return;
    // What the storage holds is no longer known.
    storedText = null;
    retryLater();
  });
  const offSaved = onPersistSaved((kind) => {
    if (kind === 'save') retryDelay = SAVE_RETRY_MS;
  });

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
    const started = now();
    // The keys this page changed since its last save (all of them before one).
    const changed = PERSISTED_KEYS.filter((k) => lastSaved === null || !Object.is(lastSaved[k], state[k]));
    remember(state);
    const generation = ++writes;
    chain = chain.then(async () => {
      // The main page saves the whole document: one that a later change
      // already replaced (a preset click writes the draft twice) is skipped,
      // and that change saves the store as it is then.
      if (options.role === 'main' && generation !== writes) return;
      const mark0 = now();
      const sub = partializeState(state);
      const partialized = now() - mark0;
      let resumed = now();
      let toSave = sub;
      let busy = partialized;
      // Maps the pictures of the document to save to stored references;
      // false when one cannot be kept (the stored document stays as it was).
      const mapPictures = async (map: PictureMap): Promise<boolean> => {
        try {
          const mark = now();
          const mapping = map.toStored(toSave);
          busy += now() - mark;
          toSave = await mapping;
          return true;
        } catch (e) {
          // What failed is this document, not the one before it: the retry
          // that the problem starts makes this one again.
          if (options.role === 'main') {
            latest = null;
            remake = true;
          }
          reportProblem('save', `a picture could not be kept: ${errorText(e)}`);
          return false;
        }
      };
      if (options.role !== 'main') {
        // This page's copy was loaded when it started; the main page may have
        // saved since. Only the keys this page changed are written, over the
        // stored document as it is now, and never the library fields. A
        // document that changed while this one was made (the main page saved
        // in between) is merged again: written over, its library would go.
        let cur = await readCurrentDocument(key);
        for (let tries = 0; ; tries++) {
          resumed = now();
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
          busy += now() - resumed;
          if (pictures && !(await mapPictures(pictures))) return;
          const again = await readCurrentDocument(key);
          if (again.ok && again.text === cur.text) break;
          if (tries >= 2) {
            reportProblem('save', 'the stored library kept changing while this window saved its settings');
            return;
          }
          cur = again;
        }
      } else {
        busy += now() - resumed;
        if (pictures && !(await mapPictures(pictures))) return;
      }
      if (readState) {
        const base = readState;
        readState = null;
        try {
          const stored = pictures ? await pictures.toStored(base) : base;
          storedText = JSON.stringify({ state: stored, version: PERSIST_VERSION });
        } catch {
          storedText = null;
        }
      }
      const mark = now();
      const text = JSON.stringify({ state: toSave, version: PERSIST_VERSION });
      if (options.role === 'main' && text === storedText) return;
      if (options.role === 'main') latest = text;
      // A failed save keeps the previous document; it is reported and, on
      // the main page, tried again.
      const saving = trySave(text, inspectState(toSave));
      noteSaveTime(started, busy + now() - mark);
      await saving;
    });
  };

  // Set when the stored document must stay as it is (no copy of it could be
  // kept): nothing of this page is saved in this run.
  let held = false;

  const read = async (): Promise<HydrationRead> => {
    // A read that could not reach the stored copies is tried again, with
    // writes held back: saving before the document is known would replace
    // the user's library with defaults.
    let delay = HYDRATION_RETRY_MS;
    for (;;) {
      if (storage.readForHydration) {
        const r = await storage.readForHydration(key);
        if (r.complete || detached) return r;
      } else return { text: await storage.getItem(key), complete: true };
      await new Promise((resolve) => setTimeout(resolve, delay));
      delay = Math.min(delay * 2, HYDRATION_RETRY_MAX_MS);
      if (detached) return { text: null, complete: true };
    }
  };

  const hydrated = (async () => {
    let rewrite = false;
    let readDoc = false;
    try {
      const got = await read();
      const text = got.text;
      held = got.held === true;
      // A copy of the text as the primary file holds it is made from the file.
      const keep = async (reason: string) => {
        if (!(await keepUnreadableCopy(text as string, reason, got.fromPrimary ? key : undefined))) held = true;
      };
      let doc: ReturnType<typeof parseDocument> = null;
      try {
        doc = parseDocument(text);
      } catch {
        doc = null;
      }
      if (!doc && text) {
        // Nothing of it can be read: the defaults stand, and the text is kept
        // aside before the first save replaces it.
        await keep('unusable');
        console.warn('[persist] the stored library cannot be read; starting empty');
        // Whoever saved it has used the program: the welcome is not run again.
        if (!detached) store.setState({ onboardingComplete: true } as unknown as Partial<S>);
      }
      if (doc && !detached) {
        readDoc = true;
        let state = doc.state;
        if (doc.version > PERSIST_VERSION) await keep(`version ${doc.version}`);
        if (doc.version !== PERSIST_VERSION) {
          state = migrateState(state, doc.version);
          rewrite = true;
        }
        resolveSharedPictures(state);
        const locale = String((store.getState() as unknown as Obj).locale ?? 'en');
        const { state: fixed, report } = repairStoredState(state, locale, newReport());
        if (reportChanged(report)) {
          console.warn(
            `[persist] stored library repaired: ${report.dropped} records dropped, ${report.fixed} fields fixed (${report.notes.join(', ')})`,
          );
          await keep('repaired');
          rewrite = true;
        }
        if (pictures) {
          try {
            await pictures.fromStored(fixed);
          } catch (e) {
            console.warn(`[persist] the pictures' files could not be looked up: ${errorText(e)}`);
          }
        }
        const patch: Obj = {};
        for (const k of PERSISTED_KEYS) if (k in fixed) patch[k] = fixed[k];
        if (!detached) store.setState(patch as Partial<S>);
      }
    } catch (e) {
      console.warn(`[persist] reading the stored library failed: ${errorText(e)}`);
    }
    if (detached) return;
    ready = true;
    if (held) console.warn('[persist] the stored library is left as it is: nothing is saved in this run');
    // The main page saves a migrated or repaired document at once; another
    // page's copy would only write its own changes later.
    if (rewrite && options.role === 'main' && !held) write(store.getState());
    else {
      remember(store.getState() as unknown as Obj);
      // Read as it is stored: it is written again only once it changes.
      if (options.role === 'main' && readDoc && !held) readState = partializeState(store.getState() as unknown as Obj);
    }
    setSoundsOn((store.getState() as unknown as Obj).soundEnabled !== false);
    await new Promise<void>((resolve) =>
      setTimeout(() => {
        if (!detached) store.setState({ _hasHydrated: true } as unknown as Partial<S>);
        resolve();
      }, 0),
    );
  })();

  const unsubscribe = store.subscribe((s) => {
    if (!ready || detached || held) return;
    write(s);
  });

  return {
    hydrated,
    hasHydrated: () => ready,
    detach() {
      detached = true;
      unsubscribe();
      offProblem();
      offSaved();
      if (retryTimer) clearTimeout(retryTimer);
      retryTimer = null;
    },
  };
}

/** Test seam: forget the file handle, the memory map and a pending backup. */
export function _resetPersistence(): void {
  storeFile = null;
  memory.clear();
  copied.clear();
  if (saveCheckTimer) clearTimeout(saveCheckTimer);
  saveCheckTimer = null;
  if (backupTimer) clearTimeout(backupTimer);
  backupTimer = null;
  localMayHold = true;
}

/** Test seams: a failure or a success as the storage reports them. */
export const _reportProblemForTest = (kind: PersistProblem, error: string) => reportProblem(kind, error);
export const _notifySavedForTest = (kind: PersistProblem) => notifySaved(kind);
