// A small floating menu of the preview: placed at the pointer and kept inside
// the window, closed by a press outside it or by Escape. It consumes the
// Escape that closes it, so the page's own Escape (which resets the draft)
// never sees it.

import { useEffect, useRef, type CSSProperties, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK } from '../../core';
import { menuSurfaceStyle } from '../../kit';

export interface MenuItem {
  id: string;
  label: ReactNode;
  onSelect: () => void;
  disabled?: boolean;
  danger?: boolean;
  checked?: boolean;
  dividerBefore?: boolean;
}

export interface PreviewMenuProps {
  x: number;
  y: number;
  width?: number;
  height?: number;
  items: MenuItem[];
  onClose: () => void;
  label?: string;
}

/** Closes on Escape (consumed) and on a press outside `ref`. */
export function useDismiss(ref: React.RefObject<HTMLElement | null>, onClose: () => void, active = true): void {
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    if (!active) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopImmediatePropagation();
      close.current();
    };
    const onDown = (e: MouseEvent) => {
      const el = ref.current;
      if (el && e.target instanceof Node && el.contains(e.target)) return;
      close.current();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('mousedown', onDown, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('mousedown', onDown, true);
    };
  }, [ref, active]);
}

export function clampMenu(x: number, y: number, w: number, h: number, margin = 8): { left: number; top: number } {
  const W = typeof window === 'undefined' ? 1e6 : window.innerWidth;
  const H = typeof window === 'undefined' ? 1e6 : window.innerHeight;
  return {
    left: Math.max(margin, Math.min(x, W - w - margin)),
    top: Math.max(margin, Math.min(y, H - h - margin)),
  };
}

const itemStyle = (disabled: boolean, danger: boolean): CSSProperties => ({
  display: 'flex',
  alignItems: 'center',
  gap: 6,
  width: '100%',
  border: 'none',
  background: 'transparent',
  textAlign: 'start',
  padding: '6px 10px',
  borderRadius: 7,
  fontFamily: FONT_STACK,
  fontSize: 13,
  color: danger ? 'var(--danger, #ff3b30)' : 'var(--text-primary)',
  opacity: disabled ? 0.4 : 1,
  cursor: disabled ? 'default' : 'pointer',
});

export function PreviewMenu({ x, y, width = 160, height = 40, items, onClose, label }: PreviewMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  useDismiss(ref, onClose);
  const pos = clampMenu(x, y, width, height);
  const stop = (e: React.SyntheticEvent) => e.stopPropagation();
  const el = (
    <div
      ref={ref}
      role="menu"
      aria-label={label}
      data-preview-menu=""
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
      }}
      onClick={stop}
      onPointerDown={stop}
      onPointerUp={stop}
      onMouseDown={stop}
      style={{ ...menuSurfaceStyle, position: 'fixed', ...pos, minWidth: width, padding: 5, zIndex: 9500 }}
    >
      {items.map((it) => (
        <div key={it.id}>
          {it.dividerBefore ? <div style={{ height: 0.5, background: 'var(--divider)', margin: '4px 6px' }} /> : null}
          <button
            type="button"
            role="menuitem"
            disabled={it.disabled}
            style={itemStyle(Boolean(it.disabled), Boolean(it.danger))}
            onMouseEnter={(e) => {
              if (!it.disabled) e.currentTarget.style.background = 'var(--bg-card-hover)';
            }}
            onMouseLeave={(e) => {
              e.currentTarget.style.background = 'transparent';
            }}
            onClick={() => {
              if (it.disabled) return;
              it.onSelect();
              onClose();
            }}
          >
            {it.checked !== undefined ? <span style={{ width: 12 }}>{it.checked ? '✓' : ''}</span> : null}
            {it.label}
          </button>
        </div>
      ))}
    </div>
  );
  return typeof document === 'undefined' ? el : createPortal(el, document.body);
}
