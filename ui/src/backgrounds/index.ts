export * from './vocabulary';
export { BackgroundFx, type BackgroundFxProps } from './BackgroundFx';
export { fxVisible, onFxVisibility, setWindowVisible } from './playState';
export { ensureFxKeyframes } from './keyframes';
export { PRESET_IMAGES, presetImageUrl, presetImageDominant, type PresetImage } from './images';
