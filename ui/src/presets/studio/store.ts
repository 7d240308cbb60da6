// The preset studio store: an authoring model for new presets with
// categories, statuses, undo and redo. It has no view in the builder; pages
// and tools reach it as `__presetStudio`. Its data loads once from the
// page's IndexedDB; changes made before that load has finished are held and
// applied on top of the loaded data, never written over it.

import { create, type StoreApi, type UseBoundStore } from 'zustand';
import {
  PERSISTED_KEYS,
  initialStudioData,
  newCategoryId,
  newPresetId,
  reduceStudio,
  type AppTint,
  type StudioAction,
  type StudioCategory,
  type StudioData,
  type StudioPreset,
  type StudioStatus,
} from './model';
import type { StudioLook } from './seeds';
import { createStudioStorage, type StudioStorage } from './storage';

export const STUDIO_PERSIST_NAME = 'vk-preset-studio';
const HISTORY_LIMIT = 60;
const BURST_MS = 350;

interface Snapshot {
  presets: StudioPreset[];
  categories: StudioCategory[];
}

interface StudioState extends StudioData {
  past: Snapshot[];
  future: Snapshot[];
  /** Set while undo or redo applies a snapshot. */
  _tt: boolean;
  /** The stored data has been read (or there is none to read). */
  loaded: boolean;
  undo(): void;
  redo(): void;
  ensureSeeded(): void;
  selectPreset(id: string | null): void;
  selectCategory(id: string | null): void;
  setFilter(value: string): void;
  create(categoryId?: string): string;
  duplicate(id: string): string | null;
  remove(id: string): void;
  setCategoryStatus(categoryId: string, status: StudioStatus): void;
  setSplitView(value: boolean): void;
  update(id: string, patch: Partial<StudioPreset>): void;
  movePreset(id: string, categoryId: string, beforeId?: string | null): void;
  patchSnapshot(id: string, patch: StudioLook): void;
  setAppTint(id: string, patch: AppTint): void;
  clearAppTint(id: string): void;
  setBgFx(id: string, patch: Record<string, unknown>): void;
  addCategory(): string;
  updateCategory(id: string, patch: Partial<StudioCategory>): void;
  removeCategory(id: string): void;
  moveCategory(id: string, delta: number): void;
}

interface StudioStoreOptions {
  storage?: StudioStorage | null;
  now?: () => number;
  timers?: { set(fn: () => void, ms: number): unknown; clear(h: unknown): void };
}

function dataOf(s: StudioData): StudioData {
  const out = {} as Record<string, unknown>;
  for (const k of PERSISTED_KEYS) out[k] = s[k];
  return out as unknown as StudioData;
}

/** Reads a stored value: the persisted fields, as written by this store or by its older local-storage form. */
function parseStored(text: string | null): Partial<StudioData> | null {
  if (!text) return null;
  try {
    const v = JSON.parse(text) as unknown;
    const state = v && typeof v === 'object' && 'state' in v ? (v as { state: unknown }).state : v;
    if (!state || typeof state !== 'object') return null;
    const out: Partial<StudioData> = {};
    for (const k of PERSISTED_KEYS) if (k in state) (out as Record<string, unknown>)[k] = (state as Record<string, unknown>)[k];
    if (out.presets !== undefined && !Array.isArray(out.presets)) delete out.presets;
    if (out.categories !== undefined && !Array.isArray(out.categories)) delete out.categories;
    return out;
  } catch {
    return null;
  }
}

export type StudioStore = UseBoundStore<StoreApi<StudioState>> & {
  /** Reads the stored data (once); resolves when it is in. */
  load(): Promise<void>;
  /** Resolves when every write asked for so far has finished. */
  flushed(): Promise<void>;
};

export function createPresetStudioStore(opts: StudioStoreOptions = {}): StudioStore {
  const storage = opts.storage === undefined ? createStudioStorage() : opts.storage;
  const now = opts.now ?? (() => Date.now());
  const timers = opts.timers ?? { set: (fn, ms) => setTimeout(fn, ms), clear: (h) => clearTimeout(h as ReturnType<typeof setTimeout>) };

  let pending: StudioAction[] = [];
  let burstBase: Snapshot | null = null;
  let burstTimer: unknown = null;
  let writes: Promise<void> = Promise.resolve();
  let loading: Promise<void> | null = null;

  const store = create<StudioState>()((set, get) => {
    const flushBurst = () => {
      if (burstTimer !== null) timers.clear(burstTimer);
      burstTimer = null;
      if (!burstBase) return;
      const base = burstBase;
      burstBase = null;
      set((s) => ({ past: [...s.past, base].slice(-HISTORY_LIMIT), future: [] }));
    };

    const dispatch = (a: StudioAction) => {
      const s = get();
      const change = reduceStudio(dataOf(s), a);
      if (!s.loaded && storage) pending.push(a);
      if (!change) return;
      if ((change.presets && change.presets !== s.presets) || (change.categories && change.categories !== s.categories)) {
        if (!burstBase) burstBase = { presets: s.presets, categories: s.categories };
        if (burstTimer !== null) timers.clear(burstTimer);
        burstTimer = timers.set(flushBurst, BURST_MS);
      }
      set(change);
    };

    const travel = (from: 'past' | 'future') => {
      flushBurst();
      const s = get();
      const list = s[from];
      if (list.length === 0) return;
      const current: Snapshot = { presets: s.presets, categories: s.categories };
      if (from === 'past') {
        const snap = list[list.length - 1];
        set({ _tt: true, past: list.slice(0, -1), future: [current, ...s.future].slice(0, HISTORY_LIMIT), ...snap });
      } else {
        const snap = list[0];
        set({ _tt: true, future: list.slice(1), past: [...s.past, current].slice(-HISTORY_LIMIT), ...snap });
      }
      set({ _tt: false });
    };

    return {
      ...initialStudioData(),
      past: [],
      future: [],
      _tt: false,
      loaded: !storage,
      undo: () => travel('past'),
      redo: () => travel('future'),
      ensureSeeded: () => dispatch({ type: 'ensureSeeded', now: now() }),
      selectPreset: (id) => dispatch({ type: 'selectPreset', id }),
      selectCategory: (id) => dispatch({ type: 'selectCategory', id }),
      setFilter: (value) => dispatch({ type: 'setFilter', value }),
      create: (categoryId) => {
        const id = newPresetId();
        dispatch({ type: 'create', id, categoryId, now: now() });
        return id;
      },
      duplicate: (id) => {
        if (!get().presets.some((p) => p.id === id)) return null;
        const newId = newPresetId();
        dispatch({ type: 'duplicate', id, newId, now: now() });
        return newId;
      },
      remove: (id) => dispatch({ type: 'remove', id }),
      setCategoryStatus: (categoryId, status) => dispatch({ type: 'setCategoryStatus', categoryId, status, now: now() }),
      setSplitView: (value) => dispatch({ type: 'setSplitView', value }),
      update: (id, patch) => dispatch({ type: 'update', id, patch, now: now() }),
      movePreset: (id, categoryId, beforeId) => dispatch({ type: 'movePreset', id, categoryId, beforeId, now: now() }),
      patchSnapshot: (id, patch) => dispatch({ type: 'patchSnapshot', id, patch, now: now() }),
      setAppTint: (id, patch) => dispatch({ type: 'setAppTint', id, patch, now: now() }),
      clearAppTint: (id) => dispatch({ type: 'clearAppTint', id, now: now() }),
      setBgFx: (id, patch) => dispatch({ type: 'setBgFx', id, patch, now: now() }),
      addCategory: () => {
        const id = newCategoryId();
        dispatch({ type: 'addCategory', id });
        return id;
      },
      updateCategory: (id, patch) => dispatch({ type: 'updateCategory', id, patch }),
      removeCategory: (id) => dispatch({ type: 'removeCategory', id }),
      moveCategory: (id, delta) => dispatch({ type: 'moveCategory', id, delta }),
    };
  });

  // Every change of the persisted fields after the load is written.
  const write = (s: StudioState) => {
    if (!storage) return;
    const text = JSON.stringify({ state: dataOf(s), version: 0 });
    writes = writes.then(() => storage.setItem(STUDIO_PERSIST_NAME, text));
  };
  store.subscribe((s, prev) => {
    if (!s.loaded || !prev.loaded) return;
    if (PERSISTED_KEYS.some((k) => s[k] !== prev[k])) write(s);
  });

  const load = () => {
    if (loading) return loading;
    if (!storage) return (loading = Promise.resolve());
    loading = storage.getItem(STUDIO_PERSIST_NAME).then((text) => {
      const stored = parseStored(text);
      const held = pending;
      pending = [];
      let data: StudioData = { ...initialStudioData(), ...(stored ?? {}) };
      for (const a of held) {
        const change = reduceStudio(data, a);
        if (change) data = { ...data, ...change };
      }
      if (burstTimer !== null) timers.clear(burstTimer);
      burstTimer = null;
      burstBase = null;
      store.setState({ ...data, loaded: true, past: [], future: [] });
      if (held.length > 0) write(store.getState());
    });
    return loading;
  };

  return Object.assign(store, { load, flushed: () => writes });
}
