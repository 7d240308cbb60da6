// What the Icon tab's controls write: each answers a folder patch for the
// draft it was shown for.

import { FOLDER_COLOR_BY_ID, isLightHex, type FolderPatch, type FolderRecord, type TileDesign, takeGraphemes } from '../../../core';
import { FX_ICON_FOR_VARIANT, TINTS_DARK, TINTS_LIGHT } from '../../../kit';
import { DEFAULT_TILE_DESIGN, ICON_PACKS, TILE_TEXT_MAX_CHARS } from '../../../tile';

export const CLASSIC_STYLES: ReadonlySet<string> = new Set(['ios', 'ios3', 'round']);
export const DESIGNED_STYLES: ReadonlySet<string> = new Set(['macfolder', 'custom']);

export type StyleButton = 'classic' | 'stack' | 'folder';

export function activeStyleButton(style: string | undefined): StyleButton | null {
  if (!style) return null;
  if (CLASSIC_STYLES.has(style)) return 'classic';
  if (style === 'stack') return 'stack';
  if (DESIGNED_STYLES.has(style)) return 'folder';
  return null;
}

/** A glass look: liquid glass, or a background effect other than "none". */
function hasGlassLook(d: Pick<FolderRecord, 'liquidGlass' | 'bgFx'>): boolean {
  return d.liquidGlass === true || (!!d.bgFx && !!d.bgFx.variant && d.bgFx.variant !== 'none');
}

const mirror = (d: FolderRecord, fields: FolderPatch): FolderPatch => (hasGlassLook(d) ? fields : {});

export function stylePatch(d: FolderRecord, button: StyleButton, glyph: () => string): FolderPatch {
  if (button === 'classic') return { style: 'ios' };
  if (button === 'stack') return { style: 'stack' };
  const base = d.tileDesign ?? DEFAULT_TILE_DESIGN;
  return {
    style: DESIGNED_STYLES.has(d.style) ? d.style : 'custom',
    tileDesign: { ...base, contentType: 'icon', icon: glyph() },
  };
}

const autoFont = (d: FolderRecord): FolderPatch => (d.fontColor !== 'auto' ? { fontColor: 'auto' } : {});

export function colorDotSelected(d: FolderRecord, id: string): boolean {
  return !d.tileGradient && d.bgColor === id;
}

export function colorDotPatch(d: FolderRecord, id: string): FolderPatch {
  return {
    bgColor: id,
    tileGradient: null,
    gradientFlipped: undefined,
    bgColorHex: undefined,
    ...autoFont(d),
    ...mirror(d, { popupColor: id, popupOpacity: d.bgOpacity, popupGradient: null }),
  };
}

export function gradientDotPatch(d: FolderRecord, id: string): FolderPatch {
  if (d.tileGradient === id) return { gradientFlipped: !d.gradientFlipped };
  return {
    tileGradient: id,
    gradientFlipped: undefined,
    bgColorHex: undefined,
    ...autoFont(d),
    ...mirror(d, { popupGradient: id, popupOpacity: d.bgOpacity }),
  };
}

export function opacityPatch(d: FolderRecord, opacity: number): FolderPatch {
  return { bgOpacity: opacity, ...mirror(d, { popupOpacity: opacity }) };
}

export function roundOn(d: FolderRecord): boolean {
  return !!d.roundIcons || d.style === 'round';
}

export function roundPatch(d: FolderRecord, on: boolean): FolderPatch {
  return d.style === 'round' ? { roundIcons: on, style: 'ios' } : { roundIcons: on };
}

export function densePatch(on: boolean): FolderPatch {
  return { style: on ? 'ios3' : 'ios' };
}

function isDefaultDesign(design: TileDesign | undefined | null): boolean {
  if (!design) return true;
  return design.contentType === 'icon' && design.icon === DEFAULT_TILE_DESIGN.icon;
}

/** An uploaded tile picture; a default design gives way to an empty text so nothing covers it. */
export function tileImageUploadPatch(d: FolderRecord, url: string, dominant: string | null): FolderPatch {
  const patch: FolderPatch = { bgImage: url };
  if (dominant) patch.bgImageDominantColor = dominant;
  if (isDefaultDesign(d.tileDesign)) {
    patch.tileDesign = { ...(d.tileDesign ?? DEFAULT_TILE_DESIGN), contentType: 'text', text: '' };
  }
  return patch;
}

export function tileImageRemovePatch(d: FolderRecord): FolderPatch {
  if (!d.fromGroup && !d.presetId) return { bgImage: undefined, bgImageDominantColor: undefined };
  const patch: FolderPatch = {
    bgImage: undefined,
    bgImageDominantColor: undefined,
    tileGradient: null,
    bgColor: 'white',
    bgColorHex: undefined,
    bgOpacity: 0.85,
  };
  if (!d.popupCustomized && !d.popupBgImage && d.bgImage) {
    patch.popupBgImage = d.bgImage;
    patch.popupBgImageDominantColor = d.bgImageDominantColor ?? null;
    patch.popupCustomized = true;
  }
  if (d.fromGroup === 'Textures') {
    patch.presetId = null;
    patch.fromGroup = null;
  }
  if (d.style === 'custom') {
    const variant = d.bgFx?.variant;
    patch.tileDesign = {
      ...(d.tileDesign ?? DEFAULT_TILE_DESIGN),
      contentType: 'icon',
      icon: (variant && FX_ICON_FOR_VARIANT[variant]) || 'compass',
    };
  }
  return patch;
}

// ---------------------------------------------------------------- tile designer

const FALLBACK_DESIGN: TileDesign = { contentType: 'icon', icon: 'compass', text: '' };

export function currentDesign(d: FolderRecord): TileDesign {
  return d.tileDesign ?? FALLBACK_DESIGN;
}

/** The icon the tile shows: over a picture only when the design asks for it. */
export function activeIcon(d: FolderRecord): string {
  const design = currentDesign(d);
  if (d.bgImage && !design.iconOverImage) return '';
  return design.icon ?? '';
}

type IconKind = 'glyph' | 'emoji' | 'fullcolor';

export function packOfIcon(id: string): (typeof ICON_PACKS)[number] | null {
  if (!id) return null;
  return ICON_PACKS.find((p) => p.icons.some((i) => i.id === id)) ?? null;
}

export function iconKind(id: string): IconKind {
  const pack = packOfIcon(id);
  if (!pack) return 'glyph';
  if (pack.id === 'emoji') return 'emoji';
  if (pack.id === 'objects' || pack.id === 'design') return 'fullcolor';
  return 'glyph';
}

/** A click on an icon of the pack browser: picks it, or deselects the selected one. */
export function pickIconPatch(d: FolderRecord, id: string): FolderPatch {
  const design = currentDesign(d);
  if (id && id === activeIcon(d)) {
    return { tileDesign: d.bgImage ? { ...design, iconOverImage: false } : { ...design, icon: '' } };
  }
  const next: TileDesign = { ...design, icon: id };
  if (d.bgImage) {
    next.contentType = 'icon';
    next.iconOverImage = true;
  }
  return { tileDesign: next };
}

export function contentTypePatch(d: FolderRecord, type: TileDesign['contentType']): FolderPatch {
  return { tileDesign: { ...currentDesign(d), contentType: type } };
}

/** The tile text as typed, cut to whole characters. */
export function tileTextPatch(d: FolderRecord, typed: string): FolderPatch {
  return { tileDesign: { ...currentDesign(d), text: takeGraphemes(typed, TILE_TEXT_MAX_CHARS) } };
}

export type ThemeMode = 'auto-light' | 'auto-dark';

export function shownThemeMode(d: FolderRecord): ThemeMode {
  const mode = currentDesign(d).colorMode;
  if (mode === 'auto-light' || mode === 'auto-dark') return mode;
  return isLightHex(FOLDER_COLOR_BY_ID[d.bgColor]?.value ?? '#888888') ? 'auto-dark' : 'auto-light';
}

export function tintsFor(mode: ThemeMode): readonly string[] {
  return mode === 'auto-dark' ? TINTS_DARK : TINTS_LIGHT;
}

/** The swatch at the same place of the other palette; a tint of neither palette is kept. */
export function carryTint(tint: string | undefined, to: ThemeMode): string | undefined {
  if (!tint) return tint;
  const from = to === 'auto-dark' ? TINTS_LIGHT : TINTS_DARK;
  const i = from.findIndex((c) => c.toLowerCase() === tint.toLowerCase());
  return i >= 0 ? tintsFor(to)[i] : tint;
}

export function themeModePatch(d: FolderRecord, mode: ThemeMode): FolderPatch {
  const design = currentDesign(d);
  const next: TileDesign = { ...design, colorMode: mode };
  const tint = carryTint(design.glyphTint, mode);
  if (tint !== undefined) next.glyphTint = tint;
  return { tileDesign: next };
}

export function designFieldPatch<K extends keyof TileDesign>(d: FolderRecord, key: K, value: TileDesign[K]): FolderPatch {
  return { tileDesign: { ...currentDesign(d), [key]: value } };
}
