// Liquid glass: one WebGL renderer per page behind every glass surface, and
// the legibility helpers its callers share.
export { LiquidGlass } from './LiquidGlass';
export type { LiquidGlassProps, GlassMotion, GlassParams } from './params';
export { glassUvRect } from './uv';
export { isLightColor, legibilityStyle, type LegibilityMode } from '../kit';
export { TEXT_WEIGHTS, GLASS_MATTE_ZOOM, GLASS_MATTE_BLUR, LIGHT_DIR_LIMIT } from './constants';
export { glassRenderer, GlassRenderer } from './renderer';
