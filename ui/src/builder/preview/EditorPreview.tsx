// The folder's popup card as the Dock tile will open it, editable in place:
// rename from the title, drag tiles to reorder or out to remove, drop apps
// from the picker, page through a paged folder and add or remove pages. The
// card's surface is the popup's own (`CardSurface`); this module adds the
// editing layers.

import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import {
  FONT_STACK,
  playPop,
  playTick,
  useAppStore,
  useIsRTL,
  useT,
  type AppItem,
  type FolderPatch,
  type FolderRecord,
  type InsertOptions,
  type ReorderOptions,
} from '../../core';
import { isLightColor } from '../../glass';
import { FloatingMenu } from '../../kit';
import { AppContextMenu } from '../picker';
import { cellHeight, cellWidth, glassShadow, popupMetrics, popupPaging, popupTextColors } from '../../popup/layout';
import { CARD_Z, CardSurface, surfacePlan } from '../../popup/view';
import { GLASS_SURFACE_TONES } from '../../tile';
import { DragGhost } from './DragGhost';
import { FolderTitleEditor } from './FolderTitleEditor';
import { PageDots } from './PageDots';
import { PreviewCell } from './PreviewCell';
import { menuBox, previewMenuItems, type MenuContext, type PreviewMenuState } from './previewMenus';
import { bandLuma, dotSize, liftShadow, removeButtonSize, resolvedTextPair, sameTextPair } from './previewLook';
import { RemovalPuff, playPuffSound, type Puff } from './RemovalPuff';
import { usePreviewDrags } from './usePreviewDrags';
import { usePreviewPaging } from './usePreviewPaging';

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

const SWIPE_MIN = 36;
const content: CSSProperties = { position: 'relative', zIndex: CARD_Z.content };

export function EditorPreview(props: EditorPreviewProps) {
  const { draft, apps, theme, fitScale, effZoom } = props;
  const t = useT();
  const rtl = useIsRTL();
  const isDark = theme === 'dark';
  const pendingNameEdit = useAppStore((s) => s.pendingNameEdit);
  const wallpaperLuma = useAppStore((s) => s.wallpaperLuma);
  const hoverIconZoom = useAppStore((s) => s.hoverIconZoom);
  const lightX = useAppStore((s) => s.previewLightDirX);
  const lightY = useAppStore((s) => s.previewLightDirY);
  const renamingAppId = useAppStore((s) => s.renamingAppId);
  const reduceTransparency = useAppStore((s) => s.reduceTransparency);
  const previewBlur = useAppStore((s) => s.previewBgBlur);
  const previewTint = useAppStore((s) => s.previewBgTint);
  const previewOffX = useAppStore((s) => s.previewBgOffsetX);

  const [editingName, setEditingName] = useState(false);
  const [hover, setHover] = useState<number | null>(null);
  const [cardHover, setCardHover] = useState(false);
  const [menu, setMenu] = useState<PreviewMenuState | null>(null);
  const [puffs, setPuffs] = useState<Puff[]>([]);

  const cardRef = useRef<HTMLDivElement>(null);
  const gridRef = useRef<HTMLDivElement>(null);
  const wheelRest = useRef(0);
  const swipe = useRef<{ x: number; id: number } | null>(null);

  const m = useMemo(() => popupMetrics(draft, editingName || apps.length > 0), [draft, editingName, apps.length]);
  const paging = useMemo(() => popupPaging(draft, apps.length), [draft, apps.length]);
  const cols = paging.cols;
  const pageCount = paging.pageCount;
  const cap = paging.sliceCapacity;
  const { page, goPage, slide, clearSlide, turning } = usePreviewPaging({
    draftId: draft.id,
    declaredPages: draft.pages ?? 1,
    apps,
    pageCount,
    cap,
    onUpdateDraft: props.onUpdateDraft,
  });
  const paged = pageCount > 1;
  const pageOffset = page * cap;
  const pageApps = apps.slice(pageOffset, pageOffset + cap);
  const autoGrid = m.view === 'icons' && (!draft.gridCols || draft.gridCols === 'auto');
  const headerShown = !draft.hideFolderHeader && (apps.length > 0 || editingName);
  const cw = cellWidth(m, cols);
  const ch = cellHeight(m);
  const onNameEditingChange = props.onNameEditingChange;

  // The card's surface, as the popup draws it over the band's picture.
  const plan = useMemo(
    () =>
      surfacePlan(draft, {
        theme,
        reduceTransparency,
        nativeGlass: !reduceTransparency,
        wallpaperUrl: props.glassUrl ?? null,
        bgBlur: previewBlur,
        lightDirX: lightX,
        lightDirY: lightY,
      }),
    [draft, theme, reduceTransparency, props.glassUrl, previewBlur, lightX, lightY],
  );
  const liveBackdrop = props.liveBackdrop ?? false;
  const luma = bandLuma({ glassUrl: props.glassUrl, liveBackdrop, isDark, wallpaperLuma });
  const colors = popupTextColors({ folder: draft, isDark, wallpaperLuma: luma, liveBackdrop });
  const textLight = isLightColor(colors.primary);
  const round = Boolean(draft.roundIcons) || draft.style === 'round';

  // The resolved text pair goes to the draft for the popup and the tile; a
  // derived value, so it never becomes an undo step.
  useEffect(() => {
    const want = resolvedTextPair(draft, colors, { liveBackdrop, luma, effectDrawn: plan.effect !== null });
    if (!sameTextPair(draft.resolvedFontColor, want)) {
      useAppStore.getState().setDraftDerived({ resolvedFontColor: want });
    }
  });

  // Title editing.
  const startEdit = useCallback(() => {
    setEditingName(true);
    onNameEditingChange?.(true);
  }, [onNameEditingChange]);
  const latestName = useRef(props.onUpdateName);
  latestName.current = props.onUpdateName;
  const endEdit = useCallback(() => {
    setEditingName((was) => {
      if (was) {
        const name = useAppStore.getState().draftFolder?.name ?? '';
        if (!name.trim()) latestName.current(t('folder.defaultName'));
        onNameEditingChange?.(false);
      }
      return false;
    });
  }, [onNameEditingChange, t]);
  useEffect(() => {
    if (!pendingNameEdit) return;
    useAppStore.getState().setPendingNameEdit(false);
    startEdit();
  }, [pendingNameEdit, startEdit]);

  const puffAt = useCallback((x: number, y: number, color: string) => {
    const id = Math.random();
    setPuffs((p) => [...p, { id, x, y, color }]);
    playPuffSound();
    setTimeout(() => setPuffs((p) => p.filter((q) => q.id !== id)), 720);
  }, []);

  const drags = usePreviewDrags({
    cardRef,
    gridRef,
    draft,
    apps,
    m,
    cols,
    cellH: ch,
    autoGrid,
    paged,
    pageOffset,
    rtl,
    onReorderApps: props.onReorderApps,
    onInsertAppAt: props.onInsertAppAt,
    onRemoveApp: props.onRemoveApp,
    turnTo: (p) => goPage(p, true),
    puffAt,
  });
  const { drag, ghost, bar, target, pickerDrag, struggling } = drags;

  // Wheel and swipe paging.
  const onWheel = (e: React.WheelEvent) => {
    if (!paged) return;
    const now = performance.now();
    if (now < wheelRest.current) return;
    const d = Math.abs(e.deltaX) > Math.abs(e.deltaY) ? e.deltaX : e.deltaY;
    if (Math.abs(d) < 12) return;
    wheelRest.current = now + 420;
    goPage(page + (d > 0 ? 1 : -1), true);
  };
  const onCardDown = (e: React.PointerEvent) => {
    if (e.button !== 0 || pickerDrag) return;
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

  const tone = isDark ? GLASS_SURFACE_TONES.dark : GLASS_SURFACE_TONES.light;
  const showAddPage =
    cardHover && headerShown && apps.length >= 3 && page === pageCount - 1 && !editingName && Boolean(props.onAddPage);
  const showDots = paged && !draft.hidePagination;
  const menuSize = menu ? menuBox(menu.kind, draft) : null;
  const menuContext: MenuContext = {
    t,
    draft,
    apps,
    view: m.view,
    showLabels: m.showLabels,
    page,
    pageCount,
    cap,
    rtl,
    goPage: (p) => goPage(p, true),
    onUpdateDraft: props.onUpdateDraft,
  };
  const removeSize = removeButtonSize(m, fitScale);

  const renderCell = (app: AppItem, local: number, hidden = false) => (
    <PreviewCell
      key={app.id}
      app={app}
      local={local}
      hidden={hidden}
      m={m}
      sizeKey={draft.appTileSize ?? 'medium'}
      cellW={cw}
      cellH={ch}
      round={round}
      textColour={colors.primary}
      textLight={textLight}
      legible={plan.legibility}
      scrimTint={plan.scrimTint}
      weight={plan.weight}
      iconFilter={draft.appIconFilter}
      dragged={dragging && drag?.app.id === app.id}
      hovered={hover === local && !dragging && !pickerDrag}
      hoverZoom={hoverIconZoom}
      renaming={renamingAppId === app.id}
      removeSize={removeSize}
      onPointerDown={drags.onTileDown}
      onHover={(i) => setHover((h) => (i === null ? (h === local ? null : h) : i))}
      onMenu={(e, a) => setMenu({ kind: 'app', x: e.clientX, y: e.clientY, app: a })}
      onRemove={(e, a) => {
        playPop();
        puffAt(e.clientX, e.clientY, a.bg);
        props.onRemoveApp(a.id);
      }}
    />
  );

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

  const boxStyle: CSSProperties = {
    ...(effZoom * fitScale >= 1 ? { zoom: effZoom * fitScale } : null),
    position: 'relative',
    boxSizing: 'border-box',
    padding: m.outer,
    display: 'flex',
    flexDirection: 'column',
    gap: headerShown ? m.headerGap : 0,
    fontFamily: FONT_STACK,
    cursor: empty && props.onRequestAppPicker ? 'pointer' : 'default',
    minWidth: empty ? props.naturalH : undefined,
    minHeight: empty ? props.naturalH : undefined,
    outline: 'none',
  };
  const ghostScale = effZoom * fitScale * 1.05;

  return (
    <CardSurface
      ref={cardRef}
      folder={draft}
      plan={plan}
      style={boxStyle}
      boxShadow={glassShadow(tone, lightX, lightY) + liftShadow(!!props.lifted, isDark)}
      glassInputs={{ bgTint: previewTint, bgOffsetX: previewOffX, lightDirX: lightX, lightDirY: lightY }}
      data-popup-card=""
      role="button"
      tabIndex={0}
      aria-label={draft.name}
      onClick={(e) => {
        if (drags.swallowClick.current) {
          drags.swallowClick.current = false;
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
    >
      {headerShown ? (
        <div
          data-popup-header=""
          style={{ ...content, display: 'flex', alignItems: 'center', minHeight: m.titleBoxPx - 8 }}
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
              plan={plan}
              align={draft.titleAlign || (m.view === 'tiles' ? 'center' : 'left')}
              color={colors.primary}
              lightText={textLight}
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
            ...content,
            flex: 1,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            textAlign: 'center',
            whiteSpace: 'pre-line',
            fontSize: 12,
            color: colors.primary,
            opacity: 0.8,
          }}
        >
          {pickerDrag?.append ? <div style={{ position: 'absolute' }}>{placeholder}</div> : t('preview.pickApps')}
        </div>
      ) : (
        <div style={content}>
          <div
            ref={gridRef}
            data-preview-grid=""
            data-page={page}
            className={turning ? 'vk-page-turning' : undefined}
            onAnimationEnd={clearSlide}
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
              <div
                style={{
                  gridColumn: `1 / span ${cols}`,
                  gridRow: `1 / span ${Math.max(1, paging.displayRows)}`,
                  alignSelf: 'center',
                  textAlign: 'center',
                  fontSize: 12,
                  color: colors.primary,
                  opacity: 0.8,
                }}
              >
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
      {showDots ? (
        <div style={content}>
          <PageDots
            page={page}
            count={pageCount}
            size={dotSize(draft.titleSize)}
            colour={colors.primary}
            outer={m.outer}
            onTurn={(d) => goPage(page + d, true)}
          />
        </div>
      ) : null}
      {typeof document !== 'undefined'
        ? createPortal(
            <>
              {dragging && drag && ghost ? (
                <DragGhost app={drag.app} x={ghost.x} y={ghost.y} m={m} scale={ghostScale} spinning={struggling} textLight={textLight} />
              ) : null}
              {pickerDrag ? (
                <DragGhost app={pickerDrag.app} x={pickerDrag.x} y={pickerDrag.y} m={m} scale={ghostScale} spinning={false} textLight={textLight} />
              ) : null}
              {menu && menuSize && menu.kind === 'app' && menu.app ? (
                <AppContextMenu
                  compact
                  app={menu.app}
                  x={menu.x}
                  y={menu.y}
                  minWidth={menuSize.width}
                  box={menuSize}
                  extraItems={previewMenuItems(menu, menuContext)}
                  onClose={() => setMenu(null)}
                />
              ) : menu && menuSize ? (
                <FloatingMenu
                  compact
                  x={menu.x}
                  y={menu.y}
                  minWidth={menuSize.width}
                  box={menuSize}
                  items={previewMenuItems(menu, menuContext)}
                  onClose={() => setMenu(null)}
                />
              ) : null}
            </>,
            document.body,
          )
        : null}
      <RemovalPuff puffs={puffs} />
    </CardSurface>
  );
}
