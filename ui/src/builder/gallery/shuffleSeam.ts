// The style shuffler plugs in here: the gallery's shuffle button asks it for
// a random move and, for a folder with apps, a related name.

import type { FolderPatch, FolderRecord } from '../../core/store/model';
import type { CatalogPreset } from '../../presets';

export type StyleMove = { kind: 'preset'; preset: CatalogPreset } | { kind: 'patch'; patch: FolderPatch };

export interface StyleShuffler {
  randomStyleMove(draft: FolderRecord): StyleMove | null;
  /** A name other than `current`, preferring ones related to the preset. */
  pickRelatedName(current: string, preset: CatalogPreset | null): string | null;
}

let shuffler: StyleShuffler | null = null;

export function registerStyleShuffler(s: StyleShuffler | null): void {
  shuffler = s;
}

export function styleShuffler(): StyleShuffler | null {
  return shuffler;
}
