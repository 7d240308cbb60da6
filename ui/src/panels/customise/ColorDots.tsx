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

export function ColorDotRow({ isSelected, onPick }: { isSelected: (id: string) => boolean; onPick: (id: string, wasSelected: boolean) => void }) {
  return (
    <div data-color-dots="" style={{ display: 'flex', flexWrap: 'wrap', gap: 7, margin: '4px 0 8px' }}>
      {FOLDER_COLORS.map((c) => {
        const sel = isSelected(c.id);
        return (
          <button
            key={c.id}
            type="button"
            title={c.label}
            aria-label={c.label}
            aria-pressed={sel}
            data-color-dot={c.id}
            onClick={() => onPick(c.id, sel)}
            style={dotStyle(sel, c.value)}
          />
        );
      })}
    </div>
  );
}

export function GradientDotRow({ isSelected, onPick }: { isSelected: (id: string) => boolean; onPick: (id: string, wasSelected: boolean) => void }) {
  return (
    <div data-gradient-dots="" style={{ display: 'flex', flexWrap: 'wrap', gap: 7, margin: '0 0 8px' }}>
      {GRADIENT_PRESETS.map((g) => {
        const sel = isSelected(g.id);
        return (
          <button
            key={g.id}
            type="button"
            title={g.label}
            aria-label={g.label}
            aria-pressed={sel}
            data-gradient-dot={g.id}
            onClick={() => onPick(g.id, sel)}
            style={dotStyle(sel, g.css)}
          />
        );
      })}
    </div>
  );
}
