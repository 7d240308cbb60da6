export * from './vocabulary';
export { BackgroundFx } from './BackgroundFx';
export { fxVisible, onFxVisibility, setWindowVisible } from './playState';
export { ensureFxKeyframes } from './keyframes';
export { PRESET_IMAGES, presetImageUrl, presetImageDominant } from './images';
