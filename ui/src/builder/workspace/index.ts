// The builder's workspace, mounted by the main page root.

export { BuilderShell, BootOverlay } from './BuilderShell';
export { default } from './BuilderShell';
export { EditorPage, EditorEmptyState, resizeForCreatorMode } from './EditorPage';
export { PreviewPickerSplit, type PreviewPickerSplitProps } from './PreviewPickerSplit';
export { Sidebar, DraftCoverCard, MyFolders } from './Sidebar';
export { PinButton, pinStateOf } from './PinButton';
export {
  PreviewAdjustMenu,
  LightDirectionPad,
  PreviewBackgroundImage,
  PreviewBackgroundSwitcher,
  CreatorModeSwitch,
  GlassRoundButton,
  offeredModes,
  shownMode,
} from './PreviewAdjust';
export { addPageToDraft, addPagePatch } from './addPage';
export * from './splitMath';
export * from './creatorWidth';
export * from './ageGroups';
