// The front end's one store, made of slices (`slices/`), each owning its
// fields and the actions that write them: the library with the draft and its
// undo, the builder's view, the preview look, settings, onboarding, notices,
// updates, pin outcomes, the shuffle's restore copy, play state and the
// session. Every action replaces what it changes; records are never changed
// in place.

import { create } from 'zustand';
import { applyDraftPatch } from './draft';
import { findPreset, type StylePreset } from './presetSeam';
import { createAppState, _supersedeUpdateSteps } from './slices';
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

/** Test seam: back to defaults (keeps the actions). */
export function _resetStore(): void {
  _supersedeUpdateSteps();
  useAppStore.setState({ ...initialData() });
}

export { applyDraftPatch };
export { applyAppRenames } from './draft';
