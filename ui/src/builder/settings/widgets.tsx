// The settings' own widgets: cards, rows, switches, segmented controls,
// sliders and section headers.

import { createContext, useState, type CSSProperties, type KeyboardEvent, type ReactNode } from 'react';
import { FONT_STACK, TYPE_SCALE, playTick } from '../../core';
import { Slider, Switch, segmentDividers } from '../../kit';

/** Whether the settings view is open; its menus close when it is not. */
export const SettingsShown = createContext(true);

export function SettingsHeader({ children, first = false }: { children: ReactNode; first?: boolean }) {
  return (
    <div data-settings-header="" style={{ fontFamily: FONT_STACK, fontSize: 13.5, fontWeight: 600, color: 'var(--text-primary)', margin: `${first ? 0 : 22}px 2px 8px` }}>
      {children}
    </div>
  );
}

export function SettingsCard({ children, style, onContextMenu }: { children: ReactNode; style?: CSSProperties; onContextMenu?: (e: React.MouseEvent) => void }) {
  return (
    <div
      data-settings-card=""
      onContextMenu={onContextMenu}
      style={{ borderRadius: 10, background: 'var(--bg-elevated)', border: '0.5px solid var(--divider)', overflow: 'hidden', fontFamily: FONT_STACK, ...style }}
    >
      {children}
    </div>
  );
}

/**
 * A label and its control. With `wrap` (a control whose width follows its
 * texts, as a segmented one does) the control moves under the label, still at
 * the end, when the two do not fit side by side.
 */
export function SettingsRow({ label, children, last = true, hint, wrap = false }: { label: ReactNode; children?: ReactNode; last?: boolean; hint?: ReactNode; wrap?: boolean }) {
  return (
    <div style={{ position: 'relative' }}>
      <div
        style={{
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'space-between',
          gap: 12,
          ...(wrap ? { flexWrap: 'wrap', rowGap: 6 } : null),
          minHeight: 36,
          padding: '8px 14px',
          boxSizing: 'border-box',
        }}
      >
        <div style={{ minWidth: 0 }}>
          <div style={{ ...TYPE_SCALE.body, color: 'var(--text-primary)' }}>{label}</div>
          {hint ? <div style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', marginTop: 2 }}>{hint}</div> : null}
        </div>
        {wrap ? <div style={{ marginInlineStart: 'auto', maxWidth: '100%' }}>{children}</div> : children}
      </div>
      {last ? null : <div style={{ position: 'absolute', bottom: 0, insetInlineStart: 14, insetInlineEnd: 0, height: 0.5, background: 'var(--divider)' }} />}
    </div>
  );
}

export function SettingsSwitch({ on, onChange }: { on: boolean; onChange: (on: boolean) => void }) {
  return (
    <Switch
      on={on}
      onChange={(v) => {
        playTick();
        onChange(v);
      }}
    />
  );
}

/** A card holding one row with a switch; the whole card is the switch. */
export function SettingsToggle({ label, on, onChange, hint }: { label: ReactNode; on: boolean; onChange: (on: boolean) => void; hint?: ReactNode }) {
  const toggle = () => {
    playTick();
    onChange(!on);
  };
  return (
    <div
      role="switch"
      aria-checked={on}
      tabIndex={0}
      data-settings-toggle=""
      onClick={toggle}
      onKeyDown={(e: KeyboardEvent) => {
        if (e.key === ' ' || e.key === 'Enter') {
          e.preventDefault();
          toggle();
        }
      }}
      style={{ cursor: 'pointer', outline: 'none' }}
    >
      <SettingsCard>
        <SettingsRow label={label} hint={hint}>
          {/* The card answers the click; the switch only shows the state. */}
          <span style={{ pointerEvents: 'none', display: 'inline-flex' }}>
            <Switch on={on} />
          </span>
        </SettingsRow>
      </SettingsCard>
    </div>
  );
}

interface SegmentOption {
  id: string;
  label: ReactNode;
  badge?: string;
}

export function SettingsSegmented({ options, value, onChange, label }: { options: readonly SegmentOption[]; value: string; onChange: (id: string) => void; label?: string }) {
  const selected = options.findIndex((o) => o.id === value);
  const dividers = segmentDividers(options.length, selected);
  const [hover, setHover] = useState<string | null>(null);
  return (
    <div role="radiogroup" aria-label={label} style={{ display: 'flex', padding: 2, gap: 0, borderRadius: 8, background: 'var(--bg-input-strong)', fontFamily: FONT_STACK }}>
      {options.map((o, i) => {
        const active = i === selected;
        return (
          // Equal segments where the texts allow, each at least as wide as its own text.
          <div key={o.id} style={{ display: 'flex', alignItems: 'center', flex: '1 1 0', minWidth: 'max-content' }}>
            {i > 0 ? <span style={{ width: 0.5, height: 14, background: dividers[i - 1] ? 'var(--divider)' : 'transparent', flex: 'none' }} /> : null}
            <button
              type="button"
              role="radio"
              aria-checked={active}
              onMouseEnter={() => setHover(o.id)}
              onMouseLeave={() => setHover(null)}
              onClick={() => {
                if (active) return;
                playTick(i);
                onChange(o.id);
              }}
              style={{
                flex: 1,
                minWidth: 0,
                display: 'inline-flex',
                alignItems: 'center',
                justifyContent: 'center',
                gap: 5,
                height: 26,
                padding: '0 10px',
                border: 'none',
                borderRadius: 6,
                cursor: active ? 'default' : 'pointer',
                fontFamily: FONT_STACK,
                fontSize: 12,
                fontWeight: active ? 600 : 500,
                whiteSpace: 'nowrap',
                color: active ? 'var(--text-segment-active)' : 'var(--text-primary)',
                background: active ? 'var(--bg-segment-active)' : 'transparent',
                boxShadow: active ? '0 1px 2px rgba(0,0,0,0.12), 0 0 0 0.5px rgba(0,0,0,0.04)' : 'none',
                opacity: active ? 1 : hover === o.id ? 0.85 : 0.68,
              }}
            >
              {o.label}
              {o.badge ? (
                <span style={{ fontSize: 9, fontWeight: 700, letterSpacing: 0.4, textTransform: 'uppercase', padding: '1px 5px', borderRadius: 4, background: 'var(--bg-card-hover)', color: 'var(--text-secondary)' }}>
                  {o.badge}
                </span>
              ) : null}
            </button>
          </div>
        );
      })}
    </div>
  );
}

export function SettingsSlider({ value, min, max, step, onChange, label }: { value: number; min: number; max: number; step: number; onChange: (v: number) => void; label: string }) {
  return <Slider value={value} min={min} max={max} step={step} onChange={onChange} valueLabel={`${value}%`} width={180} aria-label={label} />;
}
