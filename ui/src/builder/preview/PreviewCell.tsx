// One application of the preview's grid: its tile, row or card with the
// label (or the rename field), the hover highlight and the remove button.

import type { CSSProperties, MouseEvent, PointerEvent } from 'react';
import { FONT_STACK, useAppStore, useT, type AppItem } from '../../core';
import type { PopupMetrics } from '../../popup/layout';
import { iconLabel } from '../../popup/cells';
import { isFullBleed } from '../../tile';
import { InlineNameInput } from '../../kit';
import type { LegibilityMode } from '../../glass';
import { AppTileFace } from './AppTileFace';
import { cellHighlight } from './previewLook';

export interface PreviewCellProps {
  app: AppItem;
  local: number;
  hidden?: boolean;
  m: PopupMetrics;
  /** The folder's `appTileSize`. */
  sizeKey: string;
  cellW: number;
  cellH: number;
  round: boolean;
  textColour: string;
  textLight: boolean;
  /** The card's legibility mode and what its scrim is tinted with, for the rename field. */
  legible: LegibilityMode;
  scrimTint: string | null;
  weight: number;
  iconFilter?: string;
  dragged: boolean;
  hovered: boolean;
  hoverZoom: boolean;
  renaming: boolean;
  removeSize: number;
  onPointerDown: (e: PointerEvent, app: AppItem, local: number) => void;
  onHover: (local: number | null) => void;
  onMenu: (e: MouseEvent, app: AppItem) => void;
  onRemove: (e: MouseEvent, app: AppItem) => void;
}

export function PreviewCell(p: PreviewCellProps) {
  const t = useT();
  const { app, m, local } = p;
  const label =
    m.view === 'icons'
      ? iconLabel({
          label: app.label,
          sizeKey: p.sizeKey,
          density: m.gapKey,
          labelShrinkMax: m.labelShrinkMax,
          labelScale: m.labelScale,
          labelLines: m.labelLines,
        })
      : null;
  const labelSize = label ? label.fontPx : m.view === 'list' ? m.listFontPx : m.tilesFontPx;
  const twoLines = !!label && label.lines > 1;
  const cellStyle: CSSProperties = {
    position: 'relative',
    width: p.cellW,
    height: p.cellH,
    display: p.hidden ? 'none' : 'flex',
    flexDirection: m.view === 'list' ? 'row' : 'column',
    alignItems: 'center',
    justifyContent: 'flex-start',
    gap: m.view === 'list' ? 8 : m.view === 'tiles' ? 6 : m.tileToLabelGap,
    opacity: p.dragged ? 0.35 : 1,
    cursor: p.dragged ? 'grabbing' : 'grab',
    borderRadius: m.view === 'tiles' ? m.tilesRadius : m.view === 'list' ? 9 : m.tileRadius,
    padding: m.view === 'list' ? '0 8px' : m.view === 'tiles' ? '14px 6px 0' : 0,
    boxSizing: 'border-box',
    touchAction: 'none',
    userSelect: 'none',
    background: cellHighlight(m.view, p.hovered, p.textLight, isFullBleed(app)),
    transition: 'background 0.15s, opacity 0.15s',
    filter: p.iconFilter || undefined,
  };
  const removeAt = p.removeSize;
  return (
    <div
      data-cell-index={local}
      data-app-id={app.id}
      {...(p.hidden ? { 'data-hidden-cell': '' } : {})}
      style={cellStyle}
      onPointerDown={(e) => p.onPointerDown(e, app, local)}
      onPointerEnter={() => p.onHover(local)}
      onPointerLeave={() => p.onHover(null)}
      onDoubleClick={() => useAppStore.getState().setRenamingAppId(app.id)}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
        p.onMenu(e, app);
      }}
    >
      <div style={{ transform: p.hovered && p.hoverZoom && m.view === 'icons' ? 'scale(1.035)' : undefined, transition: 'transform 0.15s' }}>
        <AppTileFace app={app} m={m} size={m.view === 'icons' ? m.tileSize : m.view === 'list' ? m.listIconPx + 4 : m.tilesIconPx} round={p.round} />
      </div>
      {p.renaming ? (
        <div style={{ width: m.view === 'icons' ? m.tileSize + m.labelOverflow : '100%', fontSize: labelSize }} onPointerDown={(e) => e.stopPropagation()}>
          <InlineNameInput
            initial={app.label}
            onCommit={(text) => {
              const v = text.trim();
              if (v && v !== app.label) useAppStore.getState().renameApp(app.id, v);
              useAppStore.getState().setRenamingAppId(null);
            }}
            onCancel={() => useAppStore.getState().setRenamingAppId(null)}
            legible={p.legible}
            lightText={p.textLight}
            tint={p.scrimTint}
            style={{ width: '100%', fontSize: labelSize, color: p.textColour, textAlign: m.view === 'list' ? 'start' : 'center', ...(p.legible === 'scrim' ? {} : { padding: '0 2px' }) }}
          />
        </div>
      ) : m.view !== 'icons' || m.showLabels ? (
        <div
          style={{
            fontFamily: FONT_STACK,
            fontSize: labelSize,
            fontWeight: p.weight,
            color: p.textColour,
            lineHeight: label ? `${Math.round(label.base * 1.2)}px` : 1.2,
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
      {p.hovered ? (
        <button
          type="button"
          data-remove-app={app.id}
          title={t('preview.removeFromFolder')}
          aria-label={`Remove ${app.label}`}
          onPointerDown={(e) => e.stopPropagation()}
          onClick={(e) => {
            e.stopPropagation();
            p.onRemove(e, app);
          }}
          style={{
            position: 'absolute',
            top: m.view === 'tiles' ? 6 - removeAt / 2 : -removeAt / 3,
            insetInlineEnd:
              m.view === 'tiles' ? 6 - removeAt / 2 : m.view === 'icons' ? (p.cellW - m.tileSize) / 2 - removeAt / 3 : -removeAt / 3,
            width: removeAt,
            height: removeAt,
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
          <svg width={removeAt * 0.45} height={removeAt * 0.45} viewBox="0 0 10 10" aria-hidden>
            <path d="M2 2 L8 8 M8 2 L2 8" stroke="white" strokeWidth="1.6" strokeLinecap="round" />
          </svg>
        </button>
      ) : null}
    </div>
  );
}
