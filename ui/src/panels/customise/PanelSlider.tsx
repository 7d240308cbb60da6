// The panel's slider: a label row with the value, and a range input whose
// drag writes at most once per frame and makes one undo step.

import { memo, useEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { FONT_STACK, TYPE_SCALE, useAppStore } from '../../core';
import { createFrameCoalescer } from './logic/frameCoalescer';
import { sliderPercent, sliderShownValue, sliderWriteValue } from './logic/slider';

interface PanelSliderProps {
  label: ReactNode;
  /** The stored value; shown clamped into the range, never written back by itself. */
  value: number | null | undefined;
  min: number;
  max: number;
  step?: number;
  defaultValue?: number;
  suffix?: string;
  icon?: ReactNode;
  onChange: (value: number) => void;
  /** Shows the value differently from its integer (e.g. a scaled figure). */
  format?: (value: number) => string;
  /** Called on each change while dragging (before the frame's write). */
  onLive?: (value: number) => void;
}

export const PanelSlider = memo(function PanelSlider({ label, value, min, max, step = 1, defaultValue, suffix = '%', icon, onChange, format, onLive }: PanelSliderProps) {
  const range = useMemo(() => ({ min, max, defaultValue }), [min, max, defaultValue]);
  const [live, setLive] = useState<number | null>(null);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const lastPushed = useRef<number | null>(null);
  const dragging = useRef(false);
  const coalescer = useMemo(
    () =>
      createFrameCoalescer<number>((v) => {
        onChangeRef.current(v);
        // Outside a drag the store's value shows again (an undo moves the thumb too).
        if (!dragging.current) {
          lastPushed.current = null;
          setLive(null);
        }
      }),
    [],
  );
  useEffect(() => () => coalescer.cancel(), [coalescer]);

  const stored = sliderShownValue(value, range);
  const shown = live ?? stored;

  const endDrag = () => {
    if (!dragging.current) return;
    dragging.current = false;
    coalescer.flush();
    useAppStore.getState().endDraftGesture();
    lastPushed.current = null;
    setLive(null);
  };
  useEffect(() => {
    const up = () => endDrag();
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', up);
    return () => {
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', up);
      if (dragging.current) {
        dragging.current = false;
        coalescer.flush();
        useAppStore.getState().endDraftGesture();
      }
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [coalescer]);

  const onInput = (raw: number) => {
    // Only a pointer snaps to the default; keys step from it.
    const v = sliderWriteValue(raw, range, dragging.current);
    setLive(v);
    onLive?.(v);
    if (v === (lastPushed.current ?? stored) && lastPushed.current !== null) return;
    if (lastPushed.current === null && v === stored && value === stored) return;
    lastPushed.current = v;
    coalescer.push(v);
  };

  const shownText = format ? format(shown) : `${shown}`;
  return (
    <div data-panel-slider="" style={{ fontFamily: FONT_STACK, padding: '6px 0' }}>
      <div
        style={{
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'space-between',
          gap: 8,
          marginBottom: 6,
          fontSize: TYPE_SCALE.footnote.fontSize,
          fontWeight: TYPE_SCALE.footnote.fontWeight,
          lineHeight: TYPE_SCALE.footnote.lineHeight,
          color: 'var(--text-label, var(--text-medium))',
          userSelect: 'none',
        }}
      >
        <span style={{ display: 'inline-flex', alignItems: 'center', gap: 6, minWidth: 0 }}>
          {icon}
          <span>{label}</span>
        </span>
        <span data-slider-value="" style={{ fontVariantNumeric: 'tabular-nums' }}>
          {shownText}
          {suffix}
        </span>
      </div>
      <input
        type="range"
        className="vk-slider"
        aria-label={typeof label === 'string' ? label : undefined}
        min={min}
        max={max}
        step={step}
        value={shown}
        onPointerDown={() => {
          dragging.current = true;
          useAppStore.getState().beginDraftGesture();
        }}
        onChange={(e) => onInput(Number(e.currentTarget.value))}
        onBlur={() => {
          if (!dragging.current) coalescer.flush();
        }}
        style={
          {
            width: '100%',
            margin: 0,
            '--vk-slider-pct': `${sliderPercent(shown, range)}%`,
            '--vk-slider-accent': 'var(--brand-primary)',
          } as CSSProperties
        }
      />
    </div>
  );
});
