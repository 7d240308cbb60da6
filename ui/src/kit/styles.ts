// Pure style and geometry rules of the controls (no React), so they can be
// tested without a browser.

import type { CSSProperties } from 'react';

/** The filled brand surface of primary controls. */
export function brandFillStyle(hovered: boolean, color: string = 'var(--brand-primary)'): CSSProperties {
  return {
    color: '#fff',
    border: 'none',
    background: hovered
      ? `linear-gradient(180deg, ${color} 0%, color-mix(in srgb, ${color} 93%, #000) 100%)`
      : `linear-gradient(180deg, color-mix(in srgb, ${color} 86%, #fff) 0%, ${color} 58%)`,
    boxShadow:
      'inset 0 1px 0 rgba(255,255,255,0.5), inset 0 -1px 0 rgba(0,0,0,0.10), ' +
      `0 4px 10px color-mix(in srgb, ${color} 22%, transparent), 0 1px 2px rgba(0,0,0,0.05)`,
    transition: 'background 0.15s ease, box-shadow 0.18s ease',
  };
}

/**
 * Where the slider's filled part ends, in percent of its track. A range
 * whose ends coincide (or are not numbers) shows an empty track.
 */
export function sliderPct(value: number, min: number, max: number): number {
  const span = max - min;
  if (!Number.isFinite(span) || span <= 0 || !Number.isFinite(value)) return 0;
  return Math.min(100, Math.max(0, ((value - min) / span) * 100));
}

export const TOOLTIP_WIDTH = 196;
const TOOLTIP_GAP = 7;
/** Below this much room under the row the tooltip opens above it. */
const TOOLTIP_ROOM = 87;

/**
 * Where a disabled row's tooltip goes: 7 points below the row, or above it
 * when fewer than 87 points remain below; its left edge kept on screen.
 */
export function tooltipPlacement(
  row: { left: number; top: number; bottom: number },
  windowWidth: number,
  windowHeight: number,
): { left: number; top?: number; bottom?: number; above: boolean } {
  const left = Math.max(8, Math.min(row.left, windowWidth - (TOOLTIP_WIDTH + 8)));
  const above = windowHeight - row.bottom < TOOLTIP_ROOM;
  return above
    ? { left, bottom: windowHeight - row.top + TOOLTIP_GAP, above }
    : { left, top: row.bottom + TOOLTIP_GAP, above };
}

/**
 * Which gaps of a segmented control show a divider: the gap after segment i
 * does when neither i nor i + 1 is the selected segment.
 */
export function segmentDividers(count: number, selected: number): boolean[] {
  const out: boolean[] = [];
  for (let i = 0; i < count - 1; i++) out.push(i !== selected && i + 1 !== selected);
  return out;
}
