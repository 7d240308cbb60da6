// Floating menus and the name field edited in place: a menu at a point (a
// right click), a menu under its button, their rows, and the placement rules.
// Every menu closes through `useDismiss`.

import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK, acceleratorGlyphs } from '../core';
import { legibilityStyle, type LegibilityMode } from './legibility';
import { useDismiss, type DismissOptions } from './dismiss';
import { menuSurfaceStyle } from './tokens';

const MENU_Z = 9500;

// ---------------------------------------------------------------- placement

/** A menu's corner: at the point, kept `margin` inside the window. */
export function menuPlace(
  x: number,
  y: number,
  box: { width: number; height: number },
  win: { w: number; h: number },
  margin = 8,
): { left: number; top: number } {
  return {
    left: Math.max(margin, Math.min(x, win.w - box.width - margin)),
    top: Math.max(margin, Math.min(y, win.h - box.height - margin)),
  };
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
    // The refs are stable and the placement rule is fixed per menu: the loop
    // restarts only when the menu opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
}

function toStyleStrings(s: CSSProperties): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [k, v] of Object.entries(s)) out[k] = typeof v === 'number' ? `${v}px` : String(v);
  return out;
}

// ---------------------------------------------------------------- rows

/** Attributes like `data-card-action` passed on to the element drawn. */
type DataAttributes = { [attr: `data-${string}`]: string | undefined };

interface MenuItemProps extends DataAttributes {
  children: ReactNode;
  onSelect: () => void;
  disabled?: boolean;
  /** A choice among several: shows a check when true, room for one when false. */
  checked?: boolean;
  danger?: boolean;
  /** Tighter rows in the regular weight (the preview's menus). */
  compact?: boolean;
  /** A glyph before the label, in a column of its own. */
  icon?: ReactNode;
  /** An accelerator ("Shift+Cmd+N") shown as key glyphs at the row's end. */
  shortcut?: string;
}

const CHECK_GLYPH = (
  <svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="3" strokeLinecap="round" strokeLinejoin="round">
    <path d="M5 12.5l4.5 4.5L19 7.5" />
  </svg>
);

function rowStyle(compact: boolean, disabled: boolean, danger: boolean, hover: boolean): CSSProperties {
  const shared: CSSProperties = {
    display: 'flex',
    alignItems: 'center',
    width: '100%',
    textAlign: 'start',
    border: 'none',
    borderRadius: 7,
    fontFamily: FONT_STACK,
    fontSize: 13,
    opacity: disabled ? 0.4 : 1,
    cursor: disabled ? 'default' : 'pointer',
  };
  if (compact) {
    return {
      ...shared,
      gap: 6,
      padding: '6px 10px',
      color: danger ? 'var(--danger, #ff3b30)' : 'var(--text-primary)',
      background: hover && !disabled ? 'var(--bg-card-hover)' : 'transparent',
    };
  }
  return {
    ...shared,
    gap: 8,
    padding: '7px 9px',
    fontWeight: 500,
    color: danger ? 'var(--danger)' : 'var(--text-primary)',
    background: hover && !disabled ? (danger ? 'rgba(255,59,48,0.10)' : 'var(--bg-card-hover)') : 'transparent',
    whiteSpace: 'nowrap',
  };
}

/**
 * One row of a menu: an optional check column and icon, the label, an
 * optional shortcut at the end. A disabled row is greyed and never runs.
 */
export function MenuItem({ children, onSelect, disabled = false, checked, danger = false, compact = false, icon, shortcut, ...data }: MenuItemProps) {
  const [hover, setHover] = useState(false);
  const radio = checked !== undefined && !compact;
  const keys = shortcut ? acceleratorGlyphs(shortcut).join('') : '';
  return (
    <button
      {...data}
      type="button"
      role={radio ? 'menuitemradio' : 'menuitem'}
      aria-checked={radio ? checked : undefined}
      aria-disabled={disabled || undefined}
      aria-keyshortcuts={shortcut}
      disabled={disabled}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={() => {
        if (!disabled) onSelect();
      }}
      style={rowStyle(compact, disabled, danger, hover)}
    >
      {checked !== undefined ? (
        compact ? (
          <span style={{ width: 12 }}>{checked ? '✓' : ''}</span>
        ) : (
          <span aria-hidden="true" style={{ width: 12, display: 'inline-flex', justifyContent: 'center' }}>
            {checked ? CHECK_GLYPH : null}
          </span>
        )
      ) : null}
      {icon !== undefined ? (
        <span aria-hidden="true" style={{ width: 14, display: 'inline-flex', justifyContent: 'center', flex: 'none' }}>
          {icon}
        </span>
      ) : null}
      {children}
      {keys ? (
        <span aria-hidden="true" style={{ marginInlineStart: 'auto', paddingInlineStart: 16, color: 'var(--text-tertiary)', letterSpacing: 1 }}>
          {keys}
        </span>
      ) : null}
    </button>
  );
}

/** The thin line between groups of rows. */
export function MenuSeparator() {
  return <div role="separator" style={{ height: 1, margin: '4px 6px', background: 'var(--divider)' }} />;
}

// ---------------------------------------------------------------- menus

/** A menu under its button, in the page's body; placed by `useFollowButton`, closed by the caller. */
export function MenuPortal({ id, menuRef, children, minWidth, role = 'menu' }: { id?: string; menuRef: RefObject<HTMLDivElement>; children: ReactNode; minWidth: number; role?: string }) {
  if (typeof document === 'undefined') return null;
  return createPortal(
    <div
      id={id}
      ref={menuRef}
      role={role}
      style={{ ...menuSurfaceStyle, position: 'fixed', zIndex: MENU_Z, minWidth, padding: 5, top: -9999, left: -9999 }}
    >
      {children}
    </div>,
    document.body,
  );
}

export interface MenuEntry {
  id?: string;
  label: ReactNode;
  onSelect: () => void;
  disabled?: boolean;
  danger?: boolean;
  checked?: boolean;
  icon?: ReactNode;
  shortcut?: string;
  /** A thin line above this entry. */
  dividerBefore?: boolean;
}

interface FloatingMenuProps extends DataAttributes {
  x: number;
  y: number;
  items: readonly MenuEntry[];
  onClose: () => void;
  /** The menu's accessible name. */
  label?: string;
  minWidth?: number;
  /** The box kept inside the window; by default the minimum width and a row height per entry. */
  box?: { width: number; height: number };
  isDark?: boolean;
  compact?: boolean;
  /** How it closes besides a press outside (by default Escape closes it too). */
  dismiss?: DismissOptions;
}

const ROW_H = 34;

/**
 * A menu in the page's body at a point, kept inside the window. Choosing an
 * entry runs it and closes the menu; a press outside or Escape closes it.
 * Presses inside stay inside: the page under it never sees them.
 */
export function FloatingMenu({ x, y, items, onClose, label, minWidth = 200, box, isDark, compact = false, dismiss, ...data }: FloatingMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  useDismiss(true, ref, onClose, dismiss);
  if (typeof document === 'undefined') return null;
  const at = menuPlace(x, y, box ?? { width: minWidth, height: items.length * ROW_H + 10 }, { w: window.innerWidth, h: window.innerHeight });
  const stop = (e: { stopPropagation(): void }) => e.stopPropagation();
  return createPortal(
    <div
      {...data}
      ref={ref}
      role="menu"
      aria-label={label}
      data-floating-menu=""
      data-theme={isDark === undefined ? undefined : isDark ? 'dark' : 'light'}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
      }}
      onClick={stop}
      onPointerDown={stop}
      onPointerUp={stop}
      onMouseDown={stop}
      style={{ ...menuSurfaceStyle, position: 'fixed', left: at.left, top: at.top, zIndex: MENU_Z, padding: 5, minWidth }}
    >
      {items.map((it, i) => (
        <div key={it.id ?? i}>
          {it.dividerBefore ? <MenuSeparator /> : null}
          <MenuItem
            compact={compact}
            disabled={it.disabled}
            danger={it.danger}
            checked={it.checked}
            icon={it.icon}
            shortcut={it.shortcut}
            onSelect={() => {
              it.onSelect();
              onClose();
            }}
          >
            {it.label}
          </MenuItem>
        </div>
      ))}
    </div>,
    document.body,
  );
}

// ---------------------------------------------------------------- name field

interface InlineNameInputProps {
  initial: string;
  onCommit(text: string): void;
  onCancel(): void;
  style?: CSSProperties;
  /** Over glass: the legibility mode of the text it stands in for; borderless and transparent then. */
  legible?: LegibilityMode | null;
  lightText?: boolean;
  /** What a legibility scrim is tinted with. */
  tint?: string | null;
  /** Padding with a scrim. */
  scrimPad?: string;
}

/** Edits a name in place: Enter or leaving commits, Escape cancels; either happens once. */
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
      style={{
        font: 'inherit',
        color: 'var(--text-primary)',
        minWidth: 0,
        outline: 'none',
        ...(legible
          ? {
              border: 'none',
              background: 'transparent',
              ...legibilityStyle(legible, lightText, tint),
              ...(legible === 'scrim' ? { padding: scrimPad, borderRadius: 7 } : {}),
            }
          : { background: 'var(--bg-elevated)', border: '0.5px solid var(--border-input)', borderRadius: 6, padding: '1px 6px' }),
        ...style,
      }}
    />
  );
}
