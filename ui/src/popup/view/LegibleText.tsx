// A line (or a few centred lines) of text kept readable over glass.

import type { CSSProperties } from 'react';
import { legibilityStyle, type LegibilityMode } from '../../glass';

export interface LegibleTextProps {
  text: string;
  legible?: LegibilityMode | null;
  lightText: boolean;
  tint?: string | null;
  maxWidth?: number | string;
  scrimPad?: string;
  textStyle?: CSSProperties;
  outerStyle?: CSSProperties;
  lines?: number;
}

export function LegibleText({
  text,
  legible,
  lightText,
  tint,
  maxWidth,
  scrimPad = '0 6px',
  textStyle,
  outerStyle,
  lines = 1,
}: LegibleTextProps) {
  const scrim = legible === 'scrim';
  const inner: CSSProperties =
    lines > 1
      ? {
          display: '-webkit-box',
          WebkitBoxOrient: 'vertical',
          WebkitLineClamp: lines,
          overflow: 'hidden',
          textAlign: 'center',
          overflowWrap: 'anywhere',
          wordBreak: 'break-word',
        }
      : { display: 'block', whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' };
  return (
    <span
      style={{
        display: 'inline-block',
        maxWidth,
        minWidth: 0,
        boxSizing: 'border-box',
        ...legibilityStyle(legible ?? 'off', lightText, tint ?? null),
        ...(scrim ? { padding: scrimPad, borderRadius: 7 } : null),
        ...outerStyle,
      }}
    >
      <span style={{ ...inner, ...textStyle }}>{text}</span>
    </span>
  );
}
