// The settings' sections, sidebar groups and the pure placement rules of
// their menus.

export type SettingsSectionId = 'general' | 'appearance' | 'popup' | 'keyboard';

interface SettingsSection {
  id: SettingsSectionId;
  labelKey: string;
  gradient: string;
}

export const SETTINGS_SECTIONS: readonly SettingsSection[] = [
  { id: 'general', labelKey: 'section.general', gradient: 'linear-gradient(135deg, #9AA0A6 0%, #6E7378 100%)' },
  { id: 'appearance', labelKey: 'section.appearance', gradient: 'linear-gradient(135deg, #F3B043 0%, #FE687F 100%)' },
  { id: 'popup', labelKey: 'section.popup', gradient: 'linear-gradient(135deg, #6366F1 0%, #8B5CF6 100%)' },
  { id: 'keyboard', labelKey: 'section.keyboard', gradient: 'linear-gradient(135deg, #0A84FF 0%, #5E5CE6 100%)' },
];

/** Sidebar groups in order; a group without a header key has no header. */
export const SETTINGS_GROUPS: readonly { headerKey: string | null; sections: readonly SettingsSectionId[] }[] = [
  { headerKey: null, sections: ['general'] },
  { headerKey: 'group.display', sections: ['appearance', 'popup'] },
  { headerKey: 'group.vellumkite', sections: ['keyboard'] },
];

export { WINDOW_SCALE } from '../../core';
export const PARALLAX_STRENGTH = { min: 0, max: 200, step: 10 } as const;

export const LANGUAGE_ITEM_HEIGHT = 29;
export const LANGUAGE_MENU_PAD = 5;
const EDGE = 8;

/**
 * The language menu's top so that the current item lies over the row,
 * kept at least 8 px inside the window, or at least `minTop` (below the
 * window's own buttons when the menu reaches their corner).
 */
export function languageMenuTop(rowCentre: number, index: number, count: number, windowHeight: number, minTop = EDGE): number {
  const height = LANGUAGE_MENU_PAD * 2 + count * LANGUAGE_ITEM_HEIGHT;
  const want = rowCentre - (LANGUAGE_MENU_PAD + index * LANGUAGE_ITEM_HEIGHT + LANGUAGE_ITEM_HEIGHT / 2);
  return Math.max(minTop, Math.min(want, windowHeight - EDGE - height));
}

/** The shortcuts card's menu at the pointer, kept 210 px from the right and 70 px from the bottom. */
export function resetMenuPosition(x: number, y: number, windowWidth: number, windowHeight: number): { x: number; y: number } {
  return { x: Math.max(0, Math.min(x, windowWidth - 210)), y: Math.max(0, Math.min(y, windowHeight - 70)) };
}

/**
 * The fade of the scrolling body's edges: up to 64 px, in proportion to how
 * far the content can scroll that way, full after 24 px.
 */
export function edgeFades(scrollTop: number, scrollHeight: number, clientHeight: number): { top: number; bottom: number } {
  const below = Math.max(0, scrollHeight - clientHeight - scrollTop);
  const fade = (d: number) => Math.round(64 * Math.min(1, Math.max(0, d) / 24));
  return { top: fade(scrollTop), bottom: fade(below) };
}

/** The body's mask for those fades. */
export function edgeMask({ top, bottom }: { top: number; bottom: number }): string {
  return `linear-gradient(to bottom, transparent 0, #000 ${top}px, #000 calc(100% - ${bottom}px), transparent 100%)`;
}
