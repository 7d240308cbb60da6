// Floating menus of the picker: the add and sort menus under their buttons,
// the context menu of an app, and the inline label editor.

import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK, type AppItem } from '../../core';
import { AppContextMenu as SharedAppContextMenu, InlineNameInput as SharedInlineNameInput } from '../../popup/quickedit/menus';
import { menuSurfaceStyle } from '../../kit';

/**
 * Closes on a press outside `inside` elements and on Escape; Escape is
 * consumed so that the page's own shortcuts never see it.
 */
export function useDismiss(open: boolean, inside: readonly RefObject<HTMLElement | null>[], close: () => void): void {
  const closeRef = useRef(close);
  closeRef.current = close;
  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent | MouseEvent) => {
      const t = e.target as Node | null;
      if (t && inside.some((r) => r.current?.contains(t))) return;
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
    // The refs are stable objects; `close` is read through its ref.
  }, [open]);
}

/** Keeps a menu under its button, every frame while it is open. */
export function useFollowButton(
  open: boolean,
  button: RefObject<HTMLElement | null>,
  menu: RefObject<HTMLElement | null>,
  place: (rect: DOMRect, initial: boolean) => CSSProperties,
): void {
  useLayoutEffect(() => {
    if (!open) return;
    let frame = 0;
    let initial = true;
    const tick = () => {
      const b = button.current;
      const m = menu.current;
      if (b && m) {
        Object.assign(m.style, toStyleStrings(place(b.getBoundingClientRect(), initial)));
        initial = false;
      }
      frame = requestAnimationFrame(tick);
    };
    tick();
    return () => cancelAnimationFrame(frame);
    // The placement rule is fixed per menu.
  }, [open]);
}

function toStyleStrings(s: CSSProperties): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [k, v] of Object.entries(s)) out[k] = typeof v === 'number' ? `${v}px` : String(v);
  return out;
}

export interface MenuItemProps {
  children: ReactNode;
  onSelect: () => void;
  disabled?: boolean;
  checked?: boolean;
}

export function MenuItem({ children, onSelect, disabled = false, checked }: MenuItemProps) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      role={checked === undefined ? 'menuitem' : 'menuitemradio'}
      aria-checked={checked}
      aria-disabled={disabled || undefined}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={() => {
        if (!disabled) onSelect();
      }}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        width: '100%',
        textAlign: 'start',
        border: 'none',
        padding: '7px 9px',
        borderRadius: 7,
        fontFamily: FONT_STACK,
        fontSize: 13,
        fontWeight: 500,
        color: 'var(--text-primary)',
        background: hover && !disabled ? 'var(--bg-card-hover)' : 'transparent',
        opacity: disabled ? 0.4 : 1,
        cursor: disabled ? 'default' : 'pointer',
        whiteSpace: 'nowrap',
      }}
    >
      {checked !== undefined ? (
        <span aria-hidden="true" style={{ width: 12, display: 'inline-flex', justifyContent: 'center' }}>
          {checked ? (
            <svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="3" strokeLinecap="round" strokeLinejoin="round">
              <path d="M5 12.5l4.5 4.5L19 7.5" />
            </svg>
          ) : null}
        </span>
      ) : null}
      {children}
    </button>
  );
}

/** A menu in the page's body, closed by the caller. */
export function MenuPortal({ id, menuRef, children, minWidth, role = 'menu' }: { id?: string; menuRef: RefObject<HTMLDivElement>; children: ReactNode; minWidth: number; role?: string }) {
  if (typeof document === 'undefined') return null;
  return createPortal(
    <div
      id={id}
      ref={menuRef}
      role={role}
      style={{ ...menuSurfaceStyle, position: 'fixed', zIndex: 9500, minWidth, padding: 5, top: -9999, left: -9999 }}
    >
      {children}
    </div>,
    document.body,
  );
}

/** Rename and restore for one app, at the pointer (the popup's quick edit shares it). */
export function AppContextMenu({ app, x, y, onClose }: { app: AppItem; x: number; y: number; onClose: () => void }) {
  return <SharedAppContextMenu app={app} x={x} y={y} onClose={onClose} />;
}

/** Edits a label in place: Enter or leaving commits, Escape cancels. */
export function InlineNameInput({ value, onCommit, onCancel, style }: { value: string; onCommit: (text: string) => void; onCancel: () => void; style?: CSSProperties }) {
  return <SharedInlineNameInput initial={value} onCommit={onCommit} onCancel={onCancel} style={{ width: '100%', ...style }} />;
}
