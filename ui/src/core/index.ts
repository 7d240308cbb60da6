// The front-end foundation in one place, for the subsystems built on it.

export * from './shell';
export { makeCanvas } from './canvas';
export { graphemes, graphemeCount, takeGraphemes, ellipsizeGraphemes } from './graphemes';
export * from './native/commands';
export * from './native/wrappers';
export { guessAppCategory, toAppEntry, queueIconFetch, onIconReady, cachedIcon } from './native/appList';
export { BackdropPicture, makeAppIcon, waitForAppIcons } from './native/AppIcon';
export { edgeColor, edgeRingColor } from './native/edgeColor';
export * from './store/model';
export * from './store/grid';
export * from './store/useAppStore';
export { newFolderRecord, publishedSnapshot, applyAppRenames } from './store/draft';
export type { InsertOptions, ReorderOptions } from './store/draft';
export * from './store/presetSeam';
export { newReport, repairFolder } from './store/repair';
export { DEMO_APP_LIST } from './demoApps';
export * from './persist/persist';
export * from './i18n';
export * from './theme/accent';
export * from './theme/colors';
export * from './theme/type';
export * from './theme/theme';
export * from './theme/sounds';
export { trackEvent, trackEventOnce } from './theme/analytics';
export * from './theme/shortcuts';
export { mountPersistedStore, _resetPersistedStore } from './boot';
export { appLogoImage, dockIconImage, setAppDockIcon, bytesToBase64, logoColorOf, type LogoColor } from './native/dockIcon';
