// The folder card inside the popup window: its surface over glass, the title
// row, the applications on one page or several, the keyboard ring, the
// folder tour and the drag of a detached popup. Each concern lives in its
// own hook (`cardEffects`) or part (`CardContent`); this only composes them.

import { memo, useEffect, useMemo, useRef, type CSSProperties } from 'react';
import { useIsRTL, useT } from '../../core/i18n';
import { FONT_STACK, useResolvedTheme, type AppItem, type FolderRecord, useAppStore } from '../../core';
import { isLightColor } from '../../glass';
import { popupCardWidth, popupMetrics, popupPaging, popupTextColors, type PopupMetrics } from '../layout';
import { FolderTour } from './FolderTour';
import { usePrefersReducedMotion } from './hooks';
import { ensurePopupKeyframes } from './keyframes';
import { surfacePlan } from './surface';
import { CardSurface, type CardGlassInputs } from './CardSurface';
import { CardApps, CardFlash, CardSpinner, CardTitleRow, type CardText } from './CardContent';
import {
  useBackgroundMotion,
  useCardFlash,
  useCardMeasure,
  useDetachedDrag,
  useFadeIn,
  useKeyRing,
  type DetachedWindow,
  type Entrances,
} from './cardEffects';

export type { DetachedWindow, Entrances } from './cardEffects';

/**
 * What the card's glass needs from the host: the blur of the picture behind
 * it, and the tint, offset and light direction it is drawn with.
 */
export interface PopupGlassInputs extends Omit<CardGlassInputs, 'motionRef'> {
  bgBlur?: number;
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
  /** Tells the card of each reveal of its window, which replays its entrance. */
  entrances?: Entrances | null;
  glassBackdropUrl?: string | null;
  backdropLuma?: number | null;
  editing?: boolean;
  scale?: number;
  folderTour?: { onDone: () => void; step?: number; onStep?: (step: number) => void } | null;
  /** The glass's inputs; a light from above and no blur, tint or offset when left out. */
  glass?: PopupGlassInputs;
  onMeasure?: (w: number, h: number, radius: number) => void;
  /** The popup window, for the drag of a detached folder. */
  detachedWindow?: DetachedWindow | null;
  /** Called 280 ms after a detached window stopped moving, in logical points. */
  onFloatMoved?: (x: number, y: number) => void;
  /** Told the page a paged folder shows (0 for the first), at each turn. */
  onPageChange?: (page: number) => void;
  /**
   * False for a card kept hidden while another folder shows: it is not
   * measured, answers no key or pointer, draws no animated background and
   * leaves the `data-popup-card` mark to the card shown. True by default.
   */
  active?: boolean;
  /** Whether the card fades in when it mounts (true by default). */
  fadeIn?: boolean;
  /** A new value measures the card again (each opening is presented anew). */
  measureKey?: unknown;
}

const NO_APPS: AppItem[] = [];

/**
 * Drawn again only when a prop changes: the popup's page re-renders for the
 * window's frame and for each reveal, and the cells need neither.
 */
export const FolderPopupView = memo(function FolderPopupView(props: FolderPopupViewProps) {
  const {
    folder,
    onClose,
    onLaunchApp,
    hideTitleText = false,
    forceHeaderBox = false,
    loading = false,
    nativeGlass,
    nativeRealGlass = false,
    glassBackdropUrl = null,
    backdropLuma = null,
    editing = false,
    scale = 1,
    folderTour = null,
    glass = {},
    detachedWindow = null,
    active = true,
    fadeIn = true,
  } = props;
  const { bgBlur = 0, bgTint = 0, bgOffsetX = 0, lightDirX = 0, lightDirY = -1 } = glass;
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

  const apps = folder.apps ?? NO_APPS;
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
  const radius = plan.radius;
  const colours = popupTextColors({
    folder,
    isDark: theme === 'dark',
    wallpaperLuma: liveBackdrop && backdropLuma !== null ? backdropLuma : null,
    liveBackdrop: liveBackdrop && backdropLuma !== null,
  });
  const text: CardText = useMemo(
    () => ({ primary: colours.primary, secondary: colours.secondary, light: isLightColor(colours.primary) }),
    [colours.primary, colours.secondary],
  );

  useEffect(() => ensurePopupKeyframes(), []);
  const shown = useFadeIn(fadeIn);
  const cardRef = useRef<HTMLDivElement | null>(null);
  useCardMeasure(cardRef, folder, radius, scale, props.onMeasure, active, props.measureKey);
  const ring = useKeyRing({ apps, cols: paging.cols, rtl, editing, onClose, onLaunchApp, active });
  const detached = folder.detached === true;
  const flash = useCardFlash(editing, detached, active);
  const motionRef = useBackgroundMotion(cardRef, {
    parallaxStrength: props.parallaxStrength,
    parallaxDirection: props.parallaxDirection,
    parallaxInvert: props.parallaxInvert,
    matte: plan.s.matte,
    reducedMotion,
    liveBackdrop,
    editing,
    entrances: props.entrances ?? null,
    active,
  });
  const drag = useDetachedDrag(detached && active, detachedWindow, props.onFloatMoved);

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
    color: text.primary,
  };

  return (
    <CardSurface
      ref={cardRef}
      folder={folder}
      plan={plan}
      style={cardStyle}
      glassInputs={{ bgTint, bgOffsetX, lightDirX, lightDirY, motionRef }}
      effects={active}
      data-popup-card={active ? '' : undefined}
      data-popup-parked={active ? undefined : ''}
      data-folder-id={folder.id}
      data-loading={loading ? '' : undefined}
      {...drag}
    >
      {m.showHeader ? <CardTitleRow folder={folder} plan={plan} m={m} text={text} hidden={loading || hideTitleText} /> : null}
      {/* While loading the applications keep their box, so the card is measured at its size. */}
      <div style={{ display: 'contents', visibility: loading ? 'hidden' : undefined }}>
        <CardApps
          folder={folder}
          apps={apps}
          m={m}
          paging={paging}
          plan={plan}
          text={text}
          ring={ring}
          hoverIconZoom={props.hoverIconZoom}
          swipeSpeed={swipeSpeed}
          emptyLabel={t('popup.emptyFolder')}
          addLabel={t('picker.addApps')}
          onLaunchApp={onLaunchApp}
          onOpenEditor={props.onOpenEditor}
          onPageChange={props.onPageChange}
        />
      </div>
      {loading ? <CardSpinner colour={text.primary} /> : null}
      {flash > 0 ? <CardFlash key={flash} radius={radius} /> : null}
      {folderTour && active ? (
        <FolderTour
          lightText={text.light}
          textColor={text.primary}
          cornerRadius={radius}
          t={t}
          onDone={folderTour.onDone}
          step={folderTour.step}
          onStep={folderTour.onStep}
        />
      ) : null}
    </CardSurface>
  );
});
