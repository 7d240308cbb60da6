// The built-in catalogue of ready-made folder looks: twenty presets in five
// groups, the Candy group the style lists add, and the four layout presets.
// Each preset carries its look twice: at the top level (what a gallery card
// draws) and as `snapshot` (what applying the preset copies).

import { type FolderRecord, type TileDesign, EFFECT_GROUPS, type StylePreset } from '../core';
import { presetImageDominant, presetImageUrl } from '../backgrounds';

type PresetLook = Partial<FolderRecord>;

export interface CatalogPreset extends StylePreset {
  label: string;
  group: string;
  snapshot: PresetLook;
  appsView?: FolderRecord['appsView'];
  appTileGap?: FolderRecord['appTileGap'];
  tilesCols?: number;
  [field: string]: unknown;
}

interface PresetGroup {
  group: string;
  items: readonly CatalogPreset[];
}

/** Groups whose presets carry an effect panel of their own. */
export const EFFECT_PRESET_GROUPS: ReadonlySet<string> = EFFECT_GROUPS;

function preset(id: string, label: string, group: string, look: PresetLook & Pick<FolderRecord, 'style' | 'popupColor' | 'popupOpacity'>): CatalogPreset {
  return { ...look, id, label, group, snapshot: look } as CatalogPreset;
}

const EMPTY_TEXT: TileDesign = { contentType: 'text', icon: '', text: '' };

/** The id of the Grey preset: same form as the other authored presets. */
const GREY_PRESET_ID = 'ap-g7rey2k';

// ---------------------------------------------------------------- Color Glass

function colorGlass(id: string, label: string, style: FolderRecord['style'], hex: string, opacity: number): CatalogPreset {
  return preset(id, label, 'Color Glass', {
    style,
    bgColor: 'blue',
    bgOpacity: opacity,
    popupColor: 'blue',
    popupOpacity: 0.55,
    bgColorHex: hex,
    tileGradient: null,
    glossyOn: true,
    tileDesign: { ...EMPTY_TEXT },
  });
}

const COLOR_GLASS: CatalogPreset[] = [
  colorGlass(GREY_PRESET_ID, 'Grey', 'ios', '#e5e5e5', 0.1),
  colorGlass('ap-a6zgc7j', 'Blue', 'ios3', '#6ac3f6', 0.3),
  colorGlass('ap-1w11fr6', 'Green', 'round', '#8df66a', 0.3),
  colorGlass('ap-6uot8ps', 'Pink', 'stack', '#f66ac0', 0.2),
];

// ---------------------------------------------------------------- Themes

function theme(
  id: string,
  label: string,
  color: string,
  opacity: number,
  icon: string,
  iconSize: number | undefined,
  extra: PresetLook = {},
): CatalogPreset {
  return preset(id, label, 'Themes', {
    style: 'macfolder',
    bgColor: color,
    bgOpacity: opacity,
    popupColor: color,
    popupOpacity: opacity,
    glossyOn: true,
    depthLift: false,
    tileDesign: { contentType: 'icon', icon, text: '', ...(iconSize !== undefined ? { iconSize } : {}) },
    ...extra,
  });
}

const THEMES: CatalogPreset[] = [
  theme('pop', 'Tomato', 'red', 0.75, 'obj-tomato', 80),
  theme('cozy', 'Pizza', 'orange', 0.7, 'obj-pizza', undefined, {
    popupOpacity: 0.6,
    bgColorHex: '#F5C84B',
    frostGlass: true,
    surfaceTexture: 'glass',
    appIconFilter: 'saturate(170%)',
  }),
  theme('spring', 'Dev Mode', 'green', 0.5, 'dsn-dev-mode', 114, { glossyOn: false }),
  theme('winter', 'Manifest', 'blue', 0.45, 'dsn-mobile-first', 133, {
    tileDesign: { contentType: 'icon', icon: 'dsn-mobile-first', text: '', iconSize: 133, iconRotation: -6 },
  }),
];

// ---------------------------------------------------------------- Atmosphere and Special

/** An effect look over its own background image (tile; `withPopup` also the popup). */
function effectLook(image: string, withPopup: boolean): PresetLook {
  const url = presetImageUrl(image);
  const dom = presetImageDominant(image);
  return {
    bgImage: url,
    bgImageDominantColor: dom,
    popupBgImage: withPopup ? url : null,
    popupBgImageDominantColor: withPopup ? dom : null,
  };
}

/** What sets one effect preset apart: its colour (blue unless given), its effect and its picture. */
interface EffectSeed {
  colour?: string;
  hex: string;
  fx: FolderRecord['bgFx'];
  image: string;
  /** The picture lies behind the popup too. */
  popupImage?: boolean;
}

function effect(id: string, label: string, group: 'Atmosphere' | 'Special', seed: EffectSeed): CatalogPreset {
  const colour = seed.colour ?? 'blue';
  return preset(id, label, group, {
    style: 'custom',
    bgColor: colour,
    bgOpacity: 0.55,
    popupColor: colour,
    popupOpacity: 0.55,
    tileGradient: null,
    popupCustomized: true,
    popupGradient: null,
    fontColor: 'white',
    textLegibility: 'off',
    tileDesign: { ...EMPTY_TEXT },
    bgColorHex: seed.hex,
    bgFx: seed.fx,
    ...effectLook(seed.image, seed.popupImage ?? false),
  });
}

const GOOD_DAY: CatalogPreset = preset('ap-oavtqxa', 'Good Day', 'Atmosphere', {
  style: 'custom',
  bgColor: 'blue',
  bgOpacity: 0.55,
  popupColor: 'white',
  popupOpacity: 1,
  bgFx: { variant: 'glclouds', intensity: 70, speed: 90, angle: 0, weather: true },
  tileDesign: { contentType: 'icon', icon: 'obj-sun-cloud', text: '☁️', textSize: 151 },
  fontColor: 'white',
  bgImage: presetImageUrl('good-day'),
  bgImageDominantColor: '#7db0e7',
  bgImageScale: 125,
  bgImageSaturation: 80,
  bgColorHex: '#6ecaf2',
  tileGradient: null,
  popupCustomized: true,
  popupGradient: null,
  popupBgImage: null,
  popupBgImageDominantColor: null,
  popupBgImageBlur: 13,
  hideFolderHeader: false,
  titleAlign: 'left',
  textLegibility: 'off',
  appIconFilter: 'brightness(102%)',
});

const ATMOSPHERE: CatalogPreset[] = [
  GOOD_DAY,
  effect('seed-v2-liquid-chrome', 'Overcast', 'Atmosphere', { colour: 'black', hex: '#3e4f68', fx: { variant: 'glmetal', intensity: 65, scale: 50, speed: 40 }, image: 'overcast' }),
  effect('seed-first-frost', 'First Frost', 'Atmosphere', { hex: '#828da1', fx: { variant: 'snow', intensity: 90, speed: 75, scale: 20 }, image: 'first-frost', popupImage: true }),
  effect('ap-zpzf8o1', 'Haze', 'Atmosphere', { colour: 'black', hex: '#7b838a', fx: { variant: 'fog', intensity: 90, scale: 70, angle: 180, speed: 80 }, image: 'haze', popupImage: true }),
];

const POLAR_LIGHTS: CatalogPreset = preset('seed-v2-borealis', 'Polar Lights', 'Special', {
  style: 'custom',
  bgColor: 'black',
  bgColorHex: '#210052',
  bgOpacity: 0.55,
  bgFx: { variant: 'glaurora', intensity: 60, color1: '#0bc16c', color2: '#630fff', color3: '#000000', pattern: 0 },
  strokeWidth: 0,
  strokeColor: '#19f28c',
  strokeColor2: '#8c4dff',
  strokeAnimated: true,
  glossyOn: true,
  tileGradient: null,
  bgImage: presetImageUrl('polar-lights'),
  bgImageDominantColor: '#205175',
  popupCustomized: true,
  popupColor: 'green',
  popupOpacity: 0.55,
  popupGradient: 'aurora',
  popupBgImage: null,
  popupBgImageDominantColor: null,
  fontColor: 'white',
  textLegibility: 'off',
  textWeight: 'medium',
  tileDesign: { ...EMPTY_TEXT },
});

const SPECIAL: CatalogPreset[] = [
  POLAR_LIGHTS,
  effect('seed-v2-vortex', 'Vortex', 'Special', { colour: 'purple', hex: '#231344', fx: { variant: 'glvortex', intensity: 85, scale: 50, speed: 110, pattern: 2 }, image: 'vortex' }),
  effect('seed-v2-lava-lamp', 'Lava Lamp', 'Special', { colour: 'red', hex: '#40110c', fx: { variant: 'gllava', intensity: 85, speed: 65, pattern: 1, blur: 10 }, image: 'lava-lamp' }),
  effect('seed-v2-plasma-field', 'Aurora Mist', 'Special', { colour: 'purple', hex: '#a588c5', fx: { variant: 'glplasma', intensity: 60, speed: 50, pattern: 0 }, image: 'aurora-mist' }),
];

// ---------------------------------------------------------------- Textures

function texture(id: string, label: string, image: string, extra: PresetLook): CatalogPreset {
  const url = presetImageUrl(image);
  return preset(id, label, 'Textures', {
    style: 'macfolder',
    bgColor: 'blue',
    bgOpacity: 0.55,
    popupColor: 'blue',
    popupOpacity: 0.55,
    glossyOn: true,
    tileDesign: { ...EMPTY_TEXT },
    bgImage: url,
    bgImageDominantColor: presetImageDominant(image),
    popupBgImage: url,
    textWeight: 'medium',
    textLegibility: 'scrim',
    fontColor: 'white',
    depthFade: false,
    depthBlur: false,
    ...extra,
  });
}

const TEXTURES: CatalogPreset[] = [
  texture('ap-r6deoxa', 'Paper', 'paper', { titleSize: 'medium', cornerRadius: 6, textLegibility: 'off', fontColor: 'black' }),
  texture('ap-lg5053x', 'Wool', 'wool', { cornerRadius: 32 }),
  texture('ap-jgekm6e', 'Ice', 'ice', { titleSize: 'medium', cornerRadius: 6 }),
  texture('ap-an936rt', 'Wild', 'wild', { cornerRadius: 32 }),
];

export const PRESET_GROUPS: readonly PresetGroup[] = [
  { group: 'Color Glass', items: COLOR_GLASS },
  { group: 'Themes', items: THEMES },
  { group: 'Atmosphere', items: ATMOSPHERE },
  { group: 'Special', items: SPECIAL },
  { group: 'Textures', items: TEXTURES },
];

// ---------------------------------------------------------------- Candy

/** A Candy preset: frosted glass tiles in one colour, an icon on the tile. */
export function makeCandyPreset(
  id: string,
  label: string,
  color: string,
  icon: string,
  iconSize?: number,
  overrides: PresetLook = {},
): CatalogPreset {
  const look: PresetLook = {
    style: 'custom',
    bgColor: color,
    popupColor: color,
    bgOpacity: 0.55,
    popupOpacity: 0.55,
    glassMatte: 80,
    cornerRadius: 32,
    appsView: 'tiles',
    frostGlass: true,
    surfaceTexture: 'glass',
    glossyOn: false,
    fontColor: 'white',
    hideFolderHeader: true,
    appTileGap: 'tight',
    ...overrides,
  };
  const tileDesign: TileDesign = { contentType: 'icon', icon, text: '', ...(iconSize !== undefined ? { iconSize } : {}) };
  return {
    ...look,
    id,
    label,
    group: 'Candy',
    forceStructure: true,
    depthLift: false,
    tileDesign,
    snapshot: { ...look, tileDesign },
  } as CatalogPreset;
}

const ROUND_ICONS_ONLY: PresetLook = { appsView: 'icons', roundIcons: true, hideAppLabels: true, appTileGap: 'normal' };

export const CANDY_PRESETS: readonly CatalogPreset[] = [
  makeCandyPreset('sig-tide', 'Slushie', 'blue', 'obj-wave'),
  makeCandyPreset('sig-bubblegum', 'Bubblegum', 'pink', 'obj-heart', 88, ROUND_ICONS_ONLY),
  makeCandyPreset('sig-sourapple', 'Licorice', 'black', 'obj-licorice', undefined, {
    appIconFilter: 'grayscale(100%) contrast(125%) brightness(92%)',
  }),
  makeCandyPreset('sig-grapepop', 'Grape Pop', 'purple', 'obj-grape', undefined, ROUND_ICONS_ONLY),
];

/** The groups offered as styles: the catalogue without Textures, then Candy, then Textures. */
export const STYLE_PRESETS: readonly PresetGroup[] = [
  ...PRESET_GROUPS.filter((g) => g.group !== 'Textures'),
  { group: 'Candy', items: CANDY_PRESETS },
  ...PRESET_GROUPS.filter((g) => g.group === 'Textures'),
];

// ---------------------------------------------------------------- layouts

function layout(id: string, label: string, style: FolderRecord['style'], extra: Partial<CatalogPreset> = {}): CatalogPreset {
  return { id, label, group: 'Layouts', style, popupColor: 'white', popupOpacity: 0, glossyOn: true, snapshot: {}, ...extra } as CatalogPreset;
}

export const LAYOUT_PRESETS: PresetGroup = {
  group: 'Layouts',
  items: [
    layout('grid', 'Classic', 'ios'),
    layout('compact', 'Dense', 'ios3'),
    layout('capsules', 'Round', 'round'),
    layout('cards', 'Stack', 'stack', { depthFade: true, stackDepth: 3 }),
  ],
};

// ---------------------------------------------------------------- lookups

/** Group name of the first catalogue group holding the id; null otherwise. */
export function presetGroupOf(id: string | null | undefined): string | null {
  if (!id) return null;
  for (const g of PRESET_GROUPS) if (g.items.some((p) => p.id === id)) return g.group;
  return null;
}

const ALL_PRESETS: ReadonlyMap<string, CatalogPreset> = new Map(
  [...STYLE_PRESETS.flatMap((g) => g.items), ...LAYOUT_PRESETS.items].map((p) => [p.id, p]),
);

/** Any style or layout preset by id. */
export function findCatalogPreset(id: string | null | undefined): CatalogPreset | null {
  return (id && ALL_PRESETS.get(id)) || null;
}

