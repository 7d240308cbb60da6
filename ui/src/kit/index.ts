// The UI kit: design tokens, the shared controls, menu surfaces and animated
// icons.

export {
  RADII,
  SPACING,
  PANEL_MARGIN,
  SECTION_HEADER_STYLE,
  TINTS_LIGHT,
  TINTS_DARK,
  PREVIEW_BAND_GRADIENT,
  FX_ICON_FOR_VARIANT,
  menuSurfaceStyle,
} from './tokens';
export { brandFillStyle, sliderPct, tooltipPlacement, segmentDividers } from './styles';
export {
  SectionHeader,
  Divider,
  Card,
  Switch,
  ToggleRow,
  ToggleCard,
  SegmentedControl,
  TintPicker,
  Slider,
  BrandButton,
  PrimaryButton,
  PillButton,
  AppGlyphBadge,
} from './controls';
export type { Glyph } from './controls';
export { iconAverageColor, averageOpaqueColor } from './iconColor';
export { AnimatedIcon, prepareStills } from './AnimatedIcon';
export { recolorAnimation, parseIconColor, resolveIconColor, type LottieData, type Rgb } from './recolor';
export * from './animations';
export { ErrorBoundary, ErrorNotice } from './ErrorBoundary';
export { useDismiss, type DismissOptions } from './dismiss';
export { useOverlayScrollbar } from './useOverlayScrollbar';
export { watchScroller } from './watchScroller';
export { ShortcutRecorder } from './ShortcutRecorder';
export {
  FloatingMenu,
  MenuPortal,
  MenuItem,
  MenuSeparator,
  InlineNameInput,
  menuPlace,
  useFollowButton,
  type MenuEntry,
} from './menus';
export { isLightColor, legibilityStyle, type LegibilityMode } from './legibility';
