// Records a keyboard shortcut as caps: modifiers (reorderable, replaceable)
// and one key. The rules live in core's theme/shortcuts; this component only renders
// them and wires the input.

import { useEffect, useMemo, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent } from 'react';
import {
  playPop,
  playTick,
  useT,
  MODIFIER_GLYPH,
  MODIFIER_ORDER,
  MODIFIER_TITLE,
  addFreeModifier,
  buildAccelerator,
  moveModifier,
  recordKey,
  recorderFromAccelerator,
  removeModifier,
  replaceModifier,
  validateShortcut,
  type Modifier,
  type RecorderState,
} from '../core';
import { FloatingMenu } from './menus';

const DRAG_START_PX = 4;

interface ShortcutRecorderProps {
  accel: string;
  others: string[];
  dark?: boolean;
  onChange: (accel: string) => void;
  onClear?: () => void;
  align?: 'end' | 'start';
  maxMods?: number;
  compact?: boolean;
  onListeningChange?: (listening: boolean) => void;
}

interface MenuState {
  mod: Modifier;
  x: number;
  y: number;
}

export function ShortcutRecorder({
  accel,
  others,
  dark = false,
  onChange,
  onClear,
  align = 'end',
  maxMods = 4,
  compact = false,
  onListeningChange,
}: ShortcutRecorderProps) {
  const t = useT();
  const [state, setState] = useState<RecorderState>(() => recorderFromAccelerator(accel));
  const [listening, setListening] = useState(false);
  const [menu, setMenu] = useState<MenuState | null>(null);
  const [drag, setDrag] = useState<{ from: number; over: number } | null>(null);
  const capRefs = useRef<(HTMLButtonElement | null)[]>([]);
  const dragStart = useRef<{ index: number; x: number; active: boolean } | null>(null);

  useEffect(() => setState(recorderFromAccelerator(accel)), [accel]);
  useEffect(() => onListeningChange?.(listening), [listening, onListeningChange]);

  const problem = useMemo(() => validateShortcut(state.mods, state.key, others), [state, others]);

  const commit = (next: RecorderState) => {
    setState(next);
    if (validateShortcut(next.mods, next.key, others) === null) onChange(buildAccelerator(next.mods, next.key));
  };

  // While listening, every key press is taken before other handlers.
  useEffect(() => {
    if (!listening) return;
    const onKey = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      const r = recordKey(state, e, maxMods);
      if (r.kind === 'stop') setListening(false);
      else if (r.kind === 'refuse') playPop();
      else if (r.kind === 'accept') {
        setListening(false);
        playTick();
        commit(r.state);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  });

  const accent = 'var(--brand-primary)';
  const size = compact ? 27 : 34;
  const fill = align === 'start';
  const capBase: CSSProperties = {
    minWidth: size,
    height: fill ? (compact ? 30 : 38) : size,
    borderRadius: compact ? 6 : 8,
    fontSize: compact ? 12 : 14,
    fontWeight: 600,
    display: 'inline-flex',
    alignItems: 'center',
    justifyContent: 'center',
    padding: '0 6px',
    border: 'none',
    cursor: 'pointer',
    flex: fill ? 1 : undefined,
  };
  const filledCap: CSSProperties = fill
    ? {
        ...capBase,
        background: `linear-gradient(to bottom, color-mix(in srgb, ${accent} 80%, #fff), color-mix(in srgb, ${accent} 88%, #000))`,
        color: '#ffffff',
        boxShadow: 'inset 0 1px 0 rgba(255,255,255,0.35)',
      }
    : {
        ...capBase,
        background: dark ? 'linear-gradient(to bottom, #5a5a5e, #3c3c40)' : 'linear-gradient(to bottom, #ffffff, #eef0f3)',
        color: dark ? '#f5f5f7' : '#1d1d1f',
        boxShadow: dark
          ? 'inset 0 1px 0 rgba(255,255,255,0.12), 0 1px 2px rgba(0,0,0,0.4)'
          : 'inset 0 1px 0 #ffffff, 0 0 0 0.5px rgba(0,0,0,0.12), 0 1px 2px rgba(0,0,0,0.08)',
      };
  const emptyCap: CSSProperties = {
    ...capBase,
    background: 'transparent',
    color: 'var(--text-tertiary)',
    boxShadow: 'inset 0 0 0 1px var(--border-strong)',
  };

  const onModPointerDown = (index: number) => (e: ReactPointerEvent<HTMLButtonElement>) => {
    if (e.button !== 0) return;
    dragStart.current = { index, x: e.clientX, active: false };
    e.currentTarget.setPointerCapture?.(e.pointerId);
  };
  const onModPointerMove = (e: ReactPointerEvent<HTMLButtonElement>) => {
    const d = dragStart.current;
    if (!d) return;
    if (!d.active && Math.abs(e.clientX - d.x) < DRAG_START_PX) return;
    d.active = true;
    let over = state.mods.length;
    for (let i = 0; i < state.mods.length; i++) {
      const r = capRefs.current[i]?.getBoundingClientRect();
      if (r && e.clientX < r.left + r.width / 2) {
        over = i;
        break;
      }
    }
    setDrag({ from: d.index, over });
  };
  const onModPointerUp = () => {
    const d = dragStart.current;
    dragStart.current = null;
    if (d?.active && drag) {
      commit(moveModifier(state, drag.from, drag.over));
      playTick();
    }
    setDrag(null);
  };

  const insertionBar = <span aria-hidden="true" style={{ width: 3, height: 24, borderRadius: 2, background: accent }} />;
  const freeMods = MODIFIER_ORDER.filter((m) => !state.mods.includes(m));

  return (
    <div style={{ display: 'flex', flexDirection: 'column', alignItems: align === 'end' ? 'flex-end' : 'stretch', gap: 4 }}>
      <div style={{ display: 'flex', gap: 6, alignItems: 'center', justifyContent: align === 'end' ? 'flex-end' : 'flex-start' }}>
        {state.mods.map((m, i) => (
          <span key={m} style={{ display: 'contents' }}>
            {drag && drag.over === i && drag.from !== i ? insertionBar : null}
            <button
              type="button"
              ref={(el) => {
                capRefs.current[i] = el;
              }}
              title={MODIFIER_TITLE[m]}
              style={{ ...filledCap, opacity: drag?.from === i ? 0.4 : 1 }}
              onPointerDown={onModPointerDown(i)}
              onPointerMove={onModPointerMove}
              onPointerUp={onModPointerUp}
              onContextMenu={(e) => {
                e.preventDefault();
                playTick();
                setMenu({ mod: m, x: e.clientX, y: e.clientY });
              }}
            >
              {MODIFIER_GLYPH[m]}
            </button>
          </span>
        ))}
        {drag && drag.over === state.mods.length && drag.from !== state.mods.length - 1 ? insertionBar : null}
        <button
          type="button"
          aria-label={t('keys.setKey')}
          style={{
            ...(state.key ? filledCap : emptyCap),
            ...(listening ? { boxShadow: `0 0 0 2px ${accent}, 0 0 12px color-mix(in srgb, ${accent} 40%, transparent)` } : {}),
          }}
          onClick={() => {
            playTick();
            setListening((v) => !v);
          }}
        >
          {listening ? '…' : state.key}
        </button>
        {state.mods.length < Math.min(4, maxMods) ? (
          <button
            type="button"
            title={t('keys.addModifierTip')}
            aria-label={t('keys.addModifierTip')}
            style={emptyCap}
            onClick={() => {
              playTick();
              commit(addFreeModifier(state, maxMods));
            }}
          >
            +
          </button>
        ) : null}
        {onClear ? (
          <button
            type="button"
            title={t('keys.disableTip')}
            aria-label={t('keys.disableTip')}
            style={emptyCap}
            onClick={() => {
              playTick();
              onClear();
            }}
          >
            ×
          </button>
        ) : null}
      </div>
      {listening ? (
        <span style={{ fontSize: 11, color: 'var(--text-secondary)' }}>{t('keys.pressKey')}</span>
      ) : problem && !compact ? (
        <span style={{ fontSize: 11, color: 'var(--danger)' }} role="status">
          {t(problem)}
        </span>
      ) : null}
      {menu ? (
        <FloatingMenu
          data-shortcut-menu=""
          x={menu.x}
          y={menu.y}
          minWidth={168}
          box={{ width: 168, height: (freeMods.length + 1) * 30 + 8 }}
          onClose={() => setMenu(null)}
          items={[
            ...freeMods.map((m) => ({
              id: m,
              icon: MODIFIER_GLYPH[m],
              label: MODIFIER_TITLE[m],
              onSelect: () => {
                playTick();
                commit(replaceModifier(state, menu.mod, m));
              },
            })),
            {
              id: 'remove',
              label: t('keys.remove'),
              danger: true,
              onSelect: () => {
                playTick();
                commit(removeModifier(state, menu.mod));
              },
            },
          ]}
        />
      ) : null}
    </div>
  );
}
