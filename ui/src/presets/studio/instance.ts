// The page's one preset studio, placed on the page's global object as
// `__presetStudio` once the page starts it.

import { createPresetStudioStore } from './store';

export const usePresetStudioStore = createPresetStudioStore();

/** Publishes the studio and loads its data once (the main page calls it at start). */
export function startPresetStudio(): Promise<void> {
  (globalThis as Record<string, unknown>).__presetStudio = usePresetStudioStore;
  return usePresetStudioStore.load();
}
