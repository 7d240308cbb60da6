// Numbers the glass surfaces and their callers share.

/** Each light-direction component is clamped to ±this when drawn. */
export const LIGHT_DIR_LIMIT = 0.55;
/** Callers zoom the background by 1 + matte x this. */
export const GLASS_MATTE_ZOOM = 0.14;
/** Callers add matte x this many CSS px of blur (icons scale it by size / 256). */
export const GLASS_MATTE_BLUR = 16;
/** Font weight of a folder's `textWeight`. */
export const TEXT_WEIGHTS = { regular: 400, medium: 500, semibold: 600 } as const;

/** Share of the remaining way the eased light moves on each drawn pass. */
export const LIGHT_EASE = 0.35;
/** Shortest interval between two drawing passes (30 a second). */
export const FRAME_MS = 1000 / 30;
/** Quiet passes (nothing drawn, nothing moved) after which the loop rests. */
export const IDLE_AFTER_PASSES = 10;
/** Interval of the resting loop's checks, ms. */
export const IDLE_CHECK_MS = 1000;
/** Blur every surface has before its own extra blur, CSS px. */
export const BASE_BLUR = 1.5;
/** Tint amount range actually drawn. */
export const TINT_MIN = 0.06;
export const TINT_MAX = 0.85;
/** Larger side of an uploaded texture. */
export const MAX_TEXTURE_SIDE = 2560;
/** Size given to an image that reports none (an SVG without intrinsic size). */
export const FALLBACK_IMAGE_W = 1600;
export const FALLBACK_IMAGE_H = 1000;
/** Textures kept on the GPU beyond those in use. */
export const TEXTURE_CACHE_SIZE = 6;
/** Back-off of a texture that failed to load: first delay, doubling to the cap. */
export const TEXTURE_RETRY_MS = 2000;
export const TEXTURE_RETRY_MAX_MS = 60000;
