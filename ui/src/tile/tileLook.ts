// The look of a tile as plain values: its colours, empty-cell colour, border,
// fill, shadow and whether it sits on glass. `FolderIcon` only draws these.

import { averageHex, BRAND, darkenHex, FOLDER_COLOR_BY_ID, hexToRgba, isLightHex, mixHex } from '../core';
import {
  gradientStopAlpha,
  gradientStopsOriented,
  parseGradientStops,
  placeholderOnColor,
  tileGlyphColor,
  tintWithContrast,
  type GradientStop,
} from './colorRules';
import { GRADIENT_PRESET_BY_ID, type GradientPreset } from './gradients';

const TILE_STYLES = ['ios', 'ios3', 'round', 'flat', 'stack', 'macfolder', 'custom'] as const;
type TileStyleName = (typeof TILE_STYLES)[number];

/** The drawn style: anything unknown is drawn as "ios". */
export function resolveTileStyle(style: string | null | undefined): TileStyleName {
  return (TILE_STYLES as readonly string[]).includes(style ?? '') ? (style as TileStyleName) : 'ios';
}

export type DropShadow = 'off' | 'small' | 'medium' | 'large';

export interface TileLookInput {
  size: number;
  style: TileStyleName;
  dark: boolean;
  bgColor?: string;
  bgColorHex?: string | null;
  bgOpacity?: number;
  placeholderColor?: string;
  shadowOpacity?: number;
  borderColor?: string;
  surfaceColor?: string;
  bgImage?: string | null;
  bgImageDominantColor?: string | null;
  dropShadow?: DropShadow;
  glowOn?: boolean;
  tileGradient?: string | null;
  gradientFlipped?: boolean;
  glassWallpaperUrl?: string | null;
  glassMatte?: number;
}

export interface TileLook {
  /** The tile colour (custom hex or the colour table's value). */
  tileColor?: string;
  gradient?: GradientPreset;
  /** Stops of the gradient preset as written in its css. */
  stops: GradientStop[];
  /** First stop colour when the preset has at least two stops. */
  gradientHead?: string;
  gradientAverage?: string;
  /** Colour that stands for the tile: dominant image colour, gradient average or tile colour. */
  reference?: string;
  placeholder: string;
  border?: string;
  fill?: string;
  /** The preset's gradient at its own angle and alpha, used as a 1 px border. */
  gradientBorder?: string;
  useGradientBorder: boolean;
  boxShadow?: string;
  glassOn: boolean;
  /** Background colour of the tile box. */
  boxBackground: string;
  backdropFilter?: string;
  /** Border of the tile box (after glass and gradient rules). */
  boxBorder?: string;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

function tileColorOf(bgColor: string | undefined, bgColorHex: string | null | undefined): string | undefined {
  if (typeof bgColorHex === 'string' && bgColorHex.startsWith('#')) return bgColorHex;
  return FOLDER_COLOR_BY_ID[bgColor ?? 'grey']?.value;
}

/** Text between "linear-gradient(" and the first comma: the preset's own angle. */
function presetAngle(css: string): string {
  const m = /linear-gradient\(\s*([^,]*?)\s*,/i.exec(css);
  return m && m[1] ? m[1] : '135deg';
}

export function resolveTileLook(p: TileLookInput): TileLook {
  const size = p.size;
  const opacity = num(p.bgOpacity, 1);
  const shadowOpacity = num(p.shadowOpacity, 0.18);
  const tileColor = tileColorOf(p.bgColor, p.bgColorHex);
  const gradient = p.tileGradient ? GRADIENT_PRESET_BY_ID[p.tileGradient] : undefined;
  const stops = gradient ? parseGradientStops(gradient.css) : [];
  const gradientHead = stops.length >= 2 ? stops[0].color : undefined;
  const gradientAverage = stops.length > 0 ? averageHex(stops.map((s) => s.color)) : undefined;
  const dominant = p.bgImage && p.bgImageDominantColor ? p.bgImageDominantColor : undefined;
  const reference = dominant ?? gradientAverage ?? tileColor;
  const glassWall = !!p.glassWallpaperUrl;

  let placeholder: string;
  if (p.placeholderColor) placeholder = p.placeholderColor;
  else if (glassWall && opacity <= 0.12) {
    const darkish = tileColor ? !isLightHex(tileColor) : p.dark;
    placeholder = darkish ? 'rgba(0,0,0,0.22)' : 'rgba(255,255,255,0.15)';
  } else if (dominant) placeholder = isLightHex(dominant) ? 'rgba(0,0,0,0.10)' : 'rgba(255,255,255,0.22)';
  else if (glassWall && !reference) placeholder = p.dark ? 'rgba(255,255,255,0.30)' : 'rgba(20,22,28,0.28)';
  else placeholder = placeholderOnColor(reference, p.dark);

  let border: string | undefined;
  if (p.borderColor === 'transparent') border = undefined;
  else if (p.borderColor) border = `1px solid ${p.borderColor}`;
  else if (p.bgImage) border = dominant ? `1px solid ${darkenHex(dominant, 0.65)}` : '0.5px solid rgba(0, 0, 0, 0.10)';
  else if (gradientHead) border = `1px solid ${darkenHex(gradientHead, 0.78)}`;
  else if (tileColor) border = `0.5px solid ${hexToRgba(tileColor, 0.2)}`;
  else border = `0.5px solid rgba(255,255,255,${(0.3 * opacity + 0.05).toFixed(3)})`;

  const matte = clamp(num(p.glassMatte, 0) / 100, 0, 1);
  const oriented = gradient ? gradientStopsOriented(gradient.css, p.gradientFlipped) : [];
  let fill: string | undefined;
  if (gradient) {
    fill =
      stops.length < 2
        ? gradient.css
        : `linear-gradient(${oriented
            .map((s) => `${hexToRgba(s.color, gradientStopAlpha(s.alpha, opacity, matte))} ${(s.offset * 100).toFixed(2)}%`)
            .join(', ')})`;
  } else if (tileColor && !p.surfaceColor) {
    fill = `linear-gradient(${hexToRgba(tileColor, opacity)}, ${hexToRgba(darkenHex(tileColor, 0.93), opacity)})`;
  }

  let gradientBorder: string | undefined;
  if (gradient && stops.length >= 2) {
    gradientBorder = `linear-gradient(${presetAngle(gradient.css)}, ${oriented
      .map((s) => `${hexToRgba(s.color, s.alpha ?? 1)} ${(s.offset * 100).toFixed(2)}%`)
      .join(', ')})`;
  }
  const useGradientBorder = !!gradientBorder && !p.borderColor && !p.bgImage;

  const shadows: string[] = [];
  if (shadowOpacity !== 0 && p.dropShadow !== 'off') {
    if (p.dropShadow === 'small') shadows.push(`0 ${0.03 * size}px ${0.1 * size}px rgba(0,0,0,0.10)`);
    else if (p.dropShadow === 'large') shadows.push(`0 ${0.08 * size}px ${0.22 * size}px rgba(0,0,0,0.30)`);
    else shadows.push(`0 ${0.05 * size}px ${0.16 * size}px rgba(0,0,0,${shadowOpacity})`);
  }
  if (p.glowOn) shadows.push(`0 0 ${0.22 * size}px ${hexToRgba(BRAND.primary, 0.55)}`);

  // Glass is on for the box's looks; the "custom" style still draws no glass
  // layer and "macfolder" draws its own art.
  const glassOn = glassWall && !p.surfaceColor && !p.bgImage;

  let boxBackground: string;
  if (p.surfaceColor) boxBackground = p.surfaceColor;
  else if (glassOn) boxBackground = 'transparent';
  else if (tileColor) boxBackground = 'rgba(255, 255, 255, 0.22)';
  else boxBackground = `rgba(255, 255, 255, ${0.22 * opacity})`;

  const boxBorder = glassOn && !p.borderColor && !p.bgImage && !gradient ? undefined : border;

  return {
    tileColor,
    gradient,
    stops,
    gradientHead,
    gradientAverage,
    reference,
    placeholder,
    border,
    fill,
    gradientBorder,
    useGradientBorder,
    boxShadow: shadows.length ? shadows.join(', ') : undefined,
    glassOn,
    boxBackground,
    backdropFilter: p.surfaceColor ? undefined : 'blur(20px) saturate(100%)',
    boxBorder,
  };
}

// ---------------------------------------------------------------- stack

interface StackCard {
  index: number;
  /** Centre offset from the box centre, px. */
  x: number;
  y: number;
  scale: number;
  zIndex: number;
  opacity: number;
  blur: number;
  radius: number;
}

interface StackLayout {
  /** Card side and step, px. */
  card: number;
  step: number;
  growth: number;
  /** Side of the box the cards are placed in. */
  box: number;
  cards: StackCard[];
}

interface StackInput {
  size: number;
  count: number;
  direction?: 'br' | 'bl' | 'down' | string;
  spacing?: number;
  iconScale?: number;
  depthScale?: boolean;
  depthFade?: boolean;
  depthBlur?: boolean;
}

/** Number of stack cards for a `stackDepth` value: 2 or 4 as given, else 3. */
export function stackCardCount(depth: number | null | undefined): number {
  return depth === 2 || depth === 4 ? depth : 3;
}

export function stackGrowth(spacing: number): number {
  return spacing <= 100 ? 1.3 : 1.3 - 0.3 * Math.min(1, (spacing - 100) / 40);
}

export function stackLayout(p: StackInput): StackLayout {
  const s = p.size;
  const n = Math.max(1, p.count);
  const spacing = num(p.spacing, 100);
  const iconScale = num(p.iconScale, 100);
  const k = (p.direction === 'down' ? 1.08 : 1) * (p.depthScale ? 1.08 : 1);
  const b = 0.58 * s * k;
  const d = s * (0.21 / n) * k * (spacing / 100);
  const g = stackGrowth(spacing);
  const gIsOne = Math.abs(g - 1) < 1e-9;
  const m = n === 1 ? 0 : gIsOne ? n - 1 : (g ** (n - 1) - 1) / (g - 1);
  const f = Math.min(iconScale / 100, (0.92 * s) / (b + m * d));
  const c = b * f;
  const t = d * f;

  const scales: number[] = [];
  const offsets: number[] = [];
  for (let i = 0; i < n; i++) {
    const depthPart = p.depthScale ? Math.max(0.7, 0.9 - (i * 0.2) / Math.max(1, n - 1)) : 1;
    scales.push(depthPart * Math.max(0.7, 1 - 0.045 * i - 0.03 * i * (i - 1)));
    offsets.push(i === 0 ? 0 : offsets[i - 1] + t * (gIsOne ? 1 : g ** (i - 1)));
  }
  const lo = Math.min(...offsets.map((o, i) => o - (c * scales[i]) / 2));
  const hi = Math.max(...offsets.map((o, i) => o + (c * scales[i]) / 2));
  const shift = -(lo + hi) / 2;
  const RADII = [0.22, 0.295, 0.32, 0.35];
  const extra = 0.03 * clamp((iconScale - 100) / 20, 0, 1);

  const cards: StackCard[] = offsets.map((o0, i) => {
    const o = o0 + shift;
    return {
      index: i,
      x: p.direction === 'bl' ? -o : p.direction === 'down' ? 0 : o,
      y: o,
      scale: scales[i],
      zIndex: n - i,
      opacity: p.depthFade ? Math.max(0.5, 1 - (i * 0.5) / Math.max(1, n - 1)) : 1,
      blur: p.depthBlur ? i * 0.0055 * s : 0,
      radius: Math.min(0.5 * c, c * (RADII[Math.min(i, 3)] + (i === 0 ? extra : 0))),
    };
  });
  return { card: c, step: t, growth: g, box: c + 2 * t, cards };
}

// ---------------------------------------------------------------- grids

interface GridPlan {
  columns: number;
  cell: number;
  gap: number;
  /** App index per cell; null is a placeholder. */
  cells: (number | null)[];
}

export function gridPlan(style: TileStyleName, appCount: number, size: number, opts: { fillPlaceholders?: boolean; iconFillScale?: number } = {}): GridPlan {
  if (style === 'ios3') {
    const shown = Math.min(9, appCount);
    let total = shown;
    if (opts.fillPlaceholders || shown === 0) total = 9;
    else if (shown === 1) total = 2;
    const cells = Array.from({ length: total }, (_, i) => (i < shown ? i : null));
    return { columns: Math.min(3, total), cell: 0.235 * size, gap: 0.04 * size, cells };
  }
  const shown = Math.min(4, appCount);
  const cells = Array.from({ length: 4 }, (_, i) => (i < shown ? i : null));
  return { columns: 2, cell: 0.36 * size * num(opts.iconFillScale, 1), gap: 0.06 * size, cells };
}

// ---------------------------------------------------------------- design colour

interface DesignColorInput {
  macfolder: boolean;
  colorMode?: string;
  contrast?: number;
  glyphTint?: string;
  bgColor?: string;
  tileColor?: string;
  gradientHead?: string;
  bgImage?: string | null;
  bgImageDominantColor?: string | null;
  dark: boolean;
}

/** Colour of a design's glyph or text on its tile. */
export function designGlyphColor(p: DesignColorInput): string {
  const dominant = p.bgImage && p.bgImageDominantColor ? p.bgImageDominantColor : undefined;
  const base = dominant ?? (p.macfolder ? p.gradientHead ?? p.tileColor : p.tileColor);
  if (p.glyphTint) return tintWithContrast(p.glyphTint, p.contrast, base);
  if (!base) return p.dark ? '#f5f5f7' : '#1a1a1a';
  const auto = !p.colorMode || p.colorMode === 'auto';
  if (auto && !p.bgImage && p.bgColor === 'black') return mixHex(base, '#ffffff', 0.8);
  if (auto && !p.bgImage && p.bgColor === 'white') return darkenHex(base, 0.4);
  return tileGlyphColor(p.colorMode, p.contrast, base, p.dark);
}
