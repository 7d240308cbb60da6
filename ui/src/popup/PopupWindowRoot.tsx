// The popup window's page: takes the folder the main page sends, lays the
// wallpaper behind the card, sizes the window to the card, reveals it once
// the card is drawn, closes on mouse leave when asked to, and sends the
// popup's edits back to the main page as events. Each concern is a hook of
// `rootEffects`; this root only composes them.

import { memo, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { ThemeSync, type FolderRecord, useAppStore } from '../core';
import { useT } from '../core/i18n';
import { currentWindow, isNativeShell, listen } from '../core/shell';
import { ErrorBoundary } from '../kit';
import { mergeNativeApps } from './root/intake';
import { parkCards, type ParkedCard } from './root/parked';
import { popupWhere, type PresentContext } from './root/sizing';
import { FolderPopupView, LaunchNotice, type DetachedWindow } from './view';
import { QuickEditOverlay } from './quickedit/QuickEditOverlay';
import { PopupFolderUnavailable } from './PopupFolderUnavailable';
import {
  useBackdrop,
  useBand,
  useCloseOnLeave,
  useDocumentLocale,
  useFolderEdits,
  useFolderIntake,
  useHiddenByShell,
  useMenuActions,
  usePageStartup,
  usePopupActions,
  usePopupFrame,
  usePopupLaunch,
  usePopupMenu,
  usePopupScale,
  usePresence,
  usePresenter,
  useSafeZone,
  type CardPointer,
} from './rootEffects';

export { _resetPopupRoot, choosePlacementAction, hidePopup, patchFolderAction } from './rootEffects';

const detachedWindow: DetachedWindow = {
  scaleFactor: () => currentWindow().scaleFactor(),
  outerPosition: () => currentWindow().outerPosition(),
  setPosition: (x, y) => currentWindow().setPosition(x, y),
  onMoved: (cb) =>
    listen<{ x: number; y: number }>('shell://window-moved', (e) => {
      const p = e.payload;
      if (p && Number.isFinite(p.x) && Number.isFinite(p.y)) cb(p);
    }),
};

/** The folder shown: the one received, else the draft, else the first, with the installed apps merged in. */
function useShownFolder(received: FolderRecord | null): FolderRecord | null {
  const draft = useAppStore((s) => s.draftFolder);
  const first = useAppStore((s) => s.folders[0] ?? null);
  const nativeApps = useAppStore((s) => s.nativeApps);
  const renames = useAppStore((s) => s.appRenames);
  const base = received ?? draft ?? first;
  return useMemo(() => (base ? mergeNativeApps(base, nativeApps, renames) : null), [base, nativeApps, renames]);
}

/**
 * One of the cards the popup keeps. A hidden one is not shown (it lays out,
 * paints and answers nothing) and is not drawn again while it stays hidden:
 * it shows as it was when it shows again, and takes its new props then.
 */
const KeptCard = memo(
  function KeptCard({ active, children }: { active: boolean; children: ReactNode }) {
    return (
      <div data-popup-card-slot="" style={active ? SLOT_SHOWN : SLOT_HIDDEN}>
        {children}
      </div>
    );
  },
  (prev, next) => !prev.active && !next.active,
);
const SLOT_SHOWN = { display: 'contents' } as const;
const SLOT_HIDDEN = { display: 'none' } as const;

export default function PopupWindowRoot() {
  const native = isNativeShell();
  usePageStartup();
  useDocumentLocale();
  const t = useT();
  const showPopupHeader = useAppStore((s) => s.showPopupHeader);
  const reduceTransparency = useAppStore((s) => s.reduceTransparency);

  const [quickEdit, setQuickEdit] = useState(false);
  // The page each kept card shows (quick edit edits the shown card's first
  // page only); a turn of the shown card's pages draws the root again.
  const pages = useRef(new Map<string, number>());
  const pageReporters = useRef(new Map<string, (page: number) => void>());
  const [, setPageTurns] = useState(0);
  // The window's place as last presented: where it opens, and whether detached.
  const facts = useRef<PresentContext>({ placement: 'dock', inDock: true, detached: false, floatPos: null, safe: null });
  const pointer = useRef<CardPointer>({ onCard: false, menuOpen: false, menuRid: null, leave: null });

  // The folder received, named by every hide this page asks for.
  const receivedId = useRef<string | undefined>(undefined);
  const { gate, closer, hideSelf, revealCount, entrances, loading } = usePresence(native, receivedId);
  const onOpening = () => {
    presenter.forget();
    gate.folderData();
    closer.opening();
  };
  const intake = useFolderIntake(facts, onOpening);
  const { received, settings, glassMode, crop, placement } = intake;
  receivedId.current = received?.id;
  // The folder shown is kept with the last few shown before it (see `parkCards`):
  // a folder whose data did not change keeps its record, so its card is not drawn again.
  const merged = useShownFolder(received);
  const cardsRef = useRef<readonly ParkedCard[]>([]);
  if (merged) cardsRef.current = parkCards(cardsRef.current, merged);
  const cards = cardsRef.current;
  const folder = merged ? cards[0].folder : null;
  // Only the first card of the page's life fades in; later ones show at once, as the one card always did.
  const cardMounted = useRef(false);
  useEffect(() => {
    if (folder) cardMounted.current = true;
  }, [folder]);
  const onPageChangeOf = (id: string) => {
    let report = pageReporters.current.get(id);
    if (!report) {
      report = (page: number) => {
        const before = pages.current.get(id) ?? 0;
        pages.current.set(id, page);
        if (before !== page && cardsRef.current[0]?.id === id) setPageTurns((n) => n + 1);
      };
      pageReporters.current.set(id, report);
    }
    return report;
  };
  for (const id of pageReporters.current.keys()) {
    if (!cards.some((c) => c.id === id)) {
      pageReporters.current.delete(id);
      pages.current.delete(id);
    }
  }
  const shownPage = folder ? (pages.current.get(folder.id) ?? 0) : 0;
  const folderRef = useRef(folder);
  folderRef.current = folder;
  const shown = useCallback(() => intake.received ?? folderRef.current, [intake.received]);
  const folderId = folder?.id ?? null;
  facts.current.placement = placement;
  const safe = useSafeZone(native, folderId, received, popupWhere(facts.current));
  facts.current.safe = safe;
  const scale = usePopupScale(folder, settings.popoverSize, safe);
  const presenter = usePresenter(gate, facts, { scale, placement, safe });

  const frame = usePopupFrame(gate);
  useHiddenByShell(closer, () => setQuickEdit(false));
  const backdrop = useBackdrop(gate, { glassMode, frame, crop });
  const band = useBand(glassMode, crop, presenter.cardSize, frame);

  const detached = received?.detached === true;
  useCloseOnLeave(closer, pointer, { enabled: settings.closeOnMouseLeave, folderId, quickEdit, detached });

  const actions = usePopupActions({ intake, shown, facts, hideSelf, presenter });
  const { launchNotice, onLaunchApp } = usePopupLaunch(hideSelf, settings.closeAfterLaunch, facts);
  const { patchFolder, onReorder } = useFolderEdits(shown, intake);
  const menuActions = useMenuActions({
    shown,
    quickEdit,
    settings,
    facts,
    setReceived: intake.setReceived,
    setSettings: intake.setSettings,
    setQuickEdit,
    navigateTo: actions.navigateTo,
    choosePlacement: actions.choosePlacement,
    hide: hideSelf,
  });
  const onBandContextMenu = usePopupMenu(menuActions, pointer, facts, t);

  const tourDue = !settings.folderTourDone && !quickEdit && facts.current.inDock && !detached && !!received;
  // The card is drawn again only when what it shows changes, never for the
  // window's frame alone: its props keep their identity between such renders.
  const { onTourDone, navigateTo } = actions;
  // The tour's tip is kept here: the tour goes on where it was over another folder's card.
  const [tourStep, setTourStep] = useState(0);
  // A tour taken off the card starts from its first tip when it comes back.
  if (!tourDue && tourStep !== 0) setTourStep(0);
  const folderTour = useMemo(() => (tourDue ? { onDone: onTourDone, step: tourStep, onStep: setTourStep } : null), [tourDue, onTourDone, tourStep]);
  const onOpenEditor = useCallback(() => navigateTo('editor'), [navigateTo]);
  const { previewBgBlur, previewBgTint, previewBgOffsetX, previewLightDirX, previewLightDirY } = settings;
  const glass = useMemo(
    () => ({
      bgBlur: previewBgBlur,
      bgTint: previewBgTint,
      bgOffsetX: previewBgOffsetX,
      lightDirX: previewLightDirX,
      lightDirY: previewLightDirY,
    }),
    [previewBgBlur, previewBgTint, previewBgOffsetX, previewLightDirX, previewLightDirY],
  );

  if (!folder) return <ThemeSync />;

  return (
    <div data-popup-root="" data-reveals={revealCount} data-backdrop-seq={backdrop.seq} style={{ position: 'fixed', inset: 0, overflow: 'hidden' }}>
      <ThemeSync />
      <div
        data-preview-band=""
        data-band-mode={band.mode}
        style={{ position: 'absolute', left: band.left, top: band.top, width: band.width, height: band.height }}
        onContextMenu={onBandContextMenu}
      >
        {cards.map((card, i) => (
          <KeptCard key={card.id} active={i === 0}>
            <ErrorBoundary
              where="popup folder"
              resetKey={card.folder}
              fallback={() => (i === 0 ? <PopupFolderUnavailable onMeasure={presenter.onMeasure} /> : null)}
            >
              <FolderPopupView
                folder={card.folder}
                active={i === 0}
                fadeIn={!cardMounted.current}
                measureKey={received}
                onClose={hideSelf}
                onLaunchApp={onLaunchApp}
                onOpenEditor={onOpenEditor}
                hoverIconZoom={settings.hoverIconZoom}
                parallaxStrength={settings.parallaxStrength}
                parallaxDirection={settings.parallaxDirection}
                parallaxInvert={settings.parallaxInvert}
                hideTitleText={i === 0 && quickEdit}
                forceHeaderBox={i === 0 && quickEdit}
                editing={i === 0 && quickEdit}
                loading={loading}
                nativeGlass={!reduceTransparency}
                nativeRealGlass={frame?.glass === true}
                entrances={entrances}
                glassBackdropUrl={glassMode === 'windows' ? backdrop.url : null}
                backdropLuma={glassMode === 'windows' ? backdrop.luma : null}
                scale={scale}
                folderTour={folderTour}
                glass={glass}
                onMeasure={presenter.onMeasure}
                detachedWindow={native && detached ? detachedWindow : null}
                onFloatMoved={actions.onFloatMoved}
                onPageChange={onPageChangeOf(card.id)}
              />
            </ErrorBoundary>
          </KeptCard>
        ))}
      </div>
      {quickEdit ? (
        // The overlay stands over the card: a right click there opens the same menu.
        <div onContextMenu={onBandContextMenu}>
          <QuickEditOverlay
            folder={folder}
            cardW={presenter.cardSize?.w ?? 0}
            cardH={presenter.cardSize?.h ?? 0}
            onPatch={patchFolder}
            onReorder={onReorder}
            popoverSize={settings.popoverSize}
            onDone={() => setQuickEdit(false)}
            doneLabel={t('dockMenu.done')}
            editingLabel={t('dockMenu.editing')}
            headerless={showPopupHeader === false || folder.hideFolderHeader === true}
            page={shownPage}
          />
        </div>
      ) : null}
      <LaunchNotice notice={launchNotice} />
    </div>
  );
}
