// Square style buttons with an animated icon, shared by the Style and Shape rows.

import { memo, useState, type CSSProperties, type ReactNode } from 'react';
import { FONT_STACK, playTick } from '../../core';
import { AnimatedIcon, type LottieData } from '../../kit';

interface StyleButtonProps {
  label: string;
  active: boolean;
  tick: number;
  onClick: () => void;
  anim?: LottieData;
  animSize?: number;
  animSpeed?: number;
  glyph?: ReactNode;
  testId?: string;
}

export const StyleButton = memo(function StyleButton({ label, active, tick, onClick, anim, animSize = 20, animSpeed = 1, glyph, testId }: StyleButtonProps) {
  const [hover, setHover] = useState(false);
  const [replay, setReplay] = useState(0);
  return (
    <button
      type="button"
      aria-pressed={active}
      data-style-button={testId}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={() => {
        setReplay((n) => n + 1);
        if (!active) playTick(tick);
        onClick();
      }}
      style={{
        flex: 1,
        minWidth: 0,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 4,
        height: 58,
        border: 'none',
        borderRadius: 10,
        cursor: 'pointer',
        fontFamily: FONT_STACK,
        fontSize: 11,
        fontWeight: 600,
        color: active ? 'var(--brand-primary)' : 'var(--text-secondary)',
        background: active
          ? 'color-mix(in srgb, var(--brand-primary) 20%, transparent)'
          : hover
            ? 'color-mix(in srgb, var(--bg-card-hover) 95%, #000)'
            : 'var(--bg-card-hover)',
      }}
    >
      {anim ? (
        // At rest it shows a still: a button that turns active or inactive
        // (every restyle of the draft) swaps drawings instead of making a player.
        <AnimatedIcon data={anim} size={animSize} playToken={replay} speed={animSpeed} colorVar={active ? '--brand-primary' : undefined} playerOnPlay />
      ) : (
        glyph
      )}
      <span>{label}</span>
    </button>
  );
});

/** The full-width action button of a panel card (an icon and a label), before its height and fill. */
export const WIDE_BUTTON: CSSProperties = {
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 6,
  width: '100%',
  border: 'none',
  borderRadius: 8,
  cursor: 'pointer',
  fontSize: 12,
  fontWeight: 600,
  color: 'var(--text-primary)',
};
