// Small colour helpers shared by every renderer. Hex colours are read by
// `parseHex` alone; a text it refuses falls back as each function says.

/** Red, green and blue 0..255 and alpha 0..1 of a hex colour. */
type HexRgba = [r: number, g: number, b: number, a: number];

/** Which hex forms a caller takes besides "#rrggbb": "#rgb" (`short`) and "#rrggbbaa" (`alpha`); both by default. */
export interface HexForms {
  short?: boolean;
  alpha?: boolean;
}

const HEX_TEXT = /^#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

/** "#rgb", "#rrggbb" or "#rrggbbaa" (any case, blanks around it ignored); null for anything else. */
export function parseHex(text: unknown, forms: HexForms = {}): HexRgba | null {
  if (typeof text !== 'string') return null;
  const m = HEX_TEXT.exec(text.trim());
  if (!m) return null;
  let h = m[1];
  if (h.length === 3) {
    if (forms.short === false) return null;
    h = h.replace(/./g, (c) => c + c);
  }
  if (h.length === 8 && forms.alpha === false) return null;
  const byte = (i: number) => parseInt(h.slice(i, i + 2), 16);
  return [byte(0), byte(2), byte(4), h.length === 8 ? byte(6) / 255 : 1];
}

/** The 0..255 channels of a hex colour `parseHex` takes, without its alpha; null otherwise. */
export function hexChannels(text: unknown, forms?: HexForms): [number, number, number] | null {
  const c = parseHex(text, forms);
  return c ? [c[0], c[1], c[2]] : null;
}

const clampByte = (v: number) => Math.min(255, Math.max(0, Math.round(v)));
/** "#rrggbb" of three channels, each rounded and held to 0..255. */
export const toHex = (r: number, g: number, b: number) =>
  `#${[r, g, b].map((v) => clampByte(v).toString(16).padStart(2, '0')).join('')}`;

// Colours that are not hex read as missing: each function below answers for
// them what it answers for an empty text.

export function hexToRgba(hex: string, alpha = 1): string {
  const c = hexChannels(hex);
  if (!c) return `rgba(0,0,0,${alpha})`;
  return `rgba(${c[0]}, ${c[1]}, ${c[2]}, ${alpha})`;
}

export function darkenHex(hex: string, factor = 0.6): string {
  const c = hexChannels(hex);
  if (!c) return '#1a1a1a';
  return toHex(c[0] * factor, c[1] * factor, c[2] * factor);
}

export function mixHex(a: string, b: string, t: number): string {
  const ca = hexChannels(a);
  const cb = hexChannels(b);
  if (!ca || !cb) return ca ? a : cb ? b : '#000000';
  return toHex(ca[0] + (cb[0] - ca[0]) * t, ca[1] + (cb[1] - ca[1]) * t, ca[2] + (cb[2] - ca[2]) * t);
}

export function averageHex(list: readonly (string | null | undefined)[]): string {
  const cs = list.map((h) => hexChannels(h)).filter((c): c is [number, number, number] => c !== null);
  if (cs.length === 0) return '#000000';
  const mean = (i: number) => cs.reduce((s, c) => s + c[i], 0) / cs.length;
  return toHex(mean(0), mean(1), mean(2));
}

const yiq = ([r, g, b]: readonly number[]) => (299 * r + 587 * g + 114 * b) / 1000;

export function textColorsOn(hex: string, threshold = 155): { primary: string; secondary: string } {
  const c = hexChannels(hex);
  if (!c) return { primary: 'white', secondary: 'rgba(255,255,255,0.75)' };
  if (yiq(c) > threshold) return { primary: '#1a1a1a', secondary: 'rgba(20,20,20,0.7)' };
  return { primary: 'white', secondary: 'rgba(255,255,255,0.78)' };
}

/** Whether "#rrggbb" (or "#rrggbbaa", alpha aside) is light; false for anything else. */
export function isLightHex(hex: unknown): boolean {
  const c = hexChannels(hex, { short: false });
  return !!c && yiq(c) > 155;
}

const HUE_STOPS = [0, 30, 52, 120, 162, 190, 218, 250, 278, 312, 335];

export function hueSliderToHsl(v: number | null | undefined): [number, number, number] | null {
  if (!v || !(v > 0)) return null;
  const p = Math.max(0, Math.min(1, (v - 1) / 99)) * 10;
  const i = Math.max(0, Math.min(9, Math.floor(p)));
  const f = p - i;
  const hue = HUE_STOPS[i] + (HUE_STOPS[i + 1] - HUE_STOPS[i]) * f;
  return [hue, 72, 55];
}

interface FolderColor {
  id: string;
  label: string;
  value: string;
}

export const FOLDER_COLORS: readonly FolderColor[] = [
  { id: 'white', label: 'White', value: '#ffffff' },
  { id: 'grey', label: 'Light grey', value: '#d4d5d7' },
  { id: 'blue', label: 'Blue', value: '#6bccf6' },
  { id: 'green', label: 'Green', value: '#4bd192' },
  { id: 'yellow', label: 'Yellow', value: '#fbd448' },
  { id: 'orange', label: 'Orange', value: '#faac47' },
  { id: 'red', label: 'Red', value: '#fb6c64' },
  { id: 'pink', label: 'Pink', value: '#ff86c2' },
  { id: 'purple', label: 'Purple', value: '#b55bd7' },
  { id: 'black', label: 'Black', value: '#3a3a3a' },
];

export const FOLDER_COLOR_BY_ID: Readonly<Record<string, FolderColor>> = Object.fromEntries(
  FOLDER_COLORS.map((c) => [c.id, c]),
);
