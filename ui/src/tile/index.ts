// Folder tiles: the icon renderer, the tile design with its icon packs, the
// gradients, the glass surface tones and the tile colour rules.

import { registerDefaultTileDesign } from '../core';
import { DEFAULT_TILE_DESIGN } from './design';

export { FolderIcon } from './FolderIcon';
export {
  DEFAULT_TILE_DESIGN,
  TILE_TEXT_MAX_CHARS,
  IMAGE_ICON_BOOST,
  tileTextLines,
  fitTileText,
  tileShowsContent,
  type TileDesign,
} from './design';
export {
  ICON_PACKS,
  ICON_BY_ID,
  FEATURED_ICONS,
  OBJECT_ICON_URLS,
  DESIGN_ICON_URLS,
  EMOJI_FONT_FAMILY,
  FOLDER_OUTLINE_PATH,
  FolderOutlineGlyph,
  isPictureIconId,
  type IconPack,
} from './packs';
export { randomGlyphIconId } from './glyphIds';
export { GLYPH_DEFS, type GlyphDef } from './packs/glyphs';
export { GRADIENT_PRESETS, GRADIENT_PRESET_BY_ID, gradientCss, presetGradientCss, dropDarkestKeepTwo, type GradientPreset } from './gradients';
export { usePinFailed, onPinResult, emitPinResult, forgetPinFailure, _resetPinFailures, type PinResult } from './sync/outcomes';
export { GLASS_SURFACE_TONES } from './glassTones';
export {
  effectiveTileOpacity,
  minTileOpacity,
  placeholderTint,
  placeholderOnColor,
  tileGlyphColor,
  tintWithContrast,
  parseGradientStops,
  gradientStopsOriented,
  gradientStopAlpha,
  hueSliderCss,
  hueSliderStops,
  type GradientStop,
  isFullBleed,
} from './colorRules';
export {
  FOLDER_SHAPE_PATH,
  FOLDER_SHAPE_PATH_UNIT,
  FOLDER_FRONT_RECT,
  FOLDER_FRONT_BOX,
  TILE_CORNER_FACTOR,
} from './geometry';
export {
  resolveTileStyle,
  resolveTileLook,
  stackLayout,
  stackCardCount,
  stackGrowth,
  gridPlan,
  designGlyphColor,
  type TileLook,
  type DropShadow,
} from './tileLook';

// The store falls back to this design wherever a folder has none.
registerDefaultTileDesign(() => ({ ...DEFAULT_TILE_DESIGN }));
