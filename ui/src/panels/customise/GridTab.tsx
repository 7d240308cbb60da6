// The Grid tab: automatic or fixed layout, the view, the grid's shape or
// column count, icon size, density, pages and page dots.

import { useState } from 'react';
import { PAGE_STRIP_COLUMNS, playTick, removePage, useAppStore, useT, type FolderPatch, type FolderRecord } from '../../core';
import { Card, Divider, SectionHeader, SegmentedControl, ToggleCard, ToggleRow } from '../../kit';
import { InfoTip } from './InfoTip';
import {
  autoLayoutPatch,
  cellState,
  columnsAt,
  columnsPatch,
  currentCols,
  iconsShape,
  isAutoLayout,
  shapePatch,
  viewOf,
  viewPatch,
  type AppsView,
  type CellState,
} from './logic/gridTab';

interface GridTabProps {
  draft: FolderRecord;
  onUpdateDraft: (patch: FolderPatch) => void;
  onAddPage?: () => void;
}

const CELL_COLORS: Record<CellState, { background: string; opacity: number }> = {
  app: { background: 'var(--brand-primary)', opacity: 1 },
  selected: { background: 'var(--brand-primary)', opacity: 0.32 },
  empty: { background: 'var(--text-primary)', opacity: 0.13 },
};

const fieldLabel = (text: string) => (
  <div style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', margin: '8px 0 4px', userSelect: 'none' }}>{text}</div>
);

function ColumnsPicker({ view, chosen, appCount, onPick }: { view: 'list' | 'tiles'; chosen: number; appCount: number; onPick: (cols: number) => void }) {
  const [hover, setHover] = useState<number | null>(null);
  const shown = hover ?? chosen;
  return (
    <div
      data-columns-picker=""
      onMouseLeave={() => setHover(null)}
      style={{ display: 'grid', gridTemplateColumns: 'repeat(5, 1fr)', gap: 3, margin: '6px 0', maskImage: 'linear-gradient(to bottom, #000 62%, transparent 98%)', WebkitMaskImage: 'linear-gradient(to bottom, #000 62%, transparent 98%)' }}
    >
      {Array.from({ length: 15 }, (_, i) => {
        const row = Math.floor(i / 5);
        const col = i % 5;
        const cols = columnsAt(view, col);
        const st = cellState(col, row, shown, null, appCount);
        return (
          <button
            key={i}
            type="button"
            aria-label={`${cols}`}
            data-columns-cell={cols}
            onMouseEnter={() => setHover(cols)}
            onClick={() => {
              playTick();
              onPick(cols);
            }}
            style={{ aspectRatio: '1', padding: 0, border: 'none', borderRadius: 6, cursor: 'pointer', ...CELL_COLORS[st] }}
          />
        );
      })}
    </div>
  );
}

function GridShapePicker({ cols, rows, appCount, onPick }: { cols: number; rows: number; appCount: number; onPick: (c: number, r: number) => void }) {
  const t = useT();
  const [hover, setHover] = useState<{ c: number; r: number } | null>(null);
  const shape = hover ?? { c: cols, r: rows };
  return (
    <div
      role="grid"
      aria-label={t('gridTab.shapeAria')}
      data-grid-shape-picker=""
      onMouseLeave={() => setHover(null)}
      style={{ display: 'grid', gridTemplateColumns: 'repeat(10, 1fr)', gap: 3, margin: '6px 0' }}
    >
      {Array.from({ length: 60 }, (_, i) => {
        const r = Math.floor(i / 10) + 1;
        const c = (i % 10) + 1;
        const st = cellState(c - 1, r - 1, shape.c, shape.r, appCount);
        return (
          <button
            key={i}
            type="button"
            aria-label={t('gridTab.cellAria', { c, r })}
            data-grid-cell={`${c}x${r}`}
            onMouseEnter={() => setHover({ c, r })}
            onClick={() => {
              playTick();
              onPick(c, r);
            }}
            style={{ aspectRatio: '1', padding: 0, border: 'none', borderRadius: 4, cursor: 'pointer', ...CELL_COLORS[st] }}
          />
        );
      })}
    </div>
  );
}

function PageStrip({ draft, onUpdateDraft, onAddPage }: GridTabProps) {
  const t = useT();
  const meta = useAppStore((s) => s.previewPageMeta);
  const current = useAppStore((s) => s.previewPage);
  const [hover, setHover] = useState<number | null>(null);
  const pages = Math.max(1, meta.count);
  const cell = `calc((100% - ${(PAGE_STRIP_COLUMNS - 1) * 8}px) / ${PAGE_STRIP_COLUMNS})`;
  return (
    // Rows of five: a small page shape over many apps can make more pages.
    <div data-page-strip="" style={{ display: 'flex', flexWrap: 'wrap', gap: 8, margin: '4px 0 2px' }}>
      {Array.from({ length: pages }, (_, i) => {
        const on = i === current;
        return (
          <div key={i} style={{ position: 'relative', width: cell, flex: 'none' }} onMouseEnter={() => setHover(i)} onMouseLeave={() => setHover((h) => (h === i ? null : h))}>
            <button
              type="button"
              data-page-button={i + 1}
              aria-pressed={on}
              onClick={() => {
                playTick();
                useAppStore.getState().setPreviewPage(i);
              }}
              style={{
                width: '100%',
                aspectRatio: '1',
                padding: 0,
                border: 'none',
                borderRadius: 9,
                cursor: 'pointer',
                fontSize: 12,
                fontWeight: 600,
                color: on ? 'var(--brand-primary)' : 'var(--text-secondary)',
                background: on ? 'color-mix(in srgb, var(--brand-primary) 12%, var(--bg-card-hover))' : 'var(--bg-card-hover)',
                boxShadow: on ? 'inset 0 0 0 2px var(--brand-primary)' : 'none',
              }}
            >
              {i + 1}
            </button>
            {pages > 1 && hover === i ? (
              <button
                type="button"
                aria-label={t('keys.remove')}
                data-page-remove={i + 1}
                onClick={() => {
                  const { patch, landPage } = removePage(draft.apps, pages, i, meta.cap);
                  if (!patch.apps) return;
                  playTick();
                  onUpdateDraft(patch);
                  useAppStore.getState().setPreviewPage(landPage);
                }}
                style={{ position: 'absolute', top: -5, right: -5, width: 16, height: 16, padding: 0, border: 'none', borderRadius: '50%', cursor: 'pointer', background: 'rgba(30,30,32,0.72)', backdropFilter: 'blur(6px)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}
              >
                <svg width="7" height="7" viewBox="0 0 8 8" aria-hidden="true">
                  <path d="M1 1l6 6M7 1L1 7" stroke="#fff" strokeWidth="1.5" strokeLinecap="round" />
                </svg>
              </button>
            ) : null}
          </div>
        );
      })}
      {pages < PAGE_STRIP_COLUMNS ? (
        <button
          type="button"
          data-page-add=""
          aria-label={t('gridTab.addPage')}
          onClick={() => {
            playTick();
            onAddPage?.();
          }}
          style={{ flex: 1, minWidth: 0, display: 'flex', alignItems: 'center', justifyContent: 'center', gap: 4, border: '1px dashed var(--border)', borderRadius: 9, cursor: 'pointer', fontSize: 12, fontWeight: 600, color: 'var(--text-secondary)', background: 'transparent' }}
        >
          <span aria-hidden="true">+</span>
          {pages <= 2 ? t('gridTab.addPage') : null}
        </button>
      ) : null}
    </div>
  );
}

export function GridTab({ draft: d, onUpdateDraft, onAddPage }: GridTabProps) {
  const t = useT();
  const view = viewOf(d);
  const auto = isAutoLayout(d);
  const n = d.apps.length;
  const shape = iconsShape(d);

  return (
    <div data-grid-tab="">
      <ToggleCard
        title={t('gridTab.autoLayout')}
        subtext={auto ? t('gridTab.autoOn') : view === 'icons' ? t('gridTab.autoOff') : t('gridTab.autoOffCols')}
        on={auto}
        onChange={(on) => onUpdateDraft(autoLayoutPatch(d, on, n))}
      />
      <Card>
        <SectionHeader>{t('gridTab.appsGrid')}</SectionHeader>
        {fieldLabel(t('gridTab.view'))}
        <SegmentedControl
          items={[
            { id: 'icons', label: t('gridTab.viewIcons') },
            { id: 'list', label: t('gridTab.viewList') },
            { id: 'tiles', label: t('gridTab.viewTiles') },
          ]}
          value={view}
          onChange={(id) => onUpdateDraft(viewPatch(d, id as AppsView, n))}
        />
        {!auto ? (
          view === 'icons' ? (
            <GridShapePicker cols={shape.cols} rows={shape.rows} appCount={n} onPick={(c, r) => onUpdateDraft(shapePatch(c, r))} />
          ) : (
            <ColumnsPicker view={view} chosen={currentCols(d, view)} appCount={n} onPick={(c) => onUpdateDraft(columnsPatch(view, c))} />
          )
        ) : null}
        {fieldLabel(t('gridTab.iconSize'))}
        <SegmentedControl
          items={[
            { id: 'small', label: 'S' },
            { id: 'medium', label: 'M' },
            { id: 'large', label: 'L' },
          ]}
          value={d.appTileSize ?? 'medium'}
          onChange={(id) => onUpdateDraft({ appTileSize: id as FolderRecord['appTileSize'] })}
        />
        {fieldLabel(t('gridTab.density'))}
        <SegmentedControl
          items={[
            { id: 'tight', label: t('gridTab.densityTight') },
            { id: 'normal', label: t('gridTab.densityNormal') },
            { id: 'airy', label: t('gridTab.densityAiry') },
          ]}
          value={d.appTileGap ?? 'normal'}
          onChange={(id) => onUpdateDraft({ appTileGap: id as FolderRecord['appTileGap'] })}
        />
      </Card>
      <Card>
        <SectionHeader>{t('gridTab.pages')}</SectionHeader>
        <PageStrip draft={d} onUpdateDraft={onUpdateDraft} onAddPage={onAddPage} />
        <Divider />
        <ToggleRow
          label={
            <span style={{ display: 'inline-flex', alignItems: 'center', gap: 5 }}>
              {t('gridTab.hidePagination')}
              <InfoTip text={t('gridTab.hidePaginationInfo')} />
            </span>
          }
          on={!!d.hidePagination}
          divider={false}
          onChange={(on) => onUpdateDraft({ hidePagination: on })}
        />
      </Card>
    </div>
  );
}
