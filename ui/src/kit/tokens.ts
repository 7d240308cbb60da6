// Design tokens and shared surface styles of the builder's controls.

import type { CSSProperties } from 'react';
import { FONT_STACK } from '../core';

/** Corner radii in points. */
export const RADII = { modal: 20, panel: 20.5, card: 8, button: 6 } as const;

/** Spacing in points. */
export const SPACING = {
  cardPadY: 12,
  cardPadX: 14,
  cardGap: 10,
  headerGap: 6,
  controlGap: 10,
  labelGap: 4,
  rowPadY: 8,
} as const;

/** The margin around the side panels. */
export const PANEL_MARGIN = 8;

export const SECTION_HEADER_STYLE: CSSProperties = {
  fontFamily: FONT_STACK,
  fontSize: 10,
  fontWeight: 600,
  letterSpacing: '0.6px',
  textTransform: 'uppercase',
  color: 'var(--text-tertiary)',
  marginBottom: SPACING.headerGap,
  cursor: 'default',
  userSelect: 'none',
};

export const TINTS_LIGHT: readonly string[] = [
  '#F5F5F7',
  '#FF9B91',
  '#FFB566',
  '#FFD84D',
  '#7DDE92',
  '#5FD4C8',
  '#7CB8FF',
  '#C99BF0',
  '#FF9BC2',
];

export const TINTS_DARK: readonly string[] = [
  '#373739',
  '#CA594D',
  '#CC5F33',
  '#B07B2F',
  '#3A945C',
  '#358C85',
  '#416ADE',
  '#915AF0',
  '#C83D77',
];

/** The preview band's background while no image shows. */
export const PREVIEW_BAND_GRADIENT = [
  'radial-gradient(ellipse 140% 60% at 50% 85%, rgba(225, 135, 95, 0.42) 0%, rgba(180, 95, 110, 0.20) 30%, transparent 65%)',
  'radial-gradient(ellipse 130% 100% at 50% 0%, rgba(55, 85, 140, 0.50) 0%, transparent 65%)',
  'linear-gradient(180deg, #0a1932 0%, #15264a 30%, #2e2d44 60%, #1a0e22 100%)',
].join(', ');

/** Background-effect variant to the glyph a tile shows for it. */
export const FX_ICON_FOR_VARIANT: Readonly<Record<string, string>> = {
  glclouds: 'sun',
  snow: 'snow',
  fog: 'cloud',
  glmetal: 'cloud',
  glaurora: 'moon',
  glvortex: 'compass',
  gllava: 'bolt',
  glplasma: 'flower2',
};

/** The surface of every floating menu. */
export const menuSurfaceStyle: CSSProperties = {
  background: 'var(--bg-menu)',
  backdropFilter: 'blur(32px) saturate(140%) brightness(1.05)',
  WebkitBackdropFilter: 'blur(32px) saturate(140%) brightness(1.05)',
  border: '0.5px solid var(--menu-sheet-border)',
  borderRadius: 12,
  boxShadow: '0 10px 30px rgba(0,0,0,0.18), 0 2px 6px rgba(0,0,0,0.08)',
  animation: 'vk-menu-pop 140ms cubic-bezier(0.16,1,0.3,1)',
};
