// The picker's look: its style sheet and the style pieces its parts share.

import type { CSSProperties } from 'react';
import { FONT_STACK } from '../../core';

export const headerText: CSSProperties = {
  fontFamily: FONT_STACK,
  fontSize: 10,
  fontWeight: 600,
  textTransform: 'uppercase',
  letterSpacing: '0.6px',
  color: 'var(--text-label)',
};

export const PICKER_CSS = `
[data-apps-picker] .vk-picker-row { display: flex; align-items: center; gap: 12px; padding: 8px 14px 8px 24px; cursor: pointer; user-select: none; touch-action: none; border-bottom: 0.5px solid var(--divider); }
[data-apps-picker] .vk-picker-row:hover, [data-apps-picker] .vk-picker-row[data-menu-open] { background: var(--bg-card-hover); border-bottom-color: transparent; }
[data-apps-picker] .vk-picker-card { display: flex; flex-direction: column; align-items: center; gap: 7px; padding: 12px 6px 10px; border-radius: 12px; cursor: pointer; user-select: none; touch-action: none; }
[data-apps-picker] .vk-picker-card:hover, [data-apps-picker] .vk-picker-card[data-menu-open] { background: var(--bg-card-hover); }
[data-apps-picker] .vk-pt { flex: none; display: flex; align-items: center; justify-content: center; cursor: grab; box-shadow: 0 1px 2px rgba(0,0,0,0.10); }
[data-apps-picker] .vk-pt-row { width: 26px; height: 26px; border-radius: 6px; }
[data-apps-picker] .vk-pt-card { width: 48px; height: 48px; border-radius: 11px; }
[data-apps-picker] .vk-pt-bleed { box-shadow: none; }
[data-apps-picker] .vk-pl-row { flex: 1; min-width: 0; font-size: 13px; font-weight: 500; line-height: 1.4; color: var(--text-primary); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
[data-apps-picker] .vk-picker-row-dim .vk-pl-row { color: var(--text-medium); }
[data-apps-picker] .vk-pl-card { font-size: 11px; font-weight: 500; line-height: 1.25; color: var(--text-primary); text-align: center; overflow-wrap: anywhere; display: -webkit-box; -webkit-line-clamp: 2; -webkit-box-orient: vertical; overflow: hidden; max-width: 100%; }
[data-apps-picker] .vk-picker-plus { width: 18px; height: 18px; flex: none; border-radius: 50%; background: var(--bg-elevated); border: 0.5px solid var(--border); color: var(--text-secondary); display: flex; align-items: center; justify-content: center; opacity: 0; transition: opacity 0.12s ease, background 0.12s ease, transform 0.1s ease; }
[data-apps-picker] .vk-picker-row:hover .vk-picker-plus { opacity: 1; }
[data-apps-picker] .vk-picker-plus:hover { background: var(--brand-primary); color: #fff; border-color: transparent; }
[data-apps-picker] .vk-picker-plus:active { transform: scale(0.86); }
[data-apps-picker] .vk-picker-row { height: 42.5px; box-sizing: border-box; }
[data-apps-picker] .vk-picker-card { height: 105px; box-sizing: border-box; }
[data-apps-picker] .vk-picker-head { box-sizing: border-box; padding: 12px 18px 5px 24px; line-height: 15px; font-size: 10px; font-weight: 600; text-transform: uppercase; letter-spacing: 0.6px; color: var(--text-label); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
[data-apps-picker] .vk-picker-head-card { padding: 4px 4px 0 10px; }
[data-apps-picker] [data-picker-long] .vk-picker-head-card { padding-left: 24px; }
[data-apps-picker] .vk-picker-sep { height: 0.5px; background: var(--divider); margin: 6px 18px 6px 24px; }
[data-apps-picker] .vk-picker-grid .vk-picker-sep { margin: 6px 4px 6px 10px; }
[data-apps-picker] .vk-picker-grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(80px, 1fr)); row-gap: 6px; column-gap: 10px; padding: 8px 14px 4px; }
[data-apps-picker] .vk-picker-cardline { display: grid; column-gap: 10px; padding: 0 14px; }
[data-apps-picker] .vk-picker-span { grid-column: 1 / -1; }
[data-apps-picker] .vk-picker-round:hover { background: var(--glass-pickerbar-bg-hover); }
[data-apps-picker] .vk-picker-danger:hover { background: rgba(255, 90, 95, 1); }
[data-apps-picker] .vk-picker-neutral:hover { background: color-mix(in srgb, var(--text-primary) 18%, transparent); }
`;

/** A message or placeholder over the middle of the list. */
export const centred: CSSProperties = {
  position: 'absolute',
  inset: 0,
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 10,
  paddingBottom: 56,
  fontFamily: FONT_STACK,
  fontSize: 13,
  color: 'var(--text-secondary)',
  textAlign: 'center',
  pointerEvents: 'none',
};

/** A borderless square button holding a glyph. */
export const iconButton = (size: number): CSSProperties => ({
  width: size,
  height: size,
  padding: 0,
  border: 'none',
  borderRadius: 6,
  background: 'transparent',
  color: 'var(--text-label)',
  display: 'inline-flex',
  alignItems: 'center',
  justifyContent: 'center',
  cursor: 'pointer',
  flex: 'none',
});

/** The glass of the footer's pills and round buttons. */
export const glassMaterial: CSSProperties = {
  background: 'var(--glass-pickerbar-bg)',
  backdropFilter: 'blur(40px) saturate(150%)',
  WebkitBackdropFilter: 'blur(40px) saturate(150%)',
  boxShadow: 'inset 0 1px 0.5px rgba(255,255,255,0.30), inset 0 0 0 0.5px rgba(255,255,255,0.14), 0 2px 8px rgba(0,0,0,0.08)',
  border: 'none',
};

