// The application picker: installed apps not yet in the folder, as rows or
// cards, by category or by name, searchable; a click adds an app, a drag
// carries it into the preview; the footer counts, clears, collapses and
// switches the view.

import { AnimatePresence, motion } from 'framer-motion';
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
  type RefObject,
} from 'react';
import {
  FONT_STACK,
  isNativeShell,
  playChimeDown,
  playTick,
  unitWord,
  useAppStore,
  useT,
  type AppItem,
} from '../../core';
import { ANIM_BOTTOM_SHEET, ANIM_GRID, ANIM_LIST, AnimatedIcon, type Glyph } from '../../kit';
import {
  addAllDisabled,
  appsToAdd,
  bottomFadeMask,
  cardColumns,
  currentCategory,
  currentCategoryAt,
  linesInView,
  listLines,
  sortCatalogue,
  emptyState,
  enterTarget,
  localizedCategory,
  noWidow,
  pickerListing,
  type EmptyState,
  type ListLine,
  type PickerListing,
} from './logic';
import { AppContextMenu, InlineNameInput, MenuItem, MenuPortal, useDismiss, useFollowButton } from './menus';
import { useOverlayScrollbar } from './useOverlayScrollbar';
import { usePickerDrag } from './usePickerDrag';
import { isFullBleed } from '../../tile';

export interface AppPickerProps {
  allApps: readonly AppItem[];
  selectedIds: readonly string[];
  /** Adds the app when absent, removes it when present. */
  onToggle: (id: string) => void;
  onClear: () => void;
  onCollapse: () => void;
  /** Shown at the start of the footer in Creator mode only. */
  headerExtra?: ReactNode;
  hideSelectedPill?: boolean;
  loading?: boolean;
}

const ITEM_SPRING = { type: 'spring' as const, stiffness: 420, damping: 36, mass: 0.6 };
const ITEM_IN = { opacity: 0, scale: 0.96 };
const ITEM_SHOWN = { opacity: 1, scale: 1 };
/**
 * Above this many items, springs and layout transitions would cost more than
 * a frame: a longer list draws only the lines near the view, without springs.
 */
const MOTION_LIMIT = 30;
/** The long list redraws its lines each time the view has scrolled this far. */
const BAND_STEP = 240;

const headerText: CSSProperties = {
  fontFamily: FONT_STACK,
  fontSize: 10,
  fontWeight: 600,
  textTransform: 'uppercase',
  letterSpacing: '0.6px',
  color: 'var(--text-label)',
};

const PICKER_CSS = `
[data-apps-picker] .vk-picker-row { display: flex; align-items: center; gap: 12px; padding: 8px 14px 8px 24px; cursor: pointer; user-select: none; touch-action: none; border-bottom: 0.5px solid var(--divider); }
[data-apps-picker] .vk-picker-row:hover, [data-apps-picker] .vk-picker-row[data-menu-open] { background: var(--bg-card-hover); border-bottom-color: transparent; }
[data-apps-picker] .vk-picker-card { display: flex; flex-direction: column; align-items: center; gap: 7px; padding: 12px 6px 10px; border-radius: 12px; cursor: pointer; user-select: none; touch-action: none; }
[data-apps-picker] .vk-picker-card:hover, [data-apps-picker] .vk-picker-card[data-menu-open] { background: var(--bg-card-hover); }
[data-apps-picker] .vk-pt { flex: none; display: flex; align-items: center; justify-content: center; cursor: grab; box-shadow: 0 1px 2px rgba(0,0,0,0.10); }
[data-apps-picker] .vk-pt-row { width: 26px; height: 26px; border-radius: 6px; }
[data-apps-picker] .vk-pt-card { width: 48px; height: 48px; border-radius: 11px; }
[data-apps-picker] .vk-pt-bleed { box-shadow: none; }
[data-apps-picker] .vk-pl-row { flex: 1; min-width: 0; font-size: 13px; font-weight: 500; line-height: 1.4; color: var(--text-primary); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
[data-apps-picker] .vk-picker-row-dim .vk-pl-row { color: var(--text-medium); }
[data-apps-picker] .vk-pl-card { font-size: 11px; font-weight: 500; line-height: 1.25; color: var(--text-primary); text-align: center; overflow-wrap: anywhere; display: -webkit-box; -webkit-line-clamp: 2; -webkit-box-orient: vertical; overflow: hidden; max-width: 100%; }
[data-apps-picker] .vk-picker-plus { width: 18px; height: 18px; flex: none; border-radius: 50%; background: var(--bg-elevated); border: 0.5px solid var(--border); color: var(--text-secondary); display: flex; align-items: center; justify-content: center; opacity: 0; transition: opacity 0.12s ease, background 0.12s ease, transform 0.1s ease; }
[data-apps-picker] .vk-picker-row:hover .vk-picker-plus { opacity: 1; }
[data-apps-picker] .vk-picker-plus:hover { background: var(--brand-primary); color: #fff; border-color: transparent; }
[data-apps-picker] .vk-picker-plus:active { transform: scale(0.86); }
[data-apps-picker] .vk-picker-row { height: 42.5px; box-sizing: border-box; }
[data-apps-picker] .vk-picker-card { height: 105px; box-sizing: border-box; }
[data-apps-picker] .vk-picker-head { box-sizing: border-box; padding: 12px 18px 5px 24px; line-height: 15px; font-size: 10px; font-weight: 600; text-transform: uppercase; letter-spacing: 0.6px; color: var(--text-label); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
[data-apps-picker] .vk-picker-head-card { padding: 4px 4px 0 10px; }
[data-apps-picker] [data-picker-long] .vk-picker-head-card { padding-left: 24px; }
[data-apps-picker] .vk-picker-sep { height: 0.5px; background: var(--divider); margin: 6px 18px 6px 24px; }
[data-apps-picker] .vk-picker-grid .vk-picker-sep { margin: 6px 4px 6px 10px; }
[data-apps-picker] .vk-picker-grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(80px, 1fr)); row-gap: 6px; column-gap: 10px; padding: 8px 14px 4px; }
[data-apps-picker] .vk-picker-cardline { display: grid; column-gap: 10px; padding: 0 14px; }
[data-apps-picker] .vk-picker-span { grid-column: 1 / -1; }
[data-apps-picker] .vk-picker-round:hover { background: var(--glass-pickerbar-bg-hover); }
[data-apps-picker] .vk-picker-danger:hover { background: rgba(255, 90, 95, 1); }
[data-apps-picker] .vk-picker-neutral:hover { background: color-mix(in srgb, var(--text-primary) 18%, transparent); }
`;

const glyphOf = (app: AppItem) => app.icon as Glyph | undefined;

function AppTile({ app, cards }: { app: AppItem; cards: boolean }) {
  const Icon = glyphOf(app);
  const size = cards ? 48 : 26;
  if (isFullBleed(app)) {
    return <div className={cards ? 'vk-pt vk-pt-card vk-pt-bleed' : 'vk-pt vk-pt-row vk-pt-bleed'}>{Icon ? <Icon size={Math.round(size * 1.22)} /> : null}</div>;
  }
  return (
    <div className={cards ? 'vk-pt vk-pt-card' : 'vk-pt vk-pt-row'} style={{ background: app.bg }}>
      {Icon ? <Icon size={cards ? 24 : 13} color={app.iconColor ?? '#ffffff'} strokeWidth={cards ? 1.8 : undefined} /> : null}
    </div>
  );
}

interface ItemProps {
  app: AppItem;
  folderEmpty: boolean;
  renaming: boolean;
  menuOpen: boolean;
  onAdd: (id: string) => void;
  onMenu: (app: AppItem, x: number, y: number) => void;
}

function ItemLabel({ app, renaming, cards }: { app: AppItem; renaming: boolean; cards: boolean }) {
  if (!renaming) return <span className={cards ? 'vk-pl vk-pl-card' : 'vk-pl vk-pl-row'}>{cards ? noWidow(app.label) : app.label}</span>;
  const done = () => useAppStore.getState().setRenamingAppId(null);
  return (
    <InlineNameInput
      value={app.label}
      onCommit={(text) => {
        useAppStore.getState().renameApp(app.id, text);
        done();
      }}
      onCancel={done}
      style={{ fontSize: cards ? 11 : 13, textAlign: cards ? 'center' : undefined }}
    />
  );
}

/** One app of the list, as a row or a card. */
const PickerItem = memo(function PickerItem({ app, folderEmpty, renaming, menuOpen, onAdd, onMenu, cards }: ItemProps & { cards: boolean }) {
  const t = useT();
  const { onPointerDown, wrapClick } = usePickerDrag(app, false);
  return (
    <div
      className={cards ? 'vk-picker-card' : folderEmpty ? 'vk-picker-row' : 'vk-picker-row vk-picker-row-dim'}
      data-app-id={app.id}
      data-menu-open={menuOpen || undefined}
      title={t('picker.addTip')}
      onPointerDown={onPointerDown}
      onClick={wrapClick(() => onAdd(app.id))}
      onContextMenu={(e) => {
        e.preventDefault();
        onMenu(app, e.clientX, e.clientY);
      }}
    >
      <AppTile app={app} cards={cards} />
      <ItemLabel app={app} renaming={renaming} cards={cards} />
      {cards ? null : (
        <span className="vk-picker-plus" aria-hidden="true">
          <svg width="10" height="10" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="3" strokeLinecap="round">
            <path d="M12 5v14M5 12h14" />
          </svg>
        </span>
      )}
    </div>
  );
});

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

const stroke = { fill: 'none', stroke: 'currentColor', strokeWidth: 2, strokeLinecap: 'round', strokeLinejoin: 'round' } as const;
const CheckGlyph = () => (
  <svg width="20" height="20" viewBox="0 0 24 24" {...stroke}>
    <path d="M5 12.5l4.5 4.5L19 7.5" />
  </svg>
);
const BoxGlyph = () => (
  <svg width="20" height="20" viewBox="0 0 24 24" {...stroke}>
    <path d="M4 8l8-4 8 4v8l-8 4-8-4zM4 8l8 4 8-4M12 12v8" />
  </svg>
);
const MagnifierGlyph = ({ size = 20 }: { size?: number }) => (
  <svg width={size} height={size} viewBox="0 0 24 24" {...stroke}>
    <circle cx="10.5" cy="10.5" r="6" />
    <path d="M15 15l5 5" />
  </svg>
);
const AlertGlyph = () => (
  <svg width="20" height="20" viewBox="0 0 24 24" {...stroke}>
    <circle cx="12" cy="12" r="8.5" />
    <path d="M12 7.5v5.5M12 16.5h.01" />
  </svg>
);

const centred: CSSProperties = {
  position: 'absolute',
  inset: 0,
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 10,
  paddingBottom: 56,
  fontFamily: FONT_STACK,
  fontSize: 13,
  color: 'var(--text-secondary)',
  textAlign: 'center',
  pointerEvents: 'none',
};

function EmptyMessage({ state, query }: { state: EmptyState; query: string }) {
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

function LoadingState() {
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

function FailedState({ onRetry }: { onRetry: () => void }) {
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

// ---------------------------------------------------------------- header

function PlusGlyph({ size = 14 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" {...stroke} strokeWidth={2.4}>
      <path d="M12 5v14M5 12h14" />
    </svg>
  );
}

const iconButton = (size: number): CSSProperties => ({
  width: size,
  height: size,
  padding: 0,
  border: 'none',
  borderRadius: 6,
  background: 'transparent',
  color: 'var(--text-label)',
  display: 'inline-flex',
  alignItems: 'center',
  justifyContent: 'center',
  cursor: 'pointer',
  flex: 'none',
});

function AddMenuButton({ visible, canAddCategory, allDisabled, onAddCategory, onAddAll, onOpenChange }: {
  visible: boolean;
  canAddCategory: boolean;
  allDisabled: boolean;
  onAddCategory: () => void;
  onAddAll: () => void;
  onOpenChange: (open: boolean) => void;
}) {
  const t = useT();
  const [open, setOpen] = useState(false);
  const btn = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const shiftAtOpen = useRef(0);
  const set = (v: boolean) => {
    setOpen(v);
    onOpenChange(v);
  };
  useDismiss(open, [btn, menu], () => set(false));
  useFollowButton(open, btn, menu, (r, initial) => {
    // Kept on screen when it opens, then it follows the button.
    if (initial) shiftAtOpen.current = Math.min(r.left, window.innerWidth - 198) - r.left;
    return { top: r.bottom + 6, left: r.left + shiftAtOpen.current };
  });
  if (!visible && !open) return <span aria-hidden="true" style={{ width: 18, flex: 'none' }} />;
  return (
    <>
      <button
        ref={btn}
        type="button"
        title={t('picker.addApps')}
        aria-label={t('picker.addApps')}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => {
          playTick();
          set(!open);
        }}
        style={iconButton(18)}
      >
        <PlusGlyph />
      </button>
      {open ? (
        <MenuPortal id="vk-add-menu" menuRef={menu} minWidth={128}>
          {canAddCategory ? (
            <MenuItem
              onSelect={() => {
                set(false);
                onAddCategory();
              }}
            >
              {t('picker.addCategory')}
            </MenuItem>
          ) : null}
          <MenuItem
            disabled={allDisabled}
            onSelect={() => {
              set(false);
              onAddAll();
            }}
          >
            {t('picker.addAllApps')}
          </MenuItem>
        </MenuPortal>
      ) : null}
    </>
  );
}

function SortMenuButton() {
  const t = useT();
  const mode = useAppStore((s) => s.appsSortMode);
  const [open, setOpen] = useState(false);
  const btn = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  useDismiss(open, [btn, menu], () => setOpen(false));
  useFollowButton(open, btn, menu, (r) => {
    const w = window.innerWidth;
    return { top: r.bottom + 6, right: Math.min(w - r.right, Math.max(8, w - 178)), left: 'auto' };
  });
  const choose = (m: string) => {
    useAppStore.getState().setAppsSortMode(m);
    setOpen(false);
  };
  return (
    <>
      <button
        ref={btn}
        type="button"
        title={t('picker.sortApps')}
        aria-label={t('picker.sortApps')}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => {
          playTick();
          setOpen((o) => !o);
        }}
        style={iconButton(22)}
      >
        <svg width="15" height="15" viewBox="0 0 24 24" {...stroke}>
          <path d="M4 7h16M7 12h10M10 17h4" />
        </svg>
      </button>
      {open ? (
        <MenuPortal id="vk-sort-menu" menuRef={menu} minWidth={150}>
          <MenuItem checked={mode === 'category'} onSelect={() => choose('category')}>
            {t('picker.sortCategory')}
          </MenuItem>
          <MenuItem checked={mode === 'az'} onSelect={() => choose('az')}>
            A → Z
          </MenuItem>
          <MenuItem checked={mode === 'za'} onSelect={() => choose('za')}>
            Z → A
          </MenuItem>
        </MenuPortal>
      ) : null}
    </>
  );
}

function PickerSearch({ open, query, inputRef, rootRef, onOpen, onClose, onQuery, onEnter }: {
  open: boolean;
  query: string;
  inputRef: RefObject<HTMLInputElement>;
  rootRef: RefObject<HTMLElement | null>;
  onOpen: () => void;
  onClose: () => void;
  onQuery: (q: string) => void;
  onEnter: () => void;
}) {
  const t = useT();
  const [wide, setWide] = useState(false);
  const boxRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) {
      setWide(false);
      return;
    }
    const f = requestAnimationFrame(() => {
      setWide(true);
      inputRef.current?.focus();
    });
    return () => cancelAnimationFrame(f);
  }, [open, inputRef]);
  // A press outside the search and outside the picker, or the window losing focus, closes it.
  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      const tgt = e.target as Node | null;
      if (tgt && (boxRef.current?.contains(tgt) || rootRef.current?.contains(tgt))) return;
      onClose();
    };
    const onBlur = () => onClose();
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('blur', onBlur);
    return () => {
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('blur', onBlur);
    };
  }, [open, onClose, rootRef]);
  const onKey = (e: ReactKeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      e.stopPropagation();
      onEnter();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      e.nativeEvent.stopImmediatePropagation();
      onClose();
    }
  };
  if (!open) {
    return (
      <button
        type="button"
        title={t('picker.searchApps')}
        aria-label={t('picker.searchApps')}
        onClick={() => {
          playTick();
          onOpen();
        }}
        style={iconButton(22)}
      >
        <MagnifierGlyph size={15} />
      </button>
    );
  }
  return (
    <div ref={boxRef} style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
      <MagnifierGlyph size={13} />
      <input
        ref={inputRef}
        className="vk-header-search-input"
        type="text"
        value={query}
        placeholder={t('picker.searchApps')}
        aria-label={t('picker.searchApps')}
        spellCheck={false}
        onChange={(e) => onQuery(e.currentTarget.value)}
        onKeyDown={onKey}
        style={{
          width: wide ? 168 : 0,
          transition: 'width 0.2s ease',
          border: 'none',
          borderBottom: '1.5px solid var(--brand-primary)',
          background: 'transparent',
          outline: 'none',
          padding: '2px 0',
          fontFamily: FONT_STACK,
          fontSize: 11,
          fontWeight: 500,
          color: 'var(--text-primary)',
          textTransform: 'none',
          letterSpacing: 0,
        }}
      />
      <button
        type="button"
        title={t('common.closeSearch')}
        aria-label={t('common.closeSearch')}
        onClick={() => {
          playTick();
          onClose();
        }}
        style={iconButton(18)}
      >
        <svg width="11" height="11" viewBox="0 0 24 24" {...stroke} strokeWidth={2.6}>
          <path d="M6 6l12 12M18 6L6 18" />
        </svg>
      </button>
    </div>
  );
}

// ---------------------------------------------------------------- footer

const glassMaterial: CSSProperties = {
  background: 'var(--glass-pickerbar-bg)',
  backdropFilter: 'blur(40px) saturate(150%)',
  WebkitBackdropFilter: 'blur(40px) saturate(150%)',
  boxShadow: 'inset 0 1px 0.5px rgba(255,255,255,0.30), inset 0 0 0 0.5px rgba(255,255,255,0.14), 0 2px 8px rgba(0,0,0,0.08)',
  border: 'none',
};

function PickerRoundButton({ label, active = false, onClick, onHover, children }: { label: string; active?: boolean; onClick: () => void; onHover?: () => void; children: ReactNode }) {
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
        ...(active ? { background: 'var(--glass-pickerbar-bg-hover)' } : null),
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
      <button
        type="button"
        title={t('picker.clearSelectionTip')}
        aria-label={t('picker.clearSelectionAria')}
        onClick={() => {
          playTick();
          onAskClear();
        }}
        style={{ ...iconButton(24), marginRight: 4, borderRadius: '50%', color: 'color-mix(in srgb, var(--glass-pickerbar-fg) 70%, transparent)' }}
      >
        <svg width="10" height="10" viewBox="0 0 24 24" {...stroke} strokeWidth={3}>
          <path d="M6 6l12 12M18 6L6 18" />
        </svg>
      </button>
    </div>
  );
}

function PickerFooter({ count, creatorMode, headerExtra, hidePill, onClear, onCollapse, onScrollTop }: {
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

// ---------------------------------------------------------------- list

interface ListProps {
  listing: PickerListing;
  view: string;
  folderEmpty: boolean;
  renamingId: string | null;
  menuAppId: string | null;
  onAdd: (id: string) => void;
  onMenu: (app: AppItem, x: number, y: number) => void;
}

/**
 * A short list, drawn whole. Headers and items are siblings in one keyed
 * list, so that typing keeps the rows that stay and grouping on or off only
 * moves them; items enter and leave on springs unless the list was long a
 * moment ago.
 */
const PickerList = memo(function PickerList({ listing, view, folderEmpty, renamingId, menuAppId, onAdd, onMenu }: ListProps) {
  const prevCount = useRef(listing.shown.length);
  const animated = prevCount.current <= MOTION_LIMIT;
  useEffect(() => {
    prevCount.current = listing.shown.length;
  });
  const cards = view === 'cards';
  const children: ReactNode[] = [];
  listing.sections.forEach((section, i) => {
    if (listing.grouped) {
      if (cards && i > 0) children.push(<div key={`s:${section.cat}`} className="vk-picker-span vk-picker-sep" />);
      children.push(
        <div key={`h:${section.cat}`} className={cards ? 'vk-picker-span vk-picker-head vk-picker-head-card' : 'vk-picker-head'} data-picker-group={section.cat ?? ''}>
          {section.label}
        </div>,
      );
    }
    for (const app of section.apps) {
      const body = <PickerItem app={app} folderEmpty={folderEmpty} renaming={renamingId === app.id} menuOpen={menuAppId === app.id} onAdd={onAdd} onMenu={onMenu} cards={cards} />;
      children.push(
        animated ? (
          <motion.div key={app.id} layout="position" initial={ITEM_IN} animate={ITEM_SHOWN} exit={ITEM_IN} transition={ITEM_SPRING}>
            {body}
          </motion.div>
        ) : (
          <div key={app.id}>{body}</div>
        ),
      );
    }
  });
  return (
    <div data-picker-items="" className={cards ? 'vk-picker-grid' : undefined}>
      {animated ? <AnimatePresence initial={false}>{children}</AnimatePresence> : children}
    </div>
  );
});

interface LongListProps extends ListProps {
  lines: readonly ListLine[];
  height: number;
  columns: number;
  bandTop: number;
  bandBottom: number;
  currentCat: string | null;
}

/** A long list: only the lines near the view are drawn, at their offsets. */
const LongPickerList = memo(function LongPickerList({ lines, height, columns, bandTop, bandBottom, currentCat, view, folderEmpty, renamingId, menuAppId, onAdd, onMenu }: LongListProps) {
  const cards = view === 'cards';
  const shown = linesInView(lines, bandTop, bandBottom);
  return (
    <div data-picker-items="" data-picker-long="" style={{ position: 'relative', height }}>
      {shown.map((line) => {
        const place: CSSProperties = { position: 'absolute', left: 0, right: 0, top: line.top, height: line.height };
        if (line.kind === 'separator') return <div key={line.key} style={place}><div className="vk-picker-sep" /></div>;
        if (line.kind === 'header') {
          return (
            <div
              key={line.key}
              className={cards ? 'vk-picker-head vk-picker-head-card' : 'vk-picker-head'}
              data-picker-group={line.cat}
              style={{ ...place, visibility: line.cat === currentCat ? 'hidden' : undefined }}
            >
              {line.label}
            </div>
          );
        }
        const items = line.apps.map((app) => (
          <PickerItem key={app.id} app={app} folderEmpty={folderEmpty} renaming={renamingId === app.id} menuOpen={menuAppId === app.id} onAdd={onAdd} onMenu={onMenu} cards={cards} />
        ));
        return cards ? (
          <div key={line.key} className="vk-picker-cardline" style={{ ...place, gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}>
            {items}
          </div>
        ) : (
          <div key={line.key} style={place}>
            {items}
          </div>
        );
      })}
    </div>
  );
});

// ---------------------------------------------------------------- picker

export function AppPicker({ allApps, selectedIds, onToggle, onClear, onCollapse, headerExtra, hideSelectedPill = false, loading = false }: AppPickerProps) {
  const t = useT();
  const sortMode = useAppStore((s) => s.appsSortMode);
  const view = useAppStore((s) => s.appsViewMode);
  const renamingId = useAppStore((s) => s.renamingAppId);
  const locale = useAppStore((s) => s.locale);
  const creatorMode = useAppStore((s) => s.creatorMode);
  const loadState = useAppStore((s) => s.nativeAppsLoad);
  const nativeCount = useAppStore((s) => s.nativeApps?.length ?? 0);

  const [query, setQuery] = useState('');
  const [searchOpen, setSearchOpen] = useState(false);
  const [headerHover, setHeaderHover] = useState(false);
  const [addMenuOpen, setAddMenuOpen] = useState(false);
  const [currentCat, setCurrentCat] = useState<string | null>(null);
  const [menu, setMenu] = useState<{ app: AppItem; x: number; y: number } | null>(null);

  const rootRef = useRef<HTMLDivElement>(null);
  const scrollRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  useOverlayScrollbar(scrollRef);

  const selectedSet = useMemo(() => new Set(selectedIds), [selectedIds]);
  const sorted = useMemo(() => sortCatalogue(allApps, locale), [allApps, locale]);
  const listing = useMemo(
    () => pickerListing({ allApps, selectedIds: selectedSet, query, sortMode, locale, t }, sorted),
    [allApps, selectedSet, query, sortMode, locale, t, sorted],
  );

  // Handlers read the latest props through refs, so the list's items keep
  // their identity between renders.
  const latest = useRef({ selectedIds, onToggle, searchOpen });
  latest.current = { selectedIds, onToggle, searchOpen };

  const onAdd = useCallback((id: string) => {
    const { selectedIds: sel, onToggle: toggle, searchOpen: open } = latest.current;
    playTick(sel.length);
    toggle(id);
    if (open) {
      setQuery('');
      requestAnimationFrame(() => searchRef.current?.focus());
    }
  }, []);
  const onMenu = useCallback((app: AppItem, x: number, y: number) => setMenu({ app, x, y }), []);

  const addMany = (apps: readonly AppItem[]) => {
    const todo = appsToAdd(apps, selectedSet);
    for (const a of todo) onToggle(a.id);
    if (todo.length > 0) playTick(0);
  };
  const currentSection = listing.grouped && currentCat ? listing.sections.find((s) => s.cat === currentCat) : undefined;

  const closeSearch = useCallback(() => {
    setSearchOpen(false);
    setQuery('');
  }, []);
  const onEnter = () => {
    // Enter adds the first app shown; it never removes one from the folder.
    const target = enterTarget(listing);
    if (target) onAdd(target.id);
    closeSearch();
  };

  // A long list draws only the lines near the view.
  const [viewport, setViewport] = useState({ band: 0, height: 600, width: 480 });
  const long = listing.shown.length > MOTION_LIMIT;
  const columns = view === 'cards' ? cardColumns(viewport.width) : 1;
  const layout = useMemo(() => (long ? listLines(listing, view === 'cards', columns) : null), [long, listing, view, columns]);
  const layoutRef = useRef(layout);
  layoutRef.current = layout;

  // Bottom fade, current category and the long list's band: direct style
  // changes and state only when something moved, at most once a frame.
  const frame = useRef(0);
  const listingRef = useRef(listing);
  listingRef.current = listing;
  const measure = useCallback(() => {
    frame.current = 0;
    const sc = scrollRef.current;
    const content = contentRef.current;
    if (!sc || !content) return;
    // The mask sits on the scroller (its visible box), not on the tall content.
    const mask = bottomFadeMask(0, sc.clientHeight, sc.scrollHeight - sc.scrollTop);
    sc.style.maskImage = mask;
    sc.style.setProperty('-webkit-mask-image', mask);
    const band = Math.floor(sc.scrollTop / BAND_STEP);
    const height = sc.clientHeight;
    const width = sc.clientWidth;
    setViewport((v) => (v.band === band && v.height === height && v.width === width ? v : { band, height, width }));
    if (!listingRef.current.grouped) {
      setCurrentCat(null);
      return;
    }
    const lines = layoutRef.current;
    if (lines) {
      setCurrentCat(currentCategoryAt(lines.lines, sc.scrollTop));
      return;
    }
    const top = sc.getBoundingClientRect().top;
    const headers = [...content.querySelectorAll<HTMLElement>('[data-picker-group]')];
    const cat = currentCategory(
      headers.map((h) => ({ cat: h.dataset.pickerGroup ?? '', top: h.getBoundingClientRect().top })),
      top,
    );
    for (const h of headers) h.style.visibility = cat !== null && h.dataset.pickerGroup === cat ? 'hidden' : '';
    setCurrentCat(cat);
  }, []);
  const schedule = useCallback(() => {
    if (!frame.current) frame.current = requestAnimationFrame(measure);
  }, [measure]);
  useEffect(() => {
    const sc = scrollRef.current;
    if (!sc) return;
    sc.addEventListener('scroll', schedule, { passive: true });
    const ro = typeof ResizeObserver === 'function' ? new ResizeObserver(schedule) : null;
    ro?.observe(sc);
    if (contentRef.current) ro?.observe(contentRef.current);
    return () => {
      sc.removeEventListener('scroll', schedule);
      ro?.disconnect();
      if (frame.current) cancelAnimationFrame(frame.current);
      frame.current = 0;
    };
  }, [schedule]);
  useEffect(schedule, [listing, view, schedule]);

  // Changing the sort mode rebuilds the list from the top.
  useEffect(() => {
    if (scrollRef.current) scrollRef.current.scrollTop = 0;
  }, [sortMode]);

  const failed = isNativeShell() && loadState === 'failed' && nativeCount === 0;
  const showLoading = !failed && loading;
  const empty = !showLoading && !failed ? emptyState(listing, allApps, query) : null;
  const title = currentSection ? localizedCategory(t, currentSection.cat as string) : t('picker.title');

  return (
    <div
      ref={rootRef}
      data-apps-picker=""
      style={{ position: 'relative', display: 'flex', flexDirection: 'column', height: '100%', minHeight: 0, fontFamily: FONT_STACK }}
    >
      <style>{PICKER_CSS}</style>
      <div
        onMouseEnter={() => setHeaderHover(true)}
        onMouseLeave={() => setHeaderHover(false)}
        style={{
          ...headerText,
          display: 'flex',
          alignItems: 'center',
          gap: 6,
          minHeight: 22,
          padding: '14px 14px 8px 24px',
          borderBottom: '0.5px solid var(--divider)',
          flex: 'none',
        }}
      >
        <span data-tip-anchor="picker" data-picker-title="" style={{ whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
          {title}
        </span>
        <AddMenuButton
          visible={headerHover || addMenuOpen}
          canAddCategory={!!currentSection}
          allDisabled={addAllDisabled(allApps, selectedSet)}
          onAddCategory={() => currentSection && addMany(currentSection.apps)}
          onAddAll={() => addMany(allApps)}
          onOpenChange={setAddMenuOpen}
        />
        <span style={{ flex: 1 }} />
        <PickerSearch
          open={searchOpen}
          query={query}
          inputRef={searchRef}
          rootRef={rootRef}
          onOpen={() => setSearchOpen(true)}
          onClose={closeSearch}
          onQuery={setQuery}
          onEnter={onEnter}
        />
        <SortMenuButton />
      </div>
      <div style={{ position: 'relative', flex: 1, minHeight: 0 }}>
        <div
          ref={scrollRef}
          className="vk-no-scroll-gutter"
          data-picker-list=""
          style={{ position: 'absolute', inset: 0, overflowY: 'auto', overflowX: 'hidden' }}
        >
          <div ref={contentRef} key={sortMode} style={{ paddingBottom: 72 }}>
            {showLoading || failed ? null : layout ? (
              <LongPickerList
                listing={listing}
                lines={layout.lines}
                height={layout.height}
                columns={columns}
                bandTop={viewport.band * BAND_STEP - BAND_STEP}
                bandBottom={viewport.band * BAND_STEP + viewport.height + BAND_STEP * 2}
                currentCat={currentCat}
                view={view}
                folderEmpty={selectedIds.length === 0}
                renamingId={renamingId}
                menuAppId={menu?.app.id ?? null}
                onAdd={onAdd}
                onMenu={onMenu}
              />
            ) : (
              <PickerList
                listing={listing}
                view={view}
                folderEmpty={selectedIds.length === 0}
                renamingId={renamingId}
                menuAppId={menu?.app.id ?? null}
                onAdd={onAdd}
                onMenu={onMenu}
              />
            )}
          </div>
        </div>
        {failed ? <FailedState onRetry={() => void useAppStore.getState().loadNativeApps()} /> : null}
        {showLoading ? <LoadingState /> : null}
        {empty ? <EmptyMessage state={empty} query={query} /> : null}
      </div>
      <PickerFooter
        count={selectedIds.length}
        creatorMode={creatorMode}
        headerExtra={headerExtra}
        hidePill={hideSelectedPill}
        onClear={onClear}
        onCollapse={onCollapse}
        onScrollTop={() => {
          const sc = scrollRef.current;
          if (!sc) return;
          if (typeof sc.scrollTo === 'function') sc.scrollTo({ top: 0, behavior: 'smooth' });
          else sc.scrollTop = 0;
        }}
      />
      {menu ? <AppContextMenu app={menu.app} x={menu.x} y={menu.y} onClose={() => setMenu(null)} /> : null}
    </div>
  );
}

