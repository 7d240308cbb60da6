// The coach marks' bubble and the per-frame tracking of the element a tip
// points at.

import { useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { motion } from 'framer-motion';
import { BRAND, FONT_STACK, playTick, useResolvedTheme } from '../core';
import { type Rect } from './tips';

/** The first element with `data-tip-anchor` = `name` whose rectangle is usable, or null. */
export function findAnchor(name: string): Element | null {
  if (typeof document === 'undefined' || !/^[\w-]+$/.test(name)) return null;
  const w = window.innerWidth;
  const h = window.innerHeight;
  for (const el of Array.from(document.querySelectorAll(`[data-tip-anchor="${name}"]`))) {
    const r = el.getBoundingClientRect();
    if (r.width > 0 && r.height > 0 && r.right > 0 && r.bottom > 0 && r.left < w && r.top < h) return el;
  }
  return null;
}

export const rectOf = (r: DOMRect | Rect): Rect => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height });

/**
 * Calls `measure` on every animation frame while `active`; it answers the
 * next value, or the current one to keep it. The loop stops on unmount.
 */
export function useFrameTracking<T>(active: boolean, measure: (prev: T | null) => T | null): T | null {
  const [value, setValue] = useState<T | null>(null);
  const current = useRef<T | null>(null);
  const fn = useRef(measure);
  fn.current = measure;
  useEffect(() => {
    if (!active) {
      current.current = null;
      setValue(null);
      return undefined;
    }
    let raf = 0;
    const tick = () => {
      const next = fn.current(current.current);
      if (next !== current.current) {
        current.current = next;
        setValue(next);
      }
      raf = requestAnimationFrame(tick);
    };
    tick();
    return () => cancelAnimationFrame(raf);
  }, [active]);
  return value;
}

export interface BubbleProps {
  side: 'right' | 'left' | 'above' | 'below';
  style: CSSProperties;
  tailShift: number;
  text: string;
  counter?: string;
  button: string;
  onButton: () => void;
  testId: string;
}

export function TipBubble({ side, style, tailShift, text, counter, button, onButton, testId }: BubbleProps) {
  const dark = useResolvedTheme() === 'dark';
  const bg = dark ? '#2C2C2E' : '#FFFFFF';
  const beside = side === 'right' || side === 'left';
  const tail: CSSProperties = beside
    ? { top: 16 + tailShift, [side === 'right' ? 'left' : 'right']: -5.5 }
    : { left: `calc(50% - 5px + ${tailShift}px)`, [side === 'above' ? 'bottom' : 'top']: -5.5 };
  return (
    <motion.div
      data-coach-tip={testId}
      role="dialog"
      initial={{ opacity: 0, scale: 0.94 }}
      animate={{ opacity: 1, scale: 1 }}
      exit={{ opacity: 0, scale: 0.96 }}
      transition={{ type: 'spring', stiffness: 480, damping: 32 }}
      style={{
        position: 'fixed',
        zIndex: 90,
        boxSizing: 'border-box',
        padding: '10px 12px',
        background: bg,
        border: '0.5px solid var(--border)',
        borderRadius: 12,
        boxShadow: '0 10px 32px rgba(0,0,0,0.20), 0 2px 6px rgba(0,0,0,0.08)',
        fontFamily: FONT_STACK,
        ...style,
      }}
    >
      <span
        aria-hidden="true"
        style={{ position: 'absolute', width: 10, height: 10, background: bg, transform: 'rotate(45deg)', borderLeft: '0.5px solid var(--border)', borderBottom: '0.5px solid var(--border)', ...tail }}
      />
      <div style={{ position: 'relative', fontSize: 11.5, lineHeight: 1.45, fontWeight: 500, color: 'var(--text-primary)' }}>{text}</div>
      <div style={{ position: 'relative', display: 'flex', alignItems: 'center', justifyContent: 'flex-end', gap: 8, marginTop: 8 }}>
        {counter ? (
          <span dir="ltr" data-tip-counter="" style={{ fontSize: 10, fontWeight: 600, color: 'var(--text-tertiary)', fontVariantNumeric: 'tabular-nums' }}>
            {counter}
          </span>
        ) : null}
        <TipButton label={button} onClick={onButton} />
      </div>
    </motion.div>
  );
}

function TipButton({ label, onClick }: { label: string; onClick: () => void }): ReactNode {
  return (
    <button
      type="button"
      data-tip-button=""
      onClick={() => {
        playTick();
        onClick();
      }}
      style={{ height: 22, padding: '0 10px', borderRadius: 11, border: 'none', cursor: 'pointer', background: BRAND.primary, color: 'var(--on-brand)', fontFamily: FONT_STACK, fontSize: 11, fontWeight: 700 }}
    >
      {label}
    </button>
  );
}
