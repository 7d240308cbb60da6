// Rows of colour and gradient dots shared by the Icon and Popup tabs.

import { FOLDER_COLORS, BRAND } from '../../core';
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
    ? `inset 0 0 0 0.5px rgba(0,0,0,0.12), 0 0 0 1.5px var(--bg-customize-panel), 0 0 0 3px ${BRAND.primary}`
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

/** One row of dots; `kind` names the row's and the dots' data attributes. */
function DotRow({ kind, dots, margin, isSelected, onPick }: DotRowProps & { kind: 'color' | 'gradient'; dots: readonly Dot[]; margin: string }) {
  return (
    <div {...{ [`data-${kind}-dots`]: '' }} style={{ display: 'flex', flexWrap: 'wrap', gap: 7, margin }}>
      {dots.map((d) => {
        const sel = isSelected(d.id);
        return (
          <button
            key={d.id}
            type="button"
            title={d.label}
            aria-label={d.label}
            aria-pressed={sel}
            {...{ [`data-${kind}-dot`]: d.id }}
            onClick={() => onPick(d.id, sel)}
            style={dotStyle(sel, d.background)}
          />
        );
      })}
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
