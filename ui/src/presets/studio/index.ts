export { createPresetStudioStore, STUDIO_PERSIST_NAME, HISTORY_LIMIT, BURST_MS, type StudioState, type StudioStore, type StudioStoreOptions } from './store';
export { createStudioStorage, STUDIO_DB, STUDIO_STORE, type StudioStorage } from './storage';
export { appTintFilter, slugify, type AppTint, type StudioCategory, type StudioPreset, type StudioStatus } from './model';
export { parseLook } from './seeds';
export { usePresetStudioStore, startPresetStudio } from './instance';
