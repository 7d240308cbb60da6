// The folder card's surface: which layers it draws and with what colours.

import { darkenHex, hexToRgba } from '../../core/theme/colors';
import type { FolderRecord } from '../../core/store/model';
import { GRADIENT_PRESET_BY_ID, gradientStopAlpha, gradientStopsOriented, type GradientStop } from '../../tile';
import { popupBackgroundImage, popupFill, popupFillColor, type PopupBackgroundImageSpec, type PopupFillSpec } from '../layout';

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
  effect: string;
  glassOn: boolean;
  glassOverImage: boolean;
  sceneLevel: number;
  noiseTexture: boolean;
  frostTexture: boolean;
}

export function cardRadius(folder: Pick<FolderRecord, 'cornerRadius' | 'corners'>): number {
  const r = finite(folder.cornerRadius) ? folder.cornerRadius : folder.corners === 'sharp' ? 12 : 22;
  return Math.max(4, r);
}

const stopCss = (s: GradientStop, alpha: number | null) =>
  `${alpha === null ? s.color : hexToRgba(s.color, clamp(alpha, 0, 1))} ${Math.round(s.offset * 1000) / 10}%`;

export function cardSurface(
  folder: FolderRecord,
  opts: { reduceTransparency: boolean; knownEffect: (variant: string) => boolean },
): CardSurface {
  const fill = popupFill(folder);
  const fillColour = popupFillColor(fill);
  const opacity = opts.reduceTransparency ? 1 : finite(fill.opacity) ? fill.opacity : 1;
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
  const hasEffect = effect !== 'none' && opts.knownEffect(effect);
  const glassOn =
    folder.liquidGlass === true || (folder.liquidGlass !== false && !hasEffect && !folder.popupBgGradient && !image.image);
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
    glassOn,
    glassOverImage: glassOn && !!image.image,
    sceneLevel: clamp(finite(folder.glassSceneLevel) ? folder.glassSceneLevel : 55, 0, 100) / 100,
    noiseTexture: folder.frostGlass === true && folder.surfaceTexture === 'noise',
    frostTexture: folder.frostGlass === true && folder.surfaceTexture === 'frost',
  };
}
