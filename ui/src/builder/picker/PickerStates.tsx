// What the picker shows in place of its list: nothing to add, still loading,
// or a load that failed.

import type { ReactNode } from 'react';
import { FONT_STACK, playTick, useT } from '../../core';
import { AlertGlyph, BoxGlyph, CheckGlyph, MagnifierGlyph } from './glyphs';
import type { EmptyState } from './logic';
import { centred } from './pickerStyle';

function StateIcon({ children }: { children: ReactNode }) {
  return (
    <div
      style={{
        width: 44,
        height: 44,
        borderRadius: 12,
        background: 'var(--bg-card)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        color: 'var(--text-tertiary)',
      }}
    >
      {children}
    </div>
  );
}

export function EmptyMessage({ state, query }: { state: EmptyState; query: string }) {
  const t = useT();
  const q = query.trim();
  let icon: ReactNode;
  let text: string;
  let sub: string | null = null;
  switch (state.kind) {
    case 'alreadyAdded':
      icon = <CheckGlyph />;
      text = t('picker.alreadyInFolder');
      sub = t(state.many ? 'picker.queryAddedMany' : 'picker.queryAddedOne', { q });
      break;
    case 'allAdded':
      icon = <CheckGlyph />;
      text = t('picker.allAdded');
      break;
    case 'noApps':
      icon = <BoxGlyph />;
      text = t('picker.noApps');
      break;
    default:
      icon = <MagnifierGlyph />;
      text = t('picker.noMatch', { q });
  }
  return (
    <div data-picker-empty={state.kind} style={centred}>
      <StateIcon>{icon}</StateIcon>
      <div>{text}</div>
      {sub ? <div style={{ fontSize: 11, color: 'var(--text-tertiary)' }}>{sub}</div> : null}
    </div>
  );
}

export function LoadingState() {
  return (
    <div data-picker-loading="" aria-busy="true" style={centred}>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 12, justifyContent: 'center', maxWidth: 4 * 44 + 3 * 12, opacity: 0.55 }}>
        {Array.from({ length: 8 }, (_, i) => (
          <div key={i} className="vk-skeleton" style={{ width: 44, height: 44, borderRadius: 12, background: 'var(--bg-card)' }} />
        ))}
      </div>
    </div>
  );
}

export function FailedState({ onRetry }: { onRetry: () => void }) {
  const t = useT();
  return (
    <div data-picker-failed="" style={centred}>
      <StateIcon>
        <AlertGlyph />
      </StateIcon>
      <div>{t('picker.loadFailed')}</div>
      <button
        type="button"
        onClick={() => {
          playTick();
          onRetry();
        }}
        style={{
          pointerEvents: 'auto',
          border: 'none',
          borderRadius: 100,
          height: 28,
          padding: '0 14px',
          fontFamily: FONT_STACK,
          fontSize: 12,
          fontWeight: 600,
          cursor: 'pointer',
          color: 'var(--text-primary)',
          background: 'var(--bg-card-hover)',
        }}
      >
        {t('picker.retry')}
      </button>
    </div>
  );
}
