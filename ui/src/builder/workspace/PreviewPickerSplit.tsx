// The centre column: the preview band on top and the application picker
// below, with the handle between them, wheel gestures on the band and the
// show-picker button while the picker is collapsed. Each concern is a hook
// of `splitEffects` or a part of `SplitParts`; this only composes them.

import { useMemo, useRef, useState, type CSSProperties } from 'react';
import { useAppStore, usePreviewBackgroundUrl, type AppItem } from '../../core';
import { PREVIEW_BAND_GRADIENT, RADII } from '../../kit';
import { AppPicker } from '../picker';
import { PreviewStage, type PreviewStageProps } from '../preview';
import { CreatorModeSwitch, PreviewAdjustMenu, PreviewBackgroundImage, PreviewBackgroundSwitcher } from './PreviewAdjust';
import { STACKED_PICKER_SHARE, inFullscreenZone, splitHeights } from './splitMath';
import { useBandWheel, useHandleDrag, useHandleRest, usePickerFold } from './splitEffects';
import { BandHandle, BandShades, FullscreenHint, ShowPickerButton } from './SplitParts';

/** What the band hands on to the stage as it is. */
type StageInputs = Pick<PreviewStageProps, 'draft' | 'apps' | 'focus' | 'activeTarget' | 'theme'>;

export interface PreviewPickerSplitProps extends StageInputs {
  allApps: AppItem[];
  onToggleApp: (id: string) => void;
  onClearApps: () => void;
  nameEditing: boolean;
  loading: boolean;
}

const EASE = 'cubic-bezier(0.32, 0.72, 0, 1)';
const BAND_SHADOW = '0 0 0 0.5px rgba(0,0,0,0.08), 0 1px 3px rgba(0,0,0,0.04), 0 8px 24px rgba(0,0,0,0.06)';
const BAND_SHADOW_OPEN = '0 0 0 0.5px rgba(0,0,0,0.08), 0 1px 3px rgba(0,0,0,0.04)';

export function PreviewPickerSplit(props: PreviewPickerSplitProps) {
  // What the stage takes as it is; the rest is the band's and the picker's.
  const { allApps, onToggleApp, onClearApps, nameEditing, loading, ...stage } = props;
  const creator = useAppStore((s) => s.creatorMode);
  // Kept while the draft's apps stay the same: a new list re-lays out every
  // row of the picker on each style change of the draft.
  const selectedIds = useMemo(() => props.apps.map((a) => a.id), [props.apps]);
  const ratePromptVisible = useAppStore((s) => s.ratePromptVisible);
  const tint = useAppStore((s) => s.previewBgTint);
  const offX = useAppStore((s) => s.previewBgOffsetX);
  const blur = useAppStore((s) => s.previewBgBlur);
  // The band's picture is the store's, as the glass on it, the tile bakes
  // and the popup take it (the switcher's shown mode only picks its swatch).
  const mode = useAppStore((s) => s.previewBgMode);
  const bgUrl = usePreviewBackgroundUrl();

  const [handleHover, setHandleHover] = useState(false);
  const [stacked, setStacked] = useState(false);
  const [adjustOpen, setAdjustOpen] = useState(false);
  const columnRef = useRef<HTMLDivElement>(null);
  const bandRef = useRef<HTMLDivElement>(null);
  const fold = usePickerFold();
  const { collapsed, share } = fold;
  const { dragging, onHandleDown } = useHandleDrag(columnRef, fold);
  const onBandWheel = useBandWheel(columnRef, fold, dragging);
  const { rested, onBandMove } = useHandleRest(bandRef);

  const onBandContext = (e: React.MouseEvent) => {
    const el = e.target as HTMLElement;
    if (el.closest('button,input,[data-popup-card],[data-floating-menu]')) return;
    e.preventDefault();
    setAdjustOpen(true);
  };

  const h = splitHeights(collapsed, share);
  const fullZone = dragging && inFullscreenZone(share);
  const transparent = mode === 'transparent';
  // The frame holds the band's place in the column and the resize handle,
  // which straddles the band's lower edge: the band itself clips.
  const bandFrame: CSSProperties = {
    position: 'relative',
    height: h.band,
    margin: h.bandMargin,
    flex: 'none',
    transition: dragging ? 'none' : `height 0.36s ${EASE}, margin 0.36s ${EASE}`,
  };
  const band: CSSProperties = {
    position: 'relative',
    height: '100%',
    padding: '24px 28px',
    boxSizing: 'border-box',
    borderRadius: RADII.panel,
    overflow: 'hidden',
    perspective: 1200,
    cursor: 'default',
    background: !bgUrl && !transparent ? PREVIEW_BAND_GRADIENT : 'transparent',
    boxShadow: transparent ? 'none' : collapsed ? BAND_SHADOW : BAND_SHADOW_OPEN,
    transition: dragging ? 'none' : `box-shadow 0.36s ${EASE}`,
  };

  return (
    <div
      ref={columnRef}
      data-centre-column=""
      style={{ position: 'relative', height: '100%', display: 'flex', flexDirection: 'column', background: 'var(--bg-canvas)', minWidth: 0 }}
    >
      <div data-band-frame="" style={bandFrame}>
        <div
          ref={bandRef}
          data-preview-band=""
          data-band=""
          style={band}
          onWheel={onBandWheel}
          onPointerMove={onBandMove}
          onContextMenu={onBandContext}
        >
          <PreviewBackgroundImage url={bgUrl} offsetX={offX} blur={blur} />
          <BandShades tint={tint} dimmed={props.nameEditing} />
          <div style={{ position: 'absolute', inset: 0 }}>
            <PreviewStage
              {...stage}
              stacked={stacked}
              resizing={dragging}
              onTileStackChange={(on) => {
                setStacked(on);
                if (on) fold.setShare(STACKED_PICKER_SHARE);
              }}
              onRequestAppPicker={collapsed ? fold.openPickerNow : undefined}
              backgroundUrl={bgUrl}
              nameEditing={props.nameEditing}
            />
          </div>
          <PreviewBackgroundSwitcher />
          <CreatorModeSwitch />
          {collapsed && fold.showButton && !ratePromptVisible ? <ShowPickerButton onOpen={fold.openPickerNow} /> : null}
          <PreviewAdjustMenu open={adjustOpen} onClose={() => setAdjustOpen(false)} />
          {fullZone ? <FullscreenHint /> : null}
        </div>
        {!collapsed ? (
          <BandHandle dragging={dragging} rested={rested} hover={handleHover} onHover={setHandleHover} onPointerDown={onHandleDown} />
        ) : null}
      </div>
      <div
        data-picker-slot=""
        style={{
          height: h.picker,
          margin: collapsed ? 0 : '0 8px',
          opacity: collapsed || fullZone ? 0 : 1,
          pointerEvents: collapsed || fullZone ? 'none' : 'auto',
          transition: dragging ? 'opacity 0.2s' : `height 0.36s ${EASE}, opacity 0.2s`,
          overflow: 'hidden',
          position: 'relative',
          flex: 'none',
        }}
      >
        {fold.pickerMounted || !collapsed ? (
          <AppPicker
            allApps={props.allApps}
            selectedIds={selectedIds}
            onToggle={props.onToggleApp}
            onClear={props.onClearApps}
            onCollapse={fold.collapsePicker}
            loading={props.loading}
            headerExtra={creator ? null : undefined}
          />
        ) : null}
      </div>
    </div>
  );
}
