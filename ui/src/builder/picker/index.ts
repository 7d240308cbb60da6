// The application picker and the pieces the builder shares with it.

export { AppPicker } from './AppPicker';
export { dragBus, createDragBus, type DragBus } from './dragBus';
export { usePickerDrag } from './usePickerDrag';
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
  type EmptyState,
} from './logic';
export { AppContextMenu } from './AppContextMenu';
