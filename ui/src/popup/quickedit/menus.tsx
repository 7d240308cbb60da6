// Small interaction pieces shared by the popup's quick edit, the builder's
// preview and the application picker: a name field edited in place, the
// context menu of an application and a plain floating menu.

import { useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useT } from '../../core/i18n';
import { DEMO_APP_LIST } from '../../core/demoApps';
import type { AppItem } from '../../core/store/model';
import { useAppStore } from '../../core/store/useAppStore';
import { FONT_STACK } from '../../core/theme/type';
import { legibilityStyle, type LegibilityMode } from '../../glass/legibility';
import { menuSurfaceStyle } from '../../kit/tokens';

// ---------------------------------------------------------------- InlineNameInput

export interface InlineNameInputProps {
  initial: string;
  onCommit(text: string): void;
  onCancel(): void;
  style?: CSSProperties;
  legible?: LegibilityMode | null;
  lightText?: boolean;
  tint?: string | null;
  scrimPad?: string;
}

/** Edits a name in place: Enter or leaving commits, Escape cancels. */
export function InlineNameInput({ initial, onCommit, onCancel, style, legible, lightText = false, tint, scrimPad = '0 6px' }: InlineNameInputProps) {
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    if (commit) onCommit(ref.current?.value ?? initial);
    else onCancel();
  };
  const stop = (e: { stopPropagation(): void }) => e.stopPropagation();
  const look: CSSProperties = legible
    ? {
        border: 'none',
        background: 'transparent',
        ...legibilityStyle(legible, lightText, tint),
        ...(legible === 'scrim' ? { padding: scrimPad, borderRadius: 7 } : {}),
      }
    : {
        background: 'var(--bg-elevated)',
        border: '0.5px solid var(--border-input)',
        borderRadius: 6,
        padding: '1px 6px',
        color: 'var(--text-primary)',
      };
  return (
    <input
      ref={ref}
      defaultValue={initial}
      spellCheck={false}
      data-inline-name-input=""
      onClick={stop}
      onPointerDown={stop}
      onMouseDown={stop}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') {
          e.preventDefault();
          finish(true);
        } else if (e.key === 'Escape') {
          e.preventDefault();
          finish(false);
        }
      }}
      onBlur={() => finish(true)}
      style={{ font: 'inherit', color: 'inherit', minWidth: 0, outline: 'none', ...look, ...style }}
    />
  );
}

// ---------------------------------------------------------------- menus

export interface FloatingMenuItem {
  label: string;
  onClick(): void;
  danger?: boolean;
}

const ITEM_H = 34;
const MENU_W = 200;

/** A menu's corner: at the point, kept inside the window. */
export function menuOrigin(x: number, y: number, items: number, win: { w: number; h: number }): { left: number; top: number } {
  return { left: Math.min(x, win.w - MENU_W), top: Math.min(y, win.h - (items * ITEM_H + 10)) };
}

/** Closes on a press or right click outside `inside`, and on Escape. */
function useCloseOutside(inside: React.RefObject<HTMLElement | null>, close: () => void): void {
  const closeRef = useRef(close);
  closeRef.current = close;
  useEffect(() => {
    const onDown = (e: Event) => {
      const t = e.target as Node | null;
      if (t && inside.current?.contains(t)) return;
      closeRef.current();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      closeRef.current();
    };
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('contextmenu', onDown, true);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('contextmenu', onDown, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [inside]);
}

function MenuRow({ label, danger, onSelect }: { label: ReactNode; danger?: boolean; onSelect(): void }) {
  const [hover, setHover] = useState(false);
  const hoverBg = danger ? 'rgba(255,59,48,0.10)' : 'var(--bg-card-hover)';
  return (
    <button
      type="button"
      role="menuitem"
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onSelect}
      style={{
        display: 'block',
        width: '100%',
        textAlign: 'start',
        border: 'none',
        padding: '7px 9px',
        borderRadius: 7,
        fontFamily: FONT_STACK,
        fontSize: 13,
        fontWeight: 500,
        color: danger ? 'var(--danger)' : 'var(--text-primary)',
        background: hover ? hoverBg : 'transparent',
        cursor: 'pointer',
        whiteSpace: 'nowrap',
      }}
    >
      {label}
    </button>
  );
}

export interface FloatingMenuProps {
  x: number;
  y: number;
  isDark?: boolean;
  items: readonly FloatingMenuItem[];
  onClose(): void;
}

/** A plain menu in the page's body at a point; choosing an item runs it and closes the menu. */
export function FloatingMenu({ x, y, isDark, items, onClose }: FloatingMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  useCloseOutside(ref, onClose);
  if (typeof document === 'undefined') return null;
  const at = menuOrigin(x, y, items.length, { w: window.innerWidth, h: window.innerHeight });
  return createPortal(
    <div
      ref={ref}
      role="menu"
      data-floating-menu=""
      data-theme={isDark === undefined ? undefined : isDark ? 'dark' : 'light'}
      style={{ ...menuSurfaceStyle, position: 'fixed', left: at.left, top: at.top, zIndex: 9600, padding: 5, minWidth: 180 }}
    >
      {items.map((it, i) => (
        <MenuRow
          key={i}
          label={it.label}
          danger={it.danger}
          onSelect={() => {
            it.onClick();
            onClose();
          }}
        />
      ))}
    </div>,
    document.body,
  );
}

/** The label an application had before any rename. */
export function originalAppLabel(id: string, nativeApps: readonly AppItem[] | null | undefined): string | undefined {
  const list = nativeApps && nativeApps.length > 0 ? nativeApps : DEMO_APP_LIST;
  return list.find((a) => a.id === id)?.label;
}

export interface AppContextMenuProps {
  app: AppItem;
  x: number;
  y: number;
  isDark?: boolean;
  onClose(): void;
  extraItems?: readonly { label: string; onClick(): void }[];
}

/** Rename and restore for one application, then the caller's own items. */
export function AppContextMenu({ app, x, y, isDark, onClose, extraItems = [] }: AppContextMenuProps) {
  const t = useT();
  const rename = useAppStore((s) => s.appRenames[app.id]);
  const nativeApps = useAppStore((s) => s.nativeApps);
  const original = originalAppLabel(app.id, nativeApps);
  const items: FloatingMenuItem[] = [
    { label: t('picker.renameApp'), onClick: () => useAppStore.getState().setRenamingAppId(app.id) },
  ];
  if (rename !== undefined && rename !== original) {
    items.push({ label: t('picker.restoreAppName'), onClick: () => useAppStore.getState().resetAppRename(app.id) });
  }
  items.push(...extraItems);
  return <FloatingMenu x={x} y={y} isDark={isDark} items={items} onClose={onClose} />;
}
