// The action menu of a folder card in the folder list: edit, duplicate,
// rename, pin or unpin, delete. Rendered into the body beside the card.

import { useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK, useAppStore, useT } from '../../core';
import { MenuItem, MenuSeparator, menuSurfaceStyle, useDismiss } from '../../kit';
import { cardMenuPosition, pinItemKey } from './cardMenu';

interface FolderCardMenuProps {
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
      // A key on a row is the row's: the card the menu belongs to (Enter opens it) never sees it.
      onKeyDown={(e) => e.stopPropagation()}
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
      <MenuItem icon={PENCIL} onSelect={pick(onEdit)}>
        {t('card.edit')}
      </MenuItem>
      {onDuplicate ? (
        <MenuItem icon={SHEETS} onSelect={pick(onDuplicate)}>
          {t('card.duplicate')}
        </MenuItem>
      ) : null}
      {onRename ? (
        <MenuItem icon={LETTER} onSelect={pick(onRename)}>
          {t('card.rename')}
        </MenuItem>
      ) : null}
      {showPin && onTogglePin ? (
        <MenuItem icon={PIN} onSelect={pick(onTogglePin)}>
          {t(pinItemKey(pinned, placement))}
        </MenuItem>
      ) : null}
      <MenuSeparator />
      <MenuItem icon={TRASH} danger onSelect={pick(onDelete)}>
        {t('card.delete')}
      </MenuItem>
    </div>,
    document.body,
  );
}
