// The picker's line glyphs, drawn in the current text colour, and the button
// that holds one.

import { forwardRef, type ButtonHTMLAttributes } from 'react';
import { playTick } from '../../core';
import { iconButton } from './pickerStyle';

const stroke = { fill: 'none', stroke: 'currentColor', strokeWidth: 2, strokeLinecap: 'round', strokeLinejoin: 'round' } as const;

export const CheckGlyph = () => (
  <svg width="20" height="20" viewBox="0 0 24 24" {...stroke}>
    <path d="M5 12.5l4.5 4.5L19 7.5" />
  </svg>
);

export const BoxGlyph = () => (
  <svg width="20" height="20" viewBox="0 0 24 24" {...stroke}>
    <path d="M4 8l8-4 8 4v8l-8 4-8-4zM4 8l8 4 8-4M12 12v8" />
  </svg>
);

export const MagnifierGlyph = ({ size = 20 }: { size?: number }) => (
  <svg width={size} height={size} viewBox="0 0 24 24" {...stroke}>
    <circle cx="10.5" cy="10.5" r="6" />
    <path d="M15 15l5 5" />
  </svg>
);

export const AlertGlyph = () => (
  <svg width="20" height="20" viewBox="0 0 24 24" {...stroke}>
    <circle cx="12" cy="12" r="8.5" />
    <path d="M12 7.5v5.5M12 16.5h.01" />
  </svg>
);

export const SortGlyph = () => (
  <svg width="15" height="15" viewBox="0 0 24 24" {...stroke}>
    <path d="M4 7h16M7 12h10M10 17h4" />
  </svg>
);

export const PlusGlyph = ({ size = 14, weight = 2.4 }: { size?: number; weight?: number }) => (
  <svg width={size} height={size} viewBox="0 0 24 24" {...stroke} strokeWidth={weight}>
    <path d="M12 5v14M5 12h14" />
  </svg>
);

export const CrossGlyph = ({ size, weight }: { size: number; weight: number }) => (
  <svg width={size} height={size} viewBox="0 0 24 24" {...stroke} strokeWidth={weight}>
    <path d="M6 6l12 12M18 6L6 18" />
  </svg>
);

interface GlyphButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'onClick' | 'type'> {
  /** The accessible name, and the tooltip unless `title` says otherwise. */
  label: string;
  size: number;
  /** Runs after the press's tick. */
  onPress: () => void;
}

/** A borderless square button holding a glyph. */
export const GlyphButton = forwardRef<HTMLButtonElement, GlyphButtonProps>(function GlyphButton({ label, size, onPress, title, style, ...rest }, ref) {
  return (
    <button
      ref={ref}
      type="button"
      title={title ?? label}
      aria-label={label}
      onClick={() => {
        playTick();
        onPress();
      }}
      style={{ ...iconButton(size), ...style }}
      {...rest}
    />
  );
});
