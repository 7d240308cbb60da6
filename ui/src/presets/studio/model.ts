// The preset studio's records and the pure operations on them. Every
// operation is an action carrying what it needs (ids and times are taken
// when it is made), so an action made before the stored data has loaded can
// be applied again on top of that data.

import { randomBase36 } from '../../core';
import { STYLE_PRESETS } from '../catalogue';
import { BASE_CATEGORIES, DRAFTS_V1, DRAFTS_V2, DRAFT_CATEGORIES_V1, type SeedDraft, type StudioLook } from './seeds';

export type StudioStatus = 'draft' | 'ready' | 'published';

export interface AppTint {
  saturate?: number;
  brightness?: number;
  contrast?: number;
  grayscale?: number;
  sepia?: number;
  hueRotate?: number;
  warmth?: number;
}

export interface StudioPreset {
  id: string;
  label: string;
  categoryId: string;
  status: StudioStatus;
  note: string;
  snapshot: StudioLook;
  ext?: { appTint?: AppTint };
  createdAt: number;
  updatedAt: number;
}

export interface StudioCategory {
  id: string;
  name: string;
  note?: string;
}

export interface StudioData {
  presets: StudioPreset[];
  categories: StudioCategory[];
  selectedId: string | null;
  selectedKind: 'preset' | 'category';
  filter: string;
  seeded: boolean;
  seededDraftsV1: boolean;
  seededDraftsV2: boolean;
  splitView: boolean;
}

export const PERSISTED_KEYS: readonly (keyof StudioData)[] = [
  'presets',
  'categories',
  'selectedId',
  'selectedKind',
  'filter',
  'seeded',
  'seededDraftsV1',
  'seededDraftsV2',
  'splitView',
];

export function initialStudioData(): StudioData {
  return {
    presets: [],
    categories: [],
    selectedId: null,
    selectedKind: 'preset',
    filter: 'published',
    seeded: false,
    seededDraftsV1: false,
    seededDraftsV2: false,
    splitView: false,
  };
}

/** Lower case; runs of anything but a-z and 0-9 become "-", trimmed; "item" when nothing is left. */
export function slugify(text: string): string {
  const s = String(text ?? '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return s || 'item';
}

/** The CSS filter of an app tint; undefined when nothing differs from neutral. */
export function appTintFilter(t: AppTint | null | undefined): string | undefined {
  if (!t) return undefined;
  const terms: string[] = [];
  const set = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
  if (set(t.saturate) && t.saturate !== 100) terms.push(`saturate(${t.saturate}%)`);
  if (set(t.brightness) && t.brightness !== 100) terms.push(`brightness(${t.brightness}%)`);
  if (set(t.contrast) && t.contrast !== 100) terms.push(`contrast(${t.contrast}%)`);
  if (set(t.grayscale) && t.grayscale !== 0) terms.push(`grayscale(${t.grayscale}%)`);
  if (set(t.sepia) && t.sepia !== 0) terms.push(`sepia(${t.sepia}%)`);
  if (set(t.hueRotate) && t.hueRotate !== 0) terms.push(`hue-rotate(${t.hueRotate}deg)`);
  if (set(t.warmth) && t.warmth !== 0) {
    const s = Math.round(100 + Math.abs(t.warmth) * 0.5);
    if (t.warmth > 0) terms.push(`sepia(${t.warmth}%)`, `saturate(${s}%)`);
    else terms.push(`sepia(${-t.warmth}%)`, 'hue-rotate(180deg)', `saturate(${s}%)`);
  }
  return terms.length ? terms.join(' ') : undefined;
}

export type StudioAction =
  | { type: 'ensureSeeded'; now: number }
  | { type: 'selectPreset'; id: string | null }
  | { type: 'selectCategory'; id: string | null }
  | { type: 'setFilter'; value: string }
  | { type: 'create'; id: string; categoryId?: string; now: number }
  | { type: 'duplicate'; id: string; newId: string; now: number }
  | { type: 'remove'; id: string }
  | { type: 'setCategoryStatus'; categoryId: string; status: StudioStatus; now: number }
  | { type: 'setSplitView'; value: boolean }
  | { type: 'update'; id: string; patch: Partial<StudioPreset>; now: number }
  | { type: 'movePreset'; id: string; categoryId: string; beforeId?: string | null; now: number }
  | { type: 'patchSnapshot'; id: string; patch: StudioLook; now: number }
  | { type: 'setAppTint'; id: string; patch: AppTint; now: number }
  | { type: 'clearAppTint'; id: string; now: number }
  | { type: 'setBgFx'; id: string; patch: Record<string, unknown>; now: number }
  | { type: 'addCategory'; id: string }
  | { type: 'updateCategory'; id: string; patch: Partial<StudioCategory> }
  | { type: 'removeCategory'; id: string }
  | { type: 'moveCategory'; id: string; delta: number };

export const newPresetId = () => `ap-${randomBase36(7)}`;
export const newCategoryId = () => `cat-${randomBase36(7)}`;

function seedPreset(d: SeedDraft, prefix: string, now: number): StudioPreset {
  return { id: `${prefix}${d.key}`, label: d.label, categoryId: d.category, status: d.status, note: d.note, snapshot: { ...d.look }, createdAt: now, updatedAt: now };
}

function builtInPresets(now: number): StudioPreset[] {
  const out: StudioPreset[] = [];
  for (const g of STYLE_PRESETS) {
    for (const p of g.items) {
      const snapshot: StudioLook = {
        style: p.style,
        bgColor: p.popupColor,
        bgOpacity: p.popupOpacity,
        popupColor: p.popupColor,
        popupOpacity: p.popupOpacity,
        tileDesign: p.tileDesign,
        glossyOn: p.glossyOn,
        depthLift: p.depthLift,
      };
      for (const k of ['depthFade', 'depthScale', 'depthBlur', 'stackDepth', 'stackIconScale', 'stackSpacing'] as const) {
        if (p[k] !== undefined) snapshot[k] = p[k] as never;
      }
      out.push({ id: p.id, label: p.label, categoryId: slugify(g.group), status: 'published', note: '', snapshot, createdAt: now, updatedAt: now });
    }
  }
  return out;
}

/** The base categories, then one per further group name, each once, in order. */
function categoriesNamed(groups: readonly unknown[]): StudioCategory[] {
  const names = [...BASE_CATEGORIES];
  for (const g of groups) {
    if (typeof g === 'string' && g && !names.includes(g)) names.push(g);
  }
  return names.map((name) => ({ id: slugify(name), name }));
}

function seed(s: StudioData, now: number): Partial<StudioData> {
  let { presets, categories } = s;
  const out: Partial<StudioData> = {};
  if (!s.seeded) {
    categories = categoriesNamed(STYLE_PRESETS.map((g) => g.group));
    presets = builtInPresets(now);
    out.seeded = true;
    out.selectedId = presets[0]?.id ?? null;
    out.selectedKind = 'preset';
  } else if (categories.length === 0) {
    categories = categoriesNamed(presets.map((p) => (p as unknown as { group?: unknown }).group));
    presets = presets.map((p) => {
      if (p.categoryId) return p;
      const g = (p as unknown as { group?: unknown }).group;
      return { ...p, categoryId: slugify(typeof g === 'string' && g ? g : BASE_CATEGORIES[0]) };
    });
  }
  if (!s.seededDraftsV1) {
    categories = [...categories, ...DRAFT_CATEGORIES_V1.filter((c) => !categories.some((x) => x.id === c.id))];
    presets = [...presets, ...DRAFTS_V1.filter((d) => !presets.some((p) => p.id === `seed-${d.key}`)).map((d) => seedPreset(d, 'seed-', now))];
    out.seededDraftsV1 = true;
  }
  if (!s.seededDraftsV2) {
    if (!categories.some((c) => c.id === 'showcase')) categories = [...categories, { id: 'showcase', name: 'Showcase', note: '20 mixed effect drafts' }];
    presets = [...presets, ...DRAFTS_V2.filter((d) => !presets.some((p) => p.id === `seed-v2-${d.key}`)).map((d) => seedPreset(d, 'seed-v2-', now))];
    out.seededDraftsV2 = true;
  }
  if (presets !== s.presets) out.presets = presets;
  if (categories !== s.categories) out.categories = categories;
  return out;
}

function mapPreset(s: StudioData, id: string, fn: (p: StudioPreset) => StudioPreset): Partial<StudioData> | null {
  const i = s.presets.findIndex((p) => p.id === id);
  if (i < 0) return null;
  const presets = s.presets.slice();
  presets[i] = fn(presets[i]);
  return { presets };
}

/** The change an action makes, or null when it changes nothing. */
export function reduceStudio(s: StudioData, a: StudioAction): Partial<StudioData> | null {
  switch (a.type) {
    case 'ensureSeeded':
      return seed(s, a.now);
    case 'selectPreset':
      return { selectedId: a.id, selectedKind: 'preset' };
    case 'selectCategory':
      return { selectedId: a.id, selectedKind: 'category' };
    case 'setFilter':
      return { filter: a.value };
    case 'setSplitView':
      return { splitView: a.value };
    case 'create': {
      const p: StudioPreset = {
        id: a.id,
        label: 'Untitled',
        categoryId: a.categoryId ?? s.categories[0]?.id ?? slugify(BASE_CATEGORIES[0]),
        status: 'draft',
        note: '',
        snapshot: { style: 'macfolder', bgColor: 'blue', bgOpacity: 0.55, popupColor: 'blue', popupOpacity: 0.55 },
        createdAt: a.now,
        updatedAt: a.now,
      };
      return { presets: [p, ...s.presets], selectedId: p.id, selectedKind: 'preset' };
    }
    case 'duplicate': {
      const i = s.presets.findIndex((p) => p.id === a.id);
      if (i < 0) return null;
      const o = s.presets[i];
      const copy: StudioPreset = {
        ...o,
        id: a.newId,
        label: `${o.label} copy`,
        status: 'draft',
        snapshot: { ...o.snapshot },
        ...(o.ext ? { ext: { ...o.ext, ...(o.ext.appTint ? { appTint: { ...o.ext.appTint } } : {}) } } : {}),
        createdAt: a.now,
        updatedAt: a.now,
      };
      const presets = [...s.presets.slice(0, i + 1), copy, ...s.presets.slice(i + 1)];
      return { presets, selectedId: copy.id, selectedKind: 'preset' };
    }
    case 'remove': {
      if (!s.presets.some((p) => p.id === a.id)) return null;
      const presets = s.presets.filter((p) => p.id !== a.id);
      const out: Partial<StudioData> = { presets };
      if (s.selectedKind === 'preset' && s.selectedId === a.id) out.selectedId = presets[0]?.id ?? null;
      return out;
    }
    case 'setCategoryStatus': {
      if (!s.presets.some((p) => p.categoryId === a.categoryId && p.status !== a.status)) return null;
      return { presets: s.presets.map((p) => (p.categoryId === a.categoryId && p.status !== a.status ? { ...p, status: a.status, updatedAt: a.now } : p)) };
    }
    case 'update':
      return mapPreset(s, a.id, (p) => ({ ...p, ...a.patch, id: p.id, updatedAt: a.now }));
    case 'patchSnapshot':
      return mapPreset(s, a.id, (p) => ({ ...p, snapshot: { ...p.snapshot, ...a.patch }, updatedAt: a.now }));
    case 'movePreset': {
      const p = s.presets.find((x) => x.id === a.id);
      if (!p) return null;
      const moved = { ...p, categoryId: a.categoryId, updatedAt: a.now };
      const rest = s.presets.filter((x) => x.id !== a.id);
      let at: number;
      if (a.beforeId && a.beforeId !== a.id) {
        at = rest.findIndex((x) => x.id === a.beforeId);
        if (at < 0) at = rest.length;
      } else {
        let last = -1;
        rest.forEach((x, i) => {
          if (x.categoryId === a.categoryId) last = i;
        });
        at = last < 0 ? rest.length : last + 1;
      }
      return { presets: [...rest.slice(0, at), moved, ...rest.slice(at)] };
    }
    case 'setAppTint':
      return mapPreset(s, a.id, (p) => {
        const appTint = { ...(p.ext?.appTint ?? {}), ...a.patch };
        const filter = appTintFilter(appTint);
        const snapshot = { ...p.snapshot };
        if (filter) snapshot.appIconFilter = filter;
        else delete snapshot.appIconFilter;
        return { ...p, ext: { ...(p.ext ?? {}), appTint }, snapshot, updatedAt: a.now };
      });
    case 'clearAppTint':
      return mapPreset(s, a.id, (p) => {
        const snapshot = { ...p.snapshot };
        delete snapshot.appIconFilter;
        const ext = { ...(p.ext ?? {}) };
        delete ext.appTint;
        return { ...p, ext, snapshot, updatedAt: a.now };
      });
    case 'setBgFx':
      return mapPreset(s, a.id, (p) => ({
        ...p,
        snapshot: { ...p.snapshot, bgFx: { variant: 'none', intensity: 50, ...((p.snapshot.bgFx as object) ?? {}), ...a.patch } as StudioLook['bgFx'] },
        updatedAt: a.now,
      }));
    case 'addCategory':
      return { categories: [...s.categories, { id: a.id, name: 'New category' }], selectedId: a.id, selectedKind: 'category' };
    case 'updateCategory': {
      const i = s.categories.findIndex((c) => c.id === a.id);
      if (i < 0) return null;
      const categories = s.categories.slice();
      categories[i] = { ...categories[i], ...a.patch, id: categories[i].id };
      return { categories };
    }
    case 'removeCategory': {
      if (s.categories.length <= 1 || !s.categories.some((c) => c.id === a.id)) return null;
      const categories = s.categories.filter((c) => c.id !== a.id);
      const target = categories[0].id;
      const out: Partial<StudioData> = {
        categories,
        presets: s.presets.map((p) => (p.categoryId === a.id ? { ...p, categoryId: target } : p)),
      };
      if (s.selectedKind === 'category' && s.selectedId === a.id) {
        out.selectedId = null;
        out.selectedKind = 'preset';
      }
      return out;
    }
    case 'moveCategory': {
      const i = s.categories.findIndex((c) => c.id === a.id);
      const j = i + a.delta;
      if (i < 0 || j < 0 || j >= s.categories.length || j === i) return null;
      const categories = s.categories.slice();
      [categories[i], categories[j]] = [categories[j], categories[i]];
      return { categories };
    }
  }
}
