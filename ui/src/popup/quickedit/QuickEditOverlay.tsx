// Quick edit over the popup's own card: drag applications into a new order,
// remove them with a small cross, rename the folder in place. Every change
// goes out at once through the callbacks.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useIsRTL, useT } from '../../core/i18n';
import { type FolderRecord, useResolvedTheme, FONT_STACK, takeGraphemes } from '../../core';
import { POPUP_LAYOUT, TITLE_SIZES, popupTextColors } from '../layout';
import {
  cardScale,
  cellRect,
  committedName,
  ghostIconPx,
  hitIndex,
  insertionBar,
  insertionIndex,
  measureCard,
  quickEditGrid,
  withoutApp,
  NAME_MAX_CHARS,
  type CardBox,
} from './geometry';

export interface QuickEditOverlayProps {
  folder: FolderRecord;
  cardW: number;
  cardH: number;
  onPatch(patch: Partial<FolderRecord>): void;
  onReorder(from: number, insert: number): void;
  popoverSize: number;
  onDone(): void;
  doneLabel: string;
  editingLabel: string;
  headerless: boolean;
  /** The page a paged card shows; only the first one is edited. */
  page?: number;
}

interface Drag {
  index: number;
  insert: number;
  x: number;
  y: number;
}

function readCard(): { left: number; top: number; width: number } | null {
  const el = typeof document !== 'undefined' ? document.querySelector('[data-popup-card]') : null;
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width };
}

/** Below this width (in card points) of the title row, Done drops its text. */
const COMPACT_TITLE_ROW = 160;

const winSize = () => ({ w: typeof window !== 'undefined' ? window.innerWidth : 0, h: typeof window !== 'undefined' ? window.innerHeight : 0 });

export function QuickEditOverlay({
  folder,
  cardW,
  cardH,
  onPatch,
  onReorder,
  popoverSize,
  onDone,
  doneLabel,
  editingLabel,
  headerless,
  page = 0,
}: QuickEditOverlayProps) {
  const t = useT();
  const theme = useResolvedTheme();
  const rtl = useIsRTL();
  const g = useMemo(() => quickEditGrid(folder, rtl), [folder, rtl]);
  const [card, setCard] = useState<CardBox>(() => measureCard(readCard(), winSize(), cardW, cardH));
  const remeasure = useCallback(() => {
    const next = measureCard(readCard(), winSize(), cardW, cardH);
    setCard((prev) => (prev.left === next.left && prev.top === next.top && prev.width === next.width ? prev : next));
    return next;
  }, [cardW, cardH]);
  useLayoutEffect(() => {
    remeasure();
  }, [remeasure, popoverSize]);

  const [drag, setDrag] = useState<Drag | null>(null);
  const dragRef = useRef<Drag | null>(null);
  dragRef.current = drag;

  const onDoneRef = useRef(onDone);
  onDoneRef.current = onDone;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      onDoneRef.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const s = cardScale(g, card);
  const m = g.m;
  const apps = Array.isArray(folder.apps) ? folder.apps : [];
  const captureTop = card.top + (g.header + m.outer) * s;
  const cardHeight = (cardH / Math.max(1e-6, cardW)) * card.width;
  // Only the first page is edited. Another page shown gets neither crosses
  // nor the capture layer, so the pager under it turns back as usual; on the
  // first page of a paged card the layer stops above the page dots.
  const onFirstPage = page === 0;
  const captureBottom = g.paged
    ? captureTop + (g.displayRows * (g.cellH + g.m.inner) - g.m.inner / 2) * s
    : card.top + cardHeight;

  // ------------------------------------------------------------ drag
  const onPointerDown = (e: React.PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0 || g.editable < 2) return;
    const box = remeasure();
    const index = hitIndex(g, box, e.clientX, e.clientY);
    if (index === null) return;
    e.preventDefault();
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      /* capture is a nicety */
    }
    setDrag({ index, insert: insertionIndex(g, box, e.clientX, e.clientY), x: e.clientX, y: e.clientY });
  };
  const onPointerMove = (e: React.PointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d) return;
    const insert = insertionIndex(g, card, e.clientX, e.clientY);
    setDrag({ ...d, insert, x: e.clientX, y: e.clientY });
  };
  const onPointerUp = (e: React.PointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d) return;
    const insert = insertionIndex(g, card, e.clientX, e.clientY);
    setDrag(null);
    onReorder(d.index, insert);
  };
  const onPointerCancel = () => setDrag(null);

  // ------------------------------------------------------------ title
  const textColour = popupTextColors({ folder, isDark: theme === 'dark' }).primary;
  const titleFont = TITLE_SIZES[(folder.titleSize as keyof typeof TITLE_SIZES) ?? 'medium'] ?? TITLE_SIZES.medium;
  const titleTop = card.top + (m.outer + POPUP_LAYOUT.TITLE_VPAD) * s;
  const titleBoxTop = card.top + m.outer * s;
  const titleBoxH = m.titleBoxPx * s;
  const padLeft = card.left + m.outer * s;
  const padRight = card.left + card.width - m.outer * s;
  // A narrow card (one or two applications) keeps the field readable: its
  // Done button shows the check mark alone.
  const compactDone = !headerless && padRight - padLeft < COMPACT_TITLE_ROW * s;

  return (
    <div data-quick-edit="" style={{ position: 'fixed', inset: 0, pointerEvents: 'none', zIndex: 50 }}>
      {onFirstPage ? (
      <div
        data-quick-edit-capture=""
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerCancel}
        style={{
          position: 'fixed',
          left: card.left,
          top: captureTop,
          width: card.width,
          height: Math.max(0, captureBottom - captureTop),
          pointerEvents: 'auto',
          touchAction: 'none',
          cursor: drag ? 'grabbing' : 'default',
        }}
      />
      ) : null}
      {drag ? <DragLayer g={g} card={card} drag={drag} folder={folder} /> : null}
      {!drag && onFirstPage && apps.length > 1
        ? apps.slice(0, g.editable).map((app, i) => {
            const r = cellRect(g, card, i);
            return (
              <RemoveButton
                key={app.id}
                label={`Remove ${app.label}`}
                left={r.left + r.width - 18}
                top={r.top - 2}
                onClick={() => {
                  const next = withoutApp(apps, app.id);
                  if (next) onPatch({ apps: next });
                }}
              />
            );
          })
        : null}
      <div
        style={{
          position: 'fixed',
          left: padLeft,
          top: titleBoxTop,
          width: Math.max(0, padRight - padLeft),
          height: titleBoxH,
          display: 'flex',
          alignItems: 'center',
          gap: 12 * s,
          pointerEvents: 'none',
        }}
      >
        {headerless ? (
          <div
            data-quick-edit-label=""
            style={{
              position: 'fixed',
              left: card.left + (m.outer + (m.view === 'tiles' ? 10 : 0)) * s,
              top: titleTop,
              fontFamily: FONT_STACK,
              fontSize: titleFont * s,
              fontWeight: 600,
              color: textColour,
              opacity: 0.55,
              lineHeight: 1.2,
            }}
          >
            {editingLabel}
          </div>
        ) : (
          <NameField
            key={folder.id}
            name={folder.name}
            defaultName={t('folder.defaultName')}
            fontPx={titleFont * s}
            s={s}
            colour={textColour}
            onCommit={(name) => onPatch({ name })}
            onEnter={() => onDoneRef.current()}
          />
        )}
        <DoneButton label={doneLabel} s={s} onClick={() => onDoneRef.current()} push={headerless} compact={compactDone} />
      </div>
    </div>
  );
}

function NameField({
  name,
  defaultName,
  fontPx,
  s,
  colour,
  onCommit,
  onEnter,
}: {
  name: string;
  defaultName: string;
  fontPx: number;
  s: number;
  colour: string;
  onCommit(name: string): void;
  onEnter(): void;
}) {
  const [text, setText] = useState(name);
  const last = useRef(name);
  useEffect(() => {
    last.current = name;
    setText(name);
  }, [name]);
  const commit = () => {
    const next = committedName(text, last.current, defaultName);
    if (next === null) return;
    last.current = next;
    setText(next);
    onCommit(next);
  };
  return (
    <input
      data-quick-edit-name=""
      aria-label={defaultName}
      value={text}
      spellCheck={false}
      onChange={(e) => setText(takeGraphemes(e.target.value, NAME_MAX_CHARS))}
      onBlur={commit}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') {
          e.preventDefault();
          commit();
          onEnter();
        } else if (e.key === 'Escape') {
          // Ending quick edit leaves the field, and leaving it commits: the
          // name typed is kept, as it is when Done is clicked.
          e.preventDefault();
          commit();
          onEnter();
        }
      }}
      style={{
        flex: 1,
        minWidth: 40,
        pointerEvents: 'auto',
        fontFamily: FONT_STACK,
        fontSize: fontPx,
        fontWeight: 600,
        color: colour,
        caretColor: colour,
        background: 'transparent',
        border: 'none',
        borderRadius: 7 * s,
        padding: `${2 * s}px ${6 * s}px`,
        outline: `${1.5 * s}px solid color-mix(in srgb, var(--brand-primary) 33%, transparent)`,
        boxSizing: 'border-box',
      }}
    />
  );
}

function DoneButton({ label, s, onClick, push, compact }: { label: string; s: number; onClick(): void; push: boolean; compact: boolean }) {
  return (
    <button
      type="button"
      data-quick-edit-done={compact ? 'compact' : ''}
      aria-label={compact ? label : undefined}
      title={compact ? label : undefined}
      onClick={onClick}
      style={{
        marginLeft: push ? 'auto' : 0,
        pointerEvents: 'auto',
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 4 * s,
        height: 24 * s,
        width: compact ? 24 * s : undefined,
        padding: compact ? 0 : `0 ${10 * s}px`,
        border: 'none',
        borderRadius: 999,
        background: 'var(--brand-primary)',
        color: 'white',
        fontFamily: FONT_STACK,
        fontSize: 12.5 * s,
        fontWeight: 600,
        cursor: 'pointer',
        flex: 'none',
      }}
    >
      <svg width={12 * s} height={12 * s} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="3" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
        <path d="M5 12.5l4.5 4.5L19 7.5" />
      </svg>
      {compact ? null : label}
    </button>
  );
}

function RemoveButton({ label, left, top, onClick }: { label: string; left: number; top: number; onClick(): void }) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-quick-edit-remove=""
      onPointerDown={(e) => e.stopPropagation()}
      onClick={onClick}
      style={{
        position: 'fixed',
        left,
        top,
        width: 20,
        height: 20,
        padding: 0,
        border: 'none',
        borderRadius: '50%',
        background: 'rgba(28,28,30,0.62)',
        backdropFilter: 'blur(14px)',
        WebkitBackdropFilter: 'blur(14px)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        pointerEvents: 'auto',
        cursor: 'pointer',
        zIndex: 2,
      }}
    >
      <svg width="9" height="9" viewBox="0 0 10 10" aria-hidden="true">
        <path d="M1.5 1.5l7 7M8.5 1.5l-7 7" stroke="white" strokeWidth="1.8" strokeLinecap="round" />
      </svg>
    </button>
  );
}

function DragLayer({ g, card, drag, folder }: { g: ReturnType<typeof quickEditGrid>; card: CardBox; drag: Drag; folder: FolderRecord }) {
  const s = cardScale(g, card);
  const place = cellRect(g, card, drag.index);
  const bar = insertionBar(g, card, drag.insert);
  const app = folder.apps[drag.index];
  const icon = ghostIconPx(g.m);
  const side = (icon + 8) * s;
  const fullBleed = app?.fullBleedIcon === true;
  const round = g.m.view === 'icons' && fullBleed && (folder.roundIcons === true || folder.style === 'round');
  const Icon = app?.icon;
  const iconPx = round ? Math.round((icon + 8) * s) : fullBleed ? Math.round((icon + 4) * 1.22 * s) : Math.round(icon * s);
  const ghost: CSSProperties = {
    position: 'fixed',
    left: drag.x - side / 2,
    top: drag.y - side / 2,
    width: side,
    height: side,
    transform: 'scale(1.06)',
    borderRadius: round ? '50%' : Math.round(side * 0.22),
    background: fullBleed ? 'transparent' : app?.bg,
    filter: 'drop-shadow(0 8px 20px rgba(0,0,0,0.32))',
    opacity: 0.96,
    overflow: 'hidden',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    pointerEvents: 'none',
  };
  return (
    <>
      <div
        data-quick-edit-place=""
        style={{ position: 'fixed', left: place.left, top: place.top, width: place.width, height: place.height, background: 'rgba(127,127,127,0.16)', borderRadius: 10 }}
      />
      {bar ? (
        <div
          data-quick-edit-bar=""
          data-insert={drag.insert}
          style={{ position: 'fixed', left: bar.x, top: bar.top, width: 3, height: bar.height, borderRadius: 2, background: 'var(--brand-primary)' }}
        />
      ) : null}
      {app ? <div data-quick-edit-ghost="" style={ghost}>{Icon ? <Icon size={iconPx} round={round} /> : null}</div> : null}
    </>
  );
}
