// The coach marks' bubble and the per-frame tracking of the element a tip
// points at.

import { useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { motion } from 'framer-motion';
import { FONT_STACK, playTick, useAppStore, useResolvedTheme, type PinHintHolder } from '../core';
import { usableAnchor } from './tips';

/** The first element with `data-tip-anchor` = `name` whose rectangle is usable, or null. */
export function findAnchor(name: string): Element | null {
  if (typeof document === 'undefined' || !/^[\w-]+$/.test(name)) return null;
  const w = window.innerWidth;
  const h = window.innerHeight;
  for (const el of Array.from(document.querySelectorAll(`[data-tip-anchor="${name}"]`))) {
    const r = el.getBoundingClientRect();
    if (usableAnchor(r, w, h)) return el;
  }
  return null;
}

/**
 * Holds the pin control's hint for `holder` while `active` holds, and never
 * past unmount. The hint shows while any holder holds it, so one tip letting
 * go does not hide another's.
 */
export function usePinHintActive(holder: PinHintHolder, active: boolean): void {
  useEffect(() => {
    useAppStore.getState().holdPinHint(holder, active);
    return () => useAppStore.getState().holdPinHint(holder, false);
  }, [holder, active]);
}

/** Frames without a change before the tracking slows down. */
const IDLE_FRAMES = 30;
/** How often a resting tip looks at its anchor. */
export const IDLE_CHECK_MS = 250;

/**
 * Calls `measure` on every animation frame while `active` and things move;
 * it answers the next value, or the current one to keep it. After
 * `IDLE_FRAMES` frames without a change it looks only every 250 ms, and goes
 * back to every frame on a scroll, a resize, a pointer move or a change, so a
 * tip at rest costs next to nothing. Everything stops on unmount.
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
    let timer: ReturnType<typeof setTimeout> | undefined;
    let still = 0;
    const step = () => {
      const next = fn.current(current.current);
      if (next !== current.current) {
        current.current = next;
        setValue(next);
        still = 0;
      } else still++;
    };
    const frame = () => {
      raf = 0;
      step();
      if (still < IDLE_FRAMES) raf = requestAnimationFrame(frame);
      else timer = setTimeout(rest, IDLE_CHECK_MS);
    };
    const rest = () => {
      timer = undefined;
      step();
      if (still === 0) raf = requestAnimationFrame(frame);
      else timer = setTimeout(rest, IDLE_CHECK_MS);
    };
    const wake = () => {
      still = 0;
      if (raf) return;
      clearTimeout(timer);
      timer = undefined;
      raf = requestAnimationFrame(frame);
    };
    frame();
    const opts = { capture: true, passive: true } as const;
    window.addEventListener('scroll', wake, opts);
    window.addEventListener('resize', wake);
    window.addEventListener('pointermove', wake, opts);
    return () => {
      cancelAnimationFrame(raf);
      clearTimeout(timer);
      window.removeEventListener('scroll', wake, opts);
      window.removeEventListener('resize', wake);
      window.removeEventListener('pointermove', wake, opts);
    };
  }, [active]);
  return value;
}

interface BubbleProps {
  side: 'right' | 'left' | 'above' | 'below';
  style: CSSProperties;
  tailShift: number;
  text: string;
  counter?: string;
  button: string;
  onButton: () => void;
  testId: string;
}

const HAIRLINE = '0.5px solid var(--border)';

/**
 * The two edges of the turned square that face away from the bubble: turned
 * by 45 degrees, left and bottom make the corner pointing left, top and right
 * the one pointing right, right and bottom down, left and top up.
 */
const TAIL_OUTLINE: Readonly<Record<BubbleProps['side'], CSSProperties>> = {
  right: { borderLeft: HAIRLINE, borderBottom: HAIRLINE },
  left: { borderTop: HAIRLINE, borderRight: HAIRLINE },
  above: { borderRight: HAIRLINE, borderBottom: HAIRLINE },
  below: { borderLeft: HAIRLINE, borderTop: HAIRLINE },
};

export function TipBubble({ side, style, tailShift, text, counter, button, onButton, testId }: BubbleProps) {
  const dark = useResolvedTheme() === 'dark';
  const bg = dark ? '#2C2C2E' : '#FFFFFF';
  const beside = side === 'right' || side === 'left';
  const tail: CSSProperties = {
    ...(beside
      ? { top: 16 + tailShift, [side === 'right' ? 'left' : 'right']: -5.5 }
      : { left: `calc(50% - 5px + ${tailShift}px)`, [side === 'above' ? 'bottom' : 'top']: -5.5 }),
    ...TAIL_OUTLINE[side],
  };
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
      <span aria-hidden="true" data-tip-tail="" style={{ position: 'absolute', width: 10, height: 10, background: bg, transform: 'rotate(45deg)', ...tail }} />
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
      style={{ height: 22, padding: '0 10px', borderRadius: 11, border: 'none', cursor: 'pointer', background: 'var(--brand-primary)', color: 'var(--on-brand)', fontFamily: FONT_STACK, fontSize: 11, fontWeight: 700 }}
    >
      {label}
    </button>
  );
}
