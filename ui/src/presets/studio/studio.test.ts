import { afterEach, describe, expect, it, vi } from 'vitest';
import { createPresetStudioStore, STUDIO_PERSIST_NAME, type StudioStore } from './store';
import { createStudioStorage, type StudioStorage } from './storage';
import { appTintFilter, slugify } from './model';
import { parseLook } from './seeds';
import { STYLE_PRESETS } from '../catalogue';

// ---------------------------------------------------------------- fakes

/** A storage whose reads wait for `release()`; writes are recorded. */
function slowStorage(initial: string | null) {
  let release!: () => void;
  const gate = new Promise<void>((r) => (release = r));
  const writes: string[] = [];
  const storage: StudioStorage = {
    getItem: async () => {
      await gate;
      return initial;
    },
    setItem: async (_n, v) => void writes.push(v),
    removeItem: async () => undefined,
  };
  return { storage, writes, release };
}

/** Just enough of IndexedDB for one object store; `failWrites` makes read-write transactions fail. */
function fakeIdb() {
  const data = new Map<string, unknown>();
  const ctl = { failWrites: false, data };
  const later = (fn: () => void) => setTimeout(fn, 0);
  const req = <T,>(run: () => T, fail = false) => {
    const r: { result?: T; error?: unknown; onsuccess?: () => void; onerror?: () => void } = {};
    later(() => {
      if (fail) {
        r.error = new Error('quota exceeded');
        r.onerror?.();
      } else {
        r.result = run();
        r.onsuccess?.();
      }
    });
    return r;
  };
  const db = {
    objectStoreNames: { contains: () => true },
    close() {},
    transaction(_name: string, mode: string) {
      const fail = mode === 'readwrite' && ctl.failWrites;
      const tx: Record<string, unknown> = {
        objectStore: () => ({
          get: (k: string) => req(() => data.get(k)),
          put: (v: unknown, k: string) => req(() => void data.set(k, v), fail),
          delete: (k: string) => req(() => void data.delete(k), fail),
        }),
      };
      later(() => later(() => (fail ? (tx.onerror as (() => void) | undefined)?.() : (tx.oncomplete as (() => void) | undefined)?.())));
      return tx;
    },
  };
  const idb = { open: () => req(() => db) } as unknown as IDBFactory;
  return { idb, ctl };
}

function memoryLocal(entries: Record<string, string>) {
  const m = new Map(Object.entries(entries));
  return { getItem: (k: string) => m.get(k) ?? null, removeItem: (k: string) => void m.delete(k), m };
}

const stored = (presets: { id: string; label: string }[]) =>
  JSON.stringify({ state: { presets: presets.map((p) => ({ ...p, categoryId: 'materials', status: 'draft', note: '', snapshot: {}, createdAt: 1, updatedAt: 1 })), categories: [{ id: 'materials', name: 'Materials' }], seeded: true }, version: 0 });

afterEach(() => vi.useRealTimers());

// ---------------------------------------------------------------- storage

describe('studio storage', () => {
  it('moves an older local-storage copy into the database, then removes it', async () => {
    const { idb, ctl } = fakeIdb();
    const local = memoryLocal({ [STUDIO_PERSIST_NAME]: 'old' });
    const storage = createStudioStorage(idb, local)!;
    expect(await storage.getItem(STUDIO_PERSIST_NAME)).toBe('old');
    expect(ctl.data.get(STUDIO_PERSIST_NAME)).toBe('old');
    expect(local.m.has(STUDIO_PERSIST_NAME)).toBe(false);
  });

  it('keeps the local-storage copy when the database write fails', async () => {
    const { idb, ctl } = fakeIdb();
    ctl.failWrites = true;
    const local = memoryLocal({ [STUDIO_PERSIST_NAME]: 'old' });
    const storage = createStudioStorage(idb, local)!;
    expect(await storage.getItem(STUDIO_PERSIST_NAME)).toBe('old');
    expect(local.m.get(STUDIO_PERSIST_NAME)).toBe('old');
  });

  it('logs a failed write and never throws', async () => {
    const { idb, ctl } = fakeIdb();
    ctl.failWrites = true;
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await createStudioStorage(idb, undefined)!.setItem('k', 'v');
    expect(log).toHaveBeenCalledWith('[preset-studio] persist failed (IndexedDB):', expect.any(Error));
    log.mockRestore();
  });

  it('is absent without IndexedDB', () => {
    expect(createStudioStorage(undefined, undefined)).toBeNull();
  });
});

// ---------------------------------------------------------------- load and persistence

describe('loading', () => {
  it('holds a change made before the load and applies it on top of the stored presets', async () => {
    const { storage, writes, release } = slowStorage(stored([{ id: 'ap-kept001', label: 'Kept' }]));
    const s = createPresetStudioStore({ storage });
    const loading = s.load();
    const id = s.getState().create();
    expect(writes).toHaveLength(0);
    release();
    await loading;
    await s.flushed();
    expect(s.getState().presets.map((p) => p.id)).toEqual([id, 'ap-kept001']);
    expect(writes).toHaveLength(1);
    expect(JSON.parse(writes[0]).state.presets.map((p: { id: string }) => p.id)).toEqual([id, 'ap-kept001']);
  });

  it('keeps a created preset across a reload', async () => {
    const { idb } = fakeIdb();
    const first = createPresetStudioStore({ storage: createStudioStorage(idb, undefined) });
    await first.load();
    const id = first.getState().create();
    first.getState().update(id, { label: 'Meadow' });
    await first.flushed();
    const second = createPresetStudioStore({ storage: createStudioStorage(idb, undefined) });
    await second.load();
    expect(second.getState().presets.find((p) => p.id === id)?.label).toBe('Meadow');
  });

  it('runs in memory without storage', () => {
    const s = createPresetStudioStore({ storage: null });
    expect(s.getState().loaded).toBe(true);
    s.getState().create();
    expect(s.getState().presets).toHaveLength(1);
  });
});

// ---------------------------------------------------------------- history

describe('undo and redo', () => {
  function memoryStore(): StudioStore {
    return createPresetStudioStore({ storage: null });
  }

  it('undoes a burst of quick edits in one step', () => {
    vi.useFakeTimers();
    const s = memoryStore();
    const before = s.getState().presets;
    const id = s.getState().create();
    vi.advanceTimersByTime(100);
    s.getState().update(id, { label: 'A' });
    vi.advanceTimersByTime(100);
    s.getState().update(id, { label: 'B' });
    s.getState().undo();
    expect(s.getState().presets).toBe(before);
    s.getState().redo();
    expect(s.getState().presets[0].label).toBe('B');
  });

  it('empties redo with a new edit after an undo', () => {
    vi.useFakeTimers();
    const s = memoryStore();
    const id = s.getState().create();
    vi.advanceTimersByTime(400);
    s.getState().update(id, { label: 'A' });
    vi.advanceTimersByTime(400);
    s.getState().undo();
    expect(s.getState().future).toHaveLength(1);
    s.getState().update(id, { label: 'C' });
    vi.advanceTimersByTime(400);
    expect(s.getState().future).toHaveLength(0);
    s.getState().redo();
    expect(s.getState().presets[0].label).toBe('C');
  });

  it('keeps at most 60 steps and does nothing on an empty list', () => {
    vi.useFakeTimers();
    const s = memoryStore();
    s.getState().undo();
    s.getState().redo();
    for (let i = 0; i < 70; i++) {
      s.getState().create();
      vi.advanceTimersByTime(400);
    }
    expect(s.getState().past).toHaveLength(60);
  });
});

// ---------------------------------------------------------------- operations

describe('studio operations', () => {
  const fresh = () => {
    const s = createPresetStudioStore({ storage: null, now: () => 42 });
    s.getState().ensureSeeded();
    return s;
  };

  it('seeds the built-in presets, both draft sets and their categories once', () => {
    const s = fresh();
    const st = s.getState();
    const builtIn = STYLE_PRESETS.flatMap((g) => g.items).length;
    // Six drafts share their id with a built-in preset (First Frost and five Cosmic ones): not added twice.
    expect(st.presets).toHaveLength(builtIn + 12 + 20 - 6);
    expect(new Set(st.presets.map((p) => p.id)).size).toBe(st.presets.length);
    expect(st.categories.map((c) => c.id)).toEqual([
      'materials', 'themes', 'seasons', 'function', 'layouts', 'color-glass', 'atmosphere', 'special', 'candy', 'textures',
      'cosmos', 'subculture', 'pop', 'cinema', 'underwater', 'showcase',
    ]);
    expect(st.categories.find((c) => c.id === 'color-glass')!.name).toBe('Color Glass');
    // Every seeded preset is filed under a category that exists.
    const ids = new Set(st.categories.map((c) => c.id));
    expect(st.presets.filter((p) => !ids.has(p.categoryId)).map((p) => p.id)).toEqual([]);
    expect(st.selectedId).toBe(STYLE_PRESETS[0].items[0].id);
    expect(st.presets.find((p) => p.id === 'seed-moshpit')).toMatchObject({ status: 'ready', categoryId: 'subculture', createdAt: 42 });
    expect(st.presets.find((p) => p.id === 'seed-v2-sunset-mesh')!.snapshot.bgFx).toEqual({ variant: 'mesh', intensity: 60, color1: '#ff8a3d', color2: '#ff3d77' });
    s.getState().ensureSeeded();
    expect(s.getState().presets).toHaveLength(builtIn + 26);
  });

  it('gives older seeded data without categories its categories back', () => {
    const s = createPresetStudioStore({ storage: null });
    s.setState({ seeded: true, seededDraftsV1: true, seededDraftsV2: true, presets: [{ id: 'x', label: 'X', group: 'Retro Wave', snapshot: {} } as never, { id: 'y', label: 'Y', snapshot: {} } as never] });
    s.getState().ensureSeeded();
    expect(s.getState().categories.map((c) => c.id)).toContain('retro-wave');
    expect(s.getState().presets.map((p) => p.categoryId)).toEqual(['retro-wave', 'materials']);
  });

  it('creates, duplicates right after the original, and removes with the selection moving on', () => {
    const s = fresh();
    const id = s.getState().create('cosmos');
    expect(s.getState().presets[0]).toMatchObject({ id, label: 'Untitled', categoryId: 'cosmos', status: 'draft' });
    expect(id).toMatch(/^ap-[a-z0-9]{7}$/);
    const copy = s.getState().duplicate(id)!;
    expect(s.getState().presets[1]).toMatchObject({ id: copy, label: 'Untitled copy' });
    expect(s.getState().presets[1].snapshot).not.toBe(s.getState().presets[0].snapshot);
    s.getState().remove(copy);
    expect(s.getState().selectedId).toBe(id);
  });

  it('moves a preset before another, or after the last of its new category', () => {
    const s = fresh();
    s.getState().movePreset('seed-stargaze', 'pop');
    const ids = s.getState().presets.map((p) => p.id);
    expect(ids.indexOf('seed-stargaze')).toBe(ids.indexOf('seed-brick-yard') + 1);
    s.getState().movePreset('seed-stargaze', 'cosmos', 'seed-lightblade');
    const after = s.getState().presets.map((p) => p.id);
    expect(after.indexOf('seed-stargaze')).toBe(after.indexOf('seed-lightblade') - 1);
  });

  it('refuses to remove the last category and moves presets of a removed one', () => {
    const s = createPresetStudioStore({ storage: null });
    const a = s.getState().addCategory();
    s.getState().removeCategory(a);
    expect(s.getState().categories).toHaveLength(1);
    const b = s.getState().addCategory();
    const p = s.getState().create(b);
    s.getState().removeCategory(b);
    expect(s.getState().presets.find((x) => x.id === p)!.categoryId).toBe(a);
    expect(s.getState().selectedKind).toBe('preset');
  });

  it('keeps the tint filter in the snapshot and builds effect records over a neutral one', () => {
    const s = fresh();
    const id = s.getState().create();
    s.getState().setAppTint(id, { warmth: -20 });
    expect(s.getState().presets[0].snapshot.appIconFilter).toBe('sepia(20%) hue-rotate(180deg) saturate(110%)');
    s.getState().clearAppTint(id);
    expect(s.getState().presets[0].snapshot.appIconFilter).toBeUndefined();
    s.getState().setBgFx(id, { speed: 80 });
    expect(s.getState().presets[0].snapshot.bgFx).toEqual({ variant: 'none', intensity: 50, speed: 80 });
  });
});

describe('helpers', () => {
  it.each([
    ['Materials & More', 'materials-more'],
    ['!!!', 'item'],
    ['  Retro  Wave ', 'retro-wave'],
  ])('slugify(%j) = %j', (a, b) => expect(slugify(a)).toBe(b));

  it.each([
    [{ warmth: -20 }, 'sepia(20%) hue-rotate(180deg) saturate(110%)'],
    [{ warmth: 30 }, 'sepia(30%) saturate(115%)'],
    [{ saturate: 100 }, undefined],
    [{ saturate: 150, hueRotate: 20, grayscale: 0 }, 'saturate(150%) hue-rotate(20deg)'],
  ])('appTintFilter(%j)', (t, f) => expect(appTintFilter(t)).toBe(f));

  it('reads look lines', () => {
    expect(parseLook('ios, black 0.95, medium shadow, "grayscale(100%)", mist 42, stroke 1 #cfcfcf')).toEqual({
      style: 'ios', bgColor: 'black', bgOpacity: 0.95, dropShadow: 'medium', appIconFilter: 'grayscale(100%)',
      bgFx: { variant: 'mist', intensity: 42 }, strokeWidth: 1, strokeColor: '#cfcfcf',
    });
  });
});
