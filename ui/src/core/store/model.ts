// The two records the whole front end shares: applications and folders.

import type { ComponentType } from 'react';

export interface AppIconProps {
  size?: number;
  round?: boolean;
  /** The glyph's colour, where the icon is a drawn glyph (a picture ignores it). */
  color?: string;
}

export type AppCategory =
  | 'Browsers'
  | 'Communication'
  | 'Developer'
  | 'Design'
  | 'Media'
  | 'AI'
  | 'Productivity'
  | 'Utilities';

export interface AppItem {
  id: string;
  label: string;
  /** Draws the icon; a function, so it vanishes when persisted. */
  icon?: ComponentType<AppIconProps>;
  bg: string;
  iconColor?: string;
  fullBleedIcon?: boolean;
  cat: AppCategory | string;
}

export type TileStyle = 'ios' | 'ios3' | 'round' | 'flat' | 'stack' | 'macfolder' | 'custom';

export interface TileDesign {
  contentType: 'icon' | 'text';
  icon: string;
  text: string;
  textSize?: number;
  iconSize?: number;
  colorMode?: 'auto' | 'auto-light' | 'auto-dark';
  contrast?: number;
  glyphTint?: string;
  iconRotation?: number;
  iconOverImage?: boolean;
}

export interface PopupBgGradient {
  type: 'radial' | 'linear';
  from: string;
  to: string;
  angle: number;
  strength: number;
}

export interface BgFx {
  variant: string;
  intensity?: number;
  speed?: number;
  scale?: number;
  angle?: number;
  pattern?: number;
  weather?: boolean;
  blur?: number;
  color1?: string;
  color2?: string;
  color3?: string;
  [key: string]: unknown;
}

/** A text colour and its softer companion, as the preview resolved them. */
export interface ResolvedTextColors {
  primary: string;
  secondary: string;
}

export interface FolderRecord {
  // identity, membership and placement
  id: string;
  createdAt: number;
  name: string;
  apps: AppItem[];
  inDock: boolean;
  detached?: boolean;
  floatPos?: { x: number; y: number };
  floatOnTop?: boolean;
  shortcut?: string | null;
  presetId?: string | null;
  fromGroup?: string | null;
  freestyleLabel?: string;
  // tile
  style: TileStyle;
  bgColor: string;
  bgColorHex?: string;
  bgOpacity: number;
  tileGradient?: string | null;
  gradientFlipped?: boolean;
  corners: 'med' | 'sharp';
  tileDesign: TileDesign;
  glossyOn?: boolean;
  depthLift?: boolean;
  depthFade?: boolean;
  depthScale?: boolean;
  depthBlur?: boolean;
  stackDepth?: number;
  stackDirection?: 'br' | 'bl';
  stackSpacing?: number;
  stackIconScale?: number;
  dropShadow?: 'off' | 'small' | 'medium' | 'large';
  glowOn?: boolean;
  strokeWidth?: number;
  strokeColor?: string;
  strokeColor2?: string;
  strokeAnimated?: boolean;
  bgImage?: string | null;
  bgImageScale?: number;
  bgImageSaturation?: number;
  bgImageHue?: number;
  bgImageWarmth?: number;
  bgImageDominantColor?: string | null;
  // popup card
  popupColor: string;
  popupOpacity: number;
  popupCustomized?: boolean;
  popupGradient?: string | null;
  popupGradientFlipped?: boolean;
  popupBgGradient?: PopupBgGradient;
  fontColor: string;
  /** The text pair the preview resolved for a live backdrop; a plain colour in earlier versions. */
  resolvedFontColor?: ResolvedTextColors | string | null;
  cornerRadius?: number;
  frostGlass: boolean;
  surfaceTexture: 'glass' | 'frost' | 'noise' | 'sparkles';
  surfaceStrength?: number;
  liquidGlass?: boolean;
  glassFrost?: number;
  glassMatte?: number;
  glassSceneLevel?: number;
  dynamicBackground?: boolean;
  dynamicStrength?: number;
  bgFx?: BgFx;
  popupBgImage?: string | null;
  popupBgImageScale?: number;
  popupBgImageBlur?: number;
  popupBgImageBrightness?: number;
  popupBgImageDominantColor?: string | null;
  textLegibility?: 'off' | 'shadow' | 'scrim';
  textWeight?: 'regular' | 'medium' | 'semibold';
  titleAlign: string;
  titleSize?: 'small' | 'medium' | 'large';
  hideFolderHeader?: boolean;
  // layout
  appsView?: 'icons' | 'list' | 'tiles';
  gridCols: string;
  gridColsAutoCount: number | null;
  gridColsPreferred: number | null;
  gridRows?: string;
  listCols?: number;
  tilesCols?: number;
  pages?: number;
  pageCapacity?: number;
  pageRows?: number;
  showAppLabels: boolean;
  hideAppLabels?: boolean;
  hidePagination?: boolean;
  appTileSize: 'small' | 'medium' | 'large';
  appTileGap: 'tight' | 'normal' | 'airy';
  roundIcons?: boolean;
  appIconFilter?: string;
}

/** A tile's gloss and depth switches, as a folder, a preset and the tile renderer take them. */
export type TileDepthFields = Pick<FolderRecord, 'glossyOn' | 'depthLift' | 'depthFade' | 'depthScale' | 'depthBlur' | 'stackDepth'>;

/** A tile's picture and its adjustments. */
export type TilePictureFields = Pick<
  FolderRecord,
  'bgImage' | 'bgImageScale' | 'bgImageSaturation' | 'bgImageHue' | 'bgImageWarmth' | 'bgImageDominantColor'
>;

/** A partial record for draft changes; `undefined` removes a key. */
export type FolderPatch = { [K in keyof FolderRecord]?: FolderRecord[K] | undefined };

export const STRUCTURAL_KEYS: ReadonlySet<string> = new Set([
  'id',
  'name',
  'apps',
  'inDock',
  'shortcut',
  'detached',
  'floatPos',
  'floatOnTop',
  'presetId',
  'gridCols',
  'gridColsAutoCount',
  'gridColsPreferred',
  'fromGroup',
  'resolvedFontColor',
]);

export const PRESET_KEEPING_KEYS: ReadonlySet<string> = new Set([...STRUCTURAL_KEYS, 'bgOpacity', 'popupOpacity']);

export const LAYOUT_KEEPING_KEYS: readonly string[] = [
  'hideFolderHeader',
  'showAppLabels',
  'titleAlign',
  'appTileSize',
  'appTileGap',
];

/** The popup's window scale in percent: the settings slider, the store and
 *  the repair of a stored value all keep to this one range and step. */
export const WINDOW_SCALE = { min: 75, max: 175, step: 5 } as const;

/** A window scale brought onto the slider's steps and range. */
export function snapWindowScale(v: number): number {
  const stepped = Math.round(v / WINDOW_SCALE.step) * WINDOW_SCALE.step;
  return Math.min(WINDOW_SCALE.max, Math.max(WINDOW_SCALE.min, stepped));
}

export const EFFECT_GROUPS: ReadonlySet<string> = new Set(['Atmosphere', 'Special', 'Textures']);

/** Values that applying a preset writes first (`undefined` = key removed). */
export const styleResetPatch: FolderPatch = {
  corners: 'med',
  cornerRadius: undefined,
  surfaceStrength: undefined,
  fontColor: 'auto',
  resolvedFontColor: null,
  frostGlass: true,
  surfaceTexture: 'glass',
  roundIcons: false,
  titleAlign: 'left',
  showAppLabels: true,
  appTileSize: 'medium',
  appTileGap: 'normal',
  bgImage: null,
  bgImageScale: undefined,
  bgImageSaturation: undefined,
  bgImageDominantColor: null,
  popupBgImage: null,
  popupBgImageScale: undefined,
  popupBgImageBlur: undefined,
  popupBgImageBrightness: undefined,
  popupBgImageDominantColor: null,
  popupGradient: null,
  popupCustomized: false,
  liquidGlass: undefined,
  dynamicBackground: undefined,
  dynamicStrength: undefined,
  dropShadow: undefined,
  glowOn: undefined,
  stackDirection: undefined,
  tileGradient: undefined,
  gradientFlipped: undefined,
  bgColorHex: undefined,
  bgFx: undefined,
  stackSpacing: undefined,
  strokeWidth: undefined,
  strokeColor: undefined,
  strokeColor2: undefined,
  strokeAnimated: undefined,
  appIconFilter: undefined,
  hideFolderHeader: undefined,
  stackIconScale: undefined,
  textLegibility: undefined,
  textWeight: undefined,
  titleSize: undefined,
  bgImageHue: undefined,
  bgImageWarmth: undefined,
  freestyleLabel: undefined,
  fromGroup: null,
};

export const FREESTYLE_LABELS: readonly string[] = [
  'freestyle.madeByYou',
  'freestyle.yourCreation',
  'freestyle.freestyle',
  'freestyle.oneOfAKind',
  'freestyle.craftedByYou',
  'freestyle.handmade',
  'freestyle.yourOwnDesign',
  'freestyle.freshFromScratch',
];

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

/** `n` random base-36 characters from the platform's secure source. */
export function randomBase36(n: number): string {
  const bytes = new Uint32Array(n);
  globalThis.crypto.getRandomValues(bytes);
  let out = '';
  for (let i = 0; i < n; i++) out += BASE36[bytes[i] % 36];
  return out;
}

export function newFolderId(): string {
  return `f_${randomBase36(8)}`;
}

/** Setting `showAppLabels` (either way) clears `hideAppLabels`, unless the patch sets both. */
export function withLabelRule<P extends object>(patch: P): P {
  if (!('showAppLabels' in patch) || (patch as Record<string, unknown>).showAppLabels === undefined) return patch;
  if ('hideAppLabels' in patch) return patch;
  return { ...patch, hideAppLabels: undefined };
}

/** Merges a patch: keys whose value is `undefined` are removed. */
export function mergeRecord<T extends object>(base: T, patch: object): T {
  const out: Record<string, unknown> = { ...(base as Record<string, unknown>) };
  for (const [k, v] of Object.entries(patch)) {
    if (v === undefined) delete out[k];
    else out[k] = v;
  }
  return out as T;
}
