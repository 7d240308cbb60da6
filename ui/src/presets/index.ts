import { registerPresetLookup } from '../core/store/presetSeam';
import { findCatalogPreset } from './catalogue';

export * from './catalogue';
export * from './effectPanels';
export * from './surfaces';
export { PRESET_IMAGES, presetImageUrl, presetImageDominant, FOG_IMAGE_URLS, type PresetImage } from './images';

// The store looks the draft's active preset up among the style and layout presets.
registerPresetLookup(findCatalogPreset);
