// The picker's footer over the list's end: Creator mode's extra control, the
// count of apps in the folder (a press scrolls to the top, its cross asks to
// clear the folder), collapse, and the switch between rows and cards.

import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { FONT_STACK, playChimeDown, playTick, unitWord, useAppStore, useT } from '../../core';
import { ANIM_BOTTOM_SHEET, ANIM_GRID, ANIM_LIST, AnimatedIcon } from '../../kit';
import { CrossGlyph, GlyphButton } from './glyphs';
import { glassMaterial } from './pickerStyle';

function PickerRoundButton({ label, onClick, onHover, children }: { label: string; onClick: () => void; onHover?: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      className="vk-picker-round"
      title={label}
      aria-label={label}
      onClick={onClick}
      onMouseEnter={onHover}
      style={{
        ...glassMaterial,
        width: 32,
        height: 32,
        borderRadius: '50%',
        padding: 0,
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        cursor: 'pointer',
        pointerEvents: 'auto',
        color: 'color-mix(in srgb, var(--glass-pickerbar-fg) 75%, transparent)',
      }}
    >
      {children}
    </button>
  );
}

function ClearConfirmPill({ count, onConfirm, onCancel }: { count: number; onConfirm: () => void; onCancel: () => void }) {
  const t = useT();
  const locale = useAppStore((s) => s.locale);
  const boxRef = useRef<HTMLDivElement>(null);
  const confirmRef = useRef(onConfirm);
  const cancelRef = useRef(onCancel);
  confirmRef.current = onConfirm;
  cancelRef.current = onCancel;
  // Focus the confirmation, so that the keyboard answers it at once.
  useLayoutEffect(() => {
    boxRef.current?.focus({ preventScroll: true });
  }, []);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        cancelRef.current();
        return;
      }
      // Enter confirms only from the confirmation itself: typed into another
      // field it must never empty the folder.
      if (e.key === 'Enter' && boxRef.current?.contains(document.activeElement)) {
        e.preventDefault();
        e.stopPropagation();
        confirmRef.current();
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);
  const pillButton = (danger: boolean): CSSProperties => ({
    height: 28,
    padding: '0 12px',
    borderRadius: 100,
    border: 'none',
    fontFamily: FONT_STACK,
    fontSize: 11,
    fontWeight: 600,
    cursor: 'pointer',
    color: danger ? '#fff' : 'var(--text-primary)',
    background: danger ? 'rgba(255, 90, 95, 0.85)' : 'color-mix(in srgb, var(--text-primary) 10%, transparent)',
  });
  return (
    <div
      ref={boxRef}
      tabIndex={-1}
      role="alertdialog"
      aria-label={t('picker.clearAsk', { n: count, apps: unitWord(locale, 'app', count) })}
      data-clear-confirm=""
      style={{ ...glassMaterial, height: 32, borderRadius: 100, display: 'inline-flex', alignItems: 'center', gap: 6, padding: '0 2px 0 12px', pointerEvents: 'auto', outline: 'none' }}
    >
      <span style={{ fontFamily: FONT_STACK, fontSize: 11, fontWeight: 500, color: 'var(--glass-pickerbar-fg)', whiteSpace: 'nowrap' }}>
        {t('picker.clearAsk', { n: count, apps: unitWord(locale, 'app', count) })}
      </span>
      <button type="button" className="vk-picker-neutral" onClick={() => onCancel()} style={pillButton(false)}>
        {t('picker.cancel')}
      </button>
      <button type="button" className="vk-picker-danger" onClick={() => onConfirm()} style={pillButton(true)}>
        {t('picker.clear')}
      </button>
    </div>
  );
}

function SelectionPill({ count, onScrollTop, onAskClear }: { count: number; onScrollTop: () => void; onAskClear: () => void }) {
  const t = useT();
  return (
    <div data-selection-pill="" style={{ ...glassMaterial, height: 32, borderRadius: 100, display: 'inline-flex', alignItems: 'center', pointerEvents: 'auto' }}>
      <button
        type="button"
        title={t('picker.scrollTop')}
        onClick={onScrollTop}
        style={{ border: 'none', background: 'transparent', height: 32, padding: '0 6px 0 13px', cursor: 'pointer', fontFamily: FONT_STACK, fontSize: 11, fontWeight: 500, color: 'var(--glass-pickerbar-fg)', whiteSpace: 'nowrap' }}
      >
        {t('picker.added', { n: count })}
      </button>
      <GlyphButton
        label={t('picker.clearSelectionAria')}
        title={t('picker.clearSelectionTip')}
        size={24}
        onPress={onAskClear}
        style={{ marginRight: 4, borderRadius: '50%', color: 'color-mix(in srgb, var(--glass-pickerbar-fg) 70%, transparent)' }}
      >
        <CrossGlyph size={10} weight={3} />
      </GlyphButton>
    </div>
  );
}

export function PickerFooter({ count, creatorMode, headerExtra, hidePill, onClear, onCollapse, onScrollTop }: {
  count: number;
  creatorMode: boolean;
  headerExtra?: ReactNode;
  hidePill: boolean;
  onClear: () => void;
  onCollapse: () => void;
  onScrollTop: () => void;
}) {
  const t = useT();
  const view = useAppStore((s) => s.appsViewMode);
  const [confirming, setConfirming] = useState(false);
  const [collapseToken, setCollapseToken] = useState(0);
  const [viewToken, setViewToken] = useState(0);
  const lastHoverPlay = useRef(0);
  useEffect(() => {
    if (count === 0) setConfirming(false);
  }, [count]);
  return (
    <div
      data-picker-footer=""
      style={{
        position: 'absolute',
        left: 0,
        right: 0,
        bottom: 0,
        padding: '48px 14px 14px',
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        pointerEvents: 'none',
      }}
    >
      {creatorMode && headerExtra ? <div style={{ pointerEvents: 'auto' }}>{headerExtra}</div> : null}
      {count > 0 && !hidePill ? (
        confirming ? (
          <ClearConfirmPill
            count={count}
            onCancel={() => setConfirming(false)}
            onConfirm={() => {
              playChimeDown();
              onClear();
              setConfirming(false);
            }}
          />
        ) : (
          <SelectionPill count={count} onScrollTop={onScrollTop} onAskClear={() => setConfirming(true)} />
        )
      ) : null}
      <span style={{ flex: 1 }} />
      <PickerRoundButton
        label={t('picker.collapse')}
        onHover={() => {
          const now = Date.now();
          if (now - lastHoverPlay.current < 1900) return;
          lastHoverPlay.current = now;
          setCollapseToken((n) => n + 1);
        }}
        onClick={() => {
          playTick();
          onCollapse();
        }}
      >
        <AnimatedIcon data={ANIM_BOTTOM_SHEET} size={18} playToken={collapseToken} colorVar="--glass-pickerbar-fg" style={{ transform: 'rotate(180deg)' }} />
      </PickerRoundButton>
      <PickerRoundButton
        label={view === 'cards' ? t('picker.viewList') : t('picker.viewCards')}
        onClick={() => {
          playTick();
          useAppStore.getState().setAppsViewMode(view === 'cards' ? 'rows' : 'cards');
          setViewToken((n) => n + 1);
        }}
      >
        <AnimatedIcon data={view === 'cards' ? ANIM_LIST : ANIM_GRID} size={18} playToken={viewToken} colorVar="--glass-pickerbar-fg" />
      </PickerRoundButton>
    </div>
  );
}
