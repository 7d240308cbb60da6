// The customise column: the panel with its Icon, Popup and Grid tabs and the
// controls they share.

export { CustomizePanel, SoundToggleButton } from './CustomizePanel';
export { IconTab } from './IconTab';
export { TileDesigner, IconPackBrowser } from './TileDesigner';
export { PanelSlider } from './PanelSlider';
export { BackgroundImageControl } from './BackgroundImageControl';
export { useScrollFade } from './useScrollFade';
export * from './logic/slider';
export * from './logic/upload';
export { scrollFadeOpacity } from './logic/scrollFade';
export { PopupTab } from './PopupTab';
export { GridTab } from './GridTab';
export { PresetEffectPanel } from './PresetEffectPanel';
export { FolderShortcutField, FolderShortcutRow } from './FolderShortcutField';
export { InfoTip } from './InfoTip';
