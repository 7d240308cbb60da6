// The folder card inside the popup window: its surface over glass, the title
// row, the applications on one page or several, the keyboard ring, the
// folder tour and the drag of a detached popup.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useIsRTL, useT } from '../../core/i18n';
import { BRAND, FONT_STACK, useResolvedTheme, type AppItem, type FolderRecord, useAppStore } from '../../core';
import { GLASS_MATTE_ZOOM, isLightColor } from '../../glass';
import { PillButton } from '../../kit';
import { AppCell, AppPager } from '../cells';
import {
  cellWidth,
  popupCardWidth,
  popupMetrics,
  popupPaging,
  popupTextColors,
  type PopupMetrics,
} from '../layout';
import { FolderTour } from './FolderTour';
import { usePrefersReducedMotion } from './hooks';
import { RING_FADE_MS, RING_IDLE_MS, cardKey, isEditableTarget } from './keys';
import { LegibleText } from './LegibleText';
import { maxShift, motionZoom, parallaxShift, stepMotion, type Motion } from './motion';
import { ensurePopupKeyframes } from './keyframes';
import { surfacePlan } from './surface';
import { CARD_Z, CardSurface, CardTitle, cardLayer } from './CardSurface';

export interface DetachedWindow {
  scaleFactor(): Promise<number>;
  outerPosition(): Promise<{ x: number; y: number }>;
  setPosition(x: number, y: number): Promise<unknown>;
  /** Calls back with each new position (physical pixels); answers the unlisten. */
  onMoved(cb: (p: { x: number; y: number }) => void): Promise<() => void>;
}

export interface FolderPopupViewProps {
  folder: FolderRecord;
  onClose: () => void;
  onLaunchApp: (app: AppItem) => void;
  onOpenEditor: () => void;
  hoverIconZoom: boolean;
  parallaxStrength: number;
  parallaxDirection: 'vertical' | 'horizontal' | 'all';
  parallaxInvert: boolean;
  hideTitleText?: boolean;
  forceHeaderBox?: boolean;
  loading?: boolean;
  nativeGlass: boolean;
  nativeRealGlass?: boolean;
  entranceKey?: number;
  glassBackdropUrl?: string | null;
  backdropLuma?: number | null;
  editing?: boolean;
  scale?: number;
  folderTour?: { onDone: () => void } | null;
  bgBlur?: number;
  bgTint?: number;
  bgOffsetX?: number;
  lightDirX?: number;
  lightDirY?: number;
  onMeasure?: (w: number, h: number, radius: number) => void;
  /** The popup window, for the drag of a detached folder. */
  detachedWindow?: DetachedWindow | null;
  /** Called 280 ms after a detached window stopped moving, in logical points. */
  onFloatMoved?: (x: number, y: number) => void;
  /** Told the page a paged folder shows (0 for the first), at each turn. */
  onPageChange?: (page: number) => void;
}

const NO_DRAG = 'button, a, input, textarea, select, [role="menuitem"], [data-app-cell]';

export function FolderPopupView(props: FolderPopupViewProps) {
  const {
    folder,
    onClose,
    onLaunchApp,
    onOpenEditor,
    hoverIconZoom,
    parallaxStrength,
    parallaxDirection,
    parallaxInvert,
    hideTitleText = false,
    forceHeaderBox = false,
    loading = false,
    nativeGlass,
    nativeRealGlass = false,
    entranceKey = 0,
    glassBackdropUrl = null,
    backdropLuma = null,
    editing = false,
    scale = 1,
    folderTour = null,
    bgBlur = 0,
    bgTint = 0,
    bgOffsetX = 0,
    lightDirX = 0,
    lightDirY = -1,
    onMeasure,
    detachedWindow = null,
    onFloatMoved,
    onPageChange,
  } = props;
  const t = useT();
  const rtl = useIsRTL();
  const theme = useResolvedTheme();
  const showPopupHeader = useAppStore((s) => s.showPopupHeader);
  const reduceTransparency = useAppStore((s) => s.reduceTransparency);
  const storeReduceMotion = useAppStore((s) => s.reduceMotion);
  const wallpaperUrl = useAppStore((s) => s.wallpaperUrl);
  const swipeSpeed = useAppStore((s) => s.swipeSpeed);
  const prefersReduced = usePrefersReducedMotion();
  const reducedMotion = prefersReduced || storeReduceMotion;

  const apps = folder.apps ?? [];
  const m: PopupMetrics = useMemo(
    () => popupMetrics(showPopupHeader === false ? { ...folder, hideFolderHeader: true } : folder, forceHeaderBox),
    [folder, showPopupHeader, forceHeaderBox],
  );
  const paging = useMemo(() => popupPaging(folder, apps.length), [folder, apps.length]);
  const cardWidth = useMemo(() => popupCardWidth(folder, paging.cols), [folder, paging.cols]);
  const liveBackdrop = nativeGlass && !!glassBackdropUrl;
  const plan = useMemo(
    () =>
      surfacePlan(
        folder,
        {
          theme,
          reduceTransparency,
          nativeGlass,
          nativeRealGlass,
          wallpaperUrl,
          backdropUrl: glassBackdropUrl,
          bgBlur,
          lightDirX,
          lightDirY,
        },
        prefersReduced,
      ),
    [folder, theme, reduceTransparency, nativeGlass, nativeRealGlass, wallpaperUrl, glassBackdropUrl, bgBlur, lightDirX, lightDirY, prefersReduced],
  );
  const s = plan.s;
  const radius = plan.radius;
  const textColours = popupTextColors({
    folder,
    isDark: theme === 'dark',
    wallpaperLuma: liveBackdrop && backdropLuma !== null ? backdropLuma : null,
    liveBackdrop: liveBackdrop && backdropLuma !== null,
  });
  const lightText = isLightColor(textColours.primary);
  const legibility = plan.legibility;
  const weight = plan.weight;
  const scrimTint = plan.scrimTint;
  const roundIcons = folder.roundIcons === true || folder.style === 'round';

  useEffect(() => ensurePopupKeyframes(), []);

  // ---------------------------------------------------------------- fade-in
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const id = setTimeout(() => setShown(true), 10);
    return () => clearTimeout(id);
  }, []);

  // ---------------------------------------------------------------- measurement
  const cardRef = useRef<HTMLDivElement | null>(null);
  const measureRef = useRef(onMeasure);
  measureRef.current = onMeasure;
  const scaleRef = useRef(scale);
  scaleRef.current = scale;
  const retry = useRef(0);
  const measure = useCallback(() => {
    const el = cardRef.current;
    if (!el || !measureRef.current) return;
    // The card is drawn zoomed by the scale; the host wants its own size.
    const r = el.getBoundingClientRect();
    const k = scaleRef.current > 0 ? scaleRef.current : 1;
    const w = r.width / k;
    const h = r.height / k;
    if (w > 0 && h > 0) {
      measureRef.current(w, h, radius);
      return;
    }
    // Not laid out yet (a window that is still hidden): look again next frame.
    if (retry.current) return;
    retry.current = requestAnimationFrame(() => {
      retry.current = 0;
      measureRef.current && cardRef.current && measureAgain.current();
    });
  }, [radius]);
  const measureAgain = useRef(measure);
  measureAgain.current = measure;
  useEffect(() => () => cancelAnimationFrame(retry.current), []);
  useLayoutEffect(() => {
    measure();
  }, [folder, radius, measure]);
  useEffect(() => {
    const el = cardRef.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => measure());
    ro.observe(el);
    return () => ro.disconnect();
  }, [measure]);

  // ---------------------------------------------------------------- keyboard
  const [selected, setSelected] = useState(-1);
  const [ringShown, setRingShown] = useState(false);
  const [ringFading, setRingFading] = useState(false);
  const ringTimers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const keyState = useRef({ selected, count: apps.length, cols: paging.cols, rtl, apps, onClose, onLaunchApp, editing });
  keyState.current = { selected, count: apps.length, cols: paging.cols, rtl, apps, onClose, onLaunchApp, editing };
  useEffect(() => {
    const clearTimers = () => {
      for (const id of ringTimers.current) clearTimeout(id);
      ringTimers.current = [];
    };
    const onKey = (e: KeyboardEvent) => {
      // Keys typed into a field (the rename of quick edit) are the field's.
      if (isEditableTarget(e.target)) return;
      const k = keyState.current;
      // Quick edit answers its own keys: Escape ends it, and nothing launches.
      if (k.editing) return;
      const action = cardKey(e.key, k.selected, k.count, k.cols, k.rtl);
      if (action.kind === 'none') return;
      e.preventDefault();
      if (action.kind === 'close') {
        k.onClose();
        return;
      }
      setRingShown(true);
      setRingFading(false);
      clearTimers();
      ringTimers.current.push(
        setTimeout(() => {
          setRingFading(true);
          ringTimers.current.push(
            setTimeout(() => {
              setSelected(-1);
              setRingShown(false);
              setRingFading(false);
            }, RING_FADE_MS),
          );
        }, RING_IDLE_MS),
      );
      if (action.kind === 'move') setSelected(action.index);
      else {
        const app = k.apps[action.index];
        if (app) k.onLaunchApp(app);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      clearTimers();
    };
  }, []);
  useEffect(() => {
    if (selected >= apps.length) setSelected(apps.length > 0 ? apps.length - 1 : -1);
  }, [apps.length, selected]);

  // ---------------------------------------------------------------- flash
  const [flash, setFlash] = useState(0);
  const prevEditing = useRef(editing);
  const prevDetached = useRef(folder.detached === true);
  useEffect(() => {
    if (prevEditing.current && !editing) setFlash((n) => n + 1);
    prevEditing.current = editing;
  }, [editing]);
  useEffect(() => {
    const d = folder.detached === true;
    if (d && !prevDetached.current) setFlash((n) => n + 1);
    prevDetached.current = d;
  }, [folder.detached]);

  // ---------------------------------------------------------------- background motion
  const { strength, zoom } = motionZoom({
    parallaxStrength,
    matte: s.matte,
    matteZoom: GLASS_MATTE_ZOOM,
    reducedMotion,
    liveBackdrop,
  });
  const motionRef = useRef<Motion>({ scale: zoom, shiftX: 0, shiftY: 0 });
  const targetRef = useRef<Motion>({ scale: zoom, shiftX: 0, shiftY: 0 });
  const motionInputs = useRef({ zoom, strength, reducedMotion, editing, liveBackdrop, parallaxDirection, parallaxInvert });
  motionInputs.current = { zoom, strength, reducedMotion, editing, liveBackdrop, parallaxDirection, parallaxInvert };
  // Starts the easing loop when it rests; set by the loop's effect below.
  const wakeMotion = useRef<() => void>(() => {});
  useEffect(() => {
    motionRef.current = { ...motionRef.current, scale: zoom };
    wakeMotion.current();
  }, [entranceKey]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => {
    targetRef.current = {
      ...targetRef.current,
      scale: zoom + (editing && !reducedMotion && !liveBackdrop ? 0.1 : 0),
    };
    wakeMotion.current();
  }, [zoom, editing, reducedMotion, liveBackdrop]);
  useEffect(() => {
    // Eases toward the target on animation frames and rests once there: an
    // idle popup asks for no frames. A new target wakes it.
    let id = 0;
    const tick = () => {
      const next = stepMotion(motionRef.current, targetRef.current);
      const moving = next !== motionRef.current;
      motionRef.current = next;
      id = moving ? requestAnimationFrame(tick) : 0;
    };
    const wake = () => {
      if (!id) id = requestAnimationFrame(tick);
    };
    wakeMotion.current = wake;
    wake();
    const onMove = (e: PointerEvent) => {
      const mi = motionInputs.current;
      if (mi.reducedMotion || mi.editing || mi.liveBackdrop || maxShift(mi.zoom) <= 0) return;
      const ww = window.innerWidth || 1;
      const wh = window.innerHeight || 1;
      const card = cardRef.current?.getBoundingClientRect();
      const shift = parallaxShift({
        nx: (e.clientX - ww / 2) / (ww / 2),
        ny: (e.clientY - wh / 2) / (wh / 2),
        zoom: mi.zoom,
        strength: mi.strength,
        cardW: card?.width ?? 300,
        cardH: card?.height ?? 300,
        winW: ww,
        winH: wh,
        direction: mi.parallaxDirection,
        invert: mi.parallaxInvert,
      });
      targetRef.current = { ...targetRef.current, ...shift };
      wake();
    };
    const onLeave = () => {
      targetRef.current = { ...targetRef.current, shiftX: 0, shiftY: 0 };
      wake();
    };
    window.addEventListener('pointermove', onMove);
    document.documentElement.addEventListener('pointerleave', onLeave);
    return () => {
      cancelAnimationFrame(id);
      id = 0;
      wakeMotion.current = () => {};
      window.removeEventListener('pointermove', onMove);
      document.documentElement.removeEventListener('pointerleave', onLeave);
    };
  }, []);

  // ---------------------------------------------------------------- detached drag
  const detached = folder.detached === true;
  const winRef = useRef({ scale: 1, x: 0, y: 0 });
  const dragRef = useRef<{ id: number; sx: number; sy: number; wx: number; wy: number; raf: number; nx: number; ny: number } | null>(null);
  const floatRef = useRef(onFloatMoved);
  floatRef.current = onFloatMoved;
  useEffect(() => {
    if (!detached || !detachedWindow) return;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | null = null;
    let unlisten: (() => void) | null = null;
    (async () => {
      try {
        const sf = await detachedWindow.scaleFactor();
        const pos = await detachedWindow.outerPosition();
        if (!live) return;
        const k = sf > 0 ? sf : 1;
        winRef.current = { scale: k, x: pos.x / k, y: pos.y / k };
      } catch {
        winRef.current = { scale: 1, x: 0, y: 0 };
      }
      try {
        const un = await detachedWindow.onMoved((p) => {
          const k = winRef.current.scale;
          winRef.current = { ...winRef.current, x: p.x / k, y: p.y / k };
          if (timer) clearTimeout(timer);
          timer = setTimeout(() => floatRef.current?.(winRef.current.x, winRef.current.y), 280);
        });
        if (live) unlisten = un;
        else un();
      } catch {
        /* no move events: the place is not remembered */
      }
    })();
    return () => {
      live = false;
      if (timer) clearTimeout(timer);
      unlisten?.();
    };
  }, [detached, detachedWindow]);

  const onPointerDown = (e: React.PointerEvent<HTMLDivElement>) => {
    if (!detached || !detachedWindow || e.button !== 0) return;
    if ((e.target as Element).closest?.(NO_DRAG)) return;
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      /* the drag still follows the card's own moves */
    }
    dragRef.current = { id: e.pointerId, sx: e.screenX, sy: e.screenY, wx: winRef.current.x, wy: winRef.current.y, raf: 0, nx: 0, ny: 0 };
  };
  const onPointerMove = (e: React.PointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d || d.id !== e.pointerId || !detachedWindow) return;
    d.nx = d.wx + (e.screenX - d.sx);
    d.ny = d.wy + (e.screenY - d.sy);
    if (d.raf) return;
    d.raf = requestAnimationFrame(() => {
      d.raf = 0;
      detachedWindow.setPosition(d.nx, d.ny)?.catch?.(() => undefined);
    });
  };
  const endDrag = (e: React.PointerEvent<HTMLDivElement>) => {
    const d = dragRef.current;
    if (!d || d.id !== e.pointerId) return;
    dragRef.current = null;
  };

  // ---------------------------------------------------------------- layers
  const tourShown = !!folderTour;
  const cardStyle: CSSProperties = {
    position: 'fixed',
    left: 0,
    top: 0,
    zoom: scale,
    width: tourShown ? Math.max(252, cardWidth) : cardWidth,
    minHeight: tourShown ? 232 : undefined,
    boxSizing: 'border-box',
    padding: m.outer,
    display: 'flex',
    flexDirection: 'column',
    gap: m.headerGap,
    fontFamily: FONT_STACK,
    userSelect: 'none',
    WebkitUserSelect: 'none',
    opacity: shown ? 1 : 0,
    transition: 'opacity 200ms cubic-bezier(0.16, 1, 0.3, 1)',
    color: textColours.primary,
  };


  const ring = (i: number): CSSProperties => {
    const on = ringShown && i === selected;
    return {
      borderRadius: m.view === 'list' ? 9 : 14,
      boxShadow: on ? `0 0 0 2px ${BRAND.primary}` : '0 0 0 0 transparent',
      background: on ? `color-mix(in srgb, ${BRAND.primary} 10%, transparent)` : 'transparent',
      transition: `box-shadow ${ringFading ? 0.45 : 0.12}s ease, background ${ringFading ? 0.45 : 0.12}s ease`,
      opacity: on && ringFading ? 0 : 1,
      display: 'flex',
      justifyContent: 'center',
    };
  };

  const listBleed =
    paging.cols > 1 ? Math.max(2, Math.min(Math.round(m.outer / 2), Math.round(m.inner / 2) - 3)) : Math.round(m.outer / 2);
  const renderCell = (app: AppItem, i: number) => (
    <div key={`${app.id}-${i}`} data-app-cell="" data-app-id={app.id} style={ring(i)}>
      <AppCell
        app={app}
        textColor={textColours.primary}
        onLaunch={() => onLaunchApp(app)}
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
        legible={legibility}
        lightText={lightText}
        weight={weight}
        hoverZoom={hoverIconZoom}
        glassOn={s.glassOn}
        scrimTint={scrimTint}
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

  const content = apps.length === 0 ? (
    <div
      data-popup-empty=""
      style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 12, padding: '8px 0', position: 'relative', zIndex: CARD_Z.content }}
    >
      <LegibleText
        text={t('popup.emptyFolder')}
        legible={legibility}
        lightText={lightText}
        tint={scrimTint}
        textStyle={{ fontSize: 12, color: textColours.secondary, textAlign: 'center' }}
      />
      <PillButton onClick={onOpenEditor} IconLeft={PlusGlyph}>
        {t('picker.addApps')}
      </PillButton>
    </div>
  ) : paging.pageCount <= 1 ? (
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
  ) : (
    <div style={{ position: 'relative', zIndex: CARD_Z.content }}>
      <AppPager
        apps={apps}
        cols={paging.cols}
        pageRows={paging.displayRows}
        sliceCapacity={paging.sliceCapacity}
        lay={m}
        swipeSpeed={swipeSpeed}
        dotColor={textColours.primary}
        selectedIndex={ringShown ? selected : -1}
        renderCell={renderCell}
        onPageChange={onPageChange}
      />
    </div>
  );

  return (
    <CardSurface
      ref={cardRef}
      folder={folder}
      plan={plan}
      style={cardStyle}
      glassInputs={{ bgTint, bgOffsetX, lightDirX, lightDirY, motionRef }}
      data-popup-card=""
      data-folder-id={folder.id}
      data-loading={loading ? '' : undefined}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={endDrag}
      onPointerCancel={endDrag}
      onLostPointerCapture={endDrag}
    >
      {m.showHeader ? (
        <div
          data-popup-title=""
          style={{
            position: 'relative',
            zIndex: CARD_Z.content,
            padding: '4px 0',
            textAlign: (folder.titleAlign as CSSProperties['textAlign']) || (m.view === 'tiles' ? 'center' : 'left'),
            visibility: loading || hideTitleText ? 'hidden' : 'visible',
            minHeight: m.titleBoxPx - 8,
            lineHeight: `${m.titleBoxPx - 8}px`,
          }}
        >
          <CardTitle plan={plan} text={folder.name} fontPx={m.titleFontPx} colour={textColours.primary} lightText={lightText} />
        </div>
      ) : null}
      {/* While loading the applications keep their box, so the card is measured at its size. */}
      <div style={{ display: 'contents', visibility: loading ? 'hidden' : undefined }}>{content}</div>
      {loading ? (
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
            borderTopColor: textColours.primary,
            borderRightColor: textColours.primary,
            opacity: 0.9,
            animation: 'vk-popup-spin 0.7s linear infinite',
            zIndex: CARD_Z.fxFront,
          }}
        />
      ) : null}
      {flash > 0 ? (
        <div
          key={flash}
          style={cardLayer(radius, CARD_Z.flash, {
            boxShadow: `inset 0 0 0 3px ${BRAND.primary}`,
            opacity: 0,
            animation: 'vk-popup-flash 0.66s cubic-bezier(0.22,1,0.36,1) forwards',
          })}
        />
      ) : null}
      {folderTour ? (
        <FolderTour lightText={lightText} textColor={textColours.primary} cornerRadius={radius} t={t} onDone={folderTour.onDone} />
      ) : null}
    </CardSurface>
  );
}

function PlusGlyph({ size = 14, color = 'currentColor' }: { size?: number; color?: string }) {
  return (
    <svg width={size} height={size} viewBox="0 0 16 16" aria-hidden="true">
      <path d="M8 3v10M3 8h10" stroke={color} strokeWidth={1.8} strokeLinecap="round" fill="none" />
    </svg>
  );
}
