// What the Popup tab's controls write.

import type { FolderPatch, FolderRecord } from '../../../core';

/** "Customize popup": on copies the tile's look to the popup; off only marks it mirrored again. */
export function customizePatch(d: FolderRecord, on: boolean): FolderPatch {
  if (!on) return { popupCustomized: false };
  const image = d.popupBgImage || d.bgImage || null;
  const dominant = d.popupBgImage ? d.popupBgImageDominantColor ?? null : d.bgImage ? d.bgImageDominantColor ?? null : null;
  return {
    popupCustomized: true,
    popupColor: d.bgColor,
    popupOpacity: d.bgOpacity,
    popupGradient: d.tileGradient ?? null,
    popupGradientFlipped: d.gradientFlipped,
    popupBgImage: image,
    popupBgImageDominantColor: dominant,
  };
}

export function popupColorSelected(d: FolderRecord, id: string): boolean {
  return !d.popupGradient && d.popupColor === id;
}

export function popupColorPatch(d: FolderRecord, id: string): FolderPatch {
  const patch: FolderPatch = { popupColor: id, popupGradient: null, popupGradientFlipped: undefined };
  if (d.fontColor !== 'auto') patch.fontColor = 'auto';
  return patch;
}

export function popupGradientPatch(d: FolderRecord, id: string): FolderPatch {
  if (d.popupGradient === id) return { popupGradientFlipped: !d.popupGradientFlipped };
  return { popupGradient: id, popupGradientFlipped: undefined, fontColor: 'auto' };
}

export function popupImageUploadPatch(url: string, dominant: string | null): FolderPatch {
  const patch: FolderPatch = { popupBgImage: url, popupBgImageBlur: 0 };
  if (dominant) patch.popupBgImageDominantColor = dominant;
  return patch;
}

export const popupImageRemovePatch: FolderPatch = { popupBgImage: undefined, popupBgImageDominantColor: undefined };

export type HeaderChoice = 'left' | 'center' | 'off';

export function shownHeader(d: FolderRecord): string {
  return d.hideFolderHeader ? 'off' : d.titleAlign || 'left';
}

export function headerPatch(choice: HeaderChoice): FolderPatch {
  return choice === 'off' ? { hideFolderHeader: true } : { hideFolderHeader: false, titleAlign: choice };
}

export function appNamesOn(d: FolderRecord): boolean {
  return d.showAppLabels !== false && !d.hideAppLabels;
}

export function appNamesPatch(on: boolean): FolderPatch {
  return { showAppLabels: on, hideAppLabels: false };
}

export const CORNER_MIN = 4;
export const CORNER_MAX = 32;

export function shownCornerRadius(d: FolderRecord): number {
  const v = typeof d.cornerRadius === 'number' && Number.isFinite(d.cornerRadius) ? d.cornerRadius : 20;
  return Math.min(CORNER_MAX, Math.max(CORNER_MIN, v));
}
