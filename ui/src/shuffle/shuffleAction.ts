// What "Shuffle styles" does to the builder's draft, and the copy it keeps
// for "Restore previous". The copy belongs to the draft it was taken from:
// on another folder there is nothing to restore.

import { type FolderPatch, type FolderRecord, styleResetPatch, type StylePreset, type ShuffleCopy, useAppStore } from '../core';
import { pickRelatedName, presetTags } from './names';
import { pageShuffle, randomStyleMove, type Shuffler, type StyleMove } from './shuffler';

interface ShuffleStore {
  draftFolder: FolderRecord | null;
  shuffleCopy: ShuffleCopy | null;
  applyPresetToDraft(preset: StylePreset, keepLayout?: boolean): void;
  updateDraft(patch: FolderPatch): void;
  keepShuffleCopy(draft: FolderRecord): void;
  dropShuffleCopy(): void;
}

/** Test seam: forget the saved copy. */
export function _forgetShuffleCopy(): void {
  useAppStore.getState().dropShuffleCopy();
}

/** Restyles the draft at random (and renames it when it holds apps); answers the move. */
export function shuffleDraft(getState: () => ShuffleStore, shuffler: Shuffler = pageShuffle()): StyleMove | null {
  const draft = getState().draftFolder;
  if (!draft) return null;
  getState().keepShuffleCopy(draft);
  const move = randomStyleMove(draft, shuffler);
  if (move.kind === 'preset') getState().applyPresetToDraft(move.preset, false);
  else getState().updateDraft(move.patch);
  if ((draft.apps?.length ?? 0) > 0) {
    const tags = move.kind === 'preset' ? presetTags(move.preset) : [];
    const current = getState().draftFolder?.name ?? draft.name;
    getState().updateDraft({ name: pickRelatedName(current, tags, shuffler.rng) });
  }
  return move;
}

/** Whether `copy` is a copy of draft `draftId`, to restore. */
export function restorableCopy(copy: ShuffleCopy | null, draftId: string | null | undefined): boolean {
  return !!copy && !!draftId && copy.draftId === draftId;
}

export function canRestoreShuffle(draftId: string | null | undefined): boolean {
  return restorableCopy(useAppStore.getState().shuffleCopy, draftId);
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
  const { draftFolder: draft, shuffleCopy: saved } = getState();
  if (!saved || !draft || saved.draftId !== draft.id) return false;
  getState().dropShuffleCopy();
  getState().updateDraft(restorePatch(saved.copy, draft));
  return true;
}
