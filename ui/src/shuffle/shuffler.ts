// The random restyle behind "Shuffle styles": either a ready-made preset
// (sometimes with one of its palettes or a colour of its own) or a patch of
// the folder's style fields, with rules that keep consecutive shuffles
// different from each other.

import { type FolderPatch, type FolderRecord, type TileDesign, type StylePreset, FOLDER_COLORS, isLightHex } from '../core';
import { STYLE_PRESETS, presetEffectPanel, type CatalogPreset } from '../presets';
import { minTileOpacity, DEFAULT_TILE_DESIGN, GRADIENT_PRESETS } from '../tile';
import { ICON_PACKS } from '../tile/packs';
import { intIn, pickOne, realIn, type Rng } from './random';

export type StyleMove = { kind: 'preset'; preset: StylePreset } | { kind: 'patch'; patch: FolderPatch };
type PatchKind = 'colorTile' | 'glassGrid' | 'gradient' | 'effect';

const PATCH_WEIGHTS: readonly [PatchKind, number][] = [
  ['colorTile', 0.3],
  ['glassGrid', 0.22],
  ['gradient', 0.26],
  ['effect', 0.22],
];

const DESIGNED_STYLES = ['macfolder', 'custom'] as const;
const GRID_STYLES = ['ios', 'ios3', 'round'] as const;
const VIEWS = ['icons', 'list', 'tiles'] as const;

/** What each patch kind draws its style, opacities, frost and matte from. */
interface LookRanges {
  styles: readonly NonNullable<FolderPatch['style']>[];
  opacity: [number, number];
  frost: readonly number[];
  matte: number;
  popupOpacity: [number, number];
}

const LOOKS: Record<PatchKind, LookRanges> = {
  colorTile: { styles: DESIGNED_STYLES, opacity: [0.6, 0.85], frost: [0, 0, 20, 40], matte: 40, popupOpacity: [0.5, 0.8] },
  glassGrid: { styles: GRID_STYLES, opacity: [0.6, 0.85], frost: [0, 0, 24, 44, 64], matte: 55, popupOpacity: [0.4, 0.7] },
  gradient: { styles: DESIGNED_STYLES, opacity: [0.8, 1], frost: [0, 0, 20, 40], matte: 40, popupOpacity: [0.5, 0.85] },
  effect: { styles: DESIGNED_STYLES, opacity: [0.6, 0.85], frost: [0, 20, 40], matte: 50, popupOpacity: [0.45, 0.8] },
};
const VIVID_COLORS = ['#4f8cff', '#ff5e8a', '#22c8a0', '#ff9f2e', '#a16bff', '#ff6b5e', '#36c9f0', '#7bd23a', '#ff4f9d', '#5b6bff'];
const GLASS_GRID_COLORS = ['#6ac3f6', '#8df66a', '#f66ac0', '#e5e5e5', '#c9a8ff', '#ffd36a', '#ff8a6a', '#6affd0'];
const SHUFFLE_EFFECTS = ['glaurora', 'glclouds', 'glplasma', 'glvortex', 'glmetal', 'gllava'];
const DEFAULT_PALETTE = ['blue', 'green', 'orange', 'red', 'purple', 'yellow'];
export const TEXT_WORDS = [
  'Aura', 'Drip', 'Lush', 'LoFi', 'Flex', 'Y2K', 'Hype', 'Core', 'KEKW', 'Vibe', 'Rare', 'Mood', 'Ghost', 'Daily', 'Rune',
  'Pog', 'Void', 'Nova', 'Rizz', 'Blur', 'Bloom', 'LUL', 'Sadge', 'Raid', 'Clip', 'Bits', 'GGWP', 'EZ', 'Prime', 'Monka',
];
const WORD_MEMORY = 8;

/** Every preset of the style groups (the layout presets are not styles). */
export function shufflePresets(): CatalogPreset[] {
  return STYLE_PRESETS.filter((g) => g.group !== 'Layouts').flatMap((g) => [...g.items]);
}

const FULL_COLOR_ICONS = ICON_PACKS.filter((p) => p.fullColor).flatMap((p) => p.icons.map((i) => i.id));
const FULL_COLOR_SET = new Set(FULL_COLOR_ICONS);
const PLAIN_POOL = ICON_PACKS.filter((p) => p.id !== 'emoji').flatMap((p) => p.icons.map((i) => i.id));
const COLOR_IDS = new Set(FOLDER_COLORS.map((c) => c.id));
const HEX6 = /#[0-9a-f]{6}\b/gi;

/** True when at least half of the six-digit colours in a gradient's css are light. */
export function gradientIsLight(css: string): boolean {
  const hexes = css.match(HEX6) ?? [];
  if (hexes.length === 0) return false;
  return hexes.filter((h) => isLightHex(h)).length * 2 >= hexes.length;
}

/**
 * One shuffler with its memory (the last patch kind, the last preset, the
 * last words, the designs since a full-colour icon); the page keeps one.
 */
export class Shuffler {
  lastKind: PatchKind | null = null;
  lastPresetId: string | null = null;
  lastWords: string[] = [];
  plainDesigns = 0;

  // The page's shuffler draws from `Math.random` as it is at each draw (not
  // the function at load), so a page that seeds it (the benchmark) repeats.
  constructor(readonly rng: Rng = () => Math.random()) {}

  move(folder: FolderRecord): StyleMove {
    const presets = shufflePresets();
    if (presets.length > 0 && this.rng() < 0.32) return { kind: 'preset', preset: this.pickPreset(folder, presets) };
    return { kind: 'patch', patch: this.patch() };
  }

  pickPreset(folder: FolderRecord, presets: readonly CatalogPreset[] = shufflePresets()): StylePreset {
    const rng = this.rng;
    const left = presets.filter((p) => p.id !== folder.presetId && p.id !== this.lastPresetId);
    const preset = pickOne(rng, left.length > 0 ? left : presets)!;
    this.lastPresetId = preset.id;
    const extra: FolderPatch = (folder.apps?.length ?? 0) === 0 ? { glossyOn: false } : {};
    const snapshot = (preset.snapshot ?? {}) as FolderPatch;
    let glass = rng() < 0.35;
    if (snapshot.bgFx || snapshot.popupGradient) glass = false;

    const variants = presetEffectPanel(preset.id)?.config.variants ?? [];
    let fields: FolderPatch = {};
    if (variants.length > 0) {
      if (rng() < 0.7) {
        const v = pickOne(rng, variants)!;
        if (v.kind === 'palette' && v.colors && v.colors.length > 0) {
          const fx: Record<string, unknown> = { ...(snapshot.bgFx ?? {}) };
          v.colors.forEach((c, i) => {
            fx[`color${i + 1}`] = c;
          });
          fields = { bgFx: fx as FolderRecord['bgFx'] };
        } else {
          fields = { ...v.patch };
          glass = false;
        }
      }
    } else if (rng() < 0.45) {
      const own = Array.isArray(preset.palette) ? (preset.palette as string[]) : [];
      const palette = own.length > 0 ? own : DEFAULT_PALETTE;
      const candidates = palette.filter((u) => COLOR_IDS.has(u) && u !== preset.popupColor);
      const u = pickOne(rng, candidates);
      if (u) {
        const popupOpacity = Math.max(preset.popupOpacity, minTileOpacity(u));
        return {
          ...preset,
          id: `${preset.id}__${u}`,
          popupColor: u,
          popupOpacity,
          snapshot: { ...snapshot, popupColor: u, popupOpacity, liquidGlass: glass, ...extra },
        } as StylePreset;
      }
    }
    return { ...preset, snapshot: { ...snapshot, ...fields, liquidGlass: glass, ...extra } } as StylePreset;
  }

  private pickKind(): PatchKind {
    const choices = PATCH_WEIGHTS.filter(([k]) => k !== this.lastKind);
    const total = choices.reduce((s, [, w]) => s + w, 0);
    let r = this.rng() * total;
    let kind = choices[choices.length - 1][0];
    for (const [k, w] of choices) {
      if (r < w) {
        kind = k;
        break;
      }
      r -= w;
    }
    this.lastKind = kind;
    return kind;
  }

  patch(): FolderPatch {
    const rng = this.rng;
    const kind = this.pickKind();
    const c = pickOne(rng, FOLDER_COLORS)!.id;
    const base: FolderPatch = {
      presetId: null,
      fromGroup: null,
      bgImage: null,
      bgImageDominantColor: null,
      popupBgImage: null,
      popupBgImageDominantColor: null,
      popupCustomized: false,
      fontColor: 'auto',
      liquidGlass: true,
      appsView: pickOne(rng, VIEWS)!,
      listCols: intIn(rng, 1, 3),
      tilesCols: intIn(rng, 2, 3),
      roundIcons: rng() < 0.5,
      corners: rng() < 0.5 ? 'med' : 'sharp',
      hideFolderHeader: rng() < 0.3,
      bgColor: c,
      popupColor: c,
      glossyOn: false,
    };
    const vivid = () => {
      const h = pickOne(rng, VIVID_COLORS)!;
      return { fill: { bgColorHex: h, tileGradient: null, popupGradient: null }, light: isLightHex(h) };
    };
    switch (kind) {
      case 'colorTile': {
        const { fill, light } = vivid();
        return { ...base, ...this.look(LOOKS.colorTile, fill, () => this.design(light)) };
      }
      case 'glassGrid': {
        const h = pickOne(rng, GLASS_GRID_COLORS)!;
        const fill = { bgColorHex: h, tileGradient: null, popupGradient: null };
        return { ...base, ...this.look(LOOKS.glassGrid, fill, () => ({ ...DEFAULT_TILE_DESIGN })) };
      }
      case 'gradient': {
        const g = pickOne(rng, GRADIENT_PRESETS)!;
        const fill = { bgColorHex: undefined, tileGradient: g.id, popupGradient: g.id };
        return { ...base, liquidGlass: false, ...this.look(LOOKS.gradient, fill, () => this.design(gradientIsLight(g.css))) };
      }
      case 'effect': {
        const { fill, light } = vivid();
        const fx = () => ({ variant: pickOne(rng, SHUFFLE_EFFECTS)!, intensity: intIn(rng, 50, 90), speed: intIn(rng, 40, 110), angle: 0 });
        return { ...base, liquidGlass: false, ...this.look(LOOKS.effect, fill, () => this.design(light), fx) };
      }
    }
  }

  /** The random part of a patch kind's look, drawn in a fixed order so that a seeded run repeats. */
  private look(r: LookRanges, fill: FolderPatch, design: () => TileDesign, bgFx?: () => FolderPatch['bgFx']): FolderPatch {
    const rng = this.rng;
    const style = pickOne(rng, r.styles)!;
    const fx = bgFx?.();
    const bgOpacity = realIn(rng, ...r.opacity);
    const glassFrost = pickOne(rng, r.frost)!;
    const glassMatte = intIn(rng, 0, r.matte);
    const tileDesign = design();
    const popupOpacity = realIn(rng, ...r.popupOpacity);
    return { style, ...fill, bgFx: fx, bgOpacity, glassFrost, glassMatte, tileDesign, popupOpacity };
  }

  /** A random tile design for a light colour or a dark one. */
  design(light: boolean): TileDesign {
    const rng = this.rng;
    const mode: TileDesign['colorMode'] = light ? 'auto-dark' : 'auto-light';
    const due = this.plainDesigns >= 2 && FULL_COLOR_ICONS.length > 0;
    const base = { ...DEFAULT_TILE_DESIGN } as TileDesign;
    delete base.glyphTint;
    if (!due && rng() < 0.5) {
      this.plainDesigns += 1;
      return { ...base, contentType: 'text', text: this.nextWord(), textSize: 100, colorMode: mode, contrast: 92 };
    }
    const icon = pickOne(rng, due ? FULL_COLOR_ICONS : PLAIN_POOL)!;
    const full = FULL_COLOR_SET.has(icon);
    this.plainDesigns = full ? 0 : this.plainDesigns + 1;
    return { ...base, contentType: 'icon', icon, iconSize: 100, colorMode: full ? 'auto' : mode, contrast: 92 };
  }

  nextWord(): string {
    const fresh = TEXT_WORDS.filter((w) => !this.lastWords.includes(w));
    const word = pickOne(this.rng, fresh.length > 0 ? fresh : TEXT_WORDS)!;
    this.lastWords = [...this.lastWords, word].slice(-WORD_MEMORY);
    return word;
  }
}

const pageShuffler = new Shuffler();

export function pageShuffle(): Shuffler {
  return pageShuffler;
}

/** A preset to apply or a patch of style fields, with the page's memory. */
export function randomStyleMove(folder: FolderRecord, shuffler: Shuffler = pageShuffler): StyleMove {
  return shuffler.move(folder);
}
