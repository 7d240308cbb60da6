export { createPresetStudioStore, STUDIO_PERSIST_NAME, type StudioStore } from './store';
export { createStudioStorage, type StudioStorage } from './storage';
export { appTintFilter, slugify, type AppTint, type StudioCategory, type StudioPreset, type StudioStatus } from './model';
export { parseLook } from './seeds';
export { usePresetStudioStore, startPresetStudio } from './instance';
