// Procedural pictures for the preset looks. Each recipe draws in its own
// palette around the entry's dominant colour; the result is then pulled so
// that its average is that colour. Everything is seeded from the entry's
// name, so the same entry gives the same pixels on every run.

import { hexToRgb } from './preset-image-checks.mjs';

export const IMAGE_SIZE = [512, 512];
export const FOG_SIZE = [512, 320];

// ---------------------------------------------------------------- noise

function seedOf(text) {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
  return h >>> 0;
}

function hash2(ix, iy, seed) {
  let h = Math.imul(ix, 374761393) + Math.imul(iy, 668265263) + Math.imul(seed, 1442695041);
  h = Math.imul(h ^ (h >>> 13), 1274126177);
  h ^= h >>> 16;
  return (h >>> 0) / 4294967296;
}

const smooth = (t) => t * t * (3 - 2 * t);
const mod = (a, n) => ((a % n) + n) % n;

/** Value noise in 0..1; `px` > 0 makes it repeat every `px` units in x. */
function vnoise(x, y, seed, px = 0) {
  const x0 = Math.floor(x);
  const y0 = Math.floor(y);
  const fx = smooth(x - x0);
  const fy = smooth(y - y0);
  const xa = px ? mod(x0, px) : x0;
  const xb = px ? mod(x0 + 1, px) : x0 + 1;
  const a = hash2(xa, y0, seed);
  const b = hash2(xb, y0, seed);
  const c = hash2(xa, y0 + 1, seed);
  const d = hash2(xb, y0 + 1, seed);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

/** Fractal sum of value noise, 0..1. */
function fbm(x, y, seed, octaves = 5, px = 0) {
  let amp = 0.5;
  let f = 1;
  let sum = 0;
  let norm = 0;
  for (let o = 0; o < octaves; o++) {
    sum += amp * vnoise(x * f, y * f, seed + o * 101, px ? px * f : 0);
    norm += amp;
    amp *= 0.5;
    f *= 2;
  }
  return sum / norm;
}

/** Distances to the nearest and second-nearest jittered cell point, and the nearest cell's hash. */
function voronoi(x, y, seed) {
  const cx = Math.floor(x);
  const cy = Math.floor(y);
  let f1 = 9;
  let f2 = 9;
  let id = 0;
  for (let j = -1; j <= 1; j++)
    for (let i = -1; i <= 1; i++) {
      const gx = cx + i;
      const gy = cy + j;
      const dx = gx + hash2(gx, gy, seed) - x;
      const dy = gy + hash2(gx, gy, seed + 7) - y;
      const d = Math.sqrt(dx * dx + dy * dy);
      if (d < f1) {
        f2 = f1;
        f1 = d;
        id = hash2(gx, gy, seed + 13);
      } else if (d < f2) f2 = d;
    }
  return [f1, f2, id];
}

const clamp01 = (t) => (t < 0 ? 0 : t > 1 ? 1 : t);
const sstep = (a, b, t) => smooth(clamp01((t - a) / (b - a)));
const mix = (a, b, t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];
const WHITE = [255, 255, 255];
const BLACK = [0, 0, 0];
/** k > 0 lightens towards white, k < 0 darkens towards black. */
const shade = (c, k) => (k >= 0 ? mix(c, WHITE, k) : mix(c, BLACK, -k));

// ---------------------------------------------------------------- recipes
// Each takes (u, v) in 0..1 and the entry's context and answers [r, g, b].

const RECIPES = {
  sky(u, v, { dom, seed }) {
    let c = mix(shade(dom, -0.3), shade(dom, 0.45), v);
    const cl = fbm(u * 3.2, v * 5.5, seed, 6);
    const mask = sstep(0.48, 0.72, cl) * (0.35 + 0.65 * v);
    const lit = 0.85 + 0.15 * fbm(u * 9, v * 9, seed + 3, 3);
    return mix(c, shade(WHITE, -0.06 * (1 - lit) * 4), mask * 0.92);
  },
  overcast(u, v, { dom, seed }) {
    const a = fbm(u * 2.5, v * 6, seed, 6);
    const b = fbm(u * 7, v * 12, seed + 5, 4);
    let c = mix(shade(dom, -0.35), shade(dom, 0.3), a);
    return shade(c, (b - 0.5) * 0.25 - 0.15 * v);
  },
  frost(u, v, { dom, seed }) {
    const r1 = 1 - Math.abs(2 * fbm(u * 5, v * 5, seed, 6) - 1);
    const r2 = 1 - Math.abs(2 * fbm(u * 11 + 3, v * 11, seed + 9, 5) - 1);
    const veins = Math.pow(r1, 6) * 0.7 + Math.pow(r2, 10) * 0.6;
    let c = mix(shade(dom, -0.2), shade(dom, 0.25), fbm(u * 1.5, v * 1.5, seed + 2, 3));
    c = mix(c, shade(dom, 0.75), clamp01(veins));
    const x = Math.floor(u * 512);
    const y = Math.floor(v * 512);
    return hash2(x, y, seed + 17) > 0.996 ? shade(c, 0.7) : c;
  },
  haze(u, v, { dom, seed }) {
    const f = fbm(u * 1.8, v * 4, seed, 6);
    const band = Math.exp(-Math.pow((v - 0.55) / 0.35, 2));
    return mix(shade(dom, -0.3), shade(dom, 0.35), clamp01(0.6 * f + 0.4 * band));
  },
  aurora(u, v, { dom, seed }) {
    let c = mix([4, 8, 22], shade(dom, -0.2), v);
    const y0 = 0.32 + 0.22 * (fbm(u * 2, 0.5, seed, 4) - 0.5);
    const d = v - y0;
    const glow = d > 0 ? Math.exp(-Math.pow(d / 0.07, 2)) : Math.exp(-Math.pow(d / 0.3, 2));
    const rays = 0.45 + 0.55 * Math.pow(vnoise(u * 60, v * 1.5, seed + 4), 2);
    const k = clamp01(glow * rays * 1.1);
    const tone = mix([40, 240, 150], [130, 80, 255], clamp01(-d * 3 + 0.2));
    c = mix(c, tone, k);
    const x = Math.floor(u * 512);
    const y = Math.floor(v * 512);
    if (v < 0.6 && hash2(x, y, seed + 21) > 0.997) c = mix(c, WHITE, 0.8);
    return c;
  },
  nebula(u, v, { dom, seed }) {
    const dx = u - 0.5;
    const dy = v - 0.5;
    const r = Math.sqrt(dx * dx + dy * dy);
    const th = Math.atan2(dy, dx) + 4 * (0.8 - Math.min(r, 0.8));
    const wx = 0.5 + r * Math.cos(th);
    const wy = 0.5 + r * Math.sin(th);
    const n1 = fbm(wx * 4, wy * 4, seed, 6);
    const n2 = fbm(wx * 6 + 9, wy * 6, seed + 3, 5);
    let c = shade(dom, -0.55);
    c = mix(c, [150, 70, 220], sstep(0.45, 0.8, n1) * 0.8);
    c = mix(c, [80, 170, 250], sstep(0.55, 0.85, n2) * 0.6);
    c = mix(c, [255, 220, 255], Math.exp(-r * r * 60) * 0.6);
    const x = Math.floor(u * 512);
    const y = Math.floor(v * 512);
    if (hash2(x, y, seed + 31) > 0.996) c = mix(c, WHITE, 0.9);
    return c;
  },
  lava(u, v, { dom, seed }) {
    let field = 0;
    for (let i = 0; i < 6; i++) {
      const bx = 0.15 + 0.7 * hash2(i, 1, seed);
      const by = 0.1 + 0.8 * hash2(i, 2, seed);
      const br = 0.035 + 0.06 * hash2(i, 3, seed);
      const d2 = (u - bx) * (u - bx) + ((v - by) * (v - by)) / 1.6;
      field += (br * br) / (d2 + 1e-4);
    }
    const body = sstep(0.7, 1.3, field);
    const core = sstep(1.6, 4, field);
    let c = mix(shade(dom, -0.75), shade(dom, -0.3), fbm(u * 3, v * 3, seed + 5, 4));
    c = mix(c, [230, 60, 20], body);
    return mix(c, [255, 200, 60], core);
  },
  mist(u, v, { dom, seed }) {
    const a = fbm(u * 1.6, v * 1.6, seed, 5);
    const b = fbm(u * 2.2 + 4, v * 2.2, seed + 8, 5);
    let c = mix(shade(dom, -0.2), shade(dom, 0.35), a);
    c = mix(c, [255, 190, 225], sstep(0.5, 0.8, b) * 0.35);
    return mix(c, [170, 200, 255], sstep(0.55, 0.85, 1 - b) * 0.3);
  },
  paper(u, v, { dom, seed }) {
    const grain = vnoise(u * 400, v * 400, seed) - 0.5;
    const fibreA = vnoise(u * 260 + v * 40, v * 18 - u * 6, seed + 3) - 0.5;
    const fibreB = vnoise(v * 220 - u * 30, u * 14 + v * 5, seed + 5) - 0.5;
    const cloud = fbm(u * 3, v * 3, seed + 9, 4) - 0.5;
    return shade(dom, 0.09 * grain + 0.1 * fibreA + 0.08 * fibreB + 0.12 * cloud);
  },
  wool(u, v, { dom, seed }) {
    const cols = 14;
    const rows = 22;
    const gx = u * cols;
    const gy = v * rows;
    const lx = gx - Math.floor(gx);
    const s = lx < 0.5 ? lx * 2 : (1 - lx) * 2; // 0 at a column's edge, 1 at its middle
    const a = gy + (1 - s) * 0.55;
    const ly = a - Math.floor(a);
    const lobe = Math.sin(Math.PI * ly) * Math.sqrt(Math.sin((Math.PI * s) / 2 + 0.2));
    const groove = sstep(0.85, 1, s) * 0.5;
    const fuzz = fbm(u * 90, v * 90, seed, 3) - 0.5;
    const k = -0.45 + 0.75 * lobe - groove + 0.35 * fuzz;
    return shade(dom, k * 0.55);
  },
  ice(u, v, { dom, seed }) {
    const [f1, f2] = voronoi(u * 5, v * 5, seed);
    const [g1, g2] = voronoi(u * 13 + 2, v * 13, seed + 4);
    const crack = sstep(0.04, 0, f2 - f1) * 0.8 + sstep(0.03, 0, g2 - g1) * 0.35;
    const depth = fbm(u * 2, v * 2, seed + 6, 5);
    let c = mix(shade(dom, -0.35), shade(dom, 0.3), depth);
    c = shade(c, 0.12 * (f1 - 0.4));
    return mix(c, shade(dom, 0.8), clamp01(crack));
  },
  wild(u, v, { dom, seed }) {
    const [f1, , id] = voronoi(u * 9, v * 9 + 0.6 * fbm(u * 3, v * 3, seed + 1, 3), seed);
    const rim = sstep(0.2, 0.26, f1) * sstep(0.4, 0.33, f1);
    const inner = sstep(0.26, 0.18, f1);
    const hair = fbm(u * 120, v * 30, seed + 4, 2) - 0.5;
    let c = shade(dom, 0.12 + 0.08 * hair);
    c = mix(c, shade(dom, -0.05 + 0.1 * (id - 0.5)), inner);
    return mix(c, shade(dom, -0.6), rim);
  },
  fog(u, v, { seed }) {
    const P = 4;
    const f = fbm(u * P, v * 2.5, seed, 6, P);
    const g = fbm(u * P * 2 + 0, v * 5, seed + 11, 4, P * 2);
    const band = Math.exp(-Math.pow((v - 0.5) / 0.32, 2));
    // Wisps rather than a blanket: much of the texture stays clear.
    const k = 0.7 * clamp01(sstep(0.45, 0.85, f * 0.75 + g * 0.25) * (0.2 + 0.8 * band));
    const l = 255 * k;
    return [l, l, l];
  },
};

// ---------------------------------------------------------------- fitting and drawing

/** Pulls float pixels so that their average is `target`: gains first, then shifts. */
function fitAverage(px, n, target) {
  for (let pass = 0; pass < 16; pass++) {
    const mean = [0, 0, 0];
    for (let i = 0; i < n; i++) for (let c = 0; c < 3; c++) mean[c] += px[i * 3 + c];
    for (let c = 0; c < 3; c++) mean[c] /= n;
    for (let c = 0; c < 3; c++) {
      const gain = pass < 6 && mean[c] > 4 ? Math.min(4, Math.max(0.25, target[c] / mean[c])) : 1;
      const shift = pass < 6 && mean[c] > 4 ? 0 : target[c] - mean[c];
      for (let i = 0; i < n; i++) {
        const v = px[i * 3 + c] * gain + shift;
        px[i * 3 + c] = v < 0 ? 0 : v > 255 ? 255 : v;
      }
    }
  }
}

/** RGB bytes of an entry ({ name, dominant, recipe }) at width x height. */
export function drawPresetImage(entry, width, height) {
  const recipe = RECIPES[entry.recipe];
  if (!recipe) throw new Error(`no recipe ${entry.recipe}`);
  const ctx = { dom: entry.dominant ? hexToRgb(entry.dominant) : [128, 128, 128], seed: seedOf(entry.name) };
  const n = width * height;
  const px = new Float64Array(n * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const c = recipe(x / width, y / height, ctx);
      const i = (y * width + x) * 3;
      px[i] = c[0];
      px[i + 1] = c[1];
      px[i + 2] = c[2];
    }
  }
  if (entry.dominant) fitAverage(px, n, ctx.dom);
  const out = new Uint8Array(n * 3);
  for (let i = 0; i < n * 3; i++) out[i] = Math.round(px[i] < 0 ? 0 : px[i] > 255 ? 255 : px[i]);
  return out;
}
