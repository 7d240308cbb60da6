// The folder's popup card as the Dock tile will open it, editable in place:
// rename from the title, drag tiles to reorder or out to remove, drop apps
// from the picker, page through a paged folder and add or remove pages.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import {
  FONT_STACK,
  PREVIEW_BLUE_LUMA,
  PREVIEW_BLUE_WALLPAPER,
  darkenHex,
  hexToRgba,
  playPop,
  playSwipe,
  playTick,
  removePage,
  useAppStore,
  useIsRTL,
  useT,
  type AppItem,
  type FolderPatch,
  type FolderRecord,
  type InsertOptions,
  type ReorderOptions,
} from '../../core';
import {
  cellHeight,
  cellWidth,
  glassShadow,
  popupCornerRadius,
  popupEffectiveFillColor,
  popupBackgroundImage,
  popupFill,
  popupMetrics,
  popupPaging,
  popupTextColors,
  type PopupMetrics,
} from '../../popup/layout';
import { GLASS_SURFACE_TONES, GRADIENT_PRESET_BY_ID, gradientStopAlpha, gradientStopsOriented } from '../../tile';
import { LiquidGlass } from '../../glass';
import { InlineNameInput, dragBus } from '../picker';
import { SurfaceTexture } from '../../popup/view';
import {
  computeDropTarget,
  groupRows,
  insertionIndex,
  isNoOpTarget,
  nearRect,
  planReorder,
  type DropTarget,
  type Rect,
} from './dropTarget';
import { PreviewMenu, type MenuItem } from './PreviewMenu';
import { dotWindow, trimmedPages } from './stageMath';
import { cutTitle, TITLE_MAX_CHARS } from './titleCut';
import { RemovalPuff, playPuffSound, type Puff } from './RemovalPuff';

/** The edits of the draft that the previews and the band hand up. */
export interface DraftEditHandlers {
  onUpdateName: (name: string) => void;
  onReorderApps: (from: number, to: number, options?: ReorderOptions) => void;
  onInsertAppAt: (appId: string, index: number, options?: InsertOptions) => void;
  onRemoveApp: (appId: string) => void;
  onUpdateDraft: (patch: FolderPatch) => void;
}

export interface EditorPreviewProps extends DraftEditHandlers {
  draft: FolderRecord;
  apps: AppItem[];
  theme: 'light' | 'dark';
  lifted?: boolean;
  active?: boolean;
  onClick?: () => void;
  onAddPage?: () => void;
  onNameEditingChange?: (editing: boolean) => void;
  fitScale: number;
  effZoom: number;
  naturalH?: number;
  /** While the picker is collapsed, a click on an empty card opens it. */
  onRequestAppPicker?: () => void;
  /** Whether a background is live behind the card (for the text colour). */
  liveBackdrop?: boolean;
  /** The band's background image, refracted by the card's glass. */
  glassUrl?: string | null;
}

const DRAG_START = 4;
const OUTSIDE_MARGIN = 12;
const EDGE_ZONE = 32;
const EDGE_HOLD_MS = 600;
const SWIPE_MIN = 36;
const STRUGGLE_MS = 5000;

interface TileDrag {
  app: AppItem;
  local: number;
  global: number;
  x0: number;
  y0: number;
  pointerId: number;
  started: boolean;
  page: number;
}

interface Bar {
  left: number;
  top: number;
  width: number;
  height: number;
}

function iconLabelSize(m: PopupMetrics, label: string): number {
  const airy = m.gapKey === 'airy';
  const n = Array.from(label).length;
  let size = m.labelFontPx;
  if (n > (airy ? 14 : 12)) size -= m.labelShrinkMax;
  else if (n > (airy ? 10 : 8)) size -= Math.min(1, m.labelShrinkMax);
  return Math.max(8, Math.round(size * m.labelScale));
}

export function AppTileFace({ app, m, size, round }: { app: AppItem; m: PopupMetrics; size: number; round: boolean }) {
  const Icon = app.icon;
  const full = app.fullBleedIcon || app.bg === 'transparent';
  const radius = round ? size / 2 : Math.round((size * 15) / 52);
  const inner = full ? Math.round(size * 1.22) : m.iconSize * (size / Math.max(1, m.tileSize));
  return (
    <div
      style={{
        width: size,
        height: size,
        borderRadius: radius,
        background: full ? 'transparent' : app.bg,
        boxShadow: full ? 'none' : '0 1px 3px rgba(0,0,0,0.16)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        overflow: full ? 'visible' : 'hidden',
        flex: 'none',
      }}
    >
      {Icon ? <Icon size={Math.round(inner)} round={round && full} /> : null}
    </div>
  );
}

function DragGhost({ app, x, y, m, scale, spinning, textLight }: { app: AppItem; x: number; y: number; m: PopupMetrics; scale: number; spinning: boolean; textLight: boolean }) {
  const base: CSSProperties = {
    position: 'fixed',
    left: x,
    top: y,
    pointerEvents: 'none',
    zIndex: 9800,
  };
  let body;
  if (m.view === 'list') {
    body = (
      <div
        style={{
          transform: 'translate(-24px, -50%)',
          width: m.listWFull,
          height: m.listRowH,
          borderRadius: 9,
          background: textLight ? 'rgba(60,60,64,0.92)' : 'rgba(255,255,255,0.92)',
          display: 'flex',
          alignItems: 'center',
          gap: 8,
          padding: '0 8px',
          color: textLight ? 'white' : '#1a1a1a',
          fontSize: m.listFontPx,
          boxShadow: '0 8px 20px rgba(0,0,0,0.25)',
        }}
      >
        <AppTileFace app={app} m={m} size={m.listIconPx} round={false} />
        {app.label}
      </div>
    );
  } else {
    const w = m.view === 'tiles' ? m.cellW : m.tileSize;
    const h = m.view === 'tiles' ? m.tilesH : m.tileSize;
    body = (
      <div
        style={{
          transform: 'translate(-50%, -50%)',
          width: w,
          height: h,
          borderRadius: m.view === 'tiles' ? m.tilesRadius : m.tileRadius,
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          background: m.view === 'tiles' ? app.bg : 'transparent',
          filter: 'drop-shadow(0 8px 16px rgba(0,0,0,0.3))',
        }}
      >
        <AppTileFace app={app} m={m} size={m.view === 'tiles' ? m.tilesIconPx : m.tileSize} round={false} />
      </div>
    );
  }
  return (
    <div style={base} data-drag-ghost="">
      <div
        style={{
          // Scaled about the pointer; the body below is placed relative to it.
          transform: `scale(${scale})`,
          transformOrigin: '0 0',
          width: 0,
          height: 0,
        }}
      >
      <div
        style={{
          animation: spinning ? 'vk-ghost-spin 1200ms linear infinite' : undefined,
          boxShadow: spinning ? '0 0 24px rgba(0,0,0,0.45)' : undefined,
          borderRadius: 16,
        }}
      >
        {body}
      </div>
      </div>
    </div>
  );
}

function FolderTitleEditor({
  name,
  editing,
  onStart,
  onChange,
  onEnd,
  m,
  align,
  color,
  weight,
}: {
  name: string;
  editing: boolean;
  onStart: () => void;
  onChange: (v: string) => void;
  onEnd: () => void;
  m: PopupMetrics;
  align: string;
  color: string;
  weight: number;
}) {
  const t = useT();
  const input = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    if (editing && input.current) {
      input.current.focus();
      input.current.select();
    }
  }, [editing]);
  useEffect(() => {
    if (!editing) return;
    const onDown = (e: PointerEvent) => {
      if (e.target !== input.current) onEnd();
    };
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('blur', onEnd);
    return () => {
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('blur', onEnd);
    };
  }, [editing, onEnd]);
  const lightText = color === 'white' || color.startsWith('rgba(255');
  const text: CSSProperties = {
    fontFamily: FONT_STACK,
    fontSize: m.titleFontPx,
    fontWeight: weight,
    letterSpacing: -0.2,
    color,
    textAlign: align as CSSProperties['textAlign'],
    lineHeight: `${Math.round(m.titleFontPx * 1.2)}px`,
  };
  if (editing) {
    return (
      <input
        ref={input}
        className="vk-popup-name-input"
        data-folder-title-input=""
        value={name}
        placeholder={t('preview.folderName')}
        maxLength={TITLE_MAX_CHARS * 8}
        onChange={(e) => onChange(cutTitle(e.target.value))}
        onKeyDown={(e) => {
          if (e.key === 'Enter' || e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            e.nativeEvent.stopImmediatePropagation();
            onEnd();
          }
        }}
        style={{
          ...text,
          width: '100%',
          boxSizing: 'border-box',
          padding: '4px 6px',
          margin: '-4px -6px',
          border: 'none',
          borderRadius: 7,
          outline: '1.5px solid var(--brand-primary)',
          caretColor: 'var(--brand-primary)',
          background: lightText ? 'rgba(0,0,0,0.22)' : 'rgba(255,255,255,0.55)',
        }}
      />
    );
  }
  return (
    <div
      data-folder-title=""
      title={t('card.renameFolder')}
      onClick={(e) => {
        e.stopPropagation();
        onStart();
      }}
      style={{ ...text, cursor: 'text', padding: '4px 0', whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}
    >
      {name || t('preview.folderName')}
    </div>
  );
}

export function EditorPreview(props: EditorPreviewProps) {
  const { draft, apps, theme, fitScale, effZoom } = props;
  const t = useT();
  const rtl = useIsRTL();
  const isDark = theme === 'dark';
  const previewPage = useAppStore((s) => s.previewPage);
  const pendingNameEdit = useAppStore((s) => s.pendingNameEdit);
  const wallpaperLuma = useAppStore((s) => s.wallpaperLuma);
  const hoverIconZoom = useAppStore((s) => s.hoverIconZoom);
  const lightX = useAppStore((s) => s.previewLightDirX);
  const lightY = useAppStore((s) => s.previewLightDirY);
  const renamingAppId = useAppStore((s) => s.renamingAppId);
  const appRenames = useAppStore((s) => s.appRenames);

  const [editingName, setEditingName] = useState(false);
  const [hover, setHover] = useState<number | null>(null);
  const [cardHover, setCardHover] = useState(false);
  const [drag, setDrag] = useState<TileDrag | null>(null);
  const [ghost, setGhost] = useState<{ x: number; y: number } | null>(null);
  const [target, setTarget] = useState<DropTarget | null>(null);
  const [bar, setBar] = useState<Bar | null>(null);
  const [pickerDrag, setPickerDrag] = useState<{ app: AppItem; x: number; y: number; append: boolean } | null>(null);
  const [struggling, setStruggling] = useState(false);
  const [menu, setMenu] = useState<{ kind: 'header' | 'page' | 'listCols' | 'app'; x: number; y: number; app?: AppItem } | null>(null);
  const [puffs, setPuffs] = useState<Puff[]>([]);
  const [slide, setSlide] = useState<string | null>(null);
  const [turning, setTurning] = useState(false);

  const cardRef = useRef<HTMLDivElement>(null);
  const gridRef = useRef<HTMLDivElement>(null);
  const dragRef = useRef<TileDrag | null>(null);
  const swallowClick = useRef(false);
  const wheelRest = useRef(0);
  const edgeTimer = useRef<{ dir: number; timer: ReturnType<typeof setTimeout> } | null>(null);
  const swipe = useRef<{ x: number; id: number } | null>(null);

  const m = useMemo(() => popupMetrics(draft, editingName || apps.length > 0), [draft, editingName, apps.length]);
  const paging = useMemo(() => popupPaging(draft, apps.length), [draft, apps.length]);
  const cols = paging.cols;
  const pageCount = paging.pageCount;
  const cap = paging.sliceCapacity;
  const page = Math.max(0, Math.min(previewPage, pageCount - 1));
  const paged = pageCount > 1;
  const pageOffset = page * cap;
  const pageApps = apps.slice(pageOffset, pageOffset + cap);
  const autoGrid = m.view === 'icons' && (!draft.gridCols || draft.gridCols === 'auto');
  const headerShown = !draft.hideFolderHeader && (apps.length > 0 || editingName);
  const radius = Math.max(4, popupCornerRadius(draft));
  const fill = popupFill(draft);
  const fillHex = popupEffectiveFillColor(fill);
  const liveBackdrop = props.liveBackdrop ?? false;
  // The luma of what the band shows: the wallpaper's, the blue picture's, or the window's in transparent mode.
  const bandLuma = props.glassUrl
    ? props.glassUrl === PREVIEW_BLUE_WALLPAPER
      ? PREVIEW_BLUE_LUMA
      : wallpaperLuma
    : liveBackdrop
      ? isDark
        ? 28
        : 245
      : wallpaperLuma;
  const colors = popupTextColors({ folder: draft, isDark, wallpaperLuma: bandLuma ?? null, liveBackdrop } as Parameters<typeof popupTextColors>[0]);
  const textLight = colors.primary === 'white' || colors.primary.startsWith('rgba(255');
  const round = Boolean(draft.roundIcons) || draft.style === 'round';
  const cw = cellWidth(m, cols);
  const ch = cellHeight(m);
  const onNameEditingChange = props.onNameEditingChange;

  // Page bookkeeping: report the count, clamp the page, restart on another folder.
  useEffect(() => {
    const meta = useAppStore.getState().previewPageMeta;
    if (meta.count !== pageCount || meta.cap !== cap) useAppStore.getState().setPreviewPageMeta({ count: pageCount, cap });
    if (previewPage > pageCount - 1) useAppStore.getState().setPreviewPage(pageCount - 1);
  }, [pageCount, cap, previewPage]);
  useEffect(() => {
    useAppStore.getState().setPreviewPage(0);
  }, [draft.id]);

  // The resolved text pair goes to the draft for the popup and the tile.
  useEffect(() => {
    const own = Boolean(draft.popupBgImage) || (draft.frostGlass && draft.surfaceTexture === 'noise') || Boolean(draft.bgFx && draft.bgFx.variant !== 'none');
    const want =
      liveBackdrop && bandLuma != null && (draft.fontColor ?? 'auto') === 'auto' && !own
        ? { primary: colors.primary, secondary: colors.secondary }
        : null;
    if (JSON.stringify(draft.resolvedFontColor ?? null) !== JSON.stringify(want)) {
      props.onUpdateDraft({ resolvedFontColor: want as unknown as FolderRecord['resolvedFontColor'] });
    }
  });

  // Title editing.
  const startEdit = useCallback(() => {
    setEditingName(true);
    onNameEditingChange?.(true);
  }, [onNameEditingChange]);
  const endEdit = useCallback(() => {
    setEditingName((was) => {
      if (was) {
        const name = useAppStore.getState().draftFolder?.name ?? '';
        if (!name.trim()) props.onUpdateName(t('folder.defaultName'));
        onNameEditingChange?.(false);
      }
      return false;
    });
  }, [onNameEditingChange, props, t]);
  useEffect(() => {
    if (!pendingNameEdit) return;
    useAppStore.getState().setPendingNameEdit(false);
    startEdit();
  }, [pendingNameEdit, startEdit]);

  const goPage = useCallback(
    (next: number, userTurn: boolean) => {
      const clamped = Math.max(0, Math.min(next, pageCount - 1));
      if (clamped === page) return;
      playSwipe(clamped > page ? 'next' : 'prev');
      setSlide(clamped > page ? 'vk-page-slide-in-right' : 'vk-page-slide-in-left');
      setTurning(true);
      setTimeout(() => setTurning(false), 380);
      useAppStore.getState().setPreviewPage(clamped);
      if (userTurn) {
        const filled = Math.max(1, Math.ceil(apps.length / Math.max(1, cap)));
        const keep = trimmedPages(draft.pages ?? 1, filled, clamped);
        if (keep !== null) props.onUpdateDraft({ pages: keep });
      }
    },
    [page, pageCount, apps.length, cap, draft.pages, props],
  );

  // Follow an app appended at the end onto its page.
  const lastCount = useRef(apps.length);
  useEffect(() => {
    if (apps.length > lastCount.current && paged) {
      const lastPage = Math.floor((apps.length - 1) / Math.max(1, cap));
      if (lastPage !== page) useAppStore.getState().setPreviewPage(lastPage);
    }
    lastCount.current = apps.length;
  }, [apps.length, paged, cap, page]);

  // A new page: the apps slide out, then the new last page slides in.
  const lastPages = useRef(draft.pages ?? 1);
  useEffect(() => {
    const p = draft.pages ?? 1;
    if (p > lastPages.current) {
      const timer = setTimeout(() => {
        setSlide('vk-page-slide-out-left');
        setTimeout(() => {
          setSlide('vk-page-slide-in-right');
          useAppStore.getState().setPreviewPage(p - 1);
        }, 360);
      }, 550);
      lastPages.current = p;
      return () => clearTimeout(timer);
    }
    lastPages.current = p;
    return undefined;
  }, [draft.pages]);

  // Geometry of the current page's tiles.
  const tileRects = useCallback((): Rect[] => {
    const grid = gridRef.current;
    if (!grid) return [];
    return Array.from(grid.querySelectorAll<HTMLElement>('[data-cell-index]'))
      .filter((el) => el.dataset.hiddenCell === undefined)
      .map((el) => {
        const r = el.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      });
  }, []);

  const targetAt = useCallback(
    (x: number, y: number): DropTarget | null => {
      const card = cardRef.current?.getBoundingClientRect();
      return computeDropTarget(tileRects(), x, y, {
        cols,
        oneColumnList: m.view === 'list' && cols === 1,
        autoGrid,
        card: card ? { left: card.left, top: card.top, right: card.right, bottom: card.bottom } : null,
      });
    },
    [cols, m.view, autoGrid, tileRects],
  );

  const barFor = useCallback(
    (tg: DropTarget): Bar | null => {
      const grid = gridRef.current;
      const rects = tileRects();
      if (!grid || !rects[tg.cell]) return null;
      const g = grid.getBoundingClientRect();
      const r = rects[tg.cell];
      const scale = g.width / Math.max(1, grid.offsetWidth) || 1;
      const half = m.inner / 2;
      const hFrac = m.view === 'tiles' ? 0.8 : 0.7;
      if (m.view === 'list' && cols === 1) {
        const y = tg.side === 'left' ? r.top - half * scale : r.bottom + half * scale;
        return { left: (r.left - g.left) / scale + (r.right - r.left) / scale * 0.04, top: (y - g.top) / scale - 1.5, width: ((r.right - r.left) / scale) * 0.92, height: 3 };
      }
      let x: number;
      const next = rects[tg.cell + 1];
      if (tg.side === 'left') x = r.left - half * scale;
      else if (next && Math.abs(next.top - r.top) <= 2) x = next.left - half * scale;
      else x = r.right + half * scale;
      const tileH = (m.view === 'icons' ? m.tileSize : ch) * scale;
      const h = tileH * hFrac;
      return { left: (x - g.left) / scale - 1.5, top: (r.top - g.top + (tileH - h) / 2) / scale, width: 3, height: h / scale };
    },
    [tileRects, m, cols, ch],
  );

  const puffAt = useCallback((x: number, y: number, color: string) => {
    const id = Math.random();
    setPuffs((p) => [...p, { id, x, y, color }]);
    playPuffSound();
    setTimeout(() => setPuffs((p) => p.filter((q) => q.id !== id)), 720);
  }, []);

  const clearEdgeTimer = () => {
    if (edgeTimer.current) clearTimeout(edgeTimer.current.timer);
    edgeTimer.current = null;
  };

  const edgeHold = useCallback(
    (x: number) => {
      const card = cardRef.current?.getBoundingClientRect();
      if (!card || !paged) return clearEdgeTimer();
      let dir = 0;
      if (x >= card.left - EDGE_ZONE && x <= card.left + EDGE_ZONE) dir = -1;
      else if (x >= card.right - EDGE_ZONE && x <= card.right + EDGE_ZONE) dir = 1;
      if (rtl) dir = -dir;
      if (dir === 0) return clearEdgeTimer();
      if (edgeTimer.current?.dir === dir) return;
      clearEdgeTimer();
      edgeTimer.current = {
        dir,
        timer: setTimeout(() => {
          const p = useAppStore.getState().previewPage;
          goPageRef.current(p + dir, true);
        }, EDGE_HOLD_MS),
      };
    },
    [paged, rtl],
  );
  const goPageRef = useRef(goPage);
  goPageRef.current = goPage;

  // Tile drags: window listeners for the component's lifetime, acting on the pointer that started the drag.
  const latest = useRef({ targetAt, barFor, edgeHold, puffAt, props, apps, pageOffset, cols, autoGrid, paged, m, draft });
  latest.current = { targetAt, barFor, edgeHold, puffAt, props, apps, pageOffset, cols, autoGrid, paged, m, draft };
  useEffect(() => {
    const onMove = (e: PointerEvent) => {
      const d = dragRef.current;
      if (!d || e.pointerId !== d.pointerId) return;
      if (!d.started) {
        if (Math.hypot(e.clientX - d.x0, e.clientY - d.y0) < DRAG_START) return;
        d.started = true;
        setDrag({ ...d });
      }
      const L = latest.current;
      setGhost({ x: e.clientX, y: e.clientY });
      const tg = L.targetAt(e.clientX, e.clientY);
      const local = d.global - L.pageOffset;
      const show = tg && !(local >= 0 && local < L.apps.length && isNoOpTarget(tg, local));
      setTarget(tg);
      setBar(show && tg ? L.barFor(tg) : null);
      L.edgeHold(e.clientX);
    };
    const finish = (e: PointerEvent, cancelled: boolean) => {
      const d = dragRef.current;
      if (!d || e.pointerId !== d.pointerId) return;
      dragRef.current = null;
      clearEdgeTimer();
      const L = latest.current;
      if (d.started && !cancelled) {
        swallowClick.current = true;
        setTimeout(() => (swallowClick.current = false), 0);
        const card = cardRef.current?.getBoundingClientRect();
        const inside = card ? nearRect({ left: card.left, top: card.top, right: card.right, bottom: card.bottom }, e.clientX, e.clientY, OUTSIDE_MARGIN) : false;
        if (inside) {
          const tg = L.targetAt(e.clientX, e.clientY);
          if (tg) {
            const rects = tileRectsRef.current();
            const plan = planReorder(tg, {
              from: d.global,
              pageOffset: L.pageOffset,
              appCount: L.apps.length,
              cols: L.cols,
              autoGrid: L.autoGrid,
              paged: L.paged,
              fixedCols: L.autoGrid ? null : parseInt(L.draft.gridCols, 10) || null,
              rows: groupRows(rects).map((r) => r),
            });
            if (plan) {
              playPop();
              const opts: ReorderOptions = {};
              if (plan.expandCols) opts.expandCols = true;
              if (plan.switchToAutoPreferred !== null && L.m.view === 'icons') opts.switchToAutoPreferred = plan.switchToAutoPreferred;
              L.props.onReorderApps(plan.from, plan.to, opts);
            }
          }
        } else {
          let px = e.clientX;
          let py = e.clientY;
          if (card) {
            px = Math.max(card.left, Math.min(card.right, px));
            py = Math.max(card.top, Math.min(card.bottom, py));
          }
          L.puffAt(px, py, d.app.bg);
          playPop();
          L.props.onRemoveApp(d.app.id);
        }
      }
      setDrag(null);
      setGhost(null);
      setTarget(null);
      setBar(null);
      setStruggling(false);
    };
    const onUp = (e: PointerEvent) => finish(e, false);
    const onCancel = (e: PointerEvent) => finish(e, true);
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
    window.addEventListener('pointercancel', onCancel);
    return () => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      window.removeEventListener('pointercancel', onCancel);
      clearEdgeTimer();
    };
  }, []);
  const tileRectsRef = useRef(tileRects);
  tileRectsRef.current = tileRects;

  useEffect(() => {
    if (!drag?.started) return;
    const timer = setTimeout(() => setStruggling(true), STRUGGLE_MS);
    return () => clearTimeout(timer);
  }, [drag?.started]);

  // Drops from the picker.
  useEffect(() => {
    return dragBus.subscribe({
      onMove(app: AppItem, x: number, y: number) {
        const L = latest.current;
        const card = cardRef.current?.getBoundingClientRect();
        const over = card ? nearRect({ left: card.left, top: card.top, right: card.right, bottom: card.bottom }, x, y, 0) : false;
        if (!over) {
          setPickerDrag({ app, x, y, append: false });
          setTarget(null);
          setBar(null);
          return;
        }
        const tg = L.targetAt(x, y);
        const rects = tileRectsRef.current();
        const append = !tg && (rects.length === 0 || y >= rects[0].top);
        setPickerDrag({ app, x, y, append });
        setTarget(tg);
        setBar(tg ? L.barFor(tg) : null);
      },
      onDrop(app: AppItem, x: number, y: number) {
        const L = latest.current;
        const card = cardRef.current?.getBoundingClientRect();
        if (!card || !nearRect({ left: card.left, top: card.top, right: card.right, bottom: card.bottom }, x, y, 0)) return;
        const tg = L.targetAt(x, y);
        const rects = tileRectsRef.current();
        if (tg) {
          const opts: InsertOptions = {};
          if (!L.paged) opts.expandCols = true;
          else opts.pinCols = true;
          L.props.onInsertAppAt(app.id, insertionIndex(tg) + L.pageOffset, opts);
        } else if (rects.length === 0 || y >= rects[0].top) {
          L.props.onInsertAppAt(app.id, L.pageOffset + rects.length, { pinCols: true });
        }
      },
      onEnd() {
        setPickerDrag(null);
        setTarget(null);
        setBar(null);
      },
    });
  }, []);

  const onTileDown = (e: React.PointerEvent, app: AppItem, local: number) => {
    if (e.button !== 0) return;
    if ((e.target as HTMLElement).closest('button,input')) return;
    dragRef.current = {
      app,
      local,
      global: pageOffset + local,
      x0: e.clientX,
      y0: e.clientY,
      pointerId: e.pointerId,
      started: false,
      page,
    };
  };

  // Wheel and swipe paging.
  const onWheel = (e: React.WheelEvent) => {
    if (!paged) return;
    const now = performance.now();
    if (now < wheelRest.current) return;
    const dx = e.deltaX;
    const dy = e.deltaY;
    const d = Math.abs(dx) > Math.abs(dy) ? dx : dy;
    if (Math.abs(d) < 12) return;
    wheelRest.current = now + 420;
    goPage(page + (d > 0 ? 1 : -1), true);
  };
  const onCardDown = (e: React.PointerEvent) => {
    if (e.button !== 0 || dragBus.isActive()) return;
    if ((e.target as HTMLElement).closest('button,input,[data-cell-index]')) return;
    swipe.current = { x: e.clientX, id: e.pointerId };
  };
  const onCardUp = (e: React.PointerEvent) => {
    const s = swipe.current;
    swipe.current = null;
    if (!s || s.id !== e.pointerId || !paged) return;
    let dx = e.clientX - s.x;
    if (rtl) dx = -dx;
    if (dx <= -SWIPE_MIN) goPage(page + 1, true);
    else if (dx >= SWIPE_MIN) goPage(page - 1, true);
  };

  const onCardContext = (e: React.MouseEvent) => {
    const el = e.target as HTMLElement;
    if (el.closest('[data-cell-index]') || el.closest('[data-popup-header]')) return;
    if (m.view === 'list') {
      e.preventDefault();
      setMenu({ kind: 'listCols', x: e.clientX, y: e.clientY });
    } else if (paged) {
      e.preventDefault();
      setMenu({ kind: 'page', x: e.clientX, y: e.clientY });
    }
  };

  const empty = apps.length === 0;
  const dragging = drag?.started ?? false;
  // A dragged tile from another page stays in the grid as a hidden extra cell.
  const extraHidden = dragging && drag && (drag.global < pageOffset || drag.global >= pageOffset + cap) ? drag.app : null;

  const cardFill = (() => {
    const opaque = draft.frostGlass && draft.surfaceTexture === 'noise';
    const op = Math.max(0, Math.min(1, fill.opacity ?? 0.55));
    const matteF = Math.max(0, Math.min(100, draft.glassMatte ?? 0)) / 100;
    const preset = fill.gradient ? GRADIENT_PRESET_BY_ID[fill.gradient] : undefined;
    const flipped = draft.popupCustomized ? draft.popupGradientFlipped : draft.gradientFlipped;
    const stops = preset ? gradientStopsOriented(preset.css, flipped) : [];
    const gradient = (alphaOf: (a: number | undefined) => number) =>
      `linear-gradient(135deg, ${stops.map((st) => `${hexToRgba(st.color, alphaOf(st.alpha))} ${Math.round(st.offset * 100)}%`).join(', ')})`;
    if (opaque) {
      return { background: stops.length >= 2 ? gradient((a) => a ?? 1) : fillHex, backdropFilter: 'none' };
    }
    const tone = isDark ? GLASS_SURFACE_TONES.dark : GLASS_SURFACE_TONES.light;
    const blur = draft.frostGlass && draft.surfaceTexture === 'frost' ? 40 : 24;
    const hex = /^#[0-9a-f]{6}$/i.test(fillHex) ? fillHex : '#ffffff';
    const own =
      stops.length >= 2
        ? gradient((a) => gradientStopAlpha(a, op, matteF))
        : `linear-gradient(180deg, ${hexToRgba(hex, op)}, ${hexToRgba(darkenHex(hex, 0.93), op)})`;
    return {
      background: `${own}, ${tone.fill}`,
      backdropFilter: `blur(${blur}px) saturate(106%) brightness(1.02)`,
    };
  })();
  // The card's own picture, unless the liquid glass refracts it.
  const bgImg = popupBackgroundImage(draft);
  const tone = isDark ? GLASS_SURFACE_TONES.dark : GLASS_SURFACE_TONES.light;
  // Liquid glass over the band's background (never with the opaque noise surface).
  const noise = draft.frostGlass && draft.surfaceTexture === 'noise';
  const ownImage = draft.popupBgImage ?? null;
  const glassOn = !noise && Boolean((draft.liquidGlass && ownImage) || (props.glassUrl && !ownImage));
  const matte = Math.max(0, Math.min(100, draft.glassMatte ?? 0));
  const sceneLevel = Math.max(0, Math.min(100, draft.glassSceneLevel ?? 55)) / 100;
  const previewBlur = useAppStore((s) => s.previewBgBlur);
  const previewTint = useAppStore((s) => s.previewBgTint);
  const previewOffX = useAppStore((s) => s.previewBgOffsetX);
  const glassLayer = glassOn ? (
    <div style={{ position: 'absolute', inset: 0, borderRadius: radius, overflow: 'hidden', pointerEvents: 'none' }} data-card-glass="">
      <LiquidGlass
        wallpaperUrl={ownImage && draft.liquidGlass ? ownImage : props.glassUrl}
        radius={radius}
        colorHex={/^#[0-9a-f]{3,6}$/i.test(fillHex) ? fillHex : null}
        colorOpacity={ownImage && draft.liquidGlass ? 0.12 * sceneLevel : fill.gradient ? 0 : fill.opacity}
        extraBlur={ownImage && draft.liquidGlass ? 16 * sceneLevel : ((draft.glassFrost ?? 0) / 100) * 8 + (matte / 100) * 16 + previewBlur}
        bgScale={ownImage && draft.liquidGlass ? 1 + 0.14 * sceneLevel : 1 + (0.14 * matte) / 100}
        matte={ownImage && draft.liquidGlass ? sceneLevel : matte / 100}
        bgTint={ownImage && draft.liquidGlass ? undefined : previewTint}
        bgOffsetX={ownImage && draft.liquidGlass ? undefined : previewOffX}
        bgBrightness={ownImage && draft.popupBgImageBrightness !== undefined && draft.popupBgImageBrightness !== 100 ? draft.popupBgImageBrightness : undefined}
        lightDirX={lightX}
        lightDirY={lightY}
        fitSelf={Boolean(ownImage && draft.liquidGlass)}
        bezelScale={ownImage && draft.liquidGlass ? 0.4 + 0.6 * sceneLevel : undefined}
        thicknessScale={ownImage && draft.liquidGlass ? 0.35 + 0.65 * sceneLevel : undefined}
      />
    </div>
  ) : null;
  const liftShadow = props.lifted
    ? isDark
      ? ', 0 18px 48px rgba(0,0,0,0.12), 0 6px 16px rgba(0,0,0,0.06)'
      : ', 0 18px 48px rgba(0,0,0,0.22), 0 6px 16px rgba(0,0,0,0.12)'
    : '';

  const showAddPage =
    cardHover && headerShown && apps.length >= 3 && page === pageCount - 1 && !editingName && Boolean(props.onAddPage);
  const dots = paged && !(draft as { hidePagination?: boolean }).hidePagination ? dotWindow(page, pageCount) : null;
  const dotSize = draft.titleSize === 'small' ? 4 : draft.titleSize === 'large' ? 6 : 5;

  const menuItems = (): MenuItem[] => {
    if (!menu) return [];
    if (menu.kind === 'header') {
      return [{ id: 'hide', label: t('ctx.hideHeader'), onSelect: () => props.onUpdateDraft({ hideFolderHeader: true }) }];
    }
    if (menu.kind === 'listCols') {
      const cur = draft.listCols ?? 1;
      return [1, 2, 3, 4, 5].map((n) => ({
        id: `c${n}`,
        label: t(`preview.listCols${n}`),
        checked: cur === n,
        onSelect: () => props.onUpdateDraft({ listCols: n }),
      }));
    }
    if (menu.kind === 'app' && menu.app) {
      const app = menu.app;
      const items: MenuItem[] = [
        { id: 'rename', label: t('picker.renameApp'), onSelect: () => useAppStore.getState().setRenamingAppId(app.id) },
      ];
      if (appRenames[app.id] !== undefined) {
        items.push({ id: 'restore', label: t('picker.restoreAppName'), onSelect: () => useAppStore.getState().resetAppRename(app.id) });
      }
      if (m.view === 'icons') {
        items.push({
          id: 'labels',
          dividerBefore: true,
          label: m.showLabels ? t('ctx.hideAppNames') : t('ctx.showAppNames'),
          onSelect: () => props.onUpdateDraft({ showAppLabels: !m.showLabels, hideAppLabels: undefined }),
        });
      }
      return items;
    }
    const left = { id: 'left', label: t('page.left'), disabled: page === 0, onSelect: () => goPage(page - 1, true) };
    const right = { id: 'right', label: t('page.right'), disabled: page >= pageCount - 1, onSelect: () => goPage(page + 1, true) };
    const items: MenuItem[] = rtl ? [right, left] : [left, right];
    if ((draft.pages ?? 1) > 1) {
      items.push({
        id: 'remove',
        label: t('page.remove'),
        danger: true,
        dividerBefore: true,
        onSelect: () => {
          const r = removePage(apps, pageCount, page, cap);
          props.onUpdateDraft(r.patch);
          useAppStore.getState().setPreviewPage(r.landPage);
        },
      });
    }
    return items;
  };

  const removeSize = (() => {
    const base = m.view === 'list' ? Math.min(17, Math.max(13, m.listIconPx * 0.62)) : m.view === 'tiles' ? 20 : Math.min(20, Math.max(16, m.tileSize * 0.4));
    const f = Math.max(0.01, fitScale);
    return (base * Math.min(20, Math.max(14, 20 * f))) / (20 * f);
  })();

  const renderCell = (app: AppItem, local: number, hidden = false) => {
    const isDragged = dragging && drag?.app.id === app.id;
    const hovered = hover === local && !dragging && !pickerDrag;
    const cellStyle: CSSProperties = {
      position: 'relative',
      width: cw,
      height: ch,
      display: hidden ? 'none' : 'flex',
      flexDirection: m.view === 'list' ? 'row' : 'column',
      alignItems: 'center',
      justifyContent: m.view === 'list' ? 'flex-start' : 'flex-start',
      gap: m.view === 'list' ? 8 : m.view === 'tiles' ? 6 : m.tileToLabelGap,
      opacity: isDragged ? 0.35 : 1,
      cursor: isDragged ? 'grabbing' : 'grab',
      borderRadius: m.view === 'tiles' ? m.tilesRadius : m.view === 'list' ? 9 : m.tileRadius,
      padding: m.view === 'list' ? '0 8px' : m.view === 'tiles' ? '14px 6px 0' : 0,
      boxSizing: 'border-box',
      touchAction: 'none',
      userSelect: 'none',
      background:
        hovered && m.view === 'list'
          ? textLight ? 'rgba(255,255,255,0.14)' : 'rgba(0,0,0,0.07)'
          : m.view === 'tiles'
            ? hovered ? 'rgba(255,255,255,0.07)' : 'rgba(255,255,255,0.04)'
            : 'transparent',
      transition: 'background 0.15s, opacity 0.15s',
    };
    const labelSize = m.view === 'icons' ? iconLabelSize(m, app.label) : m.view === 'list' ? m.listFontPx : m.tilesFontPx;
    const twoLines = m.view === 'icons' && m.labelLines > 1 && Array.from(app.label).length > (m.gapKey === 'airy' ? 14 : 12);
    return (
      <div
        key={app.id}
        data-cell-index={local}
        data-app-id={app.id}
        {...(hidden ? { 'data-hidden-cell': '' } : {})}
        style={{ ...cellStyle, filter: draft.appIconFilter || undefined }}
        onPointerDown={(e) => onTileDown(e, app, local)}
        onPointerEnter={() => setHover(local)}
        onPointerLeave={() => setHover((h) => (h === local ? null : h))}
        onDoubleClick={() => useAppStore.getState().setRenamingAppId(app.id)}
        onContextMenu={(e) => {
          e.preventDefault();
          e.stopPropagation();
          setMenu({ kind: 'app', x: e.clientX, y: e.clientY, app });
        }}
      >
        <div style={{ transform: hovered && hoverIconZoom && m.view === 'icons' ? 'scale(1.035)' : undefined, transition: 'transform 0.15s' }}>
          <AppTileFace app={app} m={m} size={m.view === 'icons' ? m.tileSize : m.view === 'list' ? m.listIconPx + 4 : m.tilesIconPx} round={round} />
        </div>
        {renamingAppId === app.id ? (
          <div style={{ width: m.view === 'icons' ? m.tileSize + m.labelOverflow : '100%', fontSize: labelSize }} onPointerDown={(e) => e.stopPropagation()}>
            <InlineNameInput
              value={app.label}
              onCommit={(text) => {
                const v = text.trim();
                if (v && v !== app.label) useAppStore.getState().renameApp(app.id, v);
                useAppStore.getState().setRenamingAppId(null);
              }}
              onCancel={() => useAppStore.getState().setRenamingAppId(null)}
              style={{ fontSize: labelSize, textAlign: m.view === 'list' ? 'start' : 'center', padding: '0 2px' }}
            />
          </div>
        ) : m.view !== 'icons' || m.showLabels ? (
          <div
            style={{
              fontFamily: FONT_STACK,
              fontSize: labelSize,
              color: colors.primary,
              lineHeight: m.view === 'icons' ? `${Math.round(labelSize * 1.2)}px` : 1.2,
              width: m.view === 'icons' ? m.tileSize + m.labelOverflow : undefined,
              textAlign: m.view === 'list' ? 'start' : 'center',
              whiteSpace: twoLines || m.view === 'tiles' ? 'normal' : 'nowrap',
              overflow: 'hidden',
              textOverflow: 'ellipsis',
              display: twoLines || m.view === 'tiles' ? '-webkit-box' : 'block',
              WebkitLineClamp: twoLines || m.view === 'tiles' ? 2 : undefined,
              WebkitBoxOrient: 'vertical',
              pointerEvents: 'none',
            }}
          >
            {app.label}
          </div>
        ) : null}
        {hovered ? (
          <button
            type="button"
            data-remove-app={app.id}
            title={t('preview.removeFromFolder')}
            aria-label={`Remove ${app.label}`}
            onPointerDown={(e) => e.stopPropagation()}
            onClick={(e) => {
              e.stopPropagation();
              playPop();
              puffAt(e.clientX, e.clientY, app.bg);
              props.onRemoveApp(app.id);
            }}
            style={{
              position: 'absolute',
              top: m.view === 'tiles' ? 6 - removeSize / 2 : -removeSize / 3,
              insetInlineEnd: m.view === 'tiles' ? 6 - removeSize / 2 : m.view === 'icons' ? (cw - m.tileSize) / 2 - removeSize / 3 : -removeSize / 3,
              width: removeSize,
              height: removeSize,
              borderRadius: '50%',
              border: 'none',
              padding: 0,
              background: 'rgba(28,28,30,0.62)',
              backdropFilter: 'blur(14px)',
              color: 'white',
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
              cursor: 'pointer',
              zIndex: 3,
            }}
          >
            <svg width={removeSize * 0.45} height={removeSize * 0.45} viewBox="0 0 10 10" aria-hidden>
              <path d="M2 2 L8 8 M8 2 L2 8" stroke="white" strokeWidth="1.6" strokeLinecap="round" />
            </svg>
          </button>
        ) : null}
      </div>
    );
  };

  const placeholder = pickerDrag?.append ? (
    <div
      data-drop-placeholder=""
      style={{
        width: m.view === 'icons' ? m.tileSize : cw,
        height: m.view === 'icons' ? m.tileSize : ch,
        justifySelf: 'center',
        borderRadius: m.view === 'icons' ? m.tileRadius : 9,
        background: 'color-mix(in srgb, var(--brand-primary) 12%, transparent)',
        border: '1.5px dashed color-mix(in srgb, var(--brand-primary) 60%, transparent)',
        boxSizing: 'border-box',
      }}
    />
  ) : null;

  const scaleStyle: CSSProperties =
    effZoom * fitScale >= 1
      ? { zoom: effZoom * fitScale }
      : {};

  return (
    <div
      ref={cardRef}
      data-popup-card=""
      role="button"
      tabIndex={0}
      aria-label={draft.name}
      onClick={(e) => {
        if (swallowClick.current) {
          swallowClick.current = false;
          return;
        }
        if ((e.target as HTMLElement).closest('button,input')) return;
        if (empty && props.onRequestAppPicker) props.onRequestAppPicker();
        props.onClick?.();
      }}
      onKeyDown={(e) => {
        if ((e.key === 'Enter' || e.key === ' ') && e.target === e.currentTarget) {
          e.preventDefault();
          props.onClick?.();
        }
      }}
      onPointerDown={onCardDown}
      onPointerUp={onCardUp}
      onPointerEnter={() => setCardHover(true)}
      onPointerLeave={() => setCardHover(false)}
      onWheel={onWheel}
      onContextMenu={onCardContext}
      style={{
        ...scaleStyle,
        position: 'relative',
        boxSizing: 'border-box',
        borderRadius: radius,
        overflow: 'hidden',
        padding: m.outer,
        display: 'flex',
        flexDirection: 'column',
        gap: headerShown ? m.headerGap : 0,
        fontFamily: FONT_STACK,
        ...cardFill,
        WebkitBackdropFilter: cardFill.backdropFilter,
        boxShadow: glassShadow(tone, lightX, lightY) + liftShadow,
        cursor: empty && props.onRequestAppPicker ? 'pointer' : 'default',
        minWidth: empty ? props.naturalH : undefined,
        minHeight: empty ? props.naturalH : undefined,
        outline: 'none',
      }}
    >
      {glassLayer}
      {draft.frostGlass && (draft.surfaceTexture === 'noise' || draft.surfaceTexture === 'sparkles') ? (
        <div style={{ position: 'absolute', inset: 0, pointerEvents: 'none', borderRadius: radius, overflow: 'hidden' }}>
          <SurfaceTexture
            texture={draft.surfaceTexture}
            strength={draft.surfaceStrength ?? (draft.surfaceTexture === 'noise' ? 150 : 45)}
            dynamic={draft.dynamicBackground !== false}
            borderRadius={radius}
          />
        </div>
      ) : null}
      {bgImg.image && !(glassOn && draft.liquidGlass) ? (
        <div data-card-image="" style={{ position: 'absolute', inset: 0, borderRadius: radius, overflow: 'hidden', pointerEvents: 'none' }}>
          <div
            style={{
              position: 'absolute',
              inset: 0,
              backgroundImage: `url("${bgImg.image}")`,
              backgroundSize: 'cover',
              backgroundPosition: 'center',
              transform: bgImg.scale !== 100 ? `scale(${bgImg.scale / 100})` : undefined,
              filter:
                [
                  bgImg.blur ? `blur(${bgImg.blur}px)` : '',
                  bgImg.brightness !== 100 ? `brightness(${bgImg.brightness}%)` : '',
                  bgImg.saturation !== 100 ? `saturate(${bgImg.saturation}%)` : '',
                  bgImg.hue ? `hue-rotate(${bgImg.hue}deg)` : '',
                ]
                  .filter(Boolean)
                  .join(' ') || undefined,
            }}
          />
          {bgImg.warmth ? (
            <div
              style={{
                position: 'absolute',
                inset: 0,
                background: bgImg.warmth > 0 ? '#ff8a3d' : '#4d9be8',
                mixBlendMode: 'soft-light',
                opacity: Math.min(1, Math.abs(bgImg.warmth) / 100),
              }}
            />
          ) : null}
        </div>
      ) : null}
      {draft.strokeWidth && draft.strokeWidth > 0 ? (
        <div
          data-card-stroke=""
          style={
            {
              position: 'absolute',
              inset: 0,
              borderRadius: radius,
              padding: draft.strokeWidth,
              background:
                draft.strokeColor2 || draft.strokeAnimated
                  ? `conic-gradient(from var(--vk-stroke-a, 0deg), ${draft.strokeColor ?? 'white'}, ${draft.strokeColor2 ?? 'rgba(255,255,255,0.85)'}, ${draft.strokeColor ?? 'white'})`
                  : draft.strokeColor ?? 'white',
              WebkitMask: 'linear-gradient(#000 0 0) content-box, linear-gradient(#000 0 0)',
              WebkitMaskComposite: 'xor',
              maskComposite: 'exclude',
              animation: draft.strokeAnimated ? 'vk-stroke-rot 4s linear infinite' : undefined,
              pointerEvents: 'none',
              zIndex: 10,
            } as CSSProperties
          }
        />
      ) : null}
      {headerShown ? (
        <div
          data-popup-header=""
          style={{ position: 'relative', display: 'flex', alignItems: 'center', minHeight: m.titleBoxPx - 8 }}
          onContextMenu={(e) => {
            e.preventDefault();
            e.stopPropagation();
            setMenu({ kind: 'header', x: e.clientX, y: e.clientY });
          }}
        >
          <div style={{ flex: 1, minWidth: 0 }}>
            <FolderTitleEditor
              name={draft.name}
              editing={editingName}
              onStart={startEdit}
              onChange={props.onUpdateName}
              onEnd={endEdit}
              m={m}
              align={draft.titleAlign || 'left'}
              color={colors.primary}
              weight={draft.textWeight === 'regular' ? 500 : draft.textWeight === 'medium' ? 600 : 700}
            />
          </div>
          {props.onAddPage ? (
            <button
              type="button"
              data-add-page=""
              title={t('preview.addPage')}
              aria-label={t('preview.addPage')}
              onClick={(e) => {
                e.stopPropagation();
                playTick();
                props.onAddPage?.();
              }}
              style={{
                width: 22,
                height: 22,
                border: 'none',
                background: 'transparent',
                color: colors.primary,
                opacity: showAddPage ? 0.85 : 0,
                pointerEvents: showAddPage ? 'auto' : 'none',
                transition: 'opacity 0.32s',
                cursor: 'pointer',
                padding: 0,
              }}
            >
              <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden>
                <path d="M7 2v10M2 7h10" stroke="currentColor" strokeWidth="1.2" strokeLinecap="round" />
              </svg>
            </button>
          ) : null}
        </div>
      ) : null}
      {empty ? (
        <div
          style={{
            flex: 1,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            textAlign: 'center',
            whiteSpace: 'pre-line',
            fontSize: 12,
            color: colors.primary,
            opacity: 0.8,
            position: 'relative',
          }}
        >
          {pickerDrag?.append ? <div style={{ position: 'absolute' }}>{placeholder}</div> : t('preview.pickApps')}
        </div>
      ) : (
        <div style={{ position: 'relative' }}>
          <div
            ref={gridRef}
            data-preview-grid=""
            className={turning ? 'vk-page-turning' : undefined}
            onAnimationEnd={() => setSlide(null)}
            style={
              {
                display: 'grid',
                gridTemplateColumns: `repeat(${cols}, ${cw}px)`,
                gridAutoRows: paged || draft.gridRows ? `${ch}px` : undefined,
                gridTemplateRows: paged ? `repeat(${paging.displayRows}, ${ch}px)` : undefined,
                columnGap: m.inner,
                rowGap: m.inner,
                justifyContent: 'center',
                animation: slide ? `${slide} 0.34s cubic-bezier(0.32, 0.72, 0, 1) both` : undefined,
                '--vk-page-shift': `${cardRef.current?.offsetWidth ?? 300}px`,
              } as CSSProperties
            }
          >
            {pageApps.map((app, i) => renderCell(app, i))}
            {extraHidden ? renderCell(extraHidden, pageApps.length, true) : null}
            {pickerDrag?.append ? placeholder : null}
            {pageApps.length === 0 ? (
              <div style={{ gridColumn: `1 / span ${cols}`, gridRow: `1 / span ${Math.max(1, paging.displayRows)}`, alignSelf: 'center', textAlign: 'center', fontSize: 12, color: colors.primary, opacity: 0.8 }}>
                {t('preview.dropApps')}
              </div>
            ) : null}
          </div>
          {bar && target ? (
            <div
              data-insertion-bar=""
              style={{
                position: 'absolute',
                left: bar.left,
                top: bar.top,
                width: bar.width,
                height: bar.height,
                borderRadius: 2,
                background: 'var(--brand-primary)',
                pointerEvents: 'none',
              }}
            />
          ) : null}
        </div>
      )}
      {dots ? (
        <div style={{ position: 'relative', height: 28, marginBottom: -m.outer / 2, display: 'flex', justifyContent: 'center', alignItems: 'center' }}>
          {Array.from({ length: dots.end - dots.start }, (_, k) => {
            const i = dots.start + k;
            const shrunk = (k === 0 && dots.shrinkFirst) || (i === dots.end - 1 && dots.shrinkLast);
            const size = shrunk ? Math.max(3, Math.round(dotSize * 0.6)) : dotSize;
            return (
              <div key={i} style={{ width: 20, display: 'flex', justifyContent: 'center' }}>
                <div
                  style={{
                    width: size,
                    height: size,
                    borderRadius: '50%',
                    background: colors.primary,
                    opacity: i === page ? 0.9 : shrunk ? 0.22 : 0.3,
                    transform: i === page ? 'scale(1.05)' : undefined,
                  }}
                />
              </div>
            );
          })}
          <button
            type="button"
            aria-label={t('preview.prevPage')}
            onPointerDown={(e) => {
              e.stopPropagation();
              goPage(page + (rtl ? 1 : -1), true);
            }}
            style={{ position: 'absolute', left: 0, top: 0, width: '50%', height: '100%', opacity: 0, border: 'none', cursor: 'pointer' }}
          />
          <button
            type="button"
            aria-label={t('preview.nextPage')}
            onPointerDown={(e) => {
              e.stopPropagation();
              goPage(page + (rtl ? -1 : 1), true);
            }}
            style={{ position: 'absolute', right: 0, top: 0, width: '50%', height: '100%', opacity: 0, border: 'none', cursor: 'pointer' }}
          />
        </div>
      ) : null}
      {typeof document !== 'undefined'
        ? createPortal(
            <>
      {dragging && drag && ghost ? (
        <DragGhost app={drag.app} x={ghost.x} y={ghost.y} m={m} scale={effZoom * fitScale * 1.05} spinning={struggling} textLight={textLight} />
      ) : null}
      {pickerDrag ? <DragGhost app={pickerDrag.app} x={pickerDrag.x} y={pickerDrag.y} m={m} scale={effZoom * fitScale * 1.05} spinning={false} textLight={textLight} /> : null}
      {menu ? (
        <PreviewMenu
          x={menu.x}
          y={menu.y}
          width={menu.kind === 'page' ? 120 : 160}
          height={menu.kind === 'page' ? ((draft.pages ?? 1) > 1 ? 112 : 76) : menu.kind === 'listCols' ? 170 : 100}
          items={menuItems()}
          onClose={() => setMenu(null)}
        />
      ) : null}
            </>,
            document.body,
          )
        : null}
      <RemovalPuff puffs={puffs} />
    </div>
  );
}
