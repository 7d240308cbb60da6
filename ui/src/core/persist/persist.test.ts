import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import {
  MAX_DOCUMENT_BYTES,
  PERSIST_KEY,
  SAVE_RETRY_MS,
  _notifySavedForTest,
  _reportProblemForTest,
  _resetPersistence,
  onPersistProblem,
  scheduleBackupWrite,
  attachPersistence,
  isMeaningfulState,
  migrateState,
  partializeState,
  persistStorage,
  restoreBackupOnBoot,
  type AsyncStorage,
} from './persist';
import { enterShell, FakeNative } from '../../test/fakeSocket';
import { setSocketFactory } from '../shell';
import { PictureMap, type PictureNative } from './pictures';

const doc = (state: object, version = 6) => JSON.stringify({ state, version });
const withFolders = (n: number) => doc({ folders: Array.from({ length: n }, (_, i) => ({ id: `f${i}`, apps: [{ id: 'a' }] })), onboardingComplete: false });
const emptyDoc = doc({ folders: [], onboardingComplete: false });

/** A native side with the key-value store plug-in and the backup commands. */
function nativeWithFiles(init: { file?: string | null; backup?: string | null } = {}) {
  const native = new FakeNative();
  const file = new Map<string, unknown>();
  if (init.file != null) file.set(PERSIST_KEY, init.file);
  const state = { backup: init.backup ?? null, saves: 0, file, kept: [] as unknown[] };
  native.handler = (cmd, args) => {
    switch (cmd) {
      case 'plugin:store|load': return 1;
      case 'plugin:store|get': return [file.get(args.key as string) ?? null, file.has(args.key as string)];
      case 'plugin:store|set': file.set(args.key as string, args.value); return null;
      case 'plugin:store|delete': return file.delete(args.key as string);
      case 'plugin:store|save': state.saves++; return null;
      case 'plugin:store|keep_copy': state.kept.push(file.get(args.key as string)); return 'persist-copy.json';
      case 'persist_backup_read': return state.backup;
      case 'persist_backup_write': state.backup = args.data as string; return null;
      default: throw new Error(`Command ${cmd} not found`);
    }
  };
  setSocketFactory(native.factory);
  enterShell('main');
  return { native, state };
}

beforeEach(() => {
  _resetPersistence();
  localStorage.clear();
  sessionStorage.clear();
});
const handles: { detach(): void }[] = [];
afterEach(() => {
  for (const h of handles.splice(0)) h.detach();
  setSocketFactory(null);
  vi.useRealTimers();
});

describe('meaningful state', () => {
  it.each([
    [null, false],
    ['', false],
    ['{not json', false],
    [doc({ folders: [] }), false],
    [doc({ folders: [], onboardingComplete: 'yes' }), false],
    [doc({ onboardingComplete: true }), true],
    [withFolders(1), true],
    [JSON.stringify({ folders: [{ id: 'x' }] }), true],
    ['42', false],
  ])('%s -> %s', (text, want) => expect(isMeaningfulState(text)).toBe(want));
});

describe('saved fields', () => {
  it('keeps every folder record, drops published entries without applications and keeps only saved keys', () => {
    const out = partializeState({
      folders: [{ id: 'a', apps: [] }, { id: 'b', apps: [{ id: 'x' }] }, { id: 'c' }, null],
      publishedFolders: { a: { id: 'a', apps: [] }, b: { id: 'b', apps: [{ id: 'x' }] } },
      draftFolder: { id: 'd' },
      closeAfterLaunch: false,
      locale: 'fr',
    });
    expect(out.folders).toEqual([{ id: 'a', apps: [] }, { id: 'b', apps: [{ id: 'x' }] }, { id: 'c' }]);
    expect(Object.keys(out.publishedFolders as object)).toEqual(['b']);
    expect('draftFolder' in out).toBe(false);
    expect('closeAfterLaunch' in out).toBe(false);
    expect(out.locale).toBe('fr');
    expect(Object.keys(out)[0]).toBe('folders');
  });
});

describe('migration', () => {
  it.each([
    [4, { previewBgMode: 'blue', previewZoom: 120 }, { previewBgMode: 'wallpaper', previewBgTint: 0, onboardingComplete: true }],
    [5, { previewBgMode: 'blue', previewBgTint: 30, onboardingComplete: false }, { previewBgMode: 'blue', previewBgTint: 0, onboardingComplete: false }],
    [5, { previewBgMode: 'gradient' }, { previewBgMode: 'wallpaper', previewBgTint: 0 }],
    [7, { previewBgMode: 'blue', previewBgTint: 30 }, { previewBgMode: 'blue', previewBgTint: 30, onboardingComplete: true }],
  ])('brings version %i up to date', (version, state, want) => {
    const out = migrateState(state, version);
    expect(out).toMatchObject(want);
    expect('previewZoom' in out).toBe(false);
  });
});

describe('reading the document inside the shell', () => {
  it('prefers a meaningful backup over an empty primary and copies it back', async () => {
    const backup = withFolders(2);
    const { state } = nativeWithFiles({ file: emptyDoc, backup });
    expect(await persistStorage.getItem(PERSIST_KEY)).toBe(backup);
    expect(state.file.get(PERSIST_KEY)).toBe(backup);
    expect(state.saves).toBe(1);
  });

  it('takes a meaningful local value before the backup', async () => {
    const local = withFolders(1);
    localStorage.setItem(PERSIST_KEY, local);
    const { state } = nativeWithFiles({ file: null, backup: withFolders(3) });
    expect(await persistStorage.getItem(PERSIST_KEY)).toBe(local);
    expect(state.file.get(PERSIST_KEY)).toBe(local);
  });

  it('returns the primary when nothing is meaningful, else the local value', async () => {
    nativeWithFiles({ file: emptyDoc });
    expect(await persistStorage.getItem(PERSIST_KEY)).toBe(emptyDoc);
    _resetPersistence();
    nativeWithFiles({ file: null });
    localStorage.setItem(PERSIST_KEY, 'x');
    expect(await persistStorage.getItem(PERSIST_KEY)).toBe('x');
  });

  it('uses local storage outside the shell', async () => {
    localStorage.setItem(PERSIST_KEY, 'local');
    expect(await persistStorage.getItem(PERSIST_KEY)).toBe('local');
    await persistStorage.setItem(PERSIST_KEY, 'next');
    expect(localStorage.getItem(PERSIST_KEY)).toBe('next');
  });

  it('writes the local value when the plug-in refuses the write, and fails the save', async () => {
    const { native } = nativeWithFiles();
    const h = native.handler;
    native.handler = (cmd, args) => {
      if (cmd === 'plugin:store|set') throw new Error('plugin:store|set not allowed');
      return h(cmd, args);
    };
    await expect(persistStorage.setItem(PERSIST_KEY, 'doc')).rejects.toThrow('plugin:store|set not allowed');
    expect(localStorage.getItem(PERSIST_KEY)).toBe('doc');
  });

  it('keeps the local value of a failed save only until a save goes through: the newer backup then wins over it', async () => {
    const old = withFolders(1);
    const newer = withFolders(3);
    // Left by a failed save, of this run or an earlier one.
    localStorage.setItem(PERSIST_KEY, old);
    const { state } = nativeWithFiles({ file: null, backup: null });
    await persistStorage.setItem(PERSIST_KEY, newer);
    expect(state.file.get(PERSIST_KEY)).toBe(newer);
    expect(localStorage.getItem(PERSIST_KEY)).toBeNull();
    // The primary file lost: the backup of the newer library is what comes back.
    _resetPersistence();
    const again = nativeWithFiles({ file: null, backup: newer });
    expect(await persistStorage.getItem(PERSIST_KEY)).toBe(newer);
    expect(again.state.file.get(PERSIST_KEY)).toBe(newer);
  });
});

describe('native backup', () => {
  it('writes once, 1500 ms after the last meaningful save of a burst', async () => {
    vi.useFakeTimers();
    const { native } = nativeWithFiles();
    await persistStorage.setItem(PERSIST_KEY, withFolders(1));
    await vi.advanceTimersByTimeAsync(400);
    await persistStorage.setItem(PERSIST_KEY, withFolders(2));
    await vi.advanceTimersByTimeAsync(400);
    await persistStorage.setItem(PERSIST_KEY, withFolders(3));
    await persistStorage.setItem(PERSIST_KEY, emptyDoc);
    await vi.advanceTimersByTimeAsync(1499);
    expect(native.callsOf('persist_backup_write')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(native.callsOf('persist_backup_write')).toEqual([{ cmd: 'persist_backup_write', args: { data: withFolders(3) } }]);
  });

  it('takes what the saving page knows of the document instead of reading it again', async () => {
    vi.useFakeTimers();
    const { native } = nativeWithFiles();
    const parse = vi.spyOn(JSON, 'parse');
    try {
      await persistStorage.setItem(PERSIST_KEY, withFolders(1), { usable: true, meaningful: true });
      await persistStorage.setItem(PERSIST_KEY, emptyDoc, { usable: true, meaningful: false });
      // The bridge parses its own messages; the documents themselves are not read.
      const texts = parse.mock.calls.map((c) => c[0]);
      expect(texts).not.toContain(withFolders(1));
      expect(texts).not.toContain(emptyDoc);
    } finally {
      parse.mockRestore();
    }
    await vi.advanceTimersByTimeAsync(1500);
    expect(native.callsOf('persist_backup_write')).toEqual([{ cmd: 'persist_backup_write', args: { data: withFolders(1) } }]);
  });

  it('restores the backup once per session and reloads', async () => {
    const { state } = nativeWithFiles({ file: null, backup: null });
    const reload = vi.fn();
    expect(await restoreBackupOnBoot({ reload })).toBe(false);
    state.backup = withFolders(1);
    state.file.delete(PERSIST_KEY);
    // getItem already copies a meaningful backup back, so empty the file again after it.
    const getItem = persistStorage.getItem;
    persistStorage.getItem = async () => null;
    try {
      expect(await restoreBackupOnBoot({ reload })).toBe(true);
      expect(reload).toHaveBeenCalledTimes(1);
      expect(sessionStorage.getItem('vk-backup-restore-attempted')).toBe('1');
      expect(state.file.get(PERSIST_KEY)).toBe(withFolders(1));
      expect(await restoreBackupOnBoot({ reload })).toBe(false);
    } finally {
      persistStorage.getItem = getItem;
    }
  });
});

describe('binding a store', () => {
  function memoryStorage(initial: string | null, delayMs = 0) {
    const writes: string[] = [];
    let value = initial;
    const storage: AsyncStorage = {
      getItem: () => new Promise((r) => setTimeout(() => r(value), delayMs)),
      setItem: async (_k, text) => {
        writes.push(text);
        value = text;
      },
      removeItem: async () => {
        value = null;
      },
    };
    return { storage, writes, get: () => value };
  }
  const makeStore = () =>
    createStore<Record<string, unknown>>()(() => ({
      folders: [] as unknown[],
      publishedFolders: {},
      locale: 'en',
      soundEnabled: true,
      onboardingComplete: false,
      closeAfterLaunch: true,
      _hasHydrated: false,
      setLocale: 'action',
    }));

  it('writes nothing before the stored document has been read', async () => {
    vi.useFakeTimers();
    const stored = doc({ folders: [{ id: 'lib', apps: [{ id: 'a' }] }], locale: 'de', onboardingComplete: true });
    const mem = memoryStorage(stored, 500);
    const store = makeStore();
    const h = attachPersistence(store, { role: 'main', storage: mem.storage });
    store.setState({ locale: 'fr' });
    store.setState({ folders: [] });
    await vi.advanceTimersByTimeAsync(499);
    expect(mem.writes).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.hasHydrated()).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await h.hydrated;
    expect(store.getState()).toMatchObject({ locale: 'de', _hasHydrated: true, setLocale: 'action' });
    expect(mem.writes).toEqual([]);
    store.setState({ closeAfterLaunch: false });
    expect(mem.writes).toEqual([]);
    store.setState({ locale: 'it' });
    await Promise.resolve();
    expect(mem.writes).toHaveLength(1);
    expect(JSON.parse(mem.writes[0])).toMatchObject({ version: 6, state: { locale: 'it', folders: [{ id: 'lib' }] } });
  });

  it('saves changes made in one go once, as the store stands after the last, and tells the storage what it holds', async () => {
    const stored = doc({ folders: [{ id: 'lib', apps: [{ id: 'a' }] }], onboardingComplete: true });
    const mem = memoryStorage(stored);
    const kinds: unknown[] = [];
    const setItem = mem.storage.setItem;
    mem.storage.setItem = (k, text, known) => {
      kinds.push(known);
      return setItem(k, text, known);
    };
    const store = makeStore();
    const h = attachPersistence(store, { role: 'main', storage: mem.storage });
    handles.push(h);
    await h.hydrated;
    store.setState({ locale: 'fr' });
    store.setState({ folders: [{ id: 'lib', apps: [{ id: 'a' }, { id: 'b' }] }] });
    await vi.waitFor(() => expect(mem.writes).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 0));
    expect(mem.writes).toHaveLength(1);
    expect(JSON.parse(mem.writes[0]).state).toMatchObject({ locale: 'fr', folders: [{ id: 'lib', apps: [{ id: 'a' }, { id: 'b' }] }] });
    expect(kinds).toEqual([{ usable: true, meaningful: true }]);
    // A later change is saved in its turn.
    store.setState({ locale: 'de' });
    await vi.waitFor(() => expect(mem.writes).toHaveLength(2));
    expect(kinds[1]).toEqual({ usable: true, meaningful: true });
  });

  it('saves a migrated document once at load and ignores unknown keys', async () => {
    const mem = memoryStorage(doc({ previewBgMode: 'blue', setLocale: 'evil', folders: [] }, 4));
    const store = makeStore();
    await attachPersistence(store, { role: 'main', storage: mem.storage }).hydrated;
    expect(store.getState().setLocale).toBe('action');
    expect(store.getState().previewBgMode).toBe('wallpaper');
    expect(mem.writes).toHaveLength(1);
    expect(JSON.parse(mem.writes[0]).version).toBe(6);
  });

  it('writes nothing at start for a document read as it is, even when the start changes the store but not the text', async () => {
    // The document as this build saves it.
    const first = memoryStorage(null);
    const earlier = makeStore();
    handles.push(attachPersistence(earlier, { role: 'main', storage: first.storage }));
    await Promise.resolve();
    await new Promise((r) => setTimeout(r, 0));
    earlier.setState({ folders: [{ id: 'lib', name: 'Work', apps: [{ id: 'a' }] }], onboardingComplete: true });
    await new Promise((r) => setTimeout(r, 0));
    expect(first.writes).toHaveLength(1);

    const mem = memoryStorage(first.writes[0]);
    const store = makeStore();
    const h = attachPersistence(store, { role: 'main', storage: mem.storage });
    handles.push(h);
    await h.hydrated;
    // The applications get their icons once the folders are read: drawing
    // functions, which the stored text never holds.
    const withIcons = (store.getState().folders as { apps: object[] }[]).map((f) => ({
      ...f,
      apps: f.apps.map((a) => ({ ...a, icon: () => null })),
    }));
    store.setState({ folders: withIcons });
    await new Promise((r) => setTimeout(r, 0));
    expect(mem.writes).toEqual([]);
    // A real change is written.
    store.setState({ locale: 'de' });
    await new Promise((r) => setTimeout(r, 0));
    expect(mem.writes).toHaveLength(1);
    expect(JSON.parse(mem.writes[0]).state).toMatchObject({ locale: 'de', folders: [{ id: 'lib', name: 'Work' }] });
  });

  it('keeps defaults when the document does not parse', async () => {
    const mem = memoryStorage('{broken');
    const store = makeStore();
    await attachPersistence(store, { role: 'main', storage: mem.storage }).hydrated;
    expect(store.getState()._hasHydrated).toBe(true);
    expect(store.getState().locale).toBe('en');
  });

  it('never saves the popup copy of the library over the main page', async () => {
    localStorage.setItem(PERSIST_KEY, doc({ folders: [{ id: 'old', apps: [{ id: 'a' }] }], onboardingComplete: true }));
    const popup = makeStore();
    await attachPersistence(popup, { role: 'popup' }).hydrated;
    // The main page saves a newer library afterwards.
    const newer = doc({ folders: [{ id: 'new', apps: [{ id: 'a' }] }], publishedFolders: { new: { id: 'new', apps: [{ id: 'a' }] } }, appRenames: { a: 'A' }, onboardingComplete: true });
    localStorage.setItem(PERSIST_KEY, newer);
    popup.setState({ locale: 'ja' });
    await new Promise((r) => setTimeout(r, 0));
    const saved = JSON.parse(localStorage.getItem(PERSIST_KEY) as string).state;
    expect(saved.locale).toBe('ja');
    expect(saved.folders).toEqual([{ id: 'new', apps: [{ id: 'a' }] }]);
    expect(Object.keys(saved.publishedFolders)).toEqual(['new']);
    expect(saved.appRenames).toEqual({ a: 'A' });
    // A setting that the document already holds causes no write at all.
    const full = JSON.parse(localStorage.getItem(PERSIST_KEY) as string);
    full.state.locale = 'ko';
    localStorage.setItem(PERSIST_KEY, JSON.stringify(full));
    const before = localStorage.getItem(PERSIST_KEY);
    popup.setState({ locale: 'ko' });
    await new Promise((r) => setTimeout(r, 0));
    expect(localStorage.getItem(PERSIST_KEY)).toBe(before);
  });

  it('a popup save merges again when the main page saves between its read and its write', async () => {
    const { native, state } = nativeWithFiles({ file: doc({ folders: [{ id: 'old', apps: [{ id: 'a' }] }], onboardingComplete: true }) });
    const popup = makeStore();
    await attachPersistence(popup, { role: 'popup', pictures: null }).hydrated;
    const newer = doc({ folders: [{ id: 'new', apps: [{ id: 'a' }] }], onboardingComplete: true });
    // The main page's save lands right after the popup has read the document.
    const h = native.handler;
    let landed = false;
    native.handler = (cmd, args) => {
      const answer = h(cmd, args);
      if (cmd === 'plugin:store|get' && !landed) {
        landed = true;
        state.file.set(PERSIST_KEY, newer);
      }
      return answer;
    };
    popup.setState({ popoverSize: 125 });
    await vi.waitFor(() => expect(JSON.parse(state.file.get(PERSIST_KEY) as string).state.popoverSize).toBe(125));
    expect(landed).toBe(true);
    expect(JSON.parse(state.file.get(PERSIST_KEY) as string).state.folders).toEqual([{ id: 'new', apps: [{ id: 'a' }] }]);
  });

  it('a change made in the popup writes only that key over what the main page saved since', async () => {
    localStorage.setItem(
      PERSIST_KEY,
      doc({ folders: [{ id: 'f', apps: [{ id: 'a' }] }], onboardingComplete: false, themePref: 'system', popoverSize: 100 }),
    );
    const popup = makeStore();
    await attachPersistence(popup, { role: 'popup' }).hydrated;
    // The main page finishes onboarding and picks a theme afterwards.
    const mainSaved = JSON.parse(localStorage.getItem(PERSIST_KEY) as string);
    mainSaved.state.onboardingComplete = true;
    mainSaved.state.themePref = 'dark';
    localStorage.setItem(PERSIST_KEY, JSON.stringify(mainSaved));
    // The popup chooses a window scale.
    popup.setState({ popoverSize: 125 });
    await new Promise((r) => setTimeout(r, 0));
    const saved = JSON.parse(localStorage.getItem(PERSIST_KEY) as string).state;
    expect(saved.popoverSize).toBe(125);
    expect(saved.onboardingComplete).toBe(true);
    expect(saved.themePref).toBe('dark');
    expect(saved.folders).toEqual([{ id: 'f', apps: [{ id: 'a' }] }]);
  });

  it('holds writes and reads again while the stored copies cannot be reached', async () => {
    vi.useFakeTimers();
    const library = doc({ folders: [{ id: 'kept', apps: [{ id: 'a' }] }], onboardingComplete: true });
    const { native, state } = nativeWithFiles({ file: library, backup: library });
    const h = native.handler;
    let down = true;
    native.handler = (cmd, args) => {
      if (down && (cmd === 'plugin:store|get' || cmd === 'persist_backup_read')) throw new Error('bridge unavailable');
      return h(cmd, args);
    };
    const store = makeStore();
    const handle = attachPersistence(store, { role: 'main' });
    await vi.advanceTimersByTimeAsync(3500);
    store.setState({ locale: 'fr', folders: [] });
    await vi.advanceTimersByTimeAsync(10);
    expect(handle.hasHydrated()).toBe(false);
    expect(native.callsOf('plugin:store|set')).toHaveLength(0);
    down = false;
    await vi.advanceTimersByTimeAsync(8000);
    expect(handle.hasHydrated()).toBe(true);
    expect(store.getState().folders).toMatchObject([{ id: 'kept', apps: [{ id: 'a' }] }]);
    expect(state.file.get(PERSIST_KEY)).toBe(library);
  });
});

describe('damaged documents', () => {
  const goodFolder = { id: 'f_good', name: 'Good', apps: [{ id: 'com.a' }], inDock: false };
  const backupFolder = { id: 'f_backup', name: 'Saved', apps: [{ id: 'com.b' }] };
  const goodBackup = doc({ folders: [backupFolder], onboardingComplete: true });
  const makeStore = () =>
    createStore<Record<string, unknown>>()(() => ({ folders: [] as unknown[], publishedFolders: {}, locale: 'en', onboardingComplete: false, _hasHydrated: false }));

  /** Starts a main page over the given file and backup; answers the loaded folder ids and what was kept aside. */
  async function start(file: string | object | null, backup: string | null) {
    const { native, state } = nativeWithFiles({ backup });
    if (file !== null) state.file.set(PERSIST_KEY, file);
    const copies: string[] = [];
    const h = native.handler;
    native.handler = (cmd, args) => {
      if (cmd === 'persist_keep_copy') {
        copies.push(args.data as string);
        return 'persist-copy.json';
      }
      return h(cmd, args);
    };
    const store = makeStore();
    const handle = attachPersistence(store, { role: 'main' });
    handles.push(handle);
    await handle.hydrated;
    await new Promise((r) => setTimeout(r, 0));
    const ids = (store.getState().folders as { id: string }[]).map((f) => f.id);
    // Copies made natively from the file, and copies sent whole.
    copies.unshift(...(state.kept as string[]));
    return { ids, copies, state, store, native };
  }

  it('copies a document that the file holds from the file, never sending it over the bridge', async () => {
    const file = doc({ folders: [null, goodFolder] });
    const { state, native } = await start(file, null);
    expect(state.kept).toEqual([file]);
    expect(native.callsOf('persist_keep_copy')).toEqual([]);
  });

  // When no copy can be kept, the document stays exactly as it is, nothing of
  // the run is saved over it, and the user is told.
  it.each([
    ['a repaired document', doc({ folders: [null, goodFolder], onboardingComplete: true }), goodBackup],
    ['an unusable document with a backup', doc({ folders: 'x', onboardingComplete: true }), goodBackup],
    ['an unusable document without a backup', doc({ folders: [goodFolder] }).slice(0, 40), null],
    ['a document of a later version', doc({ folders: [goodFolder], onboardingComplete: true }, 99), null],
  ])('%s that cannot be copied is left untouched', async (_name, file, backup) => {
    const { native, state } = nativeWithFiles({ file, backup });
    const h = native.handler;
    native.handler = (cmd, args) => {
      if (cmd === 'plugin:store|keep_copy' || cmd === 'persist_keep_copy') throw new Error('persist-copies is not a folder');
      return h(cmd, args);
    };
    const problems: string[] = [];
    const off = onPersistProblem((kind) => problems.push(kind));
    const store = makeStore();
    const handle = attachPersistence(store, { role: 'main' });
    handles.push(handle);
    await handle.hydrated;
    store.setState({ locale: 'fr', folders: [{ id: 'f_new', apps: [{ id: 'com.c' }] }] });
    await new Promise((r) => setTimeout(r, 400));
    off();
    expect(problems).toContain('copy');
    expect(state.file.get(PERSIST_KEY)).toBe(file);
    expect(native.callsOf('plugin:store|set')).toEqual([]);
  });

  it.each([
    ['a null folder', doc({ folders: [null, goodFolder] }), ['f_good'], true],
    ['a null application', doc({ folders: [{ ...goodFolder, apps: [null, { id: 'com.a' }] }] }), ['f_good'], true],
    ['wrong types of fields', doc({ folders: [{ ...goodFolder, inDock: 'yes', gridCols: 1e9, pages: 'x' }] }), ['f_good'], true],
    ['a 100 KB name', doc({ folders: [{ ...goodFolder, name: 'n'.repeat(100_000) }] }), ['f_good'], true],
    ['version 99', doc({ folders: [goodFolder] }, 99), ['f_good'], true],
    ['the document kept as a value', { state: { folders: [goodFolder] }, version: 6 }, ['f_good'], false],
  ])('%s: the good records load and the original is kept aside', async (_name, file, want, copied) => {
    for (const backup of [null, goodBackup]) {
      _resetPersistence();
      const { ids, copies, state } = await start(file, backup);
      expect(ids).toEqual(want);
      expect(copies).toHaveLength(copied ? 1 : 0);
      if (copied) expect(copies[0]).toBe(file);
      // The repaired document is what the file holds now.
      await vi.waitFor(() => expect(JSON.parse(state.file.get(PERSIST_KEY) as string).state.folders.map((f: { id: string }) => f.id)).toEqual(want));
    }
  });

  it.each([
    ['folders that are not a list', doc({ folders: 'x', onboardingComplete: true })],
    ['folders none of which is a record', doc({ folders: [null, 3], onboardingComplete: true })],
    ['inner text cut short', doc({ folders: [goodFolder] }).slice(0, 40)],
    ['a state that is a list', JSON.stringify({ state: [goodFolder], version: 6 })],
  ])('%s: the backup is restored when there is one, and the document is kept aside', async (_name, file) => {
    let r = await start(file, goodBackup);
    expect(r.ids).toEqual(['f_backup']);
    expect(r.copies).toEqual([file]);
    expect(r.state.file.get(PERSIST_KEY)).toBe(goodBackup);
    _resetPersistence();
    r = await start(file, null);
    expect(r.ids).toEqual([]);
    expect(r.copies).toEqual([file]);
    // A library that was there belongs to someone past the welcome.
    expect(r.store.getState().onboardingComplete).toBe(true);
  });
});

describe('saving never fails silently', () => {
  const makeStore = () =>
    createStore<Record<string, unknown>>()(() => ({ folders: [] as unknown[], publishedFolders: {}, locale: 'en', _hasHydrated: false }));
  const lib = (n: number) => [{ id: `f${n}`, apps: [{ id: 'a' }] }];

  it('reports a refused save, tries it again and keeps the last good document', async () => {
    vi.useFakeTimers();
    const saved = doc({ folders: lib(0), onboardingComplete: true });
    const { native, state } = nativeWithFiles({ file: saved, backup: saved });
    const h = native.handler;
    let refuse = true;
    native.handler = (cmd, args) => {
      if (refuse && cmd === 'plugin:store|set') throw new Error('disk full');
      return h(cmd, args);
    };
    const problems: string[] = [];
    const off = onPersistProblem((kind, e) => problems.push(`${kind}: ${e}`));
    const store = makeStore();
    const handle = attachPersistence(store, { role: 'main' });
    await vi.advanceTimersByTimeAsync(10);
    await handle.hydrated;
    store.setState({ folders: lib(1) });
    await vi.advanceTimersByTimeAsync(10);
    expect(problems).toEqual(['save: disk full']);
    expect(state.file.get(PERSIST_KEY)).toBe(saved);
    await vi.advanceTimersByTimeAsync(2000);
    expect(problems).toHaveLength(2);
    refuse = false;
    await vi.advanceTimersByTimeAsync(4000);
    expect(JSON.parse(state.file.get(PERSIST_KEY) as string).state.folders).toEqual(lib(1));
    off();
    handle.detach();
  });

  it('holds back a document over the bridge limit and reports it', async () => {
    const { native, state } = nativeWithFiles({ file: null });
    const problems: string[] = [];
    const off = onPersistProblem((kind, e) => problems.push(`${kind}: ${e}`));
    await expect(persistStorage.setItem(PERSIST_KEY, 'x'.repeat(MAX_DOCUMENT_BYTES + 1))).rejects.toThrow(/too large/);
    expect(native.callsOf('plugin:store|set')).toHaveLength(0);
    expect(state.file.has(PERSIST_KEY)).toBe(false);
    off();
    expect(problems).toEqual([]);
  });

  it('reports a failed backup write and writes it again later', async () => {
    vi.useFakeTimers();
    const { native, state } = nativeWithFiles();
    const h = native.handler;
    let fail = true;
    native.handler = (cmd, args) => {
      if (fail && cmd === 'persist_backup_write') throw new Error('No space left on device');
      return h(cmd, args);
    };
    const problems: string[] = [];
    const off = onPersistProblem((kind) => problems.push(kind));
    scheduleBackupWrite(withFolders(1));
    await vi.advanceTimersByTimeAsync(1500);
    expect(problems).toEqual(['backup']);
    fail = false;
    await vi.advanceTimersByTimeAsync(2000);
    expect(state.backup).toBe(withFolders(1));
    off();
  });

  it('one warning toast per run of failures', async () => {
    const { useAppStore } = await import('../store/useAppStore');
    const { watchSaveProblems } = await import('../boot');
    useAppStore.setState({ toasts: [], booted: false });
    const stop = watchSaveProblems(useAppStore);
    const fail = (kind: 'save' | 'backup') => _reportProblemForTest(kind, 'x');
    fail('save');
    useAppStore.setState({ locale: 'it' });
    fail('save');
    fail('backup');
    // A failure during start is shown once the workspace is up, once.
    expect(useAppStore.getState().toasts).toEqual([]);
    useAppStore.setState({ booted: true });
    expect(useAppStore.getState().toasts.map((t) => t.kind)).toEqual(['warning']);
    _notifySavedForTest('save');
    _notifySavedForTest('backup');
    fail('save');
    expect(useAppStore.getState().toasts).toHaveLength(2);
    // Retries stay quiet; a change the user makes once the warning is gone warns again.
    fail('save');
    expect(useAppStore.getState().toasts).toHaveLength(2);
    vi.useFakeTimers({ now: Date.now() + 4000 });
    useAppStore.setState({ locale: 'fr' });
    fail('save');
    expect(useAppStore.getState().toasts).toHaveLength(3);
    // A change made while the warning is still up, whose save fails only once
    // the warning has gone, is told again too.
    vi.setSystemTime(Date.now() + 3000);
    useAppStore.setState({ locale: 'de' });
    fail('save');
    expect(useAppStore.getState().toasts).toHaveLength(3);
    vi.setSystemTime(Date.now() + 1000);
    fail('save');
    expect(useAppStore.getState().toasts).toHaveLength(4);
    // Further retries of that failure stay quiet.
    vi.setSystemTime(Date.now() + 4000);
    fail('save');
    expect(useAppStore.getState().toasts).toHaveLength(4);
    stop();
  });
});

describe('pictures saved once', () => {
  it('a published snapshot names its folder picture instead of repeating it, and gets it back on load', async () => {
    const pic = `data:image/jpeg;base64,${'A'.repeat(50_000)}`;
    const other = `data:image/jpeg;base64,${'B'.repeat(50_000)}`;
    const folder = { id: 'f', apps: [{ id: 'a' }], bgImage: pic, popupBgImage: pic };
    const out = partializeState({ folders: [folder], publishedFolders: { f: { ...folder, popupBgImage: other } } });
    const text = JSON.stringify({ state: out, version: 6 });
    expect(text.split(pic).length - 1).toBe(2);
    expect(text.includes(other)).toBe(true);
    localStorage.setItem(PERSIST_KEY, text);
    const store = createStore<Record<string, unknown>>()(() => ({ folders: [], publishedFolders: {}, locale: 'en', _hasHydrated: false }));
    const handle = attachPersistence(store, { role: 'main' });
    handles.push(handle);
    await handle.hydrated;
    const pub = (store.getState().publishedFolders as Record<string, Record<string, unknown>>).f;
    expect(pub.bgImage).toBe(pic);
    expect(pub.popupBgImage).toBe(other);
  });
});

describe('pictures kept as files inside the shell', () => {
  const HASH = 'c'.repeat(64);
  const REF = `vk-picture:${HASH}.png`;
  const PATH = `/data/pictures/${HASH}.png`;
  const URL_OF = `/file?path=${encodeURIComponent(PATH)}`;
  const NEW_PICTURE = `data:image/png;base64,${btoa('\x89PNG\r\n\x1a\nnew')}`;
  const NEW_REF = `vk-picture:${'d'.repeat(64)}.png`;
  const folder = (bgImage: string) => ({ id: 'f', apps: [{ id: 'a' }], bgImage, popupBgImage: bgImage });
  const makeStore = () =>
    createStore<Record<string, unknown>>()(() => ({ folders: [] as unknown[], publishedFolders: {}, locale: 'en', _hasHydrated: false }));

  function pictureNative(failPut = false): PictureNative {
    return {
      put: async () => {
        if (failPut) throw new Error('cannot write pictures: Read-only file system');
        return { ref: NEW_REF, path: `/data/pictures/${'d'.repeat(64)}.png` };
      },
      paths: async (refs) => Object.fromEntries(refs.map((r) => [r, r === REF ? PATH : null])),
    };
  }

  it('shows the files of referenced pictures and saves references, never URLs or data', async () => {
    vi.useFakeTimers();
    const stored = doc({ folders: [folder(REF)], publishedFolders: { f: folder(REF) }, onboardingComplete: true });
    const { state } = nativeWithFiles({ file: stored, backup: stored });
    const store = makeStore();
    const handle = attachPersistence(store, { role: 'main', pictures: new PictureMap(pictureNative()) });
    handles.push(handle);
    await vi.advanceTimersByTimeAsync(10);
    await handle.hydrated;
    expect(store.getState().folders).toMatchObject([{ bgImage: URL_OF, popupBgImage: URL_OF }]);
    expect((store.getState().publishedFolders as Record<string, Record<string, unknown>>).f.bgImage).toBe(URL_OF);
    // The user picks a new background for the folder.
    store.setState({ folders: [{ ...folder(URL_OF), bgImage: NEW_PICTURE }] });
    await vi.advanceTimersByTimeAsync(10);
    const saved = state.file.get(PERSIST_KEY) as string;
    expect(JSON.parse(saved).state.folders).toMatchObject([{ bgImage: NEW_REF, popupBgImage: REF }]);
    expect(saved).not.toContain('/file?path=');
    expect(saved).not.toContain('data:image');
  });

  it('leaves the stored document as it is and reports it when a picture cannot be kept', async () => {
    vi.useFakeTimers();
    const stored = doc({ folders: [folder(REF)], onboardingComplete: true });
    const { native, state } = nativeWithFiles({ file: stored, backup: stored });
    const problems: string[] = [];
    const off = onPersistProblem((kind, e) => problems.push(`${kind}: ${e}`));
    const store = makeStore();
    const handle = attachPersistence(store, { role: 'main', pictures: new PictureMap(pictureNative(true)) });
    handles.push(handle);
    await vi.advanceTimersByTimeAsync(10);
    await handle.hydrated;
    store.setState({ folders: [folder(NEW_PICTURE)] });
    await vi.advanceTimersByTimeAsync(10);
    off();
    expect(problems).toEqual(['save: a picture could not be kept: cannot write pictures: Read-only file system']);
    expect(native.callsOf('plugin:store|set')).toHaveLength(0);
    expect(state.file.get(PERSIST_KEY)).toBe(stored);
  });

  it('makes a save whose picture could not be kept again by itself, once pictures can be written', async () => {
    vi.useFakeTimers();
    const stored = doc({ folders: [folder(REF)], onboardingComplete: true });
    const { state } = nativeWithFiles({ file: stored, backup: stored });
    const picturesNative = pictureNative(true);
    const store = makeStore();
    const handle = attachPersistence(store, { role: 'main', pictures: new PictureMap(picturesNative) });
    handles.push(handle);
    await vi.advanceTimersByTimeAsync(10);
    await handle.hydrated;
    // A save goes through, then a picture cannot be written.
    store.setState({ locale: 'fr' });
    await vi.advanceTimersByTimeAsync(10);
    const before = state.file.get(PERSIST_KEY) as string;
    expect(JSON.parse(before).state.locale).toBe('fr');
    store.setState({ folders: [folder(NEW_PICTURE)] });
    await vi.advanceTimersByTimeAsync(10);
    expect(state.file.get(PERSIST_KEY)).toBe(before);
    // The disk takes pictures again: the folder is saved without any further change.
    const ok = pictureNative();
    picturesNative.put = ok.put;
    await vi.advanceTimersByTimeAsync(SAVE_RETRY_MS + 10);
    expect(JSON.parse(state.file.get(PERSIST_KEY) as string).state.folders).toMatchObject([{ bgImage: NEW_REF }]);
  });
});
