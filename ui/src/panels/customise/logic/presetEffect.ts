// The effect panel of a folder made from an effect preset: which controls it
// shows with their ranges, the palettes and pictures it offers, and the
// patches its choices send.

import type { FolderPatch, FolderRecord } from '../../../core';
import { fxColor, fxVariantInfo } from '../../../backgrounds';
import { getByPath, matchEffectOption, type EffectControl, type EffectOption, type PresetEffectPanelMatch } from '../../../presets';

export interface PanelControl {
  id: string;
  /** Shown as written (the effect's own controls) or a translation key (`translate`). */
  label: string;
  translate: boolean;
  kind: EffectControl['kind'];
  bind: string;
  min: number;
  max: number;
  step: number;
  defaultValue: number | boolean;
  options?: { id: string; label: string; value: number }[];
}

type FxRow = [label: string, kind: EffectControl['kind'], param: string, options?: string[]];

/** Controls per background-effect variant; they replace the preset's own while the folder shows that variant. */
export const FX_CONTROLS: Readonly<Record<string, readonly FxRow[]>> = {
  glclouds: [['Intensity', 'slider', 'intensity'], ['Speed', 'slider', 'speed'], ['Wind', 'direction', 'angle']],
  glmetal: [['Intensity', 'slider', 'intensity'], ['Size', 'slider', 'scale'], ['Speed', 'slider', 'speed']],
  glvortex: [['Intensity', 'slider', 'intensity'], ['Thickness', 'slider', 'scale'], ['Speed', 'slider', 'speed']],
  snow: [['Intensity', 'slider', 'intensity'], ['Speed', 'slider', 'speed'], ['Size', 'slider', 'scale']],
  fog: [['Intensity', 'slider', 'intensity'], ['Size', 'slider', 'scale'], ['Speed', 'slider', 'speed'], ['Direction', 'direction', 'angle']],
  glaurora: [['Intensity', 'slider', 'intensity'], ['Style', 'segmented', 'pattern', ['Arc', 'Curtains', 'Waves']]],
  glplasma: [['Intensity', 'slider', 'intensity'], ['Speed', 'slider', 'speed'], ['Style', 'segmented', 'pattern', ['Mist', 'Marble']]],
  gllava: [['Intensity', 'slider', 'intensity'], ['Speed', 'slider', 'speed'], ['Blur', 'slider', 'blur'], ['Style', 'segmented', 'pattern', ['Classic', 'Realistic']]],
};

export const FX_CONTROL_RANGES: Readonly<Record<string, { min: number; max: number }>> = {
  intensity: { min: 10, max: 100 },
  speed: { min: 10, max: 200 },
  scale: { min: 0, max: 100 },
  angle: { min: 0, max: 360 },
  blur: { min: 0, max: 100 },
};

function fxControlDefault(variant: string, param: string): number {
  switch (param) {
    case 'intensity':
      return 50;
    case 'speed':
      return 100;
    case 'angle':
      return 0;
    case 'scale':
      return variant === 'snow' || variant === 'fog' ? 50 : 0;
    case 'blur':
      return 100;
    default:
      return (FX_CONTROL_RANGES[param] ?? { min: 0 }).min;
  }
}

const numberOf = (v: unknown): number | null => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : null;
};

/** The controls the panel shows for the draft, in order. */
export function panelControls(d: FolderRecord, match: PresetEffectPanelMatch): PanelControl[] {
  const variant = d.bgFx?.variant;
  const rows = variant ? FX_CONTROLS[variant] : undefined;
  if (rows && variant) {
    const out: PanelControl[] = [];
    for (const [label, kind, param, options] of rows) {
      // The lava's blur only matters for the realistic style.
      if (variant === 'gllava' && param === 'blur' && numberOf(d.bgFx?.pattern) !== 1) continue;
      const range = FX_CONTROL_RANGES[param] ?? { min: 0, max: 100 };
      out.push({
        id: param,
        label,
        translate: false,
        kind,
        bind: `bgFx.${param}`,
        min: range.min,
        max: range.max,
        step: 5,
        defaultValue: kind === 'segmented' ? 0 : fxControlDefault(variant, param),
        options: options?.map((o, value) => ({ id: o.toLowerCase(), label: o, value })),
      });
    }
    return out;
  }
  return match.config.effects.map((c) => ({
    id: c.id,
    label: c.labelKey,
    translate: true,
    kind: c.kind,
    bind: c.bind,
    min: c.min ?? 0,
    max: c.max ?? 100,
    step: c.step ?? 1,
    defaultValue: c.defaultValue ?? 0,
    options: c.options,
  }));
}

/** A slider's or direction's number: the stored value, else the default. */
export function controlNumber(d: FolderRecord, c: PanelControl): number {
  return numberOf(getByPath(d, c.bind)) ?? (typeof c.defaultValue === 'number' ? c.defaultValue : 0);
}

/** The segmented option shown: the one whose value is stored, else the default's, else the first. */
export function shownOption(d: FolderRecord, c: PanelControl): string | null {
  const opts = c.options ?? [];
  if (opts.length === 0) return null;
  const v = numberOf(getByPath(d, c.bind));
  return (opts.find((o) => o.value === v) ?? opts.find((o) => o.value === c.defaultValue) ?? opts[0]).id;
}

// ---------------------------------------------------------------- snapshot

const snapshotOf = (m: PresetEffectPanelMatch) => (m.preset.snapshot ?? {}) as Partial<FolderRecord>;

/** The colours of the snapshot's effect (as many as its variant offers). */
export function snapshotColors(m: PresetEffectPanelMatch): string[] {
  const fx = snapshotOf(m).bgFx;
  const count = fxVariantInfo(fx?.variant)?.colors ?? 0;
  return Array.from({ length: count }, (_, i) => fxColor(fx as never, i + 1));
}

const sameColor = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

function originalPaletteActive(d: FolderRecord, m: PresetEffectPanelMatch): boolean {
  const colors = snapshotColors(m);
  if (colors.length < 2) return false;
  return colors.every((c, i) => sameColor(fxColor(d.bgFx as never, i + 1), c));
}

export function paletteVariants(m: PresetEffectPanelMatch): EffectOption[] {
  return (m.config.variants ?? []).filter((v) => v.kind === 'palette');
}

export function otherVariants(m: PresetEffectPanelMatch): EffectOption[] {
  return (m.config.variants ?? []).filter((v) => v.kind !== 'palette');
}

/** The palette marked active: "original", a variant's id, or null. */
export function activePalette(d: FolderRecord, m: PresetEffectPanelMatch): string | null {
  const id = matchEffectOption(d as never, paletteVariants(m));
  if (id) return id;
  return originalPaletteActive(d, m) ? 'original' : null;
}

export function palettePatch(d: FolderRecord, m: PresetEffectPanelMatch, choice: 'original' | EffectOption): FolderPatch {
  const colors = choice === 'original' ? snapshotColors(m) : choice.colors ?? [];
  const fx: Record<string, unknown> = { ...(d.bgFx ?? { variant: 'none' }) };
  for (let i = 0; i < 3; i++) {
    if (colors[i]) fx[`color${i + 1}`] = colors[i];
    else delete fx[`color${i + 1}`];
  }
  return {
    bgFx: fx as FolderRecord['bgFx'],
    bgColorHex: choice === 'original' ? snapshotOf(m).bgColorHex : colors[0],
  };
}

/** The snapshot's values for every key a non-palette option changes. */
function snapshotPatch(m: PresetEffectPanelMatch): FolderPatch {
  const snap = snapshotOf(m) as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const v of otherVariants(m)) for (const k of Object.keys(v.patch ?? {})) out[k] = snap[k];
  return out as FolderPatch;
}

const isTextures = (m: PresetEffectPanelMatch) => m.group === 'Textures';

function snapshotPicture(m: PresetEffectPanelMatch): { url: string | null; dominant: string | null } {
  const s = snapshotOf(m);
  if (isTextures(m)) return { url: s.popupBgImage || s.bgImage || null, dominant: (s.popupBgImage ? s.popupBgImageDominantColor : s.bgImageDominantColor) ?? null };
  return { url: s.popupBgImage || null, dominant: s.popupBgImageDominantColor ?? null };
}

function variantPicture(m: PresetEffectPanelMatch, v: EffectOption): { url: string | null; dominant: string | null } {
  const p = v.patch ?? {};
  if (p.popupBgImage) return { url: p.popupBgImage, dominant: p.popupBgImageDominantColor ?? null };
  if (isTextures(m) && p.bgImage) return { url: p.bgImage, dominant: p.bgImageDominantColor ?? null };
  return { url: null, dominant: null };
}

interface PictureSquare {
  id: string;
  label: string;
  url: string;
  dominant: string | null;
  patch: FolderPatch;
}

/** "Original" and every picture option, each picture once. */
export function pictureSquares(m: PresetEffectPanelMatch): PictureSquare[] {
  const out: PictureSquare[] = [];
  const seen = new Set<string>();
  const snap = snapshotPicture(m);
  if (snap.url) {
    out.push({ id: 'original', label: 'original', url: snap.url, dominant: snap.dominant, patch: snapshotPatch(m) });
    seen.add(snap.url);
  }
  for (const v of otherVariants(m)) {
    const pic = variantPicture(m, v);
    if (!pic.url || seen.has(pic.url)) continue;
    seen.add(pic.url);
    out.push({ id: v.id, label: v.label, url: pic.url, dominant: pic.dominant, patch: v.patch as FolderPatch });
  }
  return out;
}

/** Whether the panel offers an own picture: some option or the snapshot has a picture. */
export function offersOwnPicture(m: PresetEffectPanelMatch): boolean {
  return pictureSquares(m).length > 0;
}

const GLASS_POPUP: FolderPatch = {
  popupCustomized: true,
  popupColor: 'grey',
  popupOpacity: 0,
  popupGradient: null,
  fontColor: 'auto',
  resolvedFontColor: null,
  textLegibility: 'off',
};

export function pictureSquarePatch(d: FolderRecord, sq: PictureSquare): FolderPatch {
  if (d.popupBgImage === sq.url) return { popupBgImage: null, popupBgImageDominantColor: null, glassSceneLevel: undefined };
  if (d.liquidGlass) {
    return {
      liquidGlass: true,
      glassSceneLevel: d.glassSceneLevel ?? 55,
      popupBgImage: sq.url,
      popupBgImageDominantColor: sq.dominant,
      ...GLASS_POPUP,
    };
  }
  return { ...sq.patch, popupBgImage: sq.url, popupBgImageDominantColor: sq.dominant };
}

/** The draft's own picture, when it is none of the offered ones. */
export function ownPicture(d: FolderRecord, m: PresetEffectPanelMatch): string | null {
  if (!d.popupBgImage) return null;
  return pictureSquares(m).some((s) => s.url === d.popupBgImage) ? null : d.popupBgImage;
}

/** The popup's look as the preset made it, glass off. */
function popupRestorePatch(m: PresetEffectPanelMatch): FolderPatch {
  const s = snapshotOf(m);
  return {
    liquidGlass: undefined,
    glassSceneLevel: undefined,
    popupBgImage: s.popupBgImage ?? null,
    popupBgImageDominantColor: s.popupBgImageDominantColor ?? null,
    popupCustomized: s.popupCustomized,
    popupColor: s.popupColor ?? 'white',
    popupOpacity: s.popupOpacity ?? 0.55,
    popupGradient: s.popupGradient ?? null,
    fontColor: s.fontColor ?? 'auto',
    resolvedFontColor: s.resolvedFontColor ?? null,
    textLegibility: s.textLegibility ?? 'off',
  };
}

const DARK_GLASS_PRESETS: ReadonlySet<string> = new Set(['seed-v2-liquid-chrome', 'ap-zpzf8o1']);

export function glassTogglePatch(d: FolderRecord, m: PresetEffectPanelMatch, on: boolean): FolderPatch {
  const withPicture = isTextures(m) || !!d.popupBgImage;
  const snap = snapshotPicture(m);
  const picture = d.popupBgImage || snap.url || null;
  const dominant = d.popupBgImage ? d.popupBgImageDominantColor ?? null : snap.url ? snap.dominant : null;
  if (on) {
    if (withPicture) {
      return { liquidGlass: true, popupBgImage: picture, popupBgImageDominantColor: dominant, glassSceneLevel: d.glassSceneLevel ?? 55, ...GLASS_POPUP };
    }
    const dark = DARK_GLASS_PRESETS.has(m.preset.id);
    return {
      liquidGlass: true,
      popupBgImage: undefined,
      popupBgImageDominantColor: undefined,
      glassSceneLevel: undefined,
      ...GLASS_POPUP,
      popupColor: dark ? 'black' : 'grey',
      popupOpacity: dark ? 0.45 : 0,
    };
  }
  if (withPicture) {
    return { ...popupRestorePatch(m), liquidGlass: false, popupBgImage: picture, popupBgImageDominantColor: dominant, popupCustomized: true };
  }
  return popupRestorePatch(m);
}

export function showsGlassThickness(d: FolderRecord): boolean {
  return !!d.liquidGlass && !!d.popupBgImage && d.glassSceneLevel !== undefined && d.glassSceneLevel !== null;
}
