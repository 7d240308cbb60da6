// The two previews of the draft in the band: its Dock tile and its popup card,
// side by side or stacked, fitted to the band, tilted with the pointer, and
// measured for the tile bake and the popup's crop. Each concern is a hook of
// `stageEffects`, each preview a part of `StageParts`; this only composes them.

import { useMemo, useRef, useState } from 'react';
import { playTick, useAppStore, useT, type AppItem, type FolderRecord } from '../../core';
import { popupCardHeight, popupCardWidth, popupMetrics, popupPaging, popupCornerRadius } from '../../popup/layout';
import { useDraftEdits } from './draftEdits';
import { EditorPreview } from './EditorPreview';
import { stageFit } from './stageMath';
import { startWindowDragFrom } from '../workspace/windowDrag';
import { liftedItemStyle } from './lift';
import { useBakeFrames, useIconStackDrag, useStageSize, useStageTilt } from './stageEffects';
import { ClassicIconMenu, StageCard, StageIcon, stageFrameStyle, stageLayoutKey } from './StageParts';

export interface PreviewStageProps {
  draft: FolderRecord;
  apps: AppItem[];
  focus: null | 'folder';
  /** Which preview the customise column is editing. */
  activeTarget: 'popup' | 'icon' | null;
  theme: 'light' | 'dark';
  stacked: boolean;
  resizing: boolean;
  onTileStackChange?: (stacked: boolean) => void;
  onRequestAppPicker?: () => void;
  /** Image behind the band, for the glass and the text colour. */
  backgroundUrl?: string | null;
  nameEditing?: boolean;
}

const ATMOSPHERE_GROUPS = new Set(['Atmosphere', 'Special']);

/** The card's size before zoom; an empty folder is a square. */
export function naturalCardSize(draft: FolderRecord, apps: readonly AppItem[]): { w: number; h: number } {
  const folder = { ...draft, apps: apps as AppItem[] };
  if (apps.length === 0) {
    const icons = { ...folder, appsView: 'icons' as const, hideFolderHeader: false };
    const side = Math.max(popupCardWidth(icons, 2), popupCardHeight(icons, 1, 2));
    return { w: side, h: side };
  }
  const paging = popupPaging(folder, apps.length);
  const m = popupMetrics(folder);
  let h = popupCardHeight(folder, paging.displayRows, paging.cols);
  if (paging.pageCount > 1 && !draft.hidePagination) h += m.headerGap + 14;
  return { w: popupCardWidth(folder, paging.cols), h };
}

export function PreviewStage(props: PreviewStageProps) {
  const { draft, apps, focus, theme, stacked } = props;
  const isDark = theme === 'dark';
  const t = useT();
  const previewZoom = useAppStore((s) => s.previewZoom);
  const tint = useAppStore((s) => s.previewBgTint);
  const offX = useAppStore((s) => s.previewBgOffsetX);
  const blur = useAppStore((s) => s.previewBgBlur);
  const lightX = useAppStore((s) => s.previewLightDirX);
  const lightY = useAppStore((s) => s.previewLightDirY);
  const bgMode = useAppStore((s) => s.previewBgMode);
  const edits = useDraftEdits();

  const stageRef = useRef<HTMLDivElement>(null);
  const iconRef = useRef<HTMLDivElement>(null);
  const [iconMenu, setIconMenu] = useState<{ x: number; y: number } | null>(null);
  const size = useStageSize(stageRef, theme);
  const natural = useMemo(() => naturalCardSize(draft, apps), [draft, apps]);
  const fit = stageFit(size, natural, previewZoom, stacked);
  const { z, f, k } = fit;
  const tilt = useStageTilt(stageRef, natural, !!props.nameEditing);
  const drag = useIconStackDrag({
    stacked,
    iconActive: props.activeTarget === 'icon',
    onTileStackChange: props.onTileStackChange,
    onPickFocus: edits.onPickFocus,
  });
  useBakeFrames(iconRef, stageRef);

  const lifted = focus === 'folder';
  // The icon is item 0 and the card item 1; focusing the folder lifts the card.
  const iconLook = liftedItemStyle(0, lifted ? 1 : null);
  const cardLook = liftedItemStyle(1, lifted ? 1 : null);
  const frameColor = bgMode === 'transparent' ? 'color-mix(in srgb, var(--brand-primary) 50%, transparent)' : isDark ? 'rgba(255,255,255,0.3)' : 'rgba(255,255,255,0.2)';
  const frameStyle = (active: boolean, radius: number) => stageFrameStyle({ active, radius, colour: frameColor, resizing: props.resizing });
  const cardScale = z * f;
  const cardRadius = popupCornerRadius(draft);
  const layoutKey = stageLayoutKey({ stage: size, stacked, icon: 64 * k, card: natural, cardScale, zoom: z * f, empty: apps.length === 0 });

  const presetAtmosphere = Boolean(draft.fromGroup && ATMOSPHERE_GROUPS.has(draft.fromGroup));
  const bgImage = props.backgroundUrl ?? null;
  const liveBackdrop = Boolean(bgImage) || bgMode === 'transparent';

  const iconEl = (
    <StageIcon
      key="icon"
      draft={draft}
      apps={apps}
      isDark={isDark}
      lifted={lifted}
      look={iconLook}
      shown={64 * k}
      renderPx={Math.max(192, Math.ceil(64 * k))}
      wrapScale={fit.iconWrapScale}
      rotX={tilt.iconRotX}
      rotY={tilt.iconRotY}
      drag={drag}
      iconRef={iconRef}
      frame={<div style={frameStyle(props.activeTarget === 'icon', 64 * Math.min(z, 1.4) * 0.235 + 8)} />}
      glass={{ url: bgImage, tint, offsetX: offX, blur, lightDirX: lightX, lightDirY: lightY }}
      layoutKey={layoutKey}
      onContextMenu={(ev) => {
        if (!presetAtmosphere || draft.style === 'ios' || draft.style === 'ios3') return;
        ev.preventDefault();
        setIconMenu({ x: ev.clientX, y: ev.clientY });
      }}
    />
  );

  const cardEl = (
    <StageCard
      key="card"
      lifted={lifted}
      look={cardLook}
      active={props.activeTarget === 'popup'}
      followX={drag.followX}
      followY={drag.followY}
      rotX={tilt.cardRotX}
      rotY={tilt.cardRotY}
      scale={cardScale}
      natural={natural}
      layoutKey={layoutKey}
      frame={<div style={frameStyle(props.activeTarget === 'popup', cardRadius * cardScale + 8)} />}
    >
      <EditorPreview
        draft={draft}
        apps={apps}
        theme={theme}
        lifted={lifted}
        active={props.activeTarget === 'popup'}
        onClick={() => {
          playTick(1);
          edits.onPickFocus('folder');
        }}
        fitScale={f}
        effZoom={z}
        naturalH={apps.length === 0 ? natural.h : undefined}
        onRequestAppPicker={props.onRequestAppPicker}
        liveBackdrop={liveBackdrop}
        glassUrl={bgImage}
      />
    </StageCard>
  );

  return (
    <div
      ref={stageRef}
      data-preview-band=""
      data-preview-stage=""
      data-stacked={stacked ? '' : undefined}
      data-drag-region=""
      onMouseDown={(e) => startWindowDragFrom(e)}
      onPointerMove={tilt.onStageMove}
      onPointerLeave={tilt.onStageLeave}
      style={{
        position: 'absolute',
        inset: 0,
        display: 'flex',
        flexDirection: stacked ? 'column' : 'row',
        alignItems: 'center',
        justifyContent: 'center',
        gap: stacked ? 12 : 10,
        perspective: 1100,
      }}
    >
      {stacked ? (
        <>
          {cardEl}
          {iconEl}
        </>
      ) : (
        <>
          {iconEl}
          {cardEl}
        </>
      )}
      {iconMenu ? (
        <ClassicIconMenu at={iconMenu} label={t('ctx.showClassic')} onShowClassic={() => edits.onUpdateDraft({ style: 'ios' })} onClose={() => setIconMenu(null)} />
      ) : null}
    </div>
  );
}
