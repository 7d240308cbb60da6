// The folder card's surface: which layers it draws and with what colours,
// shared by the popup's card and the builder's editable preview of it. Plain
// values only; `CardSurface` draws them.

import { darkenHex, hexToRgba, type FolderRecord } from '../../core';
import { GLASS_MATTE_BLUR, GLASS_MATTE_ZOOM, TEXT_WEIGHTS, type LegibilityMode } from '../../glass';
import { GLASS_SURFACE_TONES, GRADIENT_PRESET_BY_ID, gradientStopAlpha, gradientStopsOriented, type GradientStop } from '../../tile';
import {
  glassShadow,
  isDrawnEffect,
  popupBackgroundImage,
  popupBgGradientCss,
  popupCornerRadius,
  popupFill,
  popupFillColor,
  type PopupBackgroundImageSpec,
  type PopupFillSpec,
} from '../layout';

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export interface CardSurface {
  fill: PopupFillSpec;
  fillColour: string;
  opacity: number;
  matte: number;
  stops: GradientStop[];
  /** The fill as a gradient with each stop's drawn alpha. */
  tint: string;
  /** The same without alphas. */
  solid: string;
  image: PopupBackgroundImageSpec;
  /** The `bgFx` variant, "none" when absent. */
  effect: string;
  /** The variant is one this build draws. */
  effectDrawn: boolean;
  glassOn: boolean;
  glassOverImage: boolean;
  sceneLevel: number;
  noiseTexture: boolean;
  frostTexture: boolean;
}

/** The card's corner radius: the folder's own, else 12 for sharp corners, else 22; at least 4. */
export const cardRadius = (folder: Pick<FolderRecord, 'cornerRadius' | 'corners'>): number => popupCornerRadius(folder);

const stopCss = (s: GradientStop, alpha: number | null) =>
  `${alpha === null ? s.color : hexToRgba(s.color, clamp(alpha, 0, 1))} ${Math.round(s.offset * 1000) / 10}%`;

export function cardSurface(
  folder: FolderRecord,
  opts: { reduceTransparency: boolean; knownEffect?: (variant: string) => boolean },
): CardSurface {
  const knownEffect = opts.knownEffect ?? isDrawnEffect;
  const fill = popupFill(folder);
  const fillColour = popupFillColor(fill);
  const opacity = opts.reduceTransparency ? 1 : finite(fill.opacity) ? clamp(fill.opacity, 0, 1) : 1;
  const matte = clamp((folder.glassMatte ?? 0) / 100, 0, 1);
  const flipped = folder.popupCustomized ? folder.popupGradientFlipped : folder.gradientFlipped;
  const preset = fill.gradient ? GRADIENT_PRESET_BY_ID[fill.gradient] : undefined;
  const stops = preset ? gradientStopsOriented(preset.css, flipped) : [];
  let tint: string;
  let solid: string;
  if (stops.length >= 2) {
    tint = `linear-gradient(180deg, ${stops.map((s) => stopCss(s, gradientStopAlpha(s.alpha, opacity, matte))).join(', ')})`;
    solid = `linear-gradient(180deg, ${stops.map((s) => stopCss(s, null)).join(', ')})`;
  } else {
    tint = `linear-gradient(180deg, ${hexToRgba(fillColour, opacity)}, ${hexToRgba(darkenHex(fillColour, 0.93), opacity)})`;
    solid = `linear-gradient(180deg, ${fillColour}, ${darkenHex(fillColour, 0.93)})`;
  }
  const image = popupBackgroundImage(folder);
  const effect = folder.bgFx?.variant && folder.bgFx.variant !== '' ? folder.bgFx.variant : 'none';
  const effectDrawn = effect !== 'none' && knownEffect(effect);
  const glassOn =
    folder.liquidGlass === true || (folder.liquidGlass !== false && !effectDrawn && !folder.popupBgGradient && !image.image);
  return {
    fill,
    fillColour,
    opacity,
    matte,
    stops,
    tint,
    solid,
    image,
    effect,
    effectDrawn,
    glassOn,
    glassOverImage: glassOn && !!image.image,
    sceneLevel: clamp(finite(folder.glassSceneLevel) ? folder.glassSceneLevel : 55, 0, 100) / 100,
    noiseTexture: folder.frostGlass === true && folder.surfaceTexture === 'noise',
    frostTexture: folder.frostGlass === true && folder.surfaceTexture === 'frost',
  };
}

/** Where the card is drawn and what lies behind it. */
export interface SurfaceContext {
  theme: 'light' | 'dark';
  reduceTransparency: boolean;
  /** The page draws its own glass (true unless transparency is reduced). */
  nativeGlass: boolean;
  /** The window has the system's glass view: the page draws none. */
  nativeRealGlass?: boolean;
  /** The picture the glass refracts: the desktop wallpaper, or the preview band's background. */
  wallpaperUrl: string | null;
  /** A live capture of the screen behind the popup. */
  backdropUrl?: string | null;
  /** Extra blur of the surroundings (the preview's background blur), CSS px. */
  bgBlur?: number;
  lightDirX?: number;
  lightDirY?: number;
  knownEffect?: (variant: string) => boolean;
}

export interface GlassPlan {
  wallpaperUrl: string | null;
  colourHex: string;
  colourOpacity: number;
  extraBlur: number;
  bgScale?: number;
  bgBrightness?: number;
  bezelScale?: number;
  thicknessScale?: number;
  fitSelf: boolean;
  /** The surroundings' tint and offset apply (not to a glass over the folder's own picture). */
  followsBackdrop: boolean;
  matte: number;
}

export interface ImagePlan {
  url: string;
  overscan: number;
  transform?: string;
  filter?: string;
  warmth: { colour: string; opacity: number } | null;
}

export interface TexturePlan {
  texture: string;
  strength: number;
  dynamic: boolean;
}

export interface StrokePlan {
  width: number;
  background: string;
  animated: boolean;
}

/** Everything the card draws, back to front. */
export interface SurfacePlan {
  s: CardSurface;
  radius: number;
  box: {
    backgroundColor: string;
    backgroundImage?: string;
    /** The standard backdrop filter (off with reduced transparency). */
    backdropFilter?: string;
    /** The prefixed one, kept with reduced transparency. */
    webkitBackdropFilter?: string;
    boxShadow: string;
  };
  glass: GlassPlan | null;
  /** Drawn inside the glass layer, behind the pane. */
  tintUnderGlass: string | null;
  /** Drawn inside the glass layer, over the pane. */
  tintOverGlass: string | null;
  veil: boolean;
  bgGradient: string | null;
  /** The animated background variant to mount, null for none. */
  effect: string | null;
  image: ImagePlan | null;
  texture: TexturePlan | null;
  stroke: StrokePlan | null;
  weight: number;
  legibility: LegibilityMode;
  /** What a legibility scrim is tinted with. */
  scrimTint: string | null;
  liveBackdrop: boolean;
}

const SOLID_SHADOW = '0 14px 36px rgba(0,0,0,0.18), 0 4px 10px rgba(0,0,0,0.12), inset 0 0 0 0.5px rgba(0,0,0,0.06)';

export function surfacePlan(folder: FolderRecord, ctx: SurfaceContext, reducedMotion = false): SurfacePlan {
  const s = cardSurface(folder, { reduceTransparency: ctx.reduceTransparency, knownEffect: ctx.knownEffect });
  const radius = cardRadius(folder);
  const tone = ctx.theme === 'dark' ? GLASS_SURFACE_TONES.dark : GLASS_SURFACE_TONES.light;
  const nativeGlass = ctx.nativeGlass;
  const backdropUrl = ctx.backdropUrl ?? null;
  const liveBackdrop = nativeGlass && !!backdropUrl;
  const img = s.image;

  const backgroundColor = s.glassOn ? (s.noiseTexture ? s.fillColour : nativeGlass ? 'transparent' : tone.fill) : s.fillColour;
  const blurFilter =
    s.glassOn && !nativeGlass
      ? s.noiseTexture
        ? 'none'
        : s.frostTexture
          ? 'blur(40px) saturate(110%) brightness(1.05)'
          : 'blur(24px) saturate(110%) brightness(1.06)'
      : undefined;
  const boxShadow = s.glassOn ? glassShadow(tone, ctx.lightDirX ?? 0, ctx.lightDirY ?? -1) : nativeGlass ? 'none' : SOLID_SHADOW;

  const glassDrawn =
    !s.noiseTexture &&
    !ctx.nativeRealGlass &&
    (s.glassOverImage || (!!ctx.wallpaperUrl && (s.glassOn || (nativeGlass && !img.image))));
  let glass: GlassPlan | null = null;
  let tintUnderGlass: string | null = null;
  let tintOverGlass: string | null = null;
  if (glassDrawn) {
    const over = s.glassOverImage;
    glass = {
      wallpaperUrl: over ? img.image : backdropUrl || ctx.wallpaperUrl || null,
      colourHex: s.fillColour,
      colourOpacity: over ? s.sceneLevel * 0.12 : nativeGlass ? 0 : s.glassOn && s.stops.length < 2 ? s.opacity : 0,
      extraBlur:
        (over
          ? s.sceneLevel * GLASS_MATTE_BLUR
          : (liveBackdrop ? 2.5 : 0) + ((folder.glassFrost ?? 0) / 100) * 8 + s.matte * GLASS_MATTE_BLUR) + (ctx.bgBlur ?? 0),
      // A host with background motion (the popup's parallax) overrides this zoom.
      bgScale: 1 + (over ? s.sceneLevel : s.matte) * GLASS_MATTE_ZOOM,
      bgBrightness: over && img.brightness !== 100 ? img.brightness / 100 : undefined,
      bezelScale: over ? 0.4 + s.sceneLevel * 0.6 : undefined,
      thicknessScale: over ? 0.35 + s.sceneLevel * 0.65 : undefined,
      fitSelf: over,
      followsBackdrop: !over,
      matte: over ? s.sceneLevel : s.matte,
    };
    // With the page's own glass and no picture the fill lies over the pane,
    // whether or not the folder itself asks for glass: a glass-off card keeps
    // its colour. Otherwise a gradient lies behind the pane.
    if (nativeGlass && !img.image) tintOverGlass = s.tint;
    else if (s.stops.length >= 2) tintUnderGlass = s.tint;
  }

  let image: ImagePlan | null = null;
  if (img.image && !s.glassOverImage) {
    const filters: string[] = [];
    if (img.blur > 0) filters.push(`blur(${img.blur}px)`);
    if (img.brightness !== 100) filters.push(`brightness(${img.brightness / 100})`);
    if (img.saturation !== 100) filters.push(`saturate(${img.saturation / 100})`);
    if (img.hue !== 0) filters.push(`hue-rotate(${img.hue}deg)`);
    image = {
      url: img.image,
      overscan: img.blur * 2 + 2,
      transform: img.scale !== 100 ? `scale(${img.scale / 100})` : undefined,
      filter: filters.length ? filters.join(' ') : undefined,
      warmth:
        img.warmth !== 0
          ? { colour: img.warmth > 0 ? '#ff8a3d' : '#4d9be8', opacity: Math.min(1, (Math.abs(img.warmth) / 100) * 0.9) }
          : null,
    };
  }

  const texture: TexturePlan | null =
    s.glassOn && folder.frostGlass
      ? {
          texture: folder.surfaceTexture ?? 'glass',
          strength: folder.surfaceStrength ?? (s.noiseTexture ? 150 : s.frostTexture ? 50 : 45),
          dynamic: (folder.dynamicBackground ?? true) && !reducedMotion,
        }
      : null;

  let stroke: StrokePlan | null = null;
  if ((folder.strokeWidth ?? 0) > 0) {
    const colour = folder.strokeColor || '#ffffff';
    const angle = folder.strokeAnimated ? 'var(--vk-stroke-a)' : '0deg';
    stroke = {
      width: folder.strokeWidth!,
      background: folder.strokeColor2
        ? `conic-gradient(from ${angle}, ${colour}, ${folder.strokeColor2}, ${colour})`
        : folder.strokeAnimated
          ? `conic-gradient(from ${angle}, ${colour}, rgba(255,255,255,0.85), ${colour})`
          : colour,
      animated: folder.strokeAnimated === true,
    };
  }

  return {
    s,
    radius,
    box: {
      backgroundColor,
      backgroundImage: glass ? undefined : s.glassOn && !s.noiseTexture ? s.tint : s.solid,
      backdropFilter: ctx.reduceTransparency ? undefined : blurFilter,
      webkitBackdropFilter: blurFilter,
      boxShadow,
    },
    glass,
    tintUnderGlass,
    tintOverGlass,
    veil: liveBackdrop && s.glassOn && !s.noiseTexture && !folder.popupBgImage,
    bgGradient: folder.popupBgGradient ? popupBgGradientCss(folder.popupBgGradient) : null,
    effect: s.effectDrawn ? s.effect : null,
    image,
    texture,
    stroke,
    weight: TEXT_WEIGHTS[(folder.textWeight ?? 'medium') as keyof typeof TEXT_WEIGHTS] ?? 500,
    legibility: s.glassOn ? 'off' : ((folder.textLegibility ?? 'off') as LegibilityMode),
    scrimTint: img.image ? img.dominant : s.fillColour,
    liveBackdrop,
  };
}
