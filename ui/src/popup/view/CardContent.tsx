// What the folder card shows inside its surface: the title row, the
// applications (a note and an add button when there are none, a grid on one
// page, the pager over several), the spinner while loading and the flash.

import { memo, type CSSProperties } from 'react';
import { type AppItem, type FolderRecord } from '../../core';
import { PillButton } from '../../kit';
import { AppCell, AppPager } from '../cells';
import { cellWidth, type PopupMetrics, type PopupPaging } from '../layout';
import { CARD_Z, CardTitle, cardLayer } from './CardSurface';
import type { KeyRing } from './cardEffects';
import { LegibleText } from './LegibleText';
import type { SurfacePlan } from './surface';

/** How the card's text is drawn over its surface. */
export interface CardText {
  primary: string;
  secondary: string;
  light: boolean;
}

export function CardTitleRow(props: {
  folder: FolderRecord;
  plan: SurfacePlan;
  m: PopupMetrics;
  text: CardText;
  hidden: boolean;
}) {
  const { folder, plan, m, text, hidden } = props;
  return (
    <div
      data-popup-title=""
      style={{
        position: 'relative',
        zIndex: CARD_Z.content,
        padding: '4px 0',
        textAlign: (folder.titleAlign as CSSProperties['textAlign']) || (m.view === 'tiles' ? 'center' : 'left'),
        visibility: hidden ? 'hidden' : 'visible',
        minHeight: m.titleBoxPx - 8,
        lineHeight: `${m.titleBoxPx - 8}px`,
      }}
    >
      <CardTitle plan={plan} text={folder.name} fontPx={m.titleFontPx} colour={text.primary} lightText={text.light} />
    </div>
  );
}

export interface CardAppsProps {
  folder: FolderRecord;
  apps: AppItem[];
  m: PopupMetrics;
  paging: PopupPaging;
  plan: SurfacePlan;
  text: CardText;
  ring: KeyRing;
  hoverIconZoom: boolean;
  swipeSpeed: string;
  emptyLabel: string;
  addLabel: string;
  onLaunchApp: (app: AppItem) => void;
  onOpenEditor: () => void;
  onPageChange?: (page: number) => void;
}

/** The applications, drawn again only when one of their props changes (not for the card's entrance). */
export const CardApps = memo(function CardApps(props: CardAppsProps) {
  const { folder, apps, m, paging, plan, text, ring } = props;
  const roundIcons = folder.roundIcons === true || folder.style === 'round';
  const ringStyle = (i: number): CSSProperties => {
    const on = ring.shown && i === ring.selected;
    return {
      borderRadius: m.view === 'list' ? 9 : 14,
      boxShadow: on ? '0 0 0 2px var(--brand-primary)' : '0 0 0 0 transparent',
      background: on ? 'color-mix(in srgb, var(--brand-primary) 10%, transparent)' : 'transparent',
      transition: `box-shadow ${ring.fading ? 0.45 : 0.12}s ease, background ${ring.fading ? 0.45 : 0.12}s ease`,
      opacity: on && ring.fading ? 0 : 1,
      display: 'flex',
      justifyContent: 'center',
    };
  };

  const listBleed =
    paging.cols > 1 ? Math.max(2, Math.min(Math.round(m.outer / 2), Math.round(m.inner / 2) - 3)) : Math.round(m.outer / 2);
  const renderCell = (app: AppItem, i: number) => (
    <div key={`${app.id}-${i}`} data-app-cell="" data-app-id={app.id} style={ringStyle(i)}>
      <AppCell
        app={app}
        textColor={text.primary}
        onLaunch={() => props.onLaunchApp(app)}
        tileSize={m.tileSize}
        iconSize={m.iconSize}
        tileRadius={roundIcons ? '50%' : m.tileRadius}
        showLabel={m.showLabels}
        density={m.gapKey}
        sizeKey={folder.appTileSize ?? 'medium'}
        labelOverflow={m.labelOverflow}
        labelScale={m.labelScale}
        labelShrinkMax={m.labelShrinkMax}
        labelLines={m.labelLines}
        legible={plan.legibility}
        lightText={text.light}
        weight={plan.weight}
        hoverZoom={props.hoverIconZoom}
        glassOn={plan.s.glassOn}
        scrimTint={plan.scrimTint}
        tileFilter={folder.appIconFilter}
        list={
          m.view === 'list'
            ? { rowH: m.listRowH, iconPx: m.listIconPx, fontPx: m.listFontPx, width: cellWidth(m, paging.cols), bleed: listBleed }
            : undefined
        }
        bigTile={
          m.view === 'tiles'
            ? { w: m.cellW, h: m.tilesH, iconPx: m.tilesIconPx, fontPx: m.tilesFontPx, radius: m.tilesRadius }
            : undefined
        }
      />
    </div>
  );

  if (apps.length === 0) {
    return (
      <div
        data-popup-empty=""
        style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 12, padding: '8px 0', position: 'relative', zIndex: CARD_Z.content }}
      >
        <LegibleText
          text={props.emptyLabel}
          legible={plan.legibility}
          lightText={text.light}
          tint={plan.scrimTint}
          textStyle={{ fontSize: 12, color: text.secondary, textAlign: 'center' }}
        />
        <PillButton onClick={props.onOpenEditor} IconLeft={PlusGlyph}>
          {props.addLabel}
        </PillButton>
      </div>
    );
  }
  if (paging.pageCount <= 1) {
    return (
      <div
        data-popup-grid=""
        style={{
          display: 'grid',
          gridTemplateColumns: `repeat(${paging.cols}, ${cellWidth(m, paging.cols)}px)`,
          gap: m.inner,
          justifyContent: 'center',
          position: 'relative',
          zIndex: CARD_Z.content,
        }}
      >
        {apps.map((a, i) => renderCell(a, i))}
      </div>
    );
  }
  return (
    <div style={{ position: 'relative', zIndex: CARD_Z.content }}>
      <AppPager
        apps={apps}
        cols={paging.cols}
        pageRows={paging.displayRows}
        sliceCapacity={paging.sliceCapacity}
        lay={m}
        swipeSpeed={props.swipeSpeed}
        dotColor={text.primary}
        selectedIndex={ring.shown ? ring.selected : -1}
        renderCell={renderCell}
        onPageChange={props.onPageChange}
        hideDots={folder.hidePagination === true}
      />
    </div>
  );
});

export function CardSpinner({ colour }: { colour: string }) {
  return (
    <div
      data-popup-spinner=""
      style={{
        position: 'absolute',
        left: '50%',
        top: '50%',
        width: 20,
        height: 20,
        margin: -10,
        boxSizing: 'border-box',
        borderRadius: '50%',
        border: '2px solid transparent',
        borderTopColor: colour,
        borderRightColor: colour,
        opacity: 0.9,
        animation: 'vk-popup-spin 0.7s linear infinite',
        zIndex: CARD_Z.fxFront,
      }}
    />
  );
}

/** The ring that flashes once over the card; keyed by the host so that each flash plays anew. */
export function CardFlash({ radius }: { radius: number }) {
  return (
    <div
      style={cardLayer(radius, CARD_Z.flash, {
        boxShadow: 'inset 0 0 0 3px var(--brand-primary)',
        opacity: 0,
        animation: 'vk-popup-flash 0.66s cubic-bezier(0.22,1,0.36,1) forwards',
      })}
    />
  );
}

function PlusGlyph({ size = 14, color = 'currentColor' }: { size?: number; color?: string }) {
  return (
    <svg width={size} height={size} viewBox="0 0 16 16" aria-hidden="true">
      <path d="M8 3v10M3 8h10" stroke={color} strokeWidth={1.8} strokeLinecap="round" fill="none" />
    </svg>
  );
}
