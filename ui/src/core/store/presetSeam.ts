// Seams the preset catalogue and the tile renderer fill in: the store only
// needs a preset's shape, a lookup by id and the default tile design.

import type { FolderRecord, TileDepthFields, TileDesign, TileStyle } from './model';

export interface StylePreset extends TileDepthFields {
  id: string;
  name?: string;
  label?: string;
  group?: string | null;
  style: TileStyle;
  popupColor: string;
  popupOpacity: number;
  tileDesign?: TileDesign;
  /** Extra record keys written on top of the preset's base values. */
  snapshot?: Partial<FolderRecord>;
  /** The snapshot's layout keys survive "keep layout". */
  forceStructure?: boolean;
}

type PresetLookup = (id: string) => StylePreset | null;

let lookup: PresetLookup = () => null;

/** The preset catalogue registers its lookup (style and layout presets). */
export function registerPresetLookup(fn: PresetLookup): void {
  lookup = fn;
}

export function findPreset(id: string | null | undefined): StylePreset | null {
  if (!id) return null;
  return lookup(id);
}

const BUILT_IN_TILE_DESIGN: TileDesign = { contentType: 'icon', icon: 'compass', text: '' };
let defaultTileDesign: () => TileDesign = () => ({ ...BUILT_IN_TILE_DESIGN });

/** The tile renderer registers its default design. */
export function registerDefaultTileDesign(fn: () => TileDesign): void {
  defaultTileDesign = fn;
}

export function getDefaultTileDesign(): TileDesign {
  return defaultTileDesign();
}

/** Presets whose effect look needs a dark popup instead of the grey default. */
export const DARK_EFFECT_PRESETS: ReadonlySet<string> = new Set(['seed-v2-liquid-chrome', 'ap-zpzf8o1']);
