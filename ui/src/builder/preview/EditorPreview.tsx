// The folder's popup card as the Dock tile will open it, editable in place:
// rename from the title, drag tiles to reorder or out to remove, drop apps
// from the picker, page through a paged folder and add or remove pages. The
// card's surface is the popup's own (`CardSurface`); the editing layers are
// the parts of `EditorParts` and each concern a hook of `editorEffects`, or
// of `usePreviewDrags`; this only composes them.

import { useRef, useState } from 'react';
import { playPop, useAppStore, useIsRTL, useT, type AppItem, type FolderRecord } from '../../core';
import { glassShadow } from '../../popup/layout';
import { CardSurface } from '../../popup/view';
import { GLASS_SURFACE_TONES } from '../../tile';
import { useDraftEdits } from './draftEdits';
import { CONTENT_LAYER, DropPlaceholder, cellRenderer, previewBoxStyle, PreviewEmpty, PreviewFloaters, PreviewGrid, PreviewHeader } from './EditorParts';
import { useCardActivation, useCardLayout, usePageGestures, usePreviewLook, usePreviewMenu, usePuffs, useTitleEditing } from './editorEffects';
import { dotSize, liftShadow, removeButtonSize } from './previewLook';
import { PageDots } from './PageDots';
import { RemovalPuff } from './RemovalPuff';
import { usePreviewDrags } from './usePreviewDrags';

export interface EditorPreviewProps {
  draft: FolderRecord;
  apps: AppItem[];
  theme: 'light' | 'dark';
  lifted?: boolean;
  active?: boolean;
  onClick?: () => void;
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

// Longer than the others: its layout, pages, menus, look, drags and
// gestures are hooks and its layers parts, so what is left holds no logic of
// its own; the card's many inputs are wired through one line each into them,
// and cutting it further would only pass them on once more.
export function EditorPreview(props: EditorPreviewProps) {
  const { draft, apps, theme, fitScale, effZoom } = props;
  const t = useT();
  const rtl = useIsRTL();
  const isDark = theme === 'dark';
  const hoverIconZoom = useAppStore((s) => s.hoverIconZoom);
  const renamingAppId = useAppStore((s) => s.renamingAppId);
  const edits = useDraftEdits();

  const { editingName, startEdit, endEdit } = useTitleEditing(edits.onUpdateName, edits.onNameEditingChange, t('folder.defaultName'));
  const [hover, setHover] = useState<number | null>(null);
  const [cardHover, setCardHover] = useState(false);
  const { puffs, puffAt } = usePuffs();

  const cardRef = useRef<HTMLDivElement>(null);
  const gridRef = useRef<HTMLDivElement>(null);

  const layout = useCardLayout(draft, apps, editingName, edits.onUpdateDraft);
  const { m, cols, pageCount, cap, page, goPage, paged, pageOffset, pageApps, headerShown, cellW: cw, cellH: ch } = layout;
  const menus = usePreviewMenu({ t, draft, apps, layout, rtl, onUpdateDraft: edits.onUpdateDraft });

  // The card's surface, as the popup draws it over the band's picture.
  const { plan, colours: colors, textLight, glass } = usePreviewLook(draft, theme, props.glassUrl, props.liveBackdrop ?? false);

  const drags = usePreviewDrags({
    cardRef,
    gridRef,
    draft,
    apps,
    m,
    cols,
    cellH: ch,
    autoGrid: layout.autoGrid,
    paged,
    pageOffset,
    rtl,
    onReorderApps: edits.onReorderApps,
    onInsertAppAt: edits.onInsertAppAt,
    onRemoveApp: edits.onRemoveApp,
    turnTo: (p) => goPage(p, true),
    puffAt,
  });
  const { drag, ghost, bar, target, pickerDrag, struggling } = drags;
  const activation = useCardActivation({
    swallowClick: drags.swallowClick,
    empty: apps.length === 0,
    onRequestAppPicker: props.onRequestAppPicker,
    onClick: props.onClick,
  });
  const gestures = usePageGestures({ paged, page, rtl, pickerDragging: !!pickerDrag, goPage });

  const empty = apps.length === 0;
  const dragging = drag?.started ?? false;
  // A dragged tile from another page stays in the grid as a hidden extra cell.
  const extraHidden = dragging && drag && (drag.global < pageOffset || drag.global >= pageOffset + cap) ? drag.app : null;

  const tone = isDark ? GLASS_SURFACE_TONES.dark : GLASS_SURFACE_TONES.light;
  const showAddPage =
    cardHover && headerShown && apps.length >= 3 && page === pageCount - 1 && !editingName && Boolean(edits.onAddPage);
  const showDots = paged && !draft.hidePagination;

  const renderCell = cellRenderer({
    draft,
    m,
    cellW: cw,
    cellH: ch,
    plan,
    colour: colors.primary,
    textLight,
    hoverZoom: hoverIconZoom,
    removeSize: removeButtonSize(m, fitScale),
    renamingAppId,
    draggedId: dragging && drag ? drag.app.id : null,
    pickerDragging: !!pickerDrag,
    hover,
    setHover,
    onTileDown: drags.onTileDown,
    onMenu: (e, a) => menus.open({ kind: 'app', x: e.clientX, y: e.clientY, app: a }),
    onRemove: (e, a) => {
      playPop();
      puffAt(e.clientX, e.clientY, a.bg);
      edits.onRemoveApp(a.id);
    },
  });

  const placeholder = pickerDrag?.append ? <DropPlaceholder m={m} cellW={cw} cellH={ch} /> : null;

  const boxStyle = previewBoxStyle({
    zoom: effZoom * fitScale,
    m,
    headerShown,
    empty,
    clickable: Boolean(props.onRequestAppPicker),
    naturalH: props.naturalH,
  });

  return (
    <CardSurface
      ref={cardRef}
      folder={draft}
      plan={plan}
      style={boxStyle}
      boxShadow={glassShadow(tone, glass.lightDirX, glass.lightDirY) + liftShadow(!!props.lifted, isDark)}
      glassInputs={glass}
      data-popup-card=""
      role="button"
      tabIndex={0}
      aria-label={draft.name}
      onClick={activation.onClick}
      onKeyDown={activation.onKeyDown}
      onPointerDown={gestures.onPointerDown}
      onPointerUp={gestures.onPointerUp}
      onPointerEnter={() => setCardHover(true)}
      onPointerLeave={() => setCardHover(false)}
      onWheel={gestures.onWheel}
      onContextMenu={menus.onCardContext}
    >
      {headerShown ? (
        <PreviewHeader
          draft={draft}
          m={m}
          plan={plan}
          colour={colors.primary}
          lightText={textLight}
          editing={editingName}
          onStartEdit={startEdit}
          onEndEdit={endEdit}
          onUpdateName={edits.onUpdateName}
          onMenu={(e) => menus.open({ kind: 'header', x: e.clientX, y: e.clientY })}
          onAddPage={edits.onAddPage}
          addPageShown={showAddPage}
          addPageLabel={t('preview.addPage')}
        />
      ) : null}
      {empty ? (
        <PreviewEmpty colour={colors.primary} placeholder={placeholder} label={t('preview.pickApps')} />
      ) : (
        <PreviewGrid
          gridRef={gridRef}
          cardRef={cardRef}
          draft={draft}
          m={m}
          cols={cols}
          displayRows={layout.displayRows}
          cellW={cw}
          cellH={ch}
          page={page}
          paged={paged}
          turning={layout.turning}
          slide={layout.slide}
          onSlideEnd={layout.clearSlide}
          cells={
            <>
              {pageApps.map((app, i) => renderCell(app, i))}
              {extraHidden ? renderCell(extraHidden, pageApps.length, true) : null}
              {placeholder}
            </>
          }
          emptyPageLabel={pageApps.length === 0 ? t('preview.dropApps') : null}
          colour={colors.primary}
          bar={bar && target ? bar : null}
        />
      )}
      {showDots ? (
        <div style={CONTENT_LAYER}>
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
      <PreviewFloaters
        m={m}
        draft={draft}
        ghostScale={effZoom * fitScale * 1.05}
        textLight={textLight}
        tileDrag={dragging && drag && ghost ? { drag, at: ghost, struggling } : null}
        pickerDrag={pickerDrag}
        menu={menus.menu}
        menuContext={menus.context}
        onCloseMenu={menus.close}
      />
      <RemovalPuff puffs={puffs} />
    </CardSurface>
  );
}
