// The action menu of a folder card in the folder list: edit, duplicate,
// rename, pin or unpin, delete. Rendered into the body beside the card.

import { useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK, useAppStore, useT } from '../../core';
import { menuSurfaceStyle, useDismiss } from '../../kit';
import { cardMenuPosition, pinItemKey } from './cardMenu';

export interface FolderCardMenuProps {
  anchorRef: RefObject<HTMLElement | null>;
  pinned: boolean;
  showPin?: boolean;
  onEdit: () => void;
  onDuplicate?: () => void;
  onRename?: () => void;
  onTogglePin?: () => void;
  onDelete: () => void;
  onClose: () => void;
}

const glyph = (d: string) => (
  <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
    <path d={d} fill="none" stroke="currentColor" strokeWidth="1.3" strokeLinecap="round" strokeLinejoin="round" />
  </svg>
);
const PENCIL = glyph('M9.5 2.5l2 2L5 11H3v-2zM8.3 3.7l2 2');
const SHEETS = glyph('M4.5 4.5V2.8c0-.4.3-.8.8-.8h5.9c.4 0 .8.4.8.8v5.9c0 .5-.4.8-.8.8H9.5M2.8 4.5h5.9c.5 0 .8.3.8.8v5.9c0 .4-.3.8-.8.8H2.8a.8.8 0 0 1-.8-.8V5.3c0-.5.4-.8.8-.8z');
const LETTER = glyph('M3 3.5h8M7 3.5V11');
const PIN = glyph('M5 2h4l-.5 3.5L11 7.5H3l2.5-2zM7 7.5V12');
const TRASH = glyph('M2.5 3.8h9M5.5 3.8V2.5h3v1.3M3.7 3.8l.5 7.7h5.6l.5-7.7');

function Item({ icon, label, danger, onSelect }: { icon: ReactNode; label: string; danger?: boolean; onSelect: () => void }) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      role="menuitem"
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onSelect}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        width: '100%',
        padding: '6px 10px',
        border: 'none',
        borderRadius: 6,
        cursor: 'pointer',
        textAlign: 'start',
        fontFamily: FONT_STACK,
        fontSize: 13,
        fontWeight: 500,
        color: danger ? 'var(--danger, #FF3B30)' : 'var(--text-primary)',
        background: hover ? (danger ? 'rgba(255,59,48,0.10)' : 'var(--bg-card-hover)') : 'transparent',
      }}
    >
      <span style={{ width: 14, display: 'inline-flex', justifyContent: 'center', flex: 'none' }}>{icon}</span>
      {label}
    </button>
  );
}

export function FolderCardMenu({ anchorRef, pinned, showPin = false, onEdit, onDuplicate, onRename, onTogglePin, onDelete, onClose }: FolderCardMenuProps) {
  const t = useT();
  const placement = useAppStore((s) => s.folderPlacement);
  const menuRef = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState<{ left: number; top: number } | null>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useLayoutEffect(() => {
    const place = () => {
      const a = anchorRef.current?.getBoundingClientRect();
      if (!a) return;
      const m = menuRef.current;
      const size = m && m.offsetWidth > 0 ? { width: m.offsetWidth, height: m.offsetHeight } : null;
      const p = cardMenuPosition(a, size, window.innerWidth, window.innerHeight);
      setPos((old) => (old && old.left === p.left && old.top === p.top ? old : { left: p.left, top: p.top }));
    };
    place();
    // Measured once drawn, then placed again.
    const raf = requestAnimationFrame(place);
    window.addEventListener('scroll', place, true);
    window.addEventListener('resize', place);
    return () => {
      cancelAnimationFrame(raf);
      window.removeEventListener('scroll', place, true);
      window.removeEventListener('resize', place);
    };
  }, [anchorRef]);

  useDismiss(true, menuRef, onClose);

  const pick = (fn?: () => void) => () => {
    close.current();
    fn?.();
  };
  if (typeof document === 'undefined') return null;
  return createPortal(
    <div
      ref={menuRef}
      role="menu"
      data-card-action=""
      onClick={(e) => e.stopPropagation()}
      onPointerDown={(e) => e.stopPropagation()}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
      }}
      style={{
        ...menuSurfaceStyle,
        position: 'fixed',
        left: pos?.left ?? 0,
        top: pos?.top ?? 0,
        visibility: pos ? 'visible' : 'hidden',
        minWidth: 160,
        padding: 5,
        boxSizing: 'border-box',
        zIndex: 1000,
        fontFamily: FONT_STACK,
      }}
    >
      <Item icon={PENCIL} label={t('card.edit')} onSelect={pick(onEdit)} />
      {onDuplicate ? <Item icon={SHEETS} label={t('card.duplicate')} onSelect={pick(onDuplicate)} /> : null}
      {onRename ? <Item icon={LETTER} label={t('card.rename')} onSelect={pick(onRename)} /> : null}
      {showPin && onTogglePin ? <Item icon={PIN} label={t(pinItemKey(pinned, placement))} onSelect={pick(onTogglePin)} /> : null}
      <div role="separator" style={{ height: 1, margin: '4px 6px', background: 'var(--divider)' }} />
      <Item icon={TRASH} label={t('card.delete')} danger onSelect={pick(onDelete)} />
    </div>,
    document.body,
  );
}
