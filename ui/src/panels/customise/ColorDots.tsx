// Rows of colour and gradient dots shared by the Icon and Popup tabs.

import { memo, useCallback, useRef } from 'react';
import { FOLDER_COLORS } from '../../core';
import { GRADIENT_PRESETS } from '../../tile';

const dotStyle = (selected: boolean, background: string) => ({
  width: 20,
  height: 20,
  padding: 0,
  border: 'none',
  borderRadius: '50%',
  cursor: 'pointer',
  background,
  boxShadow: selected
    ? `inset 0 0 0 0.5px rgba(0,0,0,0.12), 0 0 0 1.5px var(--bg-customize-panel), 0 0 0 3px var(--brand-primary)`
    : 'inset 0 0 0 0.5px rgba(0,0,0,0.14)',
});

interface DotRowProps {
  isSelected: (id: string) => boolean;
  onPick: (id: string, wasSelected: boolean) => void;
}

interface Dot {
  id: string;
  label: string;
  background: string;
}

/** One dot; drawn again only when it turns selected or unselected. */
const DotButton = memo(function DotButton({ kind, dot, selected, onPick }: { kind: 'color' | 'gradient'; dot: Dot; selected: boolean; onPick: (id: string, wasSelected: boolean) => void }) {
  return (
    <button
      type="button"
      title={dot.label}
      aria-label={dot.label}
      aria-pressed={selected}
      {...{ [`data-${kind}-dot`]: dot.id }}
      onClick={() => onPick(dot.id, selected)}
      style={dotStyle(selected, dot.background)}
    />
  );
});

/** One row of dots; `kind` names the row's and the dots' data attributes. */
function DotRow({ kind, dots, margin, isSelected, onPick }: DotRowProps & { kind: 'color' | 'gradient'; dots: readonly Dot[]; margin: string }) {
  // The dots keep one handler that calls the row's latest.
  const latest = useRef(onPick);
  latest.current = onPick;
  const pick = useCallback((id: string, wasSelected: boolean) => latest.current(id, wasSelected), []);
  return (
    <div {...{ [`data-${kind}-dots`]: '' }} style={{ display: 'flex', flexWrap: 'wrap', gap: 7, margin }}>
      {dots.map((d) => (
        <DotButton key={d.id} kind={kind} dot={d} selected={isSelected(d.id)} onPick={pick} />
      ))}
    </div>
  );
}

const COLOR_DOTS: readonly Dot[] = FOLDER_COLORS.map((c) => ({ id: c.id, label: c.label, background: c.value }));
const GRADIENT_DOTS: readonly Dot[] = GRADIENT_PRESETS.map((g) => ({ id: g.id, label: g.label, background: g.css }));

export function ColorDotRow(props: DotRowProps) {
  return <DotRow kind="color" dots={COLOR_DOTS} margin="4px 0 8px" {...props} />;
}

export function GradientDotRow(props: DotRowProps) {
  return <DotRow kind="gradient" dots={GRADIENT_DOTS} margin="0 0 8px" {...props} />;
}
