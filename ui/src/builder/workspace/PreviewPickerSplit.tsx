// The centre column: the preview band on top and the application picker
// below, with the handle between them, wheel gestures on the band and the
// show-picker button while the picker is collapsed.

import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { hueSliderCss } from '../../tile';
import {
  playTick,
  useAppStore,
  usePreviewBackgroundUrl,
  useT,
  type AppItem,
  type FolderRecord,
} from '../../core';
import { ANIM_SEARCH_LIST, AnimatedIcon, PREVIEW_BAND_GRADIENT, RADII } from '../../kit';
import { AppPicker } from '../picker';
import { PreviewStage } from '../preview/PreviewStage';
import type { DraftEditHandlers } from '../preview/EditorPreview';
import {
  BandGlass,
  CreatorModeSwitch,
  PreviewAdjustMenu,
  PreviewBackgroundImage,
  PreviewBackgroundSwitcher,
} from './PreviewAdjust';
import {
  PICKER_SHARE_DEFAULT,
  STACKED_PICKER_SHARE,
  WHEEL_COOLDOWN_MS,
  WHEEL_SCROLL_SUPPRESS_MS,
  WheelAccumulator,
  inFullscreenZone,
  pointerPercentFromBottom,
  releaseSplit,
  shareForPointer,
  splitHeights,
} from './splitMath';

export interface PreviewPickerSplitProps extends DraftEditHandlers {
  draft: FolderRecord;
  apps: AppItem[];
  allApps: AppItem[];
  focus: null | 'folder';
  activeTarget: 'popup' | 'icon' | null;
  theme: 'light' | 'dark';
  onPickFocus: (f: null | 'folder') => void;
  onToggleApp: (id: string) => void;
  onClearApps: () => void;
  onAddPage: () => void;
  onNameEditingChange: (editing: boolean) => void;
  nameEditing: boolean;
  settingsOpen: boolean;
  loading: boolean;
}

const EASE = 'cubic-bezier(0.32, 0.72, 0, 1)';
const BAND_SHADOW = '0 0 0 0.5px rgba(0,0,0,0.08), 0 1px 3px rgba(0,0,0,0.04), 0 8px 24px rgba(0,0,0,0.06)';
const BAND_SHADOW_OPEN = '0 0 0 0.5px rgba(0,0,0,0.08), 0 1px 3px rgba(0,0,0,0.04)';

/** The search list, played once each time the pointer comes over the button. */
function SearchListGlyph({ playToken }: { playToken: number }) {
  return <AnimatedIcon data={ANIM_SEARCH_LIST} size={14} playToken={playToken} colorVar="--glass-bar-fg" />;
}

export function PreviewPickerSplit(props: PreviewPickerSplitProps) {
  const t = useT();
  const [searchPlay, setSearchPlay] = useState(0);
  const creator = useAppStore((s) => s.creatorMode);
  const ratePromptVisible = useAppStore((s) => s.ratePromptVisible);
  const tint = useAppStore((s) => s.previewBgTint);
  const offX = useAppStore((s) => s.previewBgOffsetX);
  const blur = useAppStore((s) => s.previewBgBlur);
  // The band's picture is the store's, as the glass on it, the tile bakes
  // and the popup take it (the switcher's shown mode only picks its swatch).
  const mode = useAppStore((s) => s.previewBgMode);
  const bgUrl = usePreviewBackgroundUrl();

  const [collapsed, setCollapsed] = useState(true);
  const [share, setShare] = useState(PICKER_SHARE_DEFAULT);
  const [dragging, setDragging] = useState(false);
  const [handleHover, setHandleHover] = useState(false);
  const [rested, setRested] = useState(false);
  const [stacked, setStacked] = useState(false);
  const [adjustOpen, setAdjustOpen] = useState(false);
  const [showButton, setShowButton] = useState(true);
  // The picker is mounted when first opened and stays mounted after.
  const [pickerMounted, setPickerMounted] = useState(false);
  useEffect(() => {
    if (!collapsed) setPickerMounted(true);
  }, [collapsed]);
  const columnRef = useRef<HTMLDivElement>(null);
  const bandRef = useRef<HTMLDivElement>(null);
  const lastP = useRef(PICKER_SHARE_DEFAULT);
  const wheel = useRef(new WheelAccumulator());
  const wheelBlockedUntil = useRef(0);
  const pageWheelBlockedUntil = useRef(0);
  const restTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // The show-picker button appears a moment after the collapse.
  useEffect(() => {
    if (!collapsed) {
      setShowButton(false);
      return undefined;
    }
    const timer = setTimeout(() => setShowButton(true), 360);
    return () => clearTimeout(timer);
  }, [collapsed]);

  const openPicker = () => {
    playTick();
    setShare(PICKER_SHARE_DEFAULT);
    setTimeout(() => setCollapsed(false), 220);
  };
  const collapsePicker = () => {
    playTick();
    setShare(PICKER_SHARE_DEFAULT);
    setCollapsed(true);
  };
  const openPickerNow = () => {
    playTick();
    setShare(PICKER_SHARE_DEFAULT);
    setCollapsed(false);
  };

  // Dragging the handle.
  const onHandleDown = (e: React.PointerEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    e.stopPropagation();
    const id = e.pointerId;
    setDragging(true);
    const move = (ev: PointerEvent) => {
      if (ev.pointerId !== id) return;
      const r = columnRef.current?.getBoundingClientRect();
      if (!r) return;
      const p = pointerPercentFromBottom(ev.clientY, r.top, r.height);
      lastP.current = p;
      setShare(shareForPointer(p));
    };
    const up = (ev: PointerEvent) => {
      if (ev.pointerId !== id) return;
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', up);
      setDragging(false);
      setShare((cur) => {
        const r = releaseSplit(lastP.current, cur);
        if (r.collapse) setCollapsed(true);
        return r.share;
      });
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', up);
  };

  const onBandWheel = (e: React.WheelEvent) => {
    if (dragging) return;
    if ((e.target as HTMLElement).closest('[data-popup-card]')) return;
    const now = performance.now();
    if (now < wheelBlockedUntil.current) return;
    const act = wheel.current.push(e.deltaY, collapsed);
    if (act === 'open') {
      wheelBlockedUntil.current = now + WHEEL_COOLDOWN_MS;
      pageWheelBlockedUntil.current = now + WHEEL_SCROLL_SUPPRESS_MS;
      openPicker();
    } else if (act === 'collapse') {
      wheelBlockedUntil.current = now + WHEEL_COOLDOWN_MS;
      collapsePicker();
    }
  };

  // Right after the wheel opened the picker, the same gesture must not scroll it.
  useEffect(() => {
    const el = columnRef.current;
    if (!el) return undefined;
    const onWheel = (e: WheelEvent) => {
      if (performance.now() < pageWheelBlockedUntil.current) e.preventDefault();
    };
    el.addEventListener('wheel', onWheel, { capture: true, passive: false });
    return () => el.removeEventListener('wheel', onWheel, { capture: true });
  }, []);

  const onBandMove = (e: React.PointerEvent) => {
    const r = bandRef.current?.getBoundingClientRect();
    if (!r) return;
    const near = r.bottom - e.clientY <= 56;
    if (restTimer.current) clearTimeout(restTimer.current);
    if (!near) {
      setRested(false);
      return;
    }
    restTimer.current = setTimeout(() => setRested(true), 1000);
  };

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
  const handleOpacity = dragging || handleHover ? 1 : rested ? 0.6 : 0.28;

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
          {tint > 0 ? (
            <div style={{ position: 'absolute', inset: 0, background: hueSliderCss(tint), mixBlendMode: 'soft-light', opacity: 0.35, pointerEvents: 'none' }} />
          ) : null}
          <div style={{ position: 'absolute', inset: 0, background: 'black', opacity: props.nameEditing ? 0.18 : 0, transition: 'opacity 0.25s', pointerEvents: 'none' }} />
          <div style={{ position: 'absolute', inset: 0 }}>
            <PreviewStage
              draft={props.draft}
              apps={props.apps}
              focus={props.focus}
              activeTarget={props.activeTarget}
              theme={props.theme}
              stacked={stacked}
              resizing={dragging}
              onPickFocus={props.onPickFocus}
              onUpdateName={props.onUpdateName}
              onReorderApps={props.onReorderApps}
              onInsertAppAt={props.onInsertAppAt}
              onRemoveApp={props.onRemoveApp}
              onAddPage={props.onAddPage}
              onUpdateDraft={props.onUpdateDraft}
              onNameEditingChange={props.onNameEditingChange}
              onTileStackChange={(on) => {
                setStacked(on);
                if (on) setShare(STACKED_PICKER_SHARE);
              }}
              onRequestAppPicker={collapsed ? openPickerNow : undefined}
              backgroundUrl={bgUrl}
              nameEditing={props.nameEditing}
            />
          </div>
          <PreviewBackgroundSwitcher />
          <CreatorModeSwitch />
          {collapsed && showButton && !ratePromptVisible ? (
            <button
              type="button"
              data-tip-anchor="apppicker"
              data-show-picker=""
              title={t('picker.show')}
              onPointerEnter={() => setSearchPlay((n) => n + 1)}
              onClick={(e) => {
                e.stopPropagation();
                openPickerNow();
              }}
              style={{
                position: 'absolute',
                left: '50%',
                bottom: 14,
                transform: 'translateX(-50%)',
                height: 33,
                padding: '0 13px 0 11px',
                borderRadius: 100,
                border: 'none',
                display: 'flex',
                alignItems: 'center',
                gap: 6,
                background: 'var(--glass-bar-bg)',
                backdropFilter: 'blur(12px) saturate(135%)',
                WebkitBackdropFilter: 'blur(12px) saturate(135%)',
                color: 'var(--glass-bar-fg)',
                fontSize: 12,
                fontWeight: 500,
                cursor: 'pointer',
                zIndex: 20,
                animation: 'vk-pill-rise 0.32s cubic-bezier(0.32, 0.72, 0, 1) both',
                isolation: 'isolate',
              }}
            >
              <BandGlass />
              <SearchListGlyph playToken={searchPlay} />
              {t('picker.showLabel')}
            </button>
          ) : null}
          <PreviewAdjustMenu open={adjustOpen} onClose={() => setAdjustOpen(false)} />
          {fullZone ? (
            <div
              style={{
                position: 'absolute',
                left: 0,
                right: 0,
                bottom: 28,
                textAlign: 'center',
                color: 'rgba(255,255,255,0.85)',
                fontSize: 12,
                textShadow: '0 1px 3px rgba(0,0,0,0.4)',
                pointerEvents: 'none',
              }}
            >
              Release for fullscreen
            </div>
          ) : null}
        </div>
        {!collapsed ? (
          <div
            data-band-handle=""
            title={t('preview.dragResize')}
            onPointerDown={onHandleDown}
            onMouseEnter={() => setHandleHover(true)}
            onMouseLeave={() => setHandleHover(false)}
            style={{
              position: 'absolute',
              left: '50%',
              bottom: -9,
              transform: 'translateX(-50%)',
              width: 68,
              height: 18,
              cursor: 'ns-resize',
              display: 'flex',
              alignItems: 'flex-start',
              justifyContent: 'center',
              zIndex: 25,
              touchAction: 'none',
            }}
          >
            <div
              style={{
                marginTop: 2,
                width: 32,
                height: 3,
                borderRadius: 2,
                background: 'white',
                boxShadow: '0 0 0 0.5px rgba(0,0,0,0.25)',
                opacity: 0.92 * handleOpacity,
                transition: 'opacity 0.4s',
              }}
            />
          </div>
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
        {pickerMounted || !collapsed ? (
          <AppPicker
            allApps={props.allApps}
            selectedIds={props.apps.map((a) => a.id)}
            onToggle={props.onToggleApp}
            onClear={props.onClearApps}
            onCollapse={collapsePicker}
            loading={props.loading}
            headerExtra={creator ? null : undefined}
          />
        ) : null}
      </div>
    </div>
  );
}
