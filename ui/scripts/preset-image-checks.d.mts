import type { DecodedJpeg } from './jpeg.mjs';
export const MAX_AVERAGE_DRIFT: number;
export const MAX_SEAM_RATIO: number;
export const MAX_SET_BYTES: number;
export function hexToRgb(hex: string): [number, number, number];
export function averageRgb(img: DecodedJpeg): [number, number, number];
export function seamRatio(img: DecodedJpeg): number;
