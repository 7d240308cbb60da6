// Sizes and colours of the editable preview's own pieces (its cells' hover,
// the remove button, the page dots, the lift, the text colour it stores).
// The card's surface itself comes from the popup's `surfacePlan`.

import { previewModeImage, previewModeLuma, type FolderRecord } from '../../core';
import type { PopupMetrics, TextColors } from '../../popup/layout';

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** The luma of what the band shows: the wallpaper's, the blue picture's, or the window's in transparent mode. */
export function bandLuma(opts: {
  glassUrl: string | null | undefined;
  liveBackdrop: boolean;
  isDark: boolean;
  wallpaperLuma: number | null;
}): number | null {
  // The mode is read back from the picture: the blue picture's, the wallpaper,
  // or none over a live backdrop (transparent mode).
  const mode = opts.glassUrl ? (opts.glassUrl === previewModeImage('blue') ? 'blue' : 'wallpaper') : opts.liveBackdrop ? 'transparent' : 'wallpaper';
  return previewModeLuma(mode, opts.wallpaperLuma, opts.isDark);
}

/**
 * The text pair the popup and the tile read back: stored only while the
 * colour follows a live backdrop (automatic colour, no own picture, noise or
 * drawn effect); null otherwise.
 */
export function resolvedTextPair(
  draft: FolderRecord,
  colours: TextColors,
  opts: { liveBackdrop: boolean; luma: number | null; effectDrawn: boolean },
): TextColors | null {
  const own = Boolean(draft.popupBgImage) || (draft.frostGlass === true && draft.surfaceTexture === 'noise') || opts.effectDrawn;
  if (!opts.liveBackdrop || opts.luma == null || (draft.fontColor ?? 'auto') !== 'auto' || own) return null;
  return { primary: colours.primary, secondary: colours.secondary };
}

export function sameTextPair(a: unknown, b: TextColors | null): boolean {
  if (a == null || b == null) return a == null && b == null;
  if (typeof a !== 'object') return false;
  const x = a as Partial<TextColors>;
  return x.primary === b.primary && x.secondary === b.secondary;
}

/** The lifted card's extra shadow, appended to its glass shadow. */
export function liftShadow(lifted: boolean, isDark: boolean): string {
  if (!lifted) return '';
  return isDark
    ? ', 0 18px 48px rgba(0,0,0,0.12), 0 6px 16px rgba(0,0,0,0.06)'
    : ', 0 18px 48px rgba(0,0,0,0.22), 0 6px 16px rgba(0,0,0,0.12)';
}

/** The diameter of a cell's remove button, kept readable at small fits. */
export function removeButtonSize(m: Pick<PopupMetrics, 'view' | 'listIconPx' | 'tileSize'>, fit: number): number {
  const base = m.view === 'list' ? clamp(m.listIconPx * 0.62, 13, 17) : m.view === 'tiles' ? 20 : clamp(m.tileSize * 0.4, 16, 20);
  const f = Math.max(0.01, fit);
  return (base * clamp(20 * f, 14, 20)) / (20 * f);
}

/** A cell's hover highlight. */
export function cellHighlight(view: string, hovered: boolean, textLight: boolean, fullBleed: boolean): string {
  if (view === 'list') return hovered ? (textLight ? 'rgba(255,255,255,0.14)' : 'rgba(0,0,0,0.07)') : 'transparent';
  if (view === 'tiles' && hovered) {
    if (!fullBleed) return 'rgba(255,255,255,0.07)';
    return textLight ? 'rgba(255,255,255,0.05)' : 'rgba(0,0,0,0.03)';
  }
  return 'transparent';
}

/** Page dot size for the title size. */
export function dotSize(titleSize: string | undefined): number {
  return titleSize === 'small' ? 4 : titleSize === 'large' ? 6 : 5;
}
