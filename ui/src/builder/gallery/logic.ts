// What the preset gallery does with a click: apply a preset, or step the
// applied one through its variations (effect patterns, palettes, images,
// layouts). Plain functions over the draft and the gallery's memory; the
// components only call the store with the patches these return.

import type { FolderPatch, FolderRecord } from '../../core';
import { matchEffectOption, presetEffectPanel, presetGroupOf, type CatalogPreset, type EffectOption } from '../../presets';

// ---------------------------------------------------------------- ordering

/** A preset's look in one word: its style and its first colour-defining field. */
function presetSignature(p: CatalogPreset): string {
  const s = (p.snapshot ?? {}) as Partial<FolderRecord>;
  const colour = s.bgFx?.variant || s.tileGradient || s.bgColorHex || s.bgColor || '';
  return `${s.style ?? p.style}|${colour}`;
}

/** Orders a group so that look-alikes are spread apart: one from each bucket in turn, largest bucket first. */
export function interleavePresets<T extends CatalogPreset>(items: readonly T[]): T[] {
  const buckets = new Map<string, T[]>();
  for (const p of items) {
    const k = presetSignature(p);
    const b = buckets.get(k);
    if (b) b.push(p);
    else buckets.set(k, [p]);
  }
  const order = [...buckets.values()].map((b, i) => ({ b, i })).sort((x, y) => y.b.length - x.b.length || x.i - y.i);
  const out: T[] = [];
  for (let round = 0; out.length < items.length; round++) {
    for (const { b } of order) if (round < b.length) out.push(b[round]);
  }
  return out;
}

// ---------------------------------------------------------------- memory

/** Per-preset memories of the gallery: where the effect cycle stands and how often layouts turned. */
export class GalleryMemory {
  readonly effectStep = new Map<string, number>();
  readonly layoutTurns = new Map<string, number>();

  reset(id: string): void {
    this.effectStep.delete(id);
    this.layoutTurns.delete(id);
  }
}

// ---------------------------------------------------------------- layouts

type LayoutName = 'icons' | 'list' | 'tiles' | 'tilesTight';
const LAYOUT_RING: readonly LayoutName[] = ['icons', 'list', 'tiles', 'tilesTight'];

export function currentLayout(d: Partial<FolderRecord>): LayoutName {
  if (d.appsView === 'tiles' && d.appTileGap === 'tight') return 'tilesTight';
  return d.appsView ?? 'icons';
}

function layoutPatch(layout: LayoutName): FolderPatch {
  return {
    appsView: layout === 'icons' ? undefined : layout === 'tilesTight' ? 'tiles' : layout,
    appTileGap: layout === 'tilesTight' ? 'tight' : undefined,
  };
}

/** The next layout of the ring icons, list, tiles, tight tiles. */
export function nextLayoutPatch(d: Partial<FolderRecord>): FolderPatch {
  const i = LAYOUT_RING.indexOf(currentLayout(d));
  return layoutPatch(LAYOUT_RING[(i + 1) % LAYOUT_RING.length]);
}

/** Turns the layout of a preset's round on: icons, list, tiles from the base look's own. */
function turnLayout(memory: GalleryMemory, key: string, base: Partial<FolderRecord>): FolderPatch {
  const c = (memory.layoutTurns.get(key) ?? 0) + 1;
  memory.layoutTurns.set(key, c);
  const ring = ['icons', 'list', 'tiles'] as const;
  const start = Math.max(0, ring.indexOf((base.appsView ?? 'icons') as (typeof ring)[number]));
  const next = ring[(start + c) % ring.length];
  return { appsView: next === 'icons' ? undefined : next };
}

// ---------------------------------------------------------------- effect cycle

function paletteStep(d: Partial<FolderRecord>, o: EffectOption): FolderPatch {
  const [c1, c2, c3] = o.colors ?? [];
  return { bgFx: { ...(d.bgFx ?? { variant: 'none' }), color1: c1, color2: c2, color3: c3 }, bgColorHex: c1 };
}

const GLASS_RESET: FolderPatch = { liquidGlass: undefined, glassSceneLevel: undefined };

/**
 * The next variation of the active preset `p` for the draft `d`, or null
 * when the preset has nothing to step through (the caller turns the layout).
 */
export function cyclePresetEffect(p: CatalogPreset, d: FolderRecord | null, memory: GalleryMemory): FolderPatch | null {
  if (!d) return null;
  const panel = presetEffectPanel(p.id);
  if (!panel) return null;
  const base = (panel.preset.snapshot ?? p.snapshot ?? p) as Partial<FolderRecord>;
  const key = d.presetId ?? p.id;
  const variants = panel.config.variants ?? [];
  const palettes = variants.filter((o) => o.kind === 'palette');
  const patternControl = panel.config.effects.find((c) => c.kind === 'segmented' && c.bind === 'bgFx.pattern' && (c.options?.length ?? 0) > 0);

  if (patternControl) {
    const glass: FolderPatch = p.id === 'seed-v2-lava-lamp' ? { liquidGlass: true } : d.liquidGlass ? GLASS_RESET : {};
    const steps: FolderPatch[] = [
      ...patternControl.options!.map((o) => ({ bgFx: { ...(d.bgFx ?? { variant: 'none' }), pattern: o.value } })),
      ...palettes.map((o) => paletteStep(d, o)),
    ];
    const i = memory.effectStep.get(key) ?? -1;
    const next = i + 1;
    if (next >= steps.length) {
      memory.effectStep.set(key, -1);
      return { bgFx: base.bgFx, bgColorHex: base.bgColorHex, ...glass, appsView: base.appsView, appTileGap: base.appTileGap };
    }
    memory.effectStep.set(key, next);
    return { ...steps[next], ...glass, ...(i === -1 ? turnLayout(memory, key, base) : {}) };
  }

  if (variants.length > 0) {
    const apply = (o: EffectOption): FolderPatch =>
      o.kind === 'palette' ? paletteStep(d, o) : { ...(o.patch as FolderPatch), ...(d.liquidGlass ? GLASS_RESET : {}) };
    const current = matchEffectOption(d as never, variants);
    const j = current === null ? -1 : variants.findIndex((o) => o.id === current);
    if (j === -1) return { ...apply(variants[0]), ...turnLayout(memory, key, base) };
    if (j === variants.length - 1) {
      const restore: Record<string, unknown> = {};
      for (const o of variants) if (o.kind !== 'palette') for (const k of Object.keys(o.patch)) restore[k] = (base as Record<string, unknown>)[k];
      return { ...restore, bgFx: base.bgFx, bgColorHex: base.bgColorHex, appsView: base.appsView, appTileGap: base.appTileGap } as FolderPatch;
    }
    return apply(variants[j + 1]);
  }
  return null;
}

// ---------------------------------------------------------------- a click

type PresetClick =
  | { kind: 'apply'; preset: CatalogPreset; params: FolderPatch }
  | { kind: 'step'; patch: FolderPatch };

/** What a click on a preset card does. */
export function presetClick(preset: CatalogPreset, active: { id: string; group?: string | null } | null, draft: FolderRecord | null, memory: GalleryMemory): PresetClick {
  if (!active || active.id !== preset.id || !draft) {
    memory.reset(preset.id);
    return { kind: 'apply', preset, params: { appsView: preset.appsView, appTileGap: preset.appTileGap, tilesCols: preset.tilesCols } };
  }
  const group = active.group ?? presetGroupOf(preset.id);
  if (group === 'Themes') return { kind: 'step', patch: nextLayoutPatch(draft) };
  return { kind: 'step', patch: cyclePresetEffect(preset, draft, memory) ?? nextLayoutPatch(draft) };
}
