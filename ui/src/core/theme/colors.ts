// Small colour helpers shared by every renderer. Hex colours are #rrggbb;
// nothing validates beyond what each function says.

function channels(hex: string): [number, number, number] {
  const h = hex.replace('#', '');
  return [parseInt(h.slice(0, 2), 16), parseInt(h.slice(2, 4), 16), parseInt(h.slice(4, 6), 16)];
}

const clampByte = (v: number) => Math.min(255, Math.max(0, Math.round(v)));
const toHex = (r: number, g: number, b: number) =>
  `#${[r, g, b].map((v) => clampByte(v).toString(16).padStart(2, '0')).join('')}`;

export function hexToRgba(hex: string, alpha = 1): string {
  if (!hex) return `rgba(0,0,0,${alpha})`;
  const [r, g, b] = channels(hex);
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

export function darkenHex(hex: string, factor = 0.6): string {
  if (!hex) return '#1a1a1a';
  const [r, g, b] = channels(hex);
  return toHex(r * factor, g * factor, b * factor);
}

export function mixHex(a: string, b: string, t: number): string {
  if (!a || !b) return (a || b) || '#000000';
  const ca = channels(a);
  const cb = channels(b);
  return toHex(ca[0] + (cb[0] - ca[0]) * t, ca[1] + (cb[1] - ca[1]) * t, ca[2] + (cb[2] - ca[2]) * t);
}

export function averageHex(list: readonly (string | null | undefined)[]): string {
  const cs = list.filter((h): h is string => !!h).map(channels);
  if (cs.length === 0) return '#000000';
  const mean = (i: number) => cs.reduce((s, c) => s + c[i], 0) / cs.length;
  return toHex(mean(0), mean(1), mean(2));
}

function yiq(hex: string): number {
  const [r, g, b] = channels(hex);
  return (299 * r + 587 * g + 114 * b) / 1000;
}

export function textColorsOn(hex: string, threshold = 155): { primary: string; secondary: string } {
  if (!hex) return { primary: 'white', secondary: 'rgba(255,255,255,0.75)' };
  if (yiq(hex) > threshold) return { primary: '#1a1a1a', secondary: 'rgba(20,20,20,0.7)' };
  return { primary: 'white', secondary: 'rgba(255,255,255,0.78)' };
}

export function isLightHex(hex: unknown): boolean {
  if (typeof hex !== 'string') return false;
  const h = hex.replace('#', '');
  if (!/^[0-9a-fA-F]{6}/.test(h)) return false;
  return yiq(`#${h.slice(0, 6)}`) > 155;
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

export interface FolderColor {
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
