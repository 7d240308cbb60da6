// The two previews of the draft in the band: its Dock tile and its popup card,
// side by side or stacked, fitted to the band, tilted with the pointer, and
// measured for the tile bake and the popup's crop.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { motion, useMotionValue, useSpring, useTransform, animate } from 'framer-motion';
import {
  playTick,
  useAppStore,
  useT,
  type AppItem,
  type FolderRecord,
} from '../../core';
import { popupCardHeight, popupCardWidth, popupMetrics, popupPaging, popupCornerRadius } from '../../popup/layout';
import { FloatingMenu } from '../../kit';
import { FolderIcon } from '../../tile';
import { EditorPreview, type DraftEditHandlers } from './EditorPreview';
import { rubber, rubberToggle, sameFrame, stackToggleOnRelease, stageFit, tiltFactor } from './stageMath';
import { startWindowDragFrom } from '../workspace/windowDrag';
import { liftedItemStyle, TILE_INSET } from './lift';

export interface PreviewStageProps extends DraftEditHandlers {
  draft: FolderRecord;
  apps: AppItem[];
  focus: null | 'folder';
  /** Which preview the customise column is editing. */
  activeTarget: 'popup' | 'icon' | null;
  theme: 'light' | 'dark';
  stacked: boolean;
  resizing: boolean;
  onPickFocus: (f: null | 'folder') => void;
  onAddPage?: () => void;
  onNameEditingChange?: (editing: boolean) => void;
  onTileStackChange?: (stacked: boolean) => void;
  onRequestAppPicker?: () => void;
  /** Image behind the band, for the glass and the text colour. */
  backgroundUrl?: string | null;
  nameEditing?: boolean;
}

const LAYOUT_EASE = [0.32, 0.72, 0, 1] as const;
const TILT_SPRING = { stiffness: 80, damping: 18, mass: 0.9 };
const RUBBER_SPRING = { stiffness: 300, damping: 28, mass: 0.8 };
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

function roundRect(el: Element, band: DOMRect) {
  const r = el.getBoundingClientRect();
  return { x: Math.round(r.left - band.left), y: Math.round(r.top - band.top), w: Math.round(r.width) };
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

  const stageRef = useRef<HTMLDivElement>(null);
  const iconRef = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ w: 0, h: 0 });
  const [iconMenu, setIconMenu] = useState<{ x: number; y: number } | null>(null);

  // Size, coalesced into one measurement per frame.
  useLayoutEffect(() => {
    const el = stageRef.current;
    if (!el) return;
    let raf = 0;
    const measure = () => {
      raf = 0;
      const r = el.getBoundingClientRect();
      const next = { w: Math.round(r.width), h: Math.round(r.height) };
      setSize((s) => (s.w === next.w && s.h === next.h ? s : next));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => {
      if (!raf) raf = requestAnimationFrame(measure);
    });
    ro.observe(el);
    return () => {
      ro.disconnect();
      if (raf) cancelAnimationFrame(raf);
    };
  }, []);
  useEffect(() => {
    const el = stageRef.current;
    if (!el) return;
    const r1 = requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        const r = el.getBoundingClientRect();
        setSize({ w: Math.round(r.width), h: Math.round(r.height) });
      }),
    );
    return () => cancelAnimationFrame(r1);
  }, [theme]);

  const natural = useMemo(() => naturalCardSize(draft, apps), [draft, apps]);
  const fit = stageFit(size, natural, previewZoom, stacked);
  const { z, f, k } = fit;
  const iconPx = Math.max(192, Math.ceil(64 * k));
  const iconShown = 64 * k;

  // Tilt: pointer position over the stage drives springs.
  const px = useMotionValue(0);
  const py = useMotionValue(0);
  const sx = useSpring(px, TILT_SPRING);
  const sy = useSpring(py, TILT_SPRING);
  const e = props.nameEditing ? 0 : 1;
  const kx = tiltFactor(natural.w);
  const ky = tiltFactor(natural.h);
  const cardRotY = useTransform(sx, (v) => v * 2 * 8 * kx * e);
  const cardRotX = useTransform(sy, (v) => -v * 2 * 8 * ky * e);
  const iconRotY = useTransform(sx, (v) => v * 2 * 8 * kx * e * 0.4);
  const iconRotX = useTransform(sy, (v) => -v * 2 * 8 * ky * e * 0.4);

  const onStageMove = (ev: React.PointerEvent) => {
    const r = stageRef.current?.getBoundingClientRect();
    if (!r || r.width === 0 || r.height === 0) return;
    px.set((ev.clientX - r.left) / r.width - 0.5);
    py.set((ev.clientY - r.top) / r.height - 0.5);
  };
  const onStageLeave = () => {
    px.set(0);
    py.set(0);
  };

  // Stacking by dragging the icon.
  const ix = useMotionValue(0);
  const iy = useMotionValue(0);
  const rix = useSpring(ix, RUBBER_SPRING);
  const riy = useSpring(iy, RUBBER_SPRING);
  const followX = useTransform(rix, (v) => v * 0.22);
  const followY = useTransform(riy, (v) => v * 0.22);
  const iconPress = useRef<{ x: number; y: number; id: number; moved: boolean } | null>(null);
  const iconTap = useMotionValue(1);
  const onIconDown = (ev: React.PointerEvent) => {
    if (ev.button !== 0) return;
    iconPress.current = { x: ev.clientX, y: ev.clientY, id: ev.pointerId, moved: false };
    (ev.currentTarget as HTMLElement).setPointerCapture?.(ev.pointerId);
  };
  const onIconMove = (ev: React.PointerEvent) => {
    const p = iconPress.current;
    if (!p || p.id !== ev.pointerId) return;
    const dx = ev.clientX - p.x;
    const dy = ev.clientY - p.y;
    if (!p.moved && Math.abs(dx) + Math.abs(dy) > 6) p.moved = true;
    if (!p.moved) return;
    const toggling = stacked ? dy < 0 : dy > 0;
    ix.set(rubber(dx));
    iy.set(toggling ? rubberToggle(dy) : rubber(dy));
  };
  const onIconUp = (ev: React.PointerEvent) => {
    const p = iconPress.current;
    iconPress.current = null;
    if (!p || p.id !== ev.pointerId) return;
    ix.set(0);
    iy.set(0);
    if (p.moved) {
      const next = stackToggleOnRelease(stacked, ev.clientX - p.x, ev.clientY - p.y);
      if (next !== null) props.onTileStackChange?.(next);
      return;
    }
    playTick(0);
    if (props.activeTarget !== 'icon') {
      iconTap.set(0.9);
      animate(iconTap, 1, { type: 'spring', stiffness: 600, damping: 13 });
    }
    props.onPickFocus(null);
  };

  // Bake frames after every render and on window resize.
  const writeFrames = useCallback(() => {
    const icon = iconRef.current;
    const band = icon?.closest('[data-preview-band]') ?? stageRef.current;
    if (!icon || !band) return;
    const b = band.getBoundingClientRect();
    const bw = Math.round(b.width);
    const bh = Math.round(b.height);
    if (bw <= 0 || bh <= 0) return;
    const s = useAppStore.getState();
    const ir = roundRect(icon, b);
    if (ir.w > 0) {
      const frame = { bw, bh, ix: ir.x, iy: ir.y, iw: ir.w };
      if (!sameFrame(s.iconBakeFrame, frame)) s.setIconBakeFrame(frame);
    }
    const card = band.querySelector('[data-popup-card]');
    if (card) {
      const cr = roundRect(card, b);
      if (cr.w > 0) {
        const frame = { bw, bh, px: cr.x, py: cr.y, pw: cr.w };
        if (!sameFrame(s.popupBakeFrame, frame)) s.setPopupBakeFrame(frame);
      }
    }
  }, []);
  useEffect(() => {
    const raf = requestAnimationFrame(writeFrames);
    return () => cancelAnimationFrame(raf);
  });
  useEffect(() => {
    window.addEventListener('resize', writeFrames);
    return () => window.removeEventListener('resize', writeFrames);
  }, [writeFrames]);

  const lifted = focus === 'folder';
  // The icon is item 0 and the card item 1; focusing the folder lifts the card.
  const iconLook = liftedItemStyle(0, lifted ? 1 : null);
  const cardLook = liftedItemStyle(1, lifted ? 1 : null);
  const frameColor = bgMode === 'transparent' ? 'color-mix(in srgb, var(--brand-primary) 50%, transparent)' : isDark ? 'rgba(255,255,255,0.3)' : 'rgba(255,255,255,0.2)';
  const frameStyle = (active: boolean, radius: number): CSSProperties => ({
    position: 'absolute',
    inset: -TILE_INSET,
    borderRadius: radius,
    border: `2px solid ${active ? frameColor : 'transparent'}`,
    backdropFilter: active && !props.resizing ? 'blur(24px) saturate(135%) brightness(1.05)' : undefined,
    WebkitBackdropFilter: active && !props.resizing ? 'blur(24px) saturate(135%) brightness(1.05)' : undefined,
    pointerEvents: 'none',
    zIndex: -1,
  });
  const cardScale = z * f;
  const cardRadius = popupCornerRadius(draft);
  const transition = { duration: 0.38, ease: LAYOUT_EASE };

  const presetAtmosphere = Boolean(draft.fromGroup && ATMOSPHERE_GROUPS.has(draft.fromGroup));
  const bgImage = props.backgroundUrl ?? null;
  const liveBackdrop = Boolean(bgImage) || bgMode === 'transparent';

  const iconEl = (
    <motion.div
      layout
      transition={{ layout: { duration: 0.5, ease: LAYOUT_EASE } }}
      key="icon"
      style={{ position: 'relative', zIndex: lifted ? iconLook.z : 1, x: rix, y: riy }}
    >
      <motion.div
        animate={{ scale: iconLook.scale, filter: `brightness(${iconLook.brightness}) blur(${iconLook.blur}px)` }}
        transition={transition}
        style={{ transformPerspective: 1100, rotateX: iconRotX, rotateY: iconRotY, scale: fit.iconWrapScale }}
      >
        <motion.div
          ref={iconRef}
          data-preview-icon=""
          data-tip-anchor="preview"
          onPointerDown={onIconDown}
          onPointerMove={onIconMove}
          onPointerUp={onIconUp}
          onPointerCancel={() => {
            iconPress.current = null;
            ix.set(0);
            iy.set(0);
          }}
          onContextMenu={(ev) => {
            if (!presetAtmosphere || draft.style === 'ios' || draft.style === 'ios3') return;
            ev.preventDefault();
            setIconMenu({ x: ev.clientX, y: ev.clientY });
          }}
          style={{ position: 'relative', width: iconShown, height: iconShown, cursor: 'grab', touchAction: 'none', scale: iconTap }}
        >
          <div style={frameStyle(props.activeTarget === 'icon', 64 * Math.min(z, 1.4) * 0.235 + 8)} />
          <div style={{ width: iconPx, height: iconPx, transform: `scale(${iconShown / iconPx})`, transformOrigin: 'top left' }}>
            <FolderIcon
              size={iconPx}
              apps={apps}
              style={draft.style}
              roundIcons={draft.roundIcons}
              fillPlaceholders
              bgColor={draft.bgColor}
              bgColorHex={draft.bgColorHex}
              bgOpacity={draft.bgOpacity}
              shadowOpacity={isDark ? 0.14 : 0.2}
              tileDesign={draft.tileDesign}
              glossyOn={draft.glossyOn}
              depthLift={draft.depthLift}
              depthFade={draft.depthFade}
              depthScale={draft.depthScale}
              depthBlur={draft.depthBlur}
              stackDepth={draft.stackDepth}
              stackDirection={draft.stackDirection}
              stackIconScale={draft.stackIconScale}
              stackSpacing={draft.stackSpacing}
              bgImage={draft.bgImage ?? undefined}
              bgImageScale={draft.bgImageScale}
              bgImageSaturation={draft.bgImageSaturation}
              bgImageHue={draft.bgImageHue}
              bgImageWarmth={draft.bgImageWarmth}
              bgImageDominantColor={draft.bgImageDominantColor ?? undefined}
              dropShadow={draft.dropShadow}
              glowOn={draft.glowOn}
              tileGradient={draft.tileGradient ?? undefined}
              gradientFlipped={draft.gradientFlipped}
              appTileFilter={draft.appIconFilter}
              glassWallpaperUrl={bgImage ?? undefined}
              glassFrost={draft.glassFrost}
              glassMatte={draft.glassMatte}
              bgTint={tint}
              bgOffsetX={offX}
              bgBlur={blur}
              lightDirX={lightX}
              lightDirY={lightY}
            />
          </div>
        </motion.div>
      </motion.div>
    </motion.div>
  );

  const cardEl = (
    <motion.div
      layout
      transition={{ layout: { duration: 0.5, ease: LAYOUT_EASE } }}
      key="card"
      style={{ position: 'relative', zIndex: lifted ? cardLook.z : 2, x: followX, y: followY }}
    >
      <motion.div
        animate={{ scale: cardLook.scale }}
        whileTap={props.activeTarget === 'popup' ? undefined : { scale: 0.96 }}
        transition={transition}
        style={{ transformPerspective: 1100, rotateX: cardRotX, rotateY: cardRotY, position: 'relative' }}
      >
        <div style={frameStyle(props.activeTarget === 'popup', cardRadius * cardScale + 8)} />
        <div
          style={
            cardScale >= 1
              ? undefined
              : {
                  transform: `scale(${cardScale})`,
                  transformOrigin: 'top left',
                  marginInlineEnd: -natural.w * (1 - cardScale),
                  marginBottom: -natural.h * (1 - cardScale),
                  transition: 'transform 0.24s ease, margin 0.24s ease',
                }
          }
        >
          <EditorPreview
            draft={draft}
            apps={apps}
            theme={theme}
            lifted={lifted}
            active={props.activeTarget === 'popup'}
            onClick={() => {
              playTick(1);
              props.onPickFocus('folder');
            }}
            onUpdateName={props.onUpdateName}
            onReorderApps={props.onReorderApps}
            onInsertAppAt={props.onInsertAppAt}
            onRemoveApp={props.onRemoveApp}
            onAddPage={props.onAddPage}
            onUpdateDraft={props.onUpdateDraft}
            onNameEditingChange={props.onNameEditingChange}
            fitScale={f}
            effZoom={z}
            naturalH={apps.length === 0 ? natural.h : undefined}
            onRequestAppPicker={props.onRequestAppPicker}
            liveBackdrop={liveBackdrop}
            glassUrl={bgImage}
          />
        </div>
      </motion.div>
    </motion.div>
  );

  return (
    <div
      ref={stageRef}
      data-preview-band=""
      data-preview-stage=""
      data-stacked={stacked ? '' : undefined}
      data-drag-region=""
      onMouseDown={(e) => startWindowDragFrom(e)}
      onPointerMove={onStageMove}
      onPointerLeave={onStageLeave}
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
        <FloatingMenu
          compact
          x={iconMenu.x}
          y={iconMenu.y}
          minWidth={160}
          box={{ width: 160, height: 40 }}
          items={[{ id: 'classic', label: t('ctx.showClassic'), onSelect: () => props.onUpdateDraft({ style: 'ios' }) }]}
          onClose={() => setIconMenu(null)}
        />
      ) : null}
    </div>
  );
}
