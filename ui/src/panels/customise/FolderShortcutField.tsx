// The folder's own shortcut: modifier caps that cycle on a click, a key cap
// that listens for one letter or digit, a right-click menu to add or remove a
// modifier, and the row with its "Add" button.

import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import { FONT_STACK, TYPE_SCALE, keyGlyph, playPop, playTick, useAppStore, useFolderList, useResolvedTheme, useT, type FolderPatch, type FolderRecord } from '../../core';
import { FloatingMenu, useDismiss, type MenuEntry } from '../../kit';
import { InfoTip } from './InfoTip';
import {
  addSlot,
  capKey,
  capsProblem,
  capsText,
  cycleSlot,
  proposeFolderShortcut,
  readAccelerator,
  removeSlot,
  shortcutOthers,
  slotGlyph,
  slotTitle,
  type CapState,
} from './logic/shortcut';

interface FolderShortcutFieldProps {
  accel: string;
  dark?: boolean;
  others: readonly string[];
  onChange: (accel: string) => void;
  onClear: () => void;
  onListeningChange?: (listening: boolean) => void;
  /** Opens listening at once (a new shortcut without a free proposal). */
  startListening?: boolean;
}

interface MenuAt {
  x: number;
  y: number;
  kind: 'remove' | 'add';
  slot?: number;
}

const MENU_WIDTH = 168;

function CapMenu({ at, onRemove, onAdd, onClose, canAdd }: { at: MenuAt; onRemove: () => void; onAdd: () => void; onClose: () => void; canAdd: boolean }) {
  const t = useT();
  const items: MenuEntry[] = at.kind === 'remove' ? [{ label: t('keys.remove'), danger: true, onSelect: onRemove }] : canAdd ? [{ label: `+ ${t('keys.add')}`, onSelect: onAdd }] : [];
  return <FloatingMenu data-shortcut-menu="" compact x={at.x} y={at.y} minWidth={MENU_WIDTH} items={items} onClose={onClose} />;
}

const capBase = {
  display: 'inline-flex',
  alignItems: 'center',
  justifyContent: 'center',
  minWidth: 27,
  height: 27,
  padding: '0 6px',
  boxSizing: 'border-box' as const,
  borderRadius: 7,
  border: 'none',
  cursor: 'pointer',
  fontFamily: FONT_STACK,
  fontSize: 13,
  fontWeight: 600,
};

export function FolderShortcutField({ accel, others, onChange, onClear, onListeningChange, startListening = false }: FolderShortcutFieldProps) {
  const t = useT();
  const [caps, setCaps] = useState<CapState>(() => readAccelerator(accel));
  const [listening, setListeningState] = useState(startListening);
  const [menu, setMenu] = useState<MenuAt | null>(null);
  const shownFor = useRef(accel);

  // A stored change from elsewhere (undo, another page) replaces what the caps show.
  useEffect(() => {
    if (accel !== shownFor.current) {
      shownFor.current = accel;
      setCaps(readAccelerator(accel));
    }
  }, [accel]);

  const setListening = (on: boolean) => {
    setListeningState(on);
    onListeningChange?.(on);
  };
  useEffect(() => {
    if (startListening) onListeningChange?.(true);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const apply = (next: CapState) => {
    setCaps(next);
    if (capsProblem(next, others) === null) {
      const text = capsText(next);
      shownFor.current = text;
      onChange(text);
    }
  };

  // While listening, every key press is ours before anything else sees it.
  const rootRef = useRef<HTMLDivElement>(null);
  const capsRef = useRef(caps);
  capsRef.current = caps;
  const applyRef = useRef(apply);
  applyRef.current = apply;
  useEffect(() => {
    if (!listening) return;
    const onKey = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      e.stopImmediatePropagation();
      const r = capKey(e);
      if (r.kind === 'ignore') return;
      if (r.kind === 'stop') return setListening(false);
      if (r.kind === 'refuse') return playPop();
      setListening(false);
      playTick();
      applyRef.current({ ...capsRef.current, key: r.key });
    };
    // Focus moving to something outside the caps (a Tab into the title) ends listening too.
    const onFocus = (e: FocusEvent) => {
      if (e.target instanceof Node && !rootRef.current?.contains(e.target)) setListening(false);
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('focusin', onFocus, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('focusin', onFocus, true);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [listening]);
  // A press outside the caps or the window losing focus ends listening: the
  // user has gone to work elsewhere. The key handler above answers Escape.
  useDismiss(listening, rootRef, () => setListening(false), { escape: false, blur: true });

  const problem = capsProblem(caps, others);
  const openMenu = (e: ReactMouseEvent, kind: MenuAt['kind'], slot?: number) => {
    e.preventDefault();
    // With both modifier slots in use there is nothing to add: no empty menu.
    if (kind === 'add' && caps.slots.length >= 2) return;
    setMenu({ x: e.clientX, y: e.clientY, kind, slot });
  };

  return (
    <div ref={rootRef} data-shortcut-field="" data-listening={listening || undefined}>
      <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'flex-end', gap: 4 }}>
        {caps.slots.map((slot, i) => (
          <button
            key={`${i}-${slot}`}
            type="button"
            title={slotTitle(slot)}
            data-shortcut-slot={i}
            onClick={() => {
              playTick();
              apply(cycleSlot(caps, i));
            }}
            onContextMenu={(e) => openMenu(e, caps.slots.length === 2 ? 'remove' : 'add', i)}
            style={{ ...capBase, color: 'var(--text-primary)', background: 'var(--bg-card-hover)' }}
          >
            {slotGlyph(slot)}
          </button>
        ))}
        <button
          type="button"
          title={t('keys.setKey')}
          data-shortcut-key=""
          onClick={() => setListening(!listening)}
          onContextMenu={(e) => openMenu(e, 'add')}
          style={{ ...capBase, color: '#fff', background: 'var(--brand-primary)' }}
        >
          {listening ? '…' : caps.key ? keyGlyph(caps.key) : '⌨'}
        </button>
        <button
          type="button"
          title={listening ? t('keys.pressKey') : t('keys.disableTip')}
          aria-label={listening ? t('keys.pressKey') : t('keys.disableTip')}
          data-shortcut-end=""
          onClick={() => (listening ? setListening(false) : onClear())}
          style={{ width: 18, height: 18, marginInlineStart: 2, padding: 0, border: 'none', borderRadius: '50%', cursor: 'pointer', background: 'var(--bg-card-hover)', color: 'var(--text-secondary)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}
        >
          <svg width="8" height="8" viewBox="0 0 8 8" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" strokeLinejoin="round">
            {listening ? <path d="M1 4.2 3.2 6.3 7 1.8" /> : <path d="M1.5 1.5l5 5M6.5 1.5l-5 5" />}
          </svg>
        </button>
      </div>
      {!listening && problem ? (
        <div data-shortcut-problem="" style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', textAlign: 'end', marginTop: 4 }}>
          {t(problem)}
        </div>
      ) : null}
      {menu ? (
        <CapMenu
          at={menu}
          canAdd={caps.slots.length < 2}
          onClose={() => setMenu(null)}
          onRemove={() => menu.slot !== undefined && apply(removeSlot(caps, menu.slot))}
          onAdd={() => apply(addSlot(caps))}
        />
      ) : null}
    </div>
  );
}

export function FolderShortcutRow({ draft, onUpdateDraft }: { draft: FolderRecord; onUpdateDraft: (patch: FolderPatch) => void }) {
  const t = useT();
  const dark = useResolvedTheme() === 'dark';
  const folders = useFolderList();
  const appShortcuts = useAppStore((s) => s.shortcuts);
  const [listening, setListening] = useState(false);
  const [adding, setAdding] = useState(false);
  const others = shortcutOthers(folders, draft.id, appShortcuts);
  const shortcut = draft.shortcut || '';

  useEffect(() => {
    if (shortcut) setAdding(false);
  }, [shortcut]);

  return (
    <div data-shortcut-row="">
      <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 8 }}>
        <span style={{ display: 'inline-flex', alignItems: 'center', gap: 5, ...TYPE_SCALE.body, color: 'var(--text-primary)' }}>
          {t('popup.shortcut')}
          <InfoTip text={t('popup.shortcutInfo')} />
        </span>
        {shortcut || adding ? (
          <FolderShortcutField
            accel={shortcut || 'Alt+Shift'}
            dark={dark}
            others={others}
            startListening={!shortcut}
            onChange={(a) => onUpdateDraft({ shortcut: a })}
            onClear={() => {
              setAdding(false);
              onUpdateDraft({ shortcut: null });
            }}
            onListeningChange={(on) => {
              setListening(on);
              if (!on && !useAppStore.getState().draftFolder?.shortcut) setAdding(false);
            }}
          />
        ) : (
          <button
            type="button"
            data-shortcut-add=""
            onClick={() => {
              playTick();
              const proposal = proposeFolderShortcut(others);
              // With every digit taken, listen for a key instead of writing a duplicate.
              if (proposal) onUpdateDraft({ shortcut: proposal });
              else setAdding(true);
            }}
            style={{ display: 'inline-flex', alignItems: 'center', gap: 4, height: 26, padding: '0 10px', border: 'none', borderRadius: 7, cursor: 'pointer', fontFamily: FONT_STACK, fontSize: 12, fontWeight: 600, color: 'var(--text-primary)', background: 'var(--bg-card-hover)' }}
          >
            <span aria-hidden="true">+</span>
            {t('keys.add')}
          </button>
        )}
      </div>
      {listening ? (
        <div style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', marginTop: 6 }}>{t('keys.pressKey')}</div>
      ) : null}
    </div>
  );
}
