// The customise column: the panel with its Icon, Popup and Grid tabs and the
// controls they share.

export { CustomizePanel, SoundToggleButton, panelTabOf, CUSTOMIZE_PANEL_WIDTH, type CustomizePanelProps } from './CustomizePanel';
export { IconTab, type IconTabProps } from './IconTab';
export { TileDesigner, IconPackBrowser } from './TileDesigner';
export { PanelSlider, type PanelSliderProps } from './PanelSlider';
export { BackgroundImageControl, type BackgroundImageControlProps } from './BackgroundImageControl';
export { useScrollFade } from './useScrollFade';
export * from './logic/slider';
export * from './logic/upload';
export { scrollFadeOpacity } from './logic/scrollFade';
export { PopupTab, type PopupTabProps } from './PopupTab';
export { GridTab, type GridTabProps } from './GridTab';
export { PresetEffectPanel, type PresetEffectPanelProps } from './PresetEffectPanel';
export { FolderShortcutField, FolderShortcutRow, type FolderShortcutFieldProps } from './FolderShortcutField';
export { InfoTip, infoTipPlacement } from './InfoTip';
