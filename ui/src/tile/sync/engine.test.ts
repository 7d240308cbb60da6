import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { _resetStore, newFolderRecord, previewBackgroundUrl, useAppStore, type AppItem, type AppState, type FolderRecord } from '../../core';
import {
  connectDockSync,
  DockSyncEngine,
  ADOPTED_SIGNATURE,
  INCOMPLETE_SIGNATURE,
  PIN_RETRY_MS,
  UNCONFIRMED_SIGNATURE,
  retryDelay,
  RENAME_DEBOUNCE_MS,
  WATCHDOG_INTERVAL_MS,
  WATCHDOG_QUIET_MS,
  type DockSyncDeps,
  type PinOutcome,
} from './engine';
import { previewFxTuple, tileSignature, tileStem, type SignatureMap } from './signature';
import { onPinResult, type PinResult } from './outcomes';

const app = (id: string): AppItem => ({ id, label: id, bg: '#fff', cat: 'Utilities' });

function folder(id: string, extra: Partial<FolderRecord> = {}): FolderRecord {
  return newFolderRecord('en', { id, name: `Folder ${id}`, apps: [app('a'), app('b')], inDock: true, ...extra });
}

interface Harness {
  engine: DockSyncEngine;
  deps: DockSyncDeps;
  calls: string[];
  stored: SignatureMap;
  /** What `dock_pinned_stems` answers (null: an error). */
  stems: string[] | null;
  pin: (f: FolderRecord) => Promise<PinOutcome>;
  unpinOk: (id: string) => boolean;
  stop(): void;
}

function harness(initial: SignatureMap = new Map()): Harness {
  const h = {
    calls: [] as string[],
    stored: new Map(initial),
    stems: [] as string[] | null,
    pin: async (f: FolderRecord): Promise<PinOutcome> => ({ kind: 'pinned', path: `/tiles/${f.id}.app` }),
    unpinOk: (_id: string) => true,
  } as Harness;
  h.deps = {
    getState: useAppStore.getState,
    bakeAndPin: vi.fn(async (f: FolderRecord, restart: boolean) => {
      h.calls.push(`pin:${f.id}${restart ? ':restart' : ''}`);
      return h.pin(f);
    }),
    unpin: vi.fn(async (id: string, restart: boolean) => {
      h.calls.push(`unpin:${id}${restart ? ':restart' : ''}`);
      return h.unpinOk(id);
    }),
    restartDock: vi.fn(async () => {
      h.calls.push('restart');
    }),
    pinnedStems: vi.fn(async () => h.stems),
    renameTile: vi.fn(async (id: string, name: string) => {
      h.calls.push(`rename:${id}:${name}`);
    }),
    loadSignatures: () => new Map(h.stored),
    saveSignatures: (m: SignatureMap) => {
      h.stored = new Map(m);
      return true;
    },
  };
  h.engine = new DockSyncEngine(h.deps);
  const off = connectDockSync(h.engine, useAppStore.subscribe);
  h.stop = () => {
    off();
    h.engine.stop();
  };
  return h;
}

const settle = () => vi.advanceTimersByTimeAsync(300);
const set = (patch: Partial<AppState>) => useAppStore.setState(patch);
const push = () => useAppStore.getState().requestDockPush();
const sigOf = (f: FolderRecord) => {
  const s = useAppStore.getState();
  return tileSignature(f, previewBackgroundUrl(s), previewFxTuple(s));
};

let h: Harness;
let log: ReturnType<typeof vi.spyOn>;
let warn: ReturnType<typeof vi.spyOn>;
let error: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  vi.useFakeTimers();
  _resetStore();
  set({ nativeApps: [app('a'), app('b')], _hasHydrated: true });
  log = vi.spyOn(console, 'log').mockImplementation(() => {});
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'debug').mockImplementation(() => {});
});

afterEach(() => {
  h?.stop();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('sync runs', () => {
  it('pins three new folders with one restart', async () => {
    h = harness();
    h.engine.start();
    set({ folders: [folder('f1'), folder('f2'), folder('f3')] });
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'pin:f2', 'pin:f3', 'restart']);
    expect(log).toHaveBeenCalledWith('[dock] committing 3 tile changes in one restart');
    expect([...h.stored.keys()]).toEqual(['f1', 'f2', 'f3']);
  });

  it('refuses four new folders at once, resets their inDock and names 4 in the toast', async () => {
    h = harness();
    h.engine.start();
    set({ folders: ['f1', 'f2', 'f3', 'f4'].map((id) => folder(id)) });
    await settle();
    expect(h.calls).toEqual([]);
    const s = useAppStore.getState();
    expect(s.folders.map((f) => f.inDock)).toEqual([false, false, false, false]);
    expect(s.toasts.map((t) => t.text)).toEqual(['Blocked pinning 4 folders at once — pin them one at a time']);
    expect(error).toHaveBeenCalledWith(
      '[dock] FLOOD GUARD: 4 new pins requested in one batch (max 3) — refusing all, reverting inDock',
    );
  });

  it('goes on with folders already pinned while refusing a flood', async () => {
    const old = folder('old');
    h = harness(new Map([['old', sigOf(old)]]));
    h.engine.start();
    set({ folders: [{ ...old, name: 'Renamed' }, ...['f1', 'f2', 'f3', 'f4'].map((id) => folder(id))] });
    await settle();
    expect(h.calls).toEqual([]);
    expect(useAppStore.getState().dockTileStale).toBe(true);
    expect(useAppStore.getState().folders[0].inDock).toBe(true);
  });

  it('marks tiles stale on an edit without a push, and a push re-bakes only the changed tile', async () => {
    h = harness();
    h.engine.start();
    set({ folders: [folder('f1'), folder('f2')] });
    await settle();
    h.calls.length = 0;

    useAppStore.getState().updateFolder('f1', { bgColor: 'red' });
    await settle();
    expect(h.calls).toEqual([]);
    expect(useAppStore.getState().dockTileStale).toBe(true);
    expect(log).toHaveBeenCalledWith('[dock] tile stale=true');

    push();
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'restart']);
    expect(useAppStore.getState().dockTileStale).toBe(false);
    // Nothing changed since: a push bakes nothing and leaves the Dock alone.
    push();
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'restart']);
  });

  it('unpins a folder taken out of the Dock or deleted, with one restart', async () => {
    h = harness();
    h.engine.start();
    set({ folders: [folder('f1'), folder('f2'), folder('f3')] });
    await settle();
    h.calls.length = 0;
    useAppStore.getState().unpinFolder('f1');
    useAppStore.getState().deleteFolder('f2', { silent: true });
    await settle();
    expect(h.calls).toEqual(['unpin:f1', 'unpin:f2', 'restart']);
    expect([...h.stored.keys()]).toEqual(['f3']);
  });

  it('does nothing while the application list is not loaded, then does the work', async () => {
    set({ nativeApps: null });
    h = harness(new Map([['gone', 'x']]));
    h.engine.start();
    set({ folders: [folder('f1')] });
    push();
    await settle();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.calls).toEqual([]);
    // A failed load leaves the fallback list in place: the run goes ahead.
    set({ nativeApps: [] });
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'unpin:gone', 'restart']);
  });

  it('does nothing before the stored library is read: no tile taken out, the folders read no flood', async () => {
    set({ _hasHydrated: false });
    const ids = ['f1', 'f2', 'f3', 'f4', 'f5'];
    const folders = ids.map((id) => folder(id));
    h = harness(new Map(folders.map((f) => [f.id, sigOf(f)])));
    h.engine.start();
    set({ nativeApps: [app('a'), app('b'), app('c')] });
    await settle();
    await vi.advanceTimersByTimeAsync(WATCHDOG_INTERVAL_MS * 5);
    expect(h.calls).toEqual([]);
    // The library read: every tile is where it should be, nothing to do.
    set({ folders, _hasHydrated: true });
    await settle();
    expect(h.calls).toEqual([]);
    expect(useAppStore.getState().folders.every((f) => f.inDock)).toBe(true);
    expect(error).not.toHaveBeenCalled();
  });

  it('takes the draft in place of its record', async () => {
    h = harness();
    h.engine.start();
    const f = folder('f1');
    set({ folders: [f], draftFolder: { ...f, name: 'Draft name' } });
    await settle();
    expect((h.deps.bakeAndPin as ReturnType<typeof vi.fn>).mock.calls[0][0].name).toBe('Draft name');
  });

  it('folds a burst of changes into one run 300 ms after the last', async () => {
    h = harness();
    h.engine.start();
    await settle();
    for (let i = 0; i < 5; i++) {
      set({ folders: [folder('f1', { name: `n${i}` })] });
      await vi.advanceTimersByTimeAsync(200);
    }
    expect(h.calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(100);
    expect(h.calls).toEqual(['pin:f1', 'restart']);
  });

  it('runs a push at once, and edits right behind it neither hold it back nor go missing', async () => {
    h = harness();
    set({ folders: [folder('f1')] });
    h.engine.start();
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'restart']);
    set({ folders: [folder('f1', { name: 'Renamed' })] });
    push();
    set({ previewBgTint: 0.3 });
    await vi.advanceTimersByTimeAsync(0);
    expect(h.calls).toEqual(['pin:f1', 'restart', 'pin:f1', 'restart']);
    expect((h.deps.bakeAndPin as ReturnType<typeof vi.fn>).mock.calls[1][0].name).toBe('Renamed');
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'restart', 'pin:f1', 'restart']);
  });
});

describe('mends', () => {
  it('does a push that arrives during a run in the run queued behind it', async () => {
    h = harness();
    let release!: () => void;
    h.pin = (f) =>
      f.id === 'f1' && !release
        ? new Promise((r) => {
            release = () => r({ kind: 'pinned', path: '/t' });
          })
        : Promise.resolve({ kind: 'pinned', path: '/t' });
    h.engine.start();
    set({ folders: [folder('f1')] });
    await settle();
    expect(h.calls).toEqual(['pin:f1']);
    // While the first pin is still baking: a second folder and a push.
    set({ folders: [folder('f1'), folder('f2')] });
    push();
    await settle();
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(h.calls).toEqual(['pin:f1', 'restart', 'pin:f1', 'pin:f2', 'restart']);
  });

  it('backs a failing pin off from 15 s, gives up after the fifth failure with a toast, and a push tries again', async () => {
    h = harness();
    const toasts: [string, string][] = [];
    const off = useAppStore.subscribe((s, p) => {
      if (s.toasts.length > p.toasts.length) toasts.push([s.toasts[s.toasts.length - 1].text, s.toasts[s.toasts.length - 1].kind]);
    });
    h.pin = async () => ({ kind: 'failed', reason: 'Dock is busy' });
    h.engine.start();
    set({ folders: [folder('f1')] });
    await settle();
    const t0 = Date.now();
    const tries: number[] = [0];
    (h.deps.bakeAndPin as ReturnType<typeof vi.fn>).mockImplementation(async (f: FolderRecord) => {
      tries.push(Math.round((Date.now() - t0) / 1000));
      return h.pin(f);
    });
    expect(h.stored.size).toBe(0);
    expect(useAppStore.getState().dockTileStale).toBe(true);
    expect(warn).toHaveBeenCalledWith('[dock] pin failed for f1 (Dock is busy) — trying again in 15 s');
    // An unrelated edit in between does not try before the time.
    await vi.advanceTimersByTimeAsync(5000);
    set({ folders: [{ ...useAppStore.getState().folders[0], name: 'Folder f1' }] });
    await vi.advanceTimersByTimeAsync(60 * 60_000);
    expect(tries).toEqual([0, 15, 45, 105, 225]);
    expect(toasts).toEqual([
      ['Couldn’t pin “Folder f1” to your Dock (Dock is busy) — it will be tried again', 'warning'],
      ['Stopped trying to pin “Folder f1” after 5 failures (Dock is busy) — pin it again to retry', 'warning'],
    ]);
    expect(h.calls.filter((c) => c === 'restart')).toEqual([]);

    // The user pushes: tried again at once, and a success is announced.
    h.pin = async () => ({ kind: 'pinned', path: '/t' });
    push();
    await settle();
    expect(tries).toHaveLength(6);
    expect(h.calls.slice(-1)).toEqual(['restart']);
    expect([...h.stored.keys()]).toEqual(['f1']);
    expect(useAppStore.getState().dockTileStale).toBe(false);
    expect(toasts.at(-1)).toEqual(['Pinned “Folder f1” to your Dock', 'success']);
    off();
  });

  it.each([
    [1, 15_000],
    [2, 30_000],
    [3, 60_000],
    [4, 120_000],
    [7, 900_000],
    [20, 900_000],
  ])('waits %i failure(s) out for %i ms', (n, ms) => {
    expect(retryDelay(n)).toBe(ms);
  });

  it('counts neither failing pins nor their retries against the flood guard', async () => {
    h = harness();
    h.pin = async (f) => (f.id === 'ok' ? { kind: 'pinned', path: '/t' } : { kind: 'failed', reason: 'refused' });
    h.engine.start();
    set({ folders: ['b1', 'b2', 'b3'].map((id) => folder(id)) });
    await settle();
    set({ folders: [...useAppStore.getState().folders, folder('ok')] });
    await settle();
    expect(h.calls).toEqual(['pin:b1', 'pin:b2', 'pin:b3', 'pin:ok', 'restart']);
    expect(useAppStore.getState().folders.map((f) => f.inDock)).toEqual([true, true, true, true]);
    expect(useAppStore.getState().toasts.map((t) => t.text).filter((t) => t.startsWith('Blocked'))).toEqual([]);
    expect(error).not.toHaveBeenCalled();
    // Their retries come together with no flood either.
    await vi.advanceTimersByTimeAsync(PIN_RETRY_MS);
    expect(h.calls.slice(5)).toEqual(['pin:b1', 'pin:b2', 'pin:b3']);
    expect(useAppStore.getState().folders.every((f) => f.inDock)).toBe(true);
  });

  it('bakes a tile drawn without all its app icons again by itself, announcing the pin once', async () => {
    h = harness();
    h.pin = async () => ({ kind: 'pinned', path: '/t', complete: false });
    const toasts: string[] = [];
    const off = useAppStore.subscribe((s, p) => {
      if (s.toasts.length > p.toasts.length) toasts.push(s.toasts[s.toasts.length - 1].text);
    });
    h.engine.start();
    set({ folders: [folder('f1')] });
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'restart']);
    expect(h.stored.get('f1')).toBe(INCOMPLETE_SIGNATURE);
    h.pin = async () => ({ kind: 'pinned', path: '/t' });
    await vi.advanceTimersByTimeAsync(PIN_RETRY_MS);
    await vi.advanceTimersByTimeAsync(0);
    expect(h.calls).toEqual(['pin:f1', 'restart', 'pin:f1', 'restart']);
    expect(h.stored.get('f1')).toBe(sigOf(useAppStore.getState().folders[0]));
    expect(useAppStore.getState().dockTileStale).toBe(false);
    expect(toasts).toEqual(['Pinned “Folder f1” to your Dock']);
    off();
  });

  it('never announces an empty folder it skipped as pinned', async () => {
    h = harness();
    h.pin = async () => ({ kind: 'skipped' });
    const results: PinResult[] = [];
    const off = onPinResult((r) => results.push(r));
    h.engine.start();
    set({ folders: [folder('e1', { name: 'Empty' })] });
    await settle();
    off();
    expect(useAppStore.getState().toasts.map((t) => [t.text, t.kind])).toEqual([['“Empty” has no apps, so there is nothing to pin yet', 'info']]);
    expect(results).toEqual([]);
    expect(h.calls).toEqual(['pin:e1']);
    // Its signature is kept: no second try, no second word.
    set({ folders: [{ ...useAppStore.getState().folders[0] }] });
    await settle();
    expect(h.calls).toEqual(['pin:e1']);
    expect(useAppStore.getState().toasts).toHaveLength(1);
  });

  it('announces a pin only once the tile exists, a failed one never, and not the re-pins of a push', async () => {
    h = harness();
    h.pin = async (f) => (f.id === 'bad' ? { kind: 'failed' } : { kind: 'pinned', path: `/tiles/${f.id}.app` });
    const results: PinResult[] = [];
    const off = onPinResult((r) => results.push(r));
    h.engine.start();
    set({ folders: [folder('f1'), folder('bad')] });
    await settle();
    const texts = () => useAppStore.getState().toasts.map((t) => t.text);
    expect(results).toEqual([{ id: 'f1', ok: true }, { id: 'bad', ok: false, reason: 'unknown error' }]);
    expect(texts()).toEqual([
      'Pinned “Folder f1” to your Dock',
      'Couldn’t pin “Folder bad” to your Dock (unknown error) — it will be tried again',
    ]);
    push();
    await settle();
    // f1's tile is current; the failed one is tried again and told again.
    expect(results.slice(2)).toEqual([{ id: 'bad', ok: false, reason: 'unknown error' }]);
    expect(texts()).toHaveLength(3);
    off();
  });

  it('announces an unpin once the tile is gone, but not the tile of a deleted folder', async () => {
    h = harness();
    h.engine.start();
    set({ folders: [folder('f1'), folder('f2')] });
    await settle();
    set({ toasts: [], folders: [folder('f1', { inDock: false })] });
    await settle();
    expect(h.calls.slice(-3)).toEqual(['unpin:f1', 'unpin:f2', 'restart']);
    expect(useAppStore.getState().toasts.map((t) => [t.text, t.kind])).toEqual([['Unpinned “Folder f1” from your Dock', 'success']]);
  });

  it.each([
    // how the folder leaves, the toasts then (outside the shell the store says an unpin itself)
    ['taken out of the Dock', (id: string) => useAppStore.getState().unpinFolder(id), ['Unpinned “Folder f1” from your Dock']],
    ['deleted', (id: string) => set({ folders: useAppStore.getState().folders.filter((f) => f.id !== id) }), []],
  ])('takes out the tile of a folder whose pin failed once it is %s, announcing no unpin of its own', async (_, leave, said) => {
    h = harness();
    // The pin's answer came too late: it may have gone through all the same.
    h.pin = async () => ({ kind: 'failed', reason: 'timed out' });
    h.engine.start();
    set({ folders: [folder('f1'), folder('f2', { inDock: false })] });
    await settle();
    expect(h.calls).toEqual(['pin:f1']);
    const toasts = useAppStore.getState().toasts.length;
    leave('f1');
    await settle();
    expect(h.calls).toEqual(['pin:f1', 'unpin:f1', 'restart']);
    expect(h.stored.size).toBe(0);
    expect(useAppStore.getState().toasts.slice(toasts).map((t) => t.text)).toEqual(said);
  });

  it('keeps the unconfirmed entry while the unpin of such a tile fails, and tries again', async () => {
    h = harness();
    h.pin = async () => ({ kind: 'failed', reason: 'timed out' });
    h.unpinOk = () => false;
    h.engine.start();
    set({ folders: [folder('f1')] });
    await settle();
    useAppStore.getState().unpinFolder('f1');
    await settle();
    expect([...h.stored]).toEqual([['f1', UNCONFIRMED_SIGNATURE]]);
    h.unpinOk = () => true;
    await vi.advanceTimersByTimeAsync(PIN_RETRY_MS);
    expect(h.calls.filter((c) => c === 'unpin:f1')).toHaveLength(2);
    expect(h.stored.size).toBe(0);
  });

  it('keeps the signature when an unpin fails and tries again after 15 s', async () => {
    const f = folder('f1', { inDock: false });
    h = harness(new Map([['f1', sigOf({ ...f, inDock: true })]]));
    h.unpinOk = () => false;
    h.engine.start();
    set({ folders: [f] });
    await settle();
    expect(h.calls).toEqual(['unpin:f1']);
    expect(h.stored.has('f1')).toBe(true);
    h.unpinOk = () => true;
    set({ folders: [{ ...f }] });
    await settle();
    expect(h.calls).toEqual(['unpin:f1']);
    await vi.advanceTimersByTimeAsync(PIN_RETRY_MS);
    await vi.advanceTimersByTimeAsync(0);
    expect(h.calls).toEqual(['unpin:f1', 'unpin:f1', 'restart']);
    expect(h.stored.has('f1')).toBe(false);
  });

  it('gives up a failing unpin after the fifth failure with a toast until the next push', async () => {
    const f = folder('f1', { inDock: true });
    h = harness();
    h.engine.start();
    set({ folders: [f] });
    await settle();
    h.unpinOk = () => false;
    useAppStore.getState().unpinFolder('f1');
    await settle();
    const toasts: string[] = [];
    const off = useAppStore.subscribe((s, p) => {
      if (s.toasts.length > p.toasts.length) toasts.push(s.toasts[s.toasts.length - 1].text);
    });
    await vi.advanceTimersByTimeAsync(60 * 60_000);
    off();
    expect(h.calls.filter((c) => c === 'unpin:f1')).toHaveLength(5);
    expect(toasts).toEqual([
      'Couldn’t take “Folder f1” out of your Dock after 5 tries (the Dock refused it) — pin or publish again to retry',
    ]);
    h.unpinOk = () => true;
    push();
    await settle();
    expect(h.calls.filter((c) => c === 'unpin:f1')).toHaveLength(6);
    expect(h.stored.size).toBe(0);
  });

  it('adopts tiles still in the Dock when the map was lost, instead of refusing them as a flood', async () => {
    const ids = ['f1', 'f2', 'f3', 'f4', 'f5'];
    h = harness();
    h.stems = ['Safari', ...ids.slice(0, 4).map(tileStem)];
    set({ folders: ids.map((id) => folder(id)) });
    h.engine.start();
    await settle();
    // Four adopted, one new pin.
    expect(h.calls).toEqual(['pin:f5', 'restart']);
    expect([...h.stored.keys()].sort()).toEqual(ids);
    expect(useAppStore.getState().folders.every((f) => f.inDock)).toBe(true);
    // Nobody knows what the adopted tiles show: stale until a push bakes them.
    expect(h.stored.get('f1')).toBe(ADOPTED_SIGNATURE);
    expect(useAppStore.getState().dockTileStale).toBe(true);
    push();
    await settle();
    expect(h.calls.slice(2)).toEqual(['pin:f1', 'pin:f2', 'pin:f3', 'pin:f4', 'restart']);
    expect(useAppStore.getState().dockTileStale).toBe(false);
  });

  it('without a readable Dock list the flood guard still refuses the lost folders', async () => {
    h = harness();
    h.stems = null;
    set({ folders: ['f1', 'f2', 'f3', 'f4'].map((id) => folder(id)) });
    h.engine.start();
    await settle();
    expect(h.calls).toEqual([]);
    expect(useAppStore.getState().folders.every((f) => !f.inDock)).toBe(true);
  });

  it('sends one rename after typing stops, "Folder" for an empty name', async () => {
    const f = folder('f1');
    set({ folders: [f] });
    h = harness();
    h.engine.start();
    await settle();
    h.calls.length = 0;
    for (const name of ['W', 'Wo', 'Wor', 'Work']) {
      set({ folders: [{ ...useAppStore.getState().folders[0], name }] });
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(h.calls.filter((c) => c.startsWith('rename'))).toEqual([]);
    await vi.advanceTimersByTimeAsync(RENAME_DEBOUNCE_MS);
    expect(h.calls.filter((c) => c.startsWith('rename'))).toEqual(['rename:f1:Work']);

    set({ folders: [{ ...useAppStore.getState().folders[0], name: '' }] });
    await vi.advanceTimersByTimeAsync(RENAME_DEBOUNCE_MS);
    expect(h.calls.filter((c) => c.startsWith('rename'))).toEqual(['rename:f1:Work', 'rename:f1:Folder']);
    // The name is signed: the tile is stale now.
    expect(useAppStore.getState().dockTileStale).toBe(true);
  });

  it('sends nothing for a name typed and typed back, nor for folders out of the Dock', async () => {
    set({ folders: [folder('f1'), folder('f2', { inDock: false })] });
    h = harness();
    h.engine.start();
    set({ folders: [{ ...folder('f1'), name: 'X' }, { ...folder('f2', { inDock: false }), name: 'Y' }] });
    await vi.advanceTimersByTimeAsync(100);
    set({ folders: [folder('f1'), { ...folder('f2', { inDock: false }), name: 'Z' }] });
    await vi.advanceTimersByTimeAsync(RENAME_DEBOUNCE_MS * 2);
    expect(h.calls.filter((c) => c.startsWith('rename'))).toEqual([]);
  });
});

describe('watchdog', () => {
  async function pinned(ids: string[]) {
    h = harness();
    h.stems = [];
    h.engine.start();
    set({ folders: ids.map((id) => folder(id)) });
    await settle();
    h.calls.length = 0;
    h.stems = ids.map(tileStem);
  }

  const quiet = () => vi.advanceTimersByTimeAsync(WATCHDOG_QUIET_MS);
  const check = () => vi.advanceTimersByTimeAsync(WATCHDOG_INTERVAL_MS);

  it('checks nothing within 15 s of a Dock restart', async () => {
    await pinned(['f1']);
    const stemsCalls = () => (h.deps.pinnedStems as ReturnType<typeof vi.fn>).mock.calls.length;
    const before = stemsCalls();
    await vi.advanceTimersByTimeAsync(WATCHDOG_QUIET_MS - 1000);
    expect(stemsCalls()).toBe(before);
    await check();
    expect(stemsCalls()).toBe(before + 1);
  });

  it('keeps a tile missing once; takes a tile missing twice out of the Dock and removes its bundle', async () => {
    await pinned(['f1', 'f2']);
    await quiet();
    h.stems = [tileStem('f2')];
    await check();
    expect(warn).toHaveBeenCalledWith(expect.stringMatching(/^\[dock\] tile f1 missing from Dock \(strike 1\/2; stems=\["f2"\]\)$/));
    h.stems = ['f1', 'f2'];
    await check();
    h.stems = ['f2'];
    await check();
    expect(useAppStore.getState().folders[0].inDock).toBe(true);
    await check();
    expect(warn).toHaveBeenCalledWith('[dock] tile removed externally id=f1 — unpinning folder');
    expect(useAppStore.getState().folders.map((f) => f.inDock)).toEqual([false, true]);
    expect(h.calls).toEqual(['unpin:f1']);
    expect([...h.stored.keys()]).toEqual(['f2']);
    // The sync run that follows has nothing left to do for it.
    await settle();
    expect(h.calls).toEqual(['unpin:f1']);
  });

  it('starts the strike count afresh when a tile is unpinned and pinned again', async () => {
    await pinned(['f1']);
    await quiet();
    h.stems = [];
    await check();
    expect(warn).toHaveBeenCalledWith(expect.stringMatching(/^\[dock\] tile f1 missing from Dock \(strike 1\/2/));
    useAppStore.getState().unpinFolder('f1');
    await settle();
    useAppStore.getState().pinFolder('f1');
    await settle();
    expect(h.calls).toEqual(['unpin:f1', 'restart', 'pin:f1', 'restart']);
    await quiet();
    warn.mockClear();
    await check();
    expect(warn).toHaveBeenCalledWith(expect.stringMatching(/^\[dock\] tile f1 missing from Dock \(strike 1\/2/));
    expect(useAppStore.getState().folders[0].inDock).toBe(true);
  });

  it('lets sync runs go on while its Dock list call waits, and drops the answer that a run made stale', async () => {
    await pinned(['f1']);
    await quiet();
    let answer!: (v: string[]) => void;
    (h.deps.pinnedStems as ReturnType<typeof vi.fn>).mockImplementationOnce(() => new Promise((r) => (answer = r)));
    await check();
    expect(answer).toBeTypeOf('function');
    set({ folders: [...useAppStore.getState().folders, folder('f2')] });
    await settle();
    expect(h.calls).toEqual(['pin:f2', 'restart']);
    // The late answer misses both tiles, yet counts no strike.
    answer([]);
    await vi.advanceTimersByTimeAsync(0);
    expect(warn).not.toHaveBeenCalledWith(expect.stringMatching(/missing from Dock/));
  });

  it('leaves a folder pinned again by a run that started while its tile was being taken out', async () => {
    await pinned(['f1']);
    await quiet();
    h.stems = [];
    await check();
    let done!: (ok: boolean) => void;
    (h.deps.unpin as ReturnType<typeof vi.fn>).mockImplementationOnce((id: string) => {
      h.calls.push(`unpin:${id}`);
      return new Promise<boolean>((r) => (done = r));
    });
    await check();
    expect(h.calls).toEqual(['unpin:f1']);
    // Meanwhile the user restyles the folder and pins it again.
    set({ folders: [{ ...useAppStore.getState().folders[0], bgColor: 'red' }] });
    push();
    await settle();
    expect(h.calls).toEqual(['unpin:f1', 'pin:f1', 'restart']);
    done(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(useAppStore.getState().folders[0].inDock).toBe(true);
    expect(h.stored.get('f1')).toBe(sigOf(useAppStore.getState().folders[0]));
    // The next run has nothing to take out.
    await settle();
    expect(h.calls).toEqual(['unpin:f1', 'pin:f1', 'restart']);
  });

  it('skips a check when the Dock list cannot be read; counts an empty list', async () => {
    await pinned(['f1']);
    await quiet();
    h.stems = null;
    for (let i = 0; i < 5; i++) await check();
    expect(useAppStore.getState().folders[0].inDock).toBe(true);
    h.stems = [];
    await check();
    expect(warn).toHaveBeenCalledWith('[dock] stems read returned EMPTY while 1 pinned — counting as a strike only');
    await check();
    expect(useAppStore.getState().folders[0].inDock).toBe(false);
  });

  it('keeps the entry when the bundle cannot be removed, and the next run unpins it', async () => {
    await pinned(['f1']);
    await quiet();
    h.unpinOk = () => false;
    h.stems = [];
    await check();
    await check();
    expect(h.stored.has('f1')).toBe(true);
    // The run right after the check fails too; the retry succeeds.
    expect(h.calls).toEqual(['unpin:f1', 'unpin:f1']);
    h.unpinOk = () => true;
    await vi.advanceTimersByTimeAsync(PIN_RETRY_MS);
    await vi.advanceTimersByTimeAsync(0);
    expect(h.calls).toEqual(['unpin:f1', 'unpin:f1', 'unpin:f1', 'restart']);
    expect(h.stored.size).toBe(0);
  });
});
