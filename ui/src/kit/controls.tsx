// The builder's shared controls: headings, cards, switches, segmented
// controls, sliders, swatches and buttons.

import { memo, useRef, useState, type ComponentType, type CSSProperties, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { BRAND_VAR, FONT_STACK, TYPE_SCALE, playTick, type AppIconProps } from '../core';
import { brandFillStyle, segmentDividers, sliderPct, tooltipPlacement, TOOLTIP_WIDTH } from './styles';
import { SECTION_HEADER_STYLE, SPACING } from './tokens';

/** A glyph drawn at a size, in a colour, with a stroke width. */
interface GlyphProps extends AppIconProps {
  color?: string;
  strokeWidth?: number;
  style?: CSSProperties;
}
export type Glyph = ComponentType<GlyphProps>;

const footnote: CSSProperties = { fontSize: TYPE_SCALE.footnote.fontSize, fontWeight: TYPE_SCALE.footnote.fontWeight, lineHeight: TYPE_SCALE.footnote.lineHeight };
const body: CSSProperties = { fontSize: TYPE_SCALE.body.fontSize, fontWeight: TYPE_SCALE.body.fontWeight, lineHeight: TYPE_SCALE.body.lineHeight };

export const SectionHeader = memo(function SectionHeader({ children }: { children?: ReactNode }) {
  return <div style={SECTION_HEADER_STYLE}>{children}</div>;
});

export function Divider({ tight = false }: { tight?: boolean }) {
  return (
    <div
      role="separator"
      style={{ height: 0.5, background: 'var(--divider)', margin: tight ? 0 : `${SPACING.controlGap}px 0` }}
    />
  );
}

export function Card({ children, tinted = false, style }: { children?: ReactNode; tinted?: boolean; style?: CSSProperties }) {
  return (
    <div
      style={{
        fontFamily: FONT_STACK,
        borderRadius: 10,
        padding: `${SPACING.cardPadY}px ${SPACING.cardPadX}px`,
        marginBottom: SPACING.cardGap,
        background: tinted ? 'var(--bg-card-hover)' : 'transparent',
        border: tinted ? 'none' : '0.5px solid var(--border)',
        ...style,
      }}
    >
      {children}
    </div>
  );
}

interface SwitchProps {
  on: boolean;
  onChange?: (on: boolean) => void;
  disabled?: boolean;
}

const SWITCH_EASE = '0.22s cubic-bezier(0.32, 0.72, 0, 1)';

function SwitchTrack({ on, disabled }: { on: boolean; disabled: boolean }) {
  return (
    <span
      aria-hidden="true"
      style={{
        position: 'relative',
        display: 'inline-block',
        flex: 'none',
        width: 34,
        height: 16,
        borderRadius: 8,
        opacity: disabled ? 0.5 : 1,
        background: on ? 'var(--brand-primary)' : 'var(--switch-track-off)',
        boxShadow: on ? 'inset 0 1px 0 rgba(255,255,255,0.25), inset 0 -1px 0 rgba(0,0,0,0.08)' : 'none',
        transition: `background ${SWITCH_EASE}, box-shadow ${SWITCH_EASE}`,
      }}
    >
      <span
        style={{
          position: 'absolute',
          top: 2,
          left: on ? 13 : 2,
          width: 19,
          height: 12,
          borderRadius: 6,
          background: '#fff',
          boxShadow: '0 1px 2px rgba(0,0,0,0.2)',
          transition: `left ${SWITCH_EASE}`,
        }}
      />
    </span>
  );
}

export function Switch({ on, onChange, disabled = false }: SwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      disabled={disabled}
      onClick={(e) => {
        e.stopPropagation();
        if (!disabled) onChange?.(!on);
      }}
      style={{ display: 'inline-flex', flex: 'none', padding: 0, border: 'none', background: 'transparent', cursor: disabled ? 'default' : 'pointer', lineHeight: 0 }}
    >
      <SwitchTrack on={on} disabled={disabled} />
    </button>
  );
}

interface ToggleRowProps {
  label: ReactNode;
  on: boolean;
  onChange: (on: boolean) => void;
  divider?: boolean;
  /** Padding above and below, in points. */
  pad?: number;
  disabled?: boolean;
  disabledTip?: ReactNode;
}

export const ToggleRow = memo(function ToggleRow({ label, on, onChange, divider = true, pad = 8, disabled = false, disabledTip }: ToggleRowProps) {
  const rowRef = useRef<HTMLDivElement>(null);
  const [tipAt, setTipAt] = useState<ReturnType<typeof tooltipPlacement> | null>(null);
  const toggle = () => {
    if (disabled) return;
    playTick();
    onChange(!on);
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      toggle();
    }
  };
  const showTip = () => {
    if (!disabled || !disabledTip || !rowRef.current) return;
    const r = rowRef.current.getBoundingClientRect();
    setTipAt(tooltipPlacement(r, window.innerWidth, window.innerHeight));
  };
  return (
    <div
      ref={rowRef}
      role="switch"
      aria-checked={on}
      aria-disabled={disabled || undefined}
      tabIndex={disabled ? -1 : 0}
      onClick={toggle}
      onKeyDown={onKey}
      onMouseEnter={showTip}
      onMouseLeave={() => setTipAt(null)}
      style={{
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'space-between',
        gap: 12,
        padding: `${pad}px 0`,
        borderTop: divider ? '0.5px solid var(--divider)' : undefined,
        fontFamily: FONT_STACK,
        ...body,
        color: 'var(--text-primary)',
        cursor: disabled ? 'default' : 'pointer',
        opacity: disabled ? 0.45 : 1,
        userSelect: 'none',
      }}
    >
      <span style={{ minWidth: 0 }}>{label}</span>
      <SwitchTrack on={on} disabled={false} />
      {tipAt && disabled && disabledTip && typeof document !== 'undefined'
        ? createPortal(
            <div
              role="tooltip"
              data-above={tipAt.above || undefined}
              style={{
                position: 'fixed',
                left: tipAt.left,
                top: tipAt.top,
                bottom: tipAt.bottom,
                width: TOOLTIP_WIDTH,
                zIndex: 10000,
                padding: '8px 10px',
                borderRadius: 9,
                fontFamily: FONT_STACK,
                ...footnote,
                fontWeight: 500,
                color: 'var(--text-primary)',
                background: 'var(--bg-customize-panel, #ffffff)',
                boxShadow: '0 0 0 0.5px rgba(0,0,0,0.12), 0 4px 14px rgba(0,0,0,0.12)',
                pointerEvents: 'none',
              }}
            >
              {disabledTip}
            </div>,
            document.body,
          )
        : null}
    </div>
  );
});

export function ToggleCard({ title, subtext, on, onChange }: { title: ReactNode; subtext?: ReactNode; on: boolean; onChange: (on: boolean) => void }) {
  const toggle = () => {
    playTick();
    onChange(!on);
  };
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      onClick={toggle}
      style={{
        display: 'block',
        width: '100%',
        textAlign: 'start',
        border: 'none',
        cursor: 'pointer',
        background: 'var(--bg-card-hover)',
        borderRadius: 10,
        padding: '12px 14px',
        marginBottom: 10,
        fontFamily: FONT_STACK,
        color: 'var(--text-primary)',
      }}
    >
      <span style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 12, ...body, fontWeight: 600 }}>
        <span>{title}</span>
        <SwitchTrack on={on} disabled={false} />
      </span>
      {subtext ? <span style={{ display: 'block', marginTop: 6, ...footnote, color: 'var(--text-medium)' }}>{subtext}</span> : null}
    </button>
  );
}

interface SegmentItem {
  id: string;
  label: ReactNode;
}

interface SegmentedControlProps {
  items: readonly SegmentItem[];
  value: string;
  onChange: (id: string) => void;
  cols?: number;
  templateColumns?: string;
  disabledIds?: readonly string[];
  transparentTrack?: boolean;
}

export const SegmentedControl = memo(function SegmentedControl({ items, value, onChange, cols, templateColumns, disabledIds, transparentTrack = false }: SegmentedControlProps) {
  const [hover, setHover] = useState<string | null>(null);
  const selected = items.findIndex((it) => it.id === value);
  const dividers = segmentDividers(items.length, selected);
  return (
    <div
      role="radiogroup"
      style={{
        display: 'grid',
        // Equal columns, each at least as wide as its longest word: in long
        // languages a text wraps or takes a little more room, never cut.
        gridTemplateColumns: templateColumns ?? `repeat(${cols ?? items.length}, minmax(min-content, 1fr))`,
        gap: 2,
        padding: 2,
        borderRadius: 8,
        background: transparentTrack ? 'transparent' : 'var(--bg-card-hover)',
        boxShadow: transparentTrack ? 'inset 0 0 0 0.5px var(--divider)' : undefined,
        fontFamily: FONT_STACK,
      }}
    >
      {items.map((it, i) => {
        const isSel = i === selected;
        const isDisabled = !isSel && !!disabledIds?.includes(it.id);
        return (
          <button
            key={it.id}
            type="button"
            role="radio"
            aria-checked={isSel}
            aria-disabled={isDisabled || undefined}
            data-segment={it.id}
            onMouseEnter={() => setHover(it.id)}
            onMouseLeave={() => setHover((h) => (h === it.id ? null : h))}
            onClick={() => {
              if (isSel || isDisabled) return;
              playTick(i);
              onChange(it.id);
            }}
            style={{
              position: 'relative',
              border: 'none',
              padding: '5px 8px',
              borderRadius: 6,
              fontSize: 11,
              fontFamily: FONT_STACK,
              minWidth: 0,
              cursor: isSel || isDisabled ? 'default' : 'pointer',
              fontWeight: isSel ? 600 : 500,
              color: isSel ? 'var(--text-segment-active)' : isDisabled ? 'var(--text-tertiary)' : 'var(--text-secondary)',
              opacity: isDisabled ? 0.5 : 1,
              background: isSel ? 'var(--bg-segment-active)' : hover === it.id && !isDisabled ? 'var(--bg-card-hover)' : 'transparent',
              boxShadow: isSel ? '0 1px 2px rgba(0,0,0,0.08), 0 0 0 0.5px rgba(0,0,0,0.06)' : 'none',
            }}
          >
            <span style={{ display: 'block', textAlign: 'center' }}>{it.label}</span>
            {dividers[i] ? (
              <span
                aria-hidden="true"
                style={{ position: 'absolute', right: -1.25, top: 4, bottom: 4, width: 0.5, background: 'var(--divider)' }}
              />
            ) : null}
          </button>
        );
      })}
    </div>
  );
});

export function TintPicker({ tints, tint, onPick }: { tints: readonly string[]; tint: string | null | undefined; onPick: (tint: string) => void }) {
  return (
    <div style={{ display: 'flex', gap: 5, marginTop: 10 }}>
      {tints.map((c) => {
        const sel = !!tint && c.toLowerCase() === tint.toLowerCase();
        return (
          <button
            key={c}
            type="button"
            aria-label={c}
            aria-pressed={sel}
            onClick={() => {
              if (!sel) playTick();
              onPick(c);
            }}
            style={{
              flex: 1,
              aspectRatio: '1',
              minWidth: 0,
              padding: 0,
              border: 'none',
              borderRadius: '50%',
              cursor: 'pointer',
              background: c,
              boxShadow: sel
                ? `inset 0 0 0 0.5px rgba(0,0,0,0.12), 0 0 0 1.5px var(--bg-card), 0 0 0 3px var(--brand-primary)`
                : 'inset 0 0 0 0.5px rgba(0,0,0,0.12)',
            }}
          />
        );
      })}
    </div>
  );
}

interface SliderProps {
  value: number;
  onChange: (value: number) => void;
  min?: number;
  max?: number;
  step?: number;
  valueLabel?: ReactNode;
  /** Points, or a CSS length (a string makes the slider fill the row). */
  width?: number | string;
  disabled?: boolean;
  originValue?: number;
  'aria-label'?: string;
}

export function Slider({ value, onChange, min = 0, max = 100, step = 1, valueLabel, width = 200, disabled = false, originValue, ...rest }: SliderProps) {
  // The filled part follows the value on every render: a reset, a snap or an
  // undo changes the value without any input event.
  const pct = sliderPct(value, min, max);
  const originPct = originValue === undefined ? null : sliderPct(originValue, min, max);
  const fill = typeof width === 'string';
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 10, opacity: disabled ? 0.5 : 1, width: fill ? width : undefined }}>
      <div style={{ position: 'relative', display: 'flex', alignItems: 'center', width: fill ? undefined : width, flex: fill ? 1 : 'none', minWidth: 0 }}>
        <input
          type="range"
          className="vk-slider"
          aria-label={rest['aria-label']}
          min={min}
          max={max}
          step={step}
          value={Number.isFinite(value) ? value : min}
          disabled={disabled}
          onChange={(e) => onChange(Number(e.currentTarget.value))}
          style={{ width: '100%', margin: 0, ['--vk-slider-pct' as string]: `${pct}%` } as CSSProperties}
        />
        {originPct !== null ? (
          <span
            aria-hidden="true"
            data-slider-origin=""
            style={{
              position: 'absolute',
              left: `calc(${originPct}% - 1px)`,
              top: '50%',
              width: 2,
              height: 11,
              marginTop: -5.5,
              borderRadius: 1,
              background: 'var(--text-muted)',
              opacity: 0.55,
              pointerEvents: 'none',
            }}
          />
        ) : null}
      </div>
      {valueLabel !== undefined ? (
        <span
          style={{
            fontFamily: FONT_STACK,
            ...footnote,
            color: 'var(--text-medium)',
            fontVariantNumeric: 'tabular-nums',
            minWidth: 36,
            textAlign: 'end',
          }}
        >
          {valueLabel}
        </span>
      ) : null}
    </div>
  );
}

const BRAND_SIZES = {
  sm: { height: 34, radius: 9, font: 12 },
  md: { height: 40, radius: 10, font: 13 },
  lg: { height: 52, radius: 999, font: 14 },
} as const;

interface BrandButtonProps {
  label: ReactNode;
  onClick?: () => void;
  icon?: ReactNode;
  title?: string;
  disabled?: boolean;
  fullWidth?: boolean;
  silent?: boolean;
  onColor?: string;
  size?: 'sm' | 'md' | 'lg';
}

export function BrandButton({ label, onClick, icon, title, disabled = false, fullWidth = true, silent = false, onColor = 'var(--on-brand)', size = 'md' }: BrandButtonProps) {
  const [hover, setHover] = useState(false);
  const brand = 'var(--brand-primary)';
  const dim = BRAND_SIZES[size];
  const tint = BRAND_VAR.shadowTint;
  return (
    <button
      type="button"
      title={title}
      disabled={disabled}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={() => {
        if (disabled) return;
        if (!silent) playTick();
        onClick?.();
      }}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 8,
        width: fullWidth ? '100%' : undefined,
        height: dim.height,
        padding: fullWidth ? 0 : size === 'sm' ? '0 14px' : '0 18px',
        border: 'none',
        borderRadius: dim.radius,
        fontFamily: FONT_STACK,
        fontSize: dim.font,
        fontWeight: 600,
        color: onColor,
        cursor: disabled ? 'default' : 'pointer',
        opacity: disabled ? 0.55 : 1,
        background:
          hover && !disabled
            ? `linear-gradient(180deg, ${brand} 0%, color-mix(in srgb, ${brand} 97.5%, #000) 100%)`
            : `linear-gradient(180deg, color-mix(in srgb, ${brand} 86%, #fff) 0%, ${brand} 58%)`,
        boxShadow:
          'inset 0 1px 0 rgba(255,255,255,0.45), inset 0 -1px 0 rgba(0,0,0,0.08), ' +
          (size === 'lg' ? `0 8px 22px ${tint}` : `0 3px 10px ${tint}`),
        transition: 'background 0.15s ease, box-shadow 0.18s ease',
      }}
    >
      {icon}
      {label}
    </button>
  );
}

export function PrimaryButton({ children, onClick, disabled = false, style }: { children?: ReactNode; onClick?: () => void; disabled?: boolean; style?: CSSProperties }) {
  const [hover, setHover] = useState(false);
  const [pressed, setPressed] = useState(false);
  return (
    <button
      type="button"
      disabled={disabled}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => {
        setHover(false);
        setPressed(false);
      }}
      onPointerDown={() => setPressed(true)}
      onPointerUp={() => setPressed(false)}
      onClick={() => !disabled && onClick?.()}
      style={{
        width: '100%',
        height: 46,
        borderRadius: 999,
        fontFamily: FONT_STACK,
        fontSize: 15,
        fontWeight: 600,
        textShadow: disabled ? 'none' : '0 1px 1px rgba(0,0,0,0.12)',
        cursor: disabled ? 'default' : 'pointer',
        transform: pressed && !disabled ? 'scale(0.985)' : 'none',
        transition: 'transform 0.12s ease',
        ...(disabled
          ? { color: 'var(--text-tertiary)', background: 'var(--bg-card-hover)', border: 'none', boxShadow: 'none' }
          : brandFillStyle(hover)),
        ...style,
      }}
    >
      {children}
    </button>
  );
}

interface PillButtonProps {
  children?: ReactNode;
  onClick?: () => void;
  IconLeft?: Glyph;
  IconRight?: Glyph;
  disabled?: boolean;
  full?: boolean;
  style?: CSSProperties;
}

export function PillButton({ children, onClick, IconLeft, IconRight, disabled = false, full = false, style }: PillButtonProps) {
  const [pressed, setPressed] = useState(false);
  return (
    <button
      type="button"
      disabled={disabled}
      onPointerDown={() => setPressed(true)}
      onPointerUp={() => setPressed(false)}
      onPointerLeave={() => setPressed(false)}
      onClick={() => !disabled && onClick?.()}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 8,
        padding: '11px 22px',
        minWidth: full ? undefined : 144,
        width: full ? '100%' : undefined,
        border: 'none',
        borderRadius: 10,
        fontFamily: FONT_STACK,
        fontSize: 13,
        fontWeight: 500,
        cursor: disabled ? 'default' : 'pointer',
        background: disabled ? 'var(--bg-card-hover)' : BRAND_VAR.gradient,
        color: disabled ? 'var(--text-muted)' : '#22201E',
        boxShadow: disabled ? 'none' : `0 4px 14px ${BRAND_VAR.shadowTint}`,
        transform: pressed && !disabled ? 'scale(0.97)' : 'none',
        transition: 'transform 0.12s ease',
        ...style,
      }}
    >
      {IconLeft ? <IconLeft size={14} strokeWidth={2.2} color="currentColor" /> : null}
      {children}
      {IconRight ? <IconRight size={14} strokeWidth={2.2} color="currentColor" /> : null}
    </button>
  );
}

interface AppGlyphBadgeProps {
  bg: string;
  icon?: Glyph;
  iconColor?: string;
  size?: number;
  iconSize?: number;
  shadow?: string;
  style?: CSSProperties;
}

export function AppGlyphBadge({ bg, icon: Icon, iconColor = 'white', size = 36, iconSize = 18, shadow = '0 1px 3px rgba(0,0,0,0.12)', style }: AppGlyphBadgeProps) {
  return (
    <div
      style={{
        width: size,
        height: size,
        flex: 'none',
        borderRadius: size * 0.25,
        background: bg,
        boxShadow: shadow,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        ...style,
      }}
    >
      {Icon ? <Icon size={iconSize} color={iconColor} /> : null}
    </div>
  );
}
