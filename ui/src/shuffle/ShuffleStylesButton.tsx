// "Shuffle styles" under the preset gallery: a click gives the draft a random
// look; a right click offers "Restore previous".

import { useRef, useState } from 'react';
import { useT } from '../core/i18n';
import { useAppStore, playTick, FONT_STACK } from '../core';
import { AnimatedIcon, MenuItem, useDismiss, menuSurfaceStyle } from '../kit';
import { ANIM_SHUFFLE } from '../kit/animations';
import { restorableCopy, restoreShuffle, shuffleDraft } from './shuffleAction';

const RESTORE_GLYPH = (
  <svg width="13" height="13" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2.2" strokeLinecap="round" strokeLinejoin="round">
    <path d="M3 12a9 9 0 1 0 3-6.7" />
    <path d="M3 4v5h5" />
  </svg>
);

export function ShuffleStylesButton() {
  const t = useT();
  const draftId = useAppStore((s) => s.draftFolder?.id ?? null);
  const [hover, setHover] = useState(false);
  const [play, setPlay] = useState(0);
  const [menuOpen, setMenuOpen] = useState(false);
  const restorable = useAppStore((s) => restorableCopy(s.shuffleCopy, draftId));

  const wrap = useRef<HTMLDivElement>(null);
  useDismiss(menuOpen, wrap, () => setMenuOpen(false));
  if (!draftId) return null;

  return (
    <div ref={wrap} style={{ position: 'relative', marginTop: 12 }}>
      {menuOpen ? (
        <div
          role="menu"
          data-random-menu=""
          style={{ ...menuSurfaceStyle, position: 'absolute', left: 0, bottom: 'calc(100% + 6px)', padding: 5, zIndex: 20, minWidth: 180 }}
        >
          <MenuItem
            data-shuffle-restore=""
            disabled={!restorable}
            icon={RESTORE_GLYPH}
            onSelect={() => {
              setMenuOpen(false);
              restoreShuffle(() => useAppStore.getState());
            }}
          >
            {t('random.restorePrev')}
          </MenuItem>
        </div>
      ) : null}
      <button
        type="button"
        data-shuffle-styles=""
        onMouseEnter={() => {
          setHover(true);
          setPlay((n) => n + 1);
        }}
        onMouseLeave={() => setHover(false)}
        onClick={() => {
          playTick();
          shuffleDraft(() => useAppStore.getState());
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          setMenuOpen((o) => !o);
        }}
        style={{
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          gap: 6,
          width: '100%',
          padding: '8px 10px',
          borderRadius: 7,
          border: 'none',
          boxShadow: 'inset 0 0 0 0.5px var(--border-input)',
          background: hover ? 'var(--bg-control-solid-hover)' : 'transparent',
          fontFamily: FONT_STACK,
          fontSize: 12,
          fontWeight: 500,
          color: 'var(--text-primary)',
          cursor: 'pointer',
        }}
      >
        <AnimatedIcon data={ANIM_SHUFFLE} size={18} playToken={play} />
        {t('icon.random')}
      </button>
    </div>
  );
}
