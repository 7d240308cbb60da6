import { registerPresetLookup } from '../core';
import { findCatalogPreset } from './catalogue';

export * from './catalogue';
export * from './effectPanels';
export * from './surfaces';

// The store looks the draft's active preset up among the style and layout presets.
registerPresetLookup(findCatalogPreset);
