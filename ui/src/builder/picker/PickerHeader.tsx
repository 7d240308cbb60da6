// The picker's header: the title (the category in view), the add menu shown
// on hover, the search field and the sort menu.

import {
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
  type RefObject,
} from 'react';
import { FONT_STACK, useAppStore, useT } from '../../core';
import { MenuItem, MenuPortal, useDismiss, useFollowButton } from '../../kit';
import { CrossGlyph, GlyphButton, MagnifierGlyph, PlusGlyph, SortGlyph } from './glyphs';
import { headerText } from './pickerStyle';

/** A glyph button of the header with its menu under it. */
function HeaderMenuButton({ id, label, size, minWidth, icon, place, onOpenChange, children }: {
  id: string;
  label: string;
  size: number;
  minWidth: number;
  icon: ReactNode;
  place: (rect: DOMRect, initial: boolean) => CSSProperties;
  onOpenChange?: (open: boolean) => void;
  /** The menu's items, given the function that closes it. */
  children: (close: () => void) => ReactNode;
}) {
  const [open, setOpen] = useState(false);
  const btn = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const set = (v: boolean) => {
    setOpen(v);
    onOpenChange?.(v);
  };
  useDismiss(open, [btn, menu], () => set(false));
  useFollowButton(open, btn, menu, place);
  return (
    <>
      <GlyphButton ref={btn} label={label} size={size} aria-haspopup="menu" aria-expanded={open} onPress={() => set(!open)}>
        {icon}
      </GlyphButton>
      {open ? (
        <MenuPortal id={id} menuRef={menu} minWidth={minWidth}>
          {children(() => set(false))}
        </MenuPortal>
      ) : null}
    </>
  );
}

interface AddMenuProps {
  canAddCategory: boolean;
  allDisabled: boolean;
  onAddCategory: () => void;
  onAddAll: () => void;
}

function AddMenuButton({ canAddCategory, allDisabled, onAddCategory, onAddAll, onOpenChange }: AddMenuProps & { onOpenChange: (open: boolean) => void }) {
  const t = useT();
  const shiftAtOpen = useRef(0);
  return (
    <HeaderMenuButton
      id="vk-add-menu"
      label={t('picker.addApps')}
      size={18}
      minWidth={128}
      icon={<PlusGlyph />}
      onOpenChange={onOpenChange}
      place={(r, initial) => {
        // Kept on screen when it opens, then it follows the button.
        if (initial) shiftAtOpen.current = Math.min(r.left, window.innerWidth - 198) - r.left;
        return { top: r.bottom + 6, left: r.left + shiftAtOpen.current };
      }}
    >
      {(close) => (
        <>
          {canAddCategory ? (
            <MenuItem
              onSelect={() => {
                close();
                onAddCategory();
              }}
            >
              {t('picker.addCategory')}
            </MenuItem>
          ) : null}
          <MenuItem
            disabled={allDisabled}
            onSelect={() => {
              close();
              onAddAll();
            }}
          >
            {t('picker.addAllApps')}
          </MenuItem>
        </>
      )}
    </HeaderMenuButton>
  );
}

function SortMenuButton() {
  const t = useT();
  const mode = useAppStore((s) => s.appsSortMode);
  const choices: readonly [string, string][] = [
    ['category', t('picker.sortCategory')],
    ['az', 'A → Z'],
    ['za', 'Z → A'],
  ];
  return (
    <HeaderMenuButton
      id="vk-sort-menu"
      label={t('picker.sortApps')}
      size={22}
      minWidth={150}
      icon={<SortGlyph />}
      place={(r) => {
        const w = window.innerWidth;
        return { top: r.bottom + 6, right: Math.min(w - r.right, Math.max(8, w - 178)), left: 'auto' };
      }}
    >
      {(close) =>
        choices.map(([m, label]) => (
          <MenuItem
            key={m}
            checked={mode === m}
            onSelect={() => {
              useAppStore.getState().setAppsSortMode(m);
              close();
            }}
          >
            {label}
          </MenuItem>
        ))
      }
    </HeaderMenuButton>
  );
}

interface PickerSearchProps {
  open: boolean;
  query: string;
  inputRef: RefObject<HTMLInputElement>;
  /** The picker: a press inside it leaves the search open. */
  rootRef: RefObject<HTMLElement | null>;
  onOpen: () => void;
  onClose: () => void;
  onQuery: (q: string) => void;
  onEnter: () => void;
}

function PickerSearch({ open, query, inputRef, rootRef, onOpen, onClose, onQuery, onEnter }: PickerSearchProps) {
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
  // A press outside the search and outside the picker, or the window losing
  // focus, closes it; the field answers Escape itself.
  useDismiss(open, [boxRef, rootRef], onClose, { escape: false, blur: true });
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
      <GlyphButton label={t('picker.searchApps')} size={22} onPress={onOpen}>
        <MagnifierGlyph size={15} />
      </GlyphButton>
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
      <GlyphButton label={t('common.closeSearch')} size={18} onPress={onClose}>
        <CrossGlyph size={11} weight={2.6} />
      </GlyphButton>
    </div>
  );
}


interface PickerHeaderProps extends AddMenuProps {
  title: string;
  search: PickerSearchProps;
}

export function PickerHeader({ title, search, ...add }: PickerHeaderProps) {
  const [hover, setHover] = useState(false);
  const [addMenuOpen, setAddMenuOpen] = useState(false);
  return (
    <div
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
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
      {hover || addMenuOpen ? <AddMenuButton {...add} onOpenChange={setAddMenuOpen} /> : <span aria-hidden="true" style={{ width: 18, flex: 'none' }} />}
      <span style={{ flex: 1 }} />
      <PickerSearch {...search} />
      <SortMenuButton />
    </div>
  );
}
