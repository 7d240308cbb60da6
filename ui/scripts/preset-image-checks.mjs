// Measurements shared by the picture generator's --check and the front end's tests.

/** Largest allowed difference, per channel, between a picture's average and its dominant colour. */
export const MAX_AVERAGE_DRIFT = 3;
/** A repeat may differ from a neighbouring column at most this many times as much as columns do inside. */
export const MAX_SEAM_RATIO = 1.6;
/** The whole set of preset pictures. */
export const MAX_SET_BYTES = 4 * 1024 * 1024;

export function hexToRgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

/** Average colour of decoded pixels ({ width, height, rgb }). */
export function averageRgb({ width, height, rgb }) {
  const s = [0, 0, 0];
  for (let i = 0; i < width * height; i++) for (let c = 0; c < 3; c++) s[c] += rgb[i * 3 + c];
  return s.map((v) => v / (width * height));
}

/**
 * How much the last column differs from the first (where two copies meet),
 * relative to how much neighbouring columns differ on average inside.
 */
export function seamRatio({ width, height, rgb }) {
  const colDiff = (a, b) => {
    let s = 0;
    for (let y = 0; y < height; y++) {
      for (let c = 0; c < 3; c++) s += Math.abs(rgb[(y * width + a) * 3 + c] - rgb[(y * width + b) * 3 + c]);
    }
    return s / (height * 3);
  };
  let inside = 0;
  for (let x = 0; x < width - 1; x++) inside += colDiff(x, x + 1);
  inside /= width - 1;
  return colDiff(width - 1, 0) / Math.max(inside, 1e-6);
}
