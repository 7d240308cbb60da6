// The application picker and the pieces the builder shares with it.

export { AppPicker, type AppPickerProps } from './AppPicker';
export { dragBus, createDragBus, type DragBus, type DragListener } from './dragBus';
export { useOverlayScrollbar, type OverlayScrollbarOptions } from './useOverlayScrollbar';
export { usePickerDrag, DRAG_THRESHOLD } from './usePickerDrag';
export {
  noWidow,
  pickerListing,
  localizedCategory,
  enterTarget,
  addAllDisabled,
  emptyState,
  overlayThumb,
  bottomFadeMask,
  currentCategory,
  type PickerListing,
  type PickerSection,
  type EmptyState,
} from './logic';
export {
  DEMO_APP_LIST,
  DEMO_APPS,
  DemoAppIcon,
  IconCompass,
  IconMessage,
  IconMusic,
  IconDocument,
  IconGrid,
  IconSparkle,
  IconMap,
  IconImage,
  IconCalendar,
  IconArrowRight,
  type DemoApp,
  type DemoAppIconProps,
  type OutlineIconProps,
} from './demoApps';
export { AppContextMenu, originalAppLabel, type AppContextMenuProps } from './AppContextMenu';
