export * from './vocabulary';
export { BackgroundFx, type BackgroundFxProps } from './BackgroundFx';
export { ShaderBackground, shaderFallbackStyle, type ShaderBackgroundProps } from './ShaderBackground';
export { fxVisible, onFxVisibility, setWindowVisible } from './playState';
export { ensureFxKeyframes } from './keyframes';
