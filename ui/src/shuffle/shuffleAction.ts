// What "Shuffle styles" does to the builder's draft, and the copy it keeps
// for "Restore previous". The copy belongs to the draft it was taken from:
// on another folder there is nothing to restore.

import { type FolderPatch, type FolderRecord, styleResetPatch, type StylePreset } from '../core';
import { pickRelatedName, presetTags } from './names';
import { pageShuffle, randomStyleMove, type Shuffler, type StyleMove } from './shuffler';

interface ShuffleStore {
  draftFolder: FolderRecord | null;
  applyPresetToDraft(preset: StylePreset, keepLayout?: boolean): void;
  updateDraft(patch: FolderPatch): void;
}

let saved: { draftId: string; copy: FolderRecord } | null = null;
const listeners = new Set<() => void>();
const changed = () => listeners.forEach((l) => l());

/** Called whenever the saved copy changes. */
export function onShuffleCopyChange(l: () => void): () => void {
  listeners.add(l);
  return () => void listeners.delete(l);
}

/** Test seam: forget the saved copy. */
export function _forgetShuffleCopy(): void {
  saved = null;
  changed();
}

/** Restyles the draft at random (and renames it when it holds apps); answers the move. */
export function shuffleDraft(getState: () => ShuffleStore, shuffler: Shuffler = pageShuffle()): StyleMove | null {
  const draft = getState().draftFolder;
  if (!draft) return null;
  saved = { draftId: draft.id, copy: { ...draft } };
  const move = randomStyleMove(draft, shuffler);
  if (move.kind === 'preset') getState().applyPresetToDraft(move.preset, false);
  else getState().updateDraft(move.patch);
  if ((draft.apps?.length ?? 0) > 0) {
    const tags = move.kind === 'preset' ? presetTags(move.preset) : [];
    const current = getState().draftFolder?.name ?? draft.name;
    getState().updateDraft({ name: pickRelatedName(current, tags, shuffler.rng) });
  }
  changed();
  return move;
}

export function canRestoreShuffle(draftId: string | null | undefined): boolean {
  return !!saved && !!draftId && saved.draftId === draftId;
}

const KEPT = new Set(['id', 'apps', 'inDock', 'type']);

/**
 * The patch that brings the look before the last shuffle back: the copy over
 * the style defaults, and every key the shuffle added removed again.
 */
export function restorePatch(copy: FolderRecord, current: FolderRecord | null): FolderPatch {
  const out: Record<string, unknown> = { ...styleResetPatch };
  if (current) for (const k of Object.keys(current)) if (!KEPT.has(k) && !(k in copy)) out[k] = undefined;
  for (const [k, v] of Object.entries(copy)) if (!KEPT.has(k)) out[k] = v;
  return out as FolderPatch;
}

/** Applies the saved copy to the draft it was taken from, then forgets it. */
export function restoreShuffle(getState: () => ShuffleStore): boolean {
  const draft = getState().draftFolder;
  if (!saved || !draft || saved.draftId !== draft.id) return false;
  const { copy } = saved;
  saved = null;
  getState().updateDraft(restorePatch(copy, draft));
  changed();
  return true;
}
