// A small circled "i" whose tooltip shows while it is hovered.

import { useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { TYPE_SCALE, useResolvedTheme } from '../../core';

const TIP_WIDTH = 212;

/** Where the tooltip goes: centred under the glyph, kept 8 px inside the window, above when little room is left below. */
function infoTipPlacement(glyph: { left: number; top: number; bottom: number; width: number }, windowWidth: number, windowHeight: number) {
  const centre = glyph.left + glyph.width / 2;
  const left = Math.max(8, Math.min(centre - TIP_WIDTH / 2, windowWidth - TIP_WIDTH - 8));
  const above = windowHeight - glyph.bottom < 103;
  return above ? { left, bottom: windowHeight - glyph.top + 7, above } : { left, top: glyph.bottom + 7, above };
}

export function InfoTip({ text }: { text: string }) {
  const ref = useRef<HTMLSpanElement>(null);
  const dark = useResolvedTheme() === 'dark';
  const [at, setAt] = useState<ReturnType<typeof infoTipPlacement> | null>(null);
  return (
    <span
      ref={ref}
      data-info-tip=""
      aria-label={text}
      onMouseEnter={() => {
        const r = ref.current?.getBoundingClientRect();
        if (r) setAt(infoTipPlacement(r, window.innerWidth, window.innerHeight));
      }}
      onMouseLeave={() => setAt(null)}
      style={{ display: 'inline-flex', width: 13, height: 13, color: 'var(--text-tertiary)', cursor: 'default', verticalAlign: 'middle' }}
    >
      <svg width="13" height="13" viewBox="0 0 13 13" aria-hidden="true">
        <circle cx="6.5" cy="6.5" r="5.8" fill="none" stroke="currentColor" strokeWidth="1.1" />
        <path d="M6.5 5.8v3.6" stroke="currentColor" strokeWidth="1.3" strokeLinecap="round" />
        <circle cx="6.5" cy="3.9" r="0.8" fill="currentColor" />
      </svg>
      {at && typeof document !== 'undefined'
        ? createPortal(
            <div
              role="tooltip"
              style={{
                position: 'fixed',
                left: at.left,
                top: at.top,
                bottom: at.bottom,
                maxWidth: TIP_WIDTH,
                zIndex: 10000,
                padding: '7px 10px',
                borderRadius: 9,
                ...TYPE_SCALE.footnote,
                color: dark ? '#f5f5f7' : '#1d1d1f',
                background: dark ? '#2c2c2e' : '#ffffff',
                boxShadow: '0 0 0 0.5px rgba(0,0,0,0.12), 0 4px 14px rgba(0,0,0,0.14)',
                pointerEvents: 'none',
              }}
            >
              {text}
            </div>,
            document.body,
          )
        : null}
    </span>
  );
}
