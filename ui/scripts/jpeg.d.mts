export interface DecodedJpeg {
  width: number;
  height: number;
  rgb: Uint8Array;
}
export function encodeJpeg(rgb: Uint8Array, width: number, height: number, quality?: number): Uint8Array;
export function decodeJpeg(bytes: Uint8Array): DecodedJpeg;
