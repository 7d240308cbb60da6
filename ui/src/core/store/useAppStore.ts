// The front end's one store, made of slices (`slices/`), each owning its
// fields and the actions that write them: the library with the draft and its
// undo, the builder's view, the preview look, settings, onboarding, notices,
// updates, pin outcomes, the shuffle's restore copy, play state and the
// session. Every action replaces what it changes; records are never changed
// in place.

import { useRef } from 'react';
import { create } from 'zustand';
import { applyDraftPatch } from './draft';
import { findPreset, type StylePreset } from './presetSeam';
import { createAppState, _supersedeUpdateSteps } from './slices';
import type { FolderRecord } from './model';
import { initialData, PREVIEW_BLUE_LUMA, PREVIEW_BLUE_WALLPAPER, type AppData, type AppState } from './state';

export * from './state';
export { TOAST_LIFETIME_MS, SIMULATED_UPDATE_BYTES, UPDATE_PROGRESS_MIN_MS, progressThrottle, effectsPlay } from './slices';

export const useAppStore = create<AppState>()(createAppState);

/** The built-in picture of a preview mode: the blue wallpaper for "blue", none otherwise. */
export function previewModeImage(mode: string): string | null {
  return mode === 'blue' ? PREVIEW_BLUE_WALLPAPER : null;
}

/** The brightness of a preview mode's picture: the wallpaper's own for "wallpaper". */
export function previewModeLuma(mode: string, wallpaperLuma: number | null, dark: boolean): number | null {
  if (mode === 'blue') return PREVIEW_BLUE_LUMA;
  if (mode === 'transparent') return dark ? 28 : 245;
  return wallpaperLuma;
}

/**
 * The picture behind the builder's previews: the wallpaper in preview mode
 * "wallpaper", the built-in blue picture in mode "blue", none in mode
 * "transparent".
 */
export function previewBackgroundUrl(s: Pick<AppData, 'previewBgMode' | 'wallpaperUrl'>): string | null {
  if (s.previewBgMode === 'wallpaper') return s.wallpaperUrl || null;
  return previewModeImage(s.previewBgMode);
}

/** `previewBackgroundUrl` over the store's preview mode and wallpaper. */
export function usePreviewBackgroundUrl(): string | null {
  const previewBgMode = useAppStore((s) => s.previewBgMode);
  const wallpaperUrl = useAppStore((s) => s.wallpaperUrl);
  return previewBackgroundUrl({ previewBgMode, wallpaperUrl });
}

/** The preset record of the draft's `presetId`, or null. */
export function selectActivePreset(s: AppState): StylePreset | null {
  return findPreset(s.draftFolder?.presetId ?? null);
}

/**
 * Fields of a folder that the builder's preview resolves and writes back
 * (`setDraftDerived`) rather than the user edits. Views that do not show
 * them need not draw again when only they change: such a write follows
 * every look change, and would otherwise draw the whole editor twice.
 */
const DERIVED_KEYS: ReadonlySet<string> = new Set(['resolvedFontColor']);

/** Whether two folder records hold the same values, their derived fields left out (shallow). */
export function sameButDerived(a: FolderRecord | null, b: FolderRecord | null): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  const x = a as unknown as Record<string, unknown>;
  const y = b as unknown as Record<string, unknown>;
  for (const k in x) if (!DERIVED_KEYS.has(k) && !Object.is(x[k], y[k])) return false;
  for (const k in y) if (!(k in x) && !DERIVED_KEYS.has(k)) return false;
  return true;
}

const sameFolderLists = (a: readonly FolderRecord[], b: readonly FolderRecord[]): boolean =>
  a.length === b.length && a.every((f, i) => f === b[i] || sameButDerived(f, b[i]));

/** A slice of the store that keeps its last value while `same` holds, so its readers do not draw again. */
function useKept<T>(select: (s: AppState) => T, same: (a: T, b: T) => boolean): T {
  const kept = useRef<{ value: T } | null>(null);
  return useAppStore((s) => {
    const value = select(s);
    if (kept.current && (Object.is(kept.current.value, value) || same(kept.current.value, value))) return kept.current.value;
    kept.current = { value };
    return value;
  });
}

/**
 * The draft for views that do not show its derived fields: the same record
 * while only those change. Their current values are in the store.
 */
export function useDraftFolder(): FolderRecord | null {
  return useKept((s) => s.draftFolder, sameButDerived);
}

/** The folders, for views that do not show their derived fields (see `useDraftFolder`). */
export function useFolderList(): FolderRecord[] {
  return useKept((s) => s.folders, sameFolderLists);
}

/** Test seam: back to defaults (keeps the actions). */
export function _resetStore(): void {
  _supersedeUpdateSteps();
  useAppStore.setState({ ...initialData() });
}

export { applyDraftPatch };
export { applyAppRenames } from './draft';
