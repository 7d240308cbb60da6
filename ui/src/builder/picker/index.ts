// The application picker and the pieces the builder shares with it.

export { AppPicker, type AppPickerProps } from './AppPicker';
export { dragBus, createDragBus, type DragBus, type DragListener } from './dragBus';
export { usePickerDrag, DRAG_THRESHOLD } from './usePickerDrag';
export {
  noWidow,
  pickerListing,
  localizedCategory,
  enterTarget,
  addAllDisabled,
  emptyState,
  bottomFadeMask,
  currentCategory,
  type PickerListing,
  type PickerSection,
  type EmptyState,
} from './logic';
export { AppContextMenu, originalAppLabel, type AppContextMenuProps } from './AppContextMenu';
