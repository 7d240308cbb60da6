// The editing layers of the builder's preview card: the header with the
// title editor and the add-page button, the grid of the shown page with its
// drop placeholder and insertion bar, the empty card's note, and what floats
// over the page (drag ghosts and menus).

import type { CSSProperties, ReactNode, RefObject } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK, playTick, type AppItem, type FolderRecord } from '../../core';
import { FloatingMenu } from '../../kit';
import { AppContextMenu } from '../picker';
import { CARD_Z, type SurfacePlan } from '../../popup/view';
import type { PopupMetrics } from '../../popup/layout';
import { DragGhost } from './DragGhost';
import { FolderTitleEditor } from './FolderTitleEditor';
import { PreviewCell, type PreviewCellProps } from './PreviewCell';
import { menuBox, previewMenuItems, type MenuContext, type PreviewMenuState } from './previewMenus';
import type { Bar, PickerDrag, TileDrag } from './usePreviewDrags';

export const CONTENT_LAYER: CSSProperties = { position: 'relative', zIndex: CARD_Z.content };

export interface PreviewHeaderProps {
  draft: FolderRecord;
  m: PopupMetrics;
  plan: SurfacePlan;
  colour: string;
  lightText: boolean;
  editing: boolean;
  onStartEdit: () => void;
  onEndEdit: () => void;
  onUpdateName: (name: string) => void;
  onMenu: (e: React.MouseEvent) => void;
  /** Offered when the builder can add a page; shown only when `addPageShown`. */
  onAddPage?: () => void;
  addPageShown: boolean;
  addPageLabel: string;
}

export function PreviewHeader(props: PreviewHeaderProps) {
  const { draft, m, onAddPage, addPageShown } = props;
  return (
    <div
      data-popup-header=""
      style={{ ...CONTENT_LAYER, display: 'flex', alignItems: 'center', minHeight: m.titleBoxPx - 8 }}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
        props.onMenu(e);
      }}
    >
      <div style={{ flex: 1, minWidth: 0 }}>
        <FolderTitleEditor
          name={draft.name}
          editing={props.editing}
          onStart={props.onStartEdit}
          onChange={props.onUpdateName}
          onEnd={props.onEndEdit}
          m={m}
          plan={props.plan}
          align={draft.titleAlign || (m.view === 'tiles' ? 'center' : 'left')}
          color={props.colour}
          lightText={props.lightText}
        />
      </div>
      {onAddPage ? (
        <button
          type="button"
          data-add-page=""
          title={props.addPageLabel}
          aria-label={props.addPageLabel}
          onClick={(e) => {
            e.stopPropagation();
            playTick();
            onAddPage();
          }}
          style={{
            width: 22,
            height: 22,
            border: 'none',
            background: 'transparent',
            color: props.colour,
            opacity: addPageShown ? 0.85 : 0,
            pointerEvents: addPageShown ? 'auto' : 'none',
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
  );
}

/** Where an application dragged from the picker will land at the end of the card. */
export function DropPlaceholder({ m, cellW, cellH }: { m: PopupMetrics; cellW: number; cellH: number }) {
  return (
    <div
      data-drop-placeholder=""
      style={{
        width: m.view === 'icons' ? m.tileSize : cellW,
        height: m.view === 'icons' ? m.tileSize : cellH,
        justifySelf: 'center',
        borderRadius: m.view === 'icons' ? m.tileRadius : 9,
        background: 'color-mix(in srgb, var(--brand-primary) 12%, transparent)',
        border: '1.5px dashed color-mix(in srgb, var(--brand-primary) 60%, transparent)',
        boxSizing: 'border-box',
      }}
    />
  );
}

/** The card with no applications: the note to pick some, or the placeholder while one is dragged in. */
export function PreviewEmpty({ colour, placeholder, label }: { colour: string; placeholder: ReactNode; label: string }) {
  return (
    <div
      style={{
        ...CONTENT_LAYER,
        flex: 1,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        textAlign: 'center',
        whiteSpace: 'pre-line',
        fontSize: 12,
        color: colour,
        opacity: 0.8,
      }}
    >
      {placeholder ? <div style={{ position: 'absolute' }}>{placeholder}</div> : label}
    </div>
  );
}

export interface PreviewGridProps {
  gridRef: RefObject<HTMLDivElement>;
  cardRef: RefObject<HTMLDivElement>;
  draft: FolderRecord;
  m: PopupMetrics;
  cols: number;
  displayRows: number;
  cellW: number;
  cellH: number;
  page: number;
  paged: boolean;
  turning: boolean;
  slide: string | null;
  onSlideEnd: () => void;
  /** The cells of the page shown, then any extra ones (a hidden dragged tile, the placeholder). */
  cells: ReactNode;
  /** The note over a page with no applications, or null. */
  emptyPageLabel: string | null;
  colour: string;
  bar: Bar | null;
}

export function PreviewGrid(props: PreviewGridProps) {
  const { draft, m, cols, cellW, cellH, paged, slide, bar } = props;
  return (
    <div style={CONTENT_LAYER}>
      <div
        ref={props.gridRef}
        data-preview-grid=""
        data-page={props.page}
        className={props.turning ? 'vk-page-turning' : undefined}
        onAnimationEnd={props.onSlideEnd}
        style={
          {
            display: 'grid',
            gridTemplateColumns: `repeat(${cols}, ${cellW}px)`,
            gridAutoRows: paged || draft.gridRows ? `${cellH}px` : undefined,
            gridTemplateRows: paged ? `repeat(${props.displayRows}, ${cellH}px)` : undefined,
            columnGap: m.inner,
            rowGap: m.inner,
            justifyContent: 'center',
            animation: slide ? `${slide} 0.34s cubic-bezier(0.32, 0.72, 0, 1) both` : undefined,
            // Read only while a page slides: reading the card's width lays the
            // page out in the middle of the render, on every change of the draft.
            '--vk-page-shift': slide ? `${props.cardRef.current?.offsetWidth ?? 300}px` : undefined,
          } as CSSProperties
        }
      >
        {props.cells}
        {props.emptyPageLabel !== null ? (
          <div
            style={{
              gridColumn: `1 / span ${cols}`,
              gridRow: `1 / span ${Math.max(1, props.displayRows)}`,
              alignSelf: 'center',
              textAlign: 'center',
              fontSize: 12,
              color: props.colour,
              opacity: 0.8,
            }}
          >
            {props.emptyPageLabel}
          </div>
        ) : null}
      </div>
      {bar ? (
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
  );
}

export interface PreviewFloatersProps {
  m: PopupMetrics;
  draft: FolderRecord;
  ghostScale: number;
  textLight: boolean;
  /** The tile dragged out of the card, with the ghost's place, once the drag has started. */
  tileDrag: { drag: TileDrag; at: { x: number; y: number }; struggling: boolean } | null;
  pickerDrag: PickerDrag | null;
  menu: PreviewMenuState | null;
  menuContext: MenuContext;
  onCloseMenu: () => void;
}

/** What floats over the page: the drag ghosts and the card's menus. */
export function PreviewFloaters(props: PreviewFloatersProps) {
  const { m, ghostScale, textLight, tileDrag, pickerDrag, menu } = props;
  if (typeof document === 'undefined') return null;
  const menuSize = menu ? menuBox(menu.kind, props.draft) : null;
  return createPortal(
    <>
      {tileDrag ? (
        <DragGhost app={tileDrag.drag.app} x={tileDrag.at.x} y={tileDrag.at.y} m={m} scale={ghostScale} spinning={tileDrag.struggling} textLight={textLight} />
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
          extraItems={previewMenuItems(menu, props.menuContext)}
          onClose={props.onCloseMenu}
        />
      ) : menu && menuSize ? (
        <FloatingMenu
          compact
          x={menu.x}
          y={menu.y}
          minWidth={menuSize.width}
          box={menuSize}
          items={previewMenuItems(menu, props.menuContext)}
          onClose={props.onCloseMenu}
        />
      ) : null}
    </>,
    document.body,
  );
}


export interface CellLook {
  draft: FolderRecord;
  m: PopupMetrics;
  cellW: number;
  cellH: number;
  plan: SurfacePlan;
  colour: string;
  textLight: boolean;
  hoverZoom: boolean;
  removeSize: number;
  renamingAppId: string | null;
  /** The tile being dragged (null when none has started), and whether the picker drags one in. */
  draggedId: string | null;
  pickerDragging: boolean;
  hover: number | null;
  setHover: React.Dispatch<React.SetStateAction<number | null>>;
  onTileDown: PreviewCellProps['onPointerDown'];
  onMenu: PreviewCellProps['onMenu'];
  onRemove: PreviewCellProps['onRemove'];
}

/** Draws one application of the page shown (`local` is its place on the page). */
export function cellRenderer(c: CellLook) {
  const { draft, m } = c;
  const round = Boolean(draft.roundIcons) || draft.style === 'round';
  const dragging = c.draggedId !== null;
  return (app: AppItem, local: number, hidden = false) => (
    <PreviewCell
      key={app.id}
      app={app}
      local={local}
      hidden={hidden}
      m={m}
      sizeKey={draft.appTileSize ?? 'medium'}
      cellW={c.cellW}
      cellH={c.cellH}
      round={round}
      textColour={c.colour}
      textLight={c.textLight}
      legible={c.plan.legibility}
      scrimTint={c.plan.scrimTint}
      weight={c.plan.weight}
      iconFilter={draft.appIconFilter}
      dragged={dragging && c.draggedId === app.id}
      hovered={c.hover === local && !dragging && !c.pickerDragging}
      hoverZoom={c.hoverZoom}
      renaming={c.renamingAppId === app.id}
      removeSize={c.removeSize}
      onPointerDown={c.onTileDown}
      onHover={(i) => c.setHover((h) => (i === null ? (h === local ? null : h) : i))}
      onMenu={c.onMenu}
      onRemove={c.onRemove}
    />
  );
}

/** The card's own box: zoomed to the band when that enlarges it, square while empty. */
export function previewBoxStyle(o: { zoom: number; m: PopupMetrics; headerShown: boolean; empty: boolean; clickable: boolean; naturalH?: number }): CSSProperties {
  const { m, empty } = o;
  return {
    ...(o.zoom >= 1 ? { zoom: o.zoom } : null),
    position: 'relative',
    boxSizing: 'border-box',
    padding: m.outer,
    display: 'flex',
    flexDirection: 'column',
    gap: o.headerShown ? m.headerGap : 0,
    fontFamily: FONT_STACK,
    cursor: empty && o.clickable ? 'pointer' : 'default',
    minWidth: empty ? o.naturalH : undefined,
    minHeight: empty ? o.naturalH : undefined,
    outline: 'none',
  };
}
