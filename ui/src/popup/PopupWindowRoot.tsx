// The popup window's page: takes the folder the main page sends, lays the
// wallpaper behind the card, sizes the window to the card, reveals it once
// the card is drawn, closes on mouse leave when asked to, and sends the
// popup's edits back to the main page as events. Each concern is a hook of
// `rootEffects`; this root only composes them.

import { useCallback, useMemo, useRef, useState } from 'react';
import { ThemeSync, type FolderRecord, useAppStore } from '../core';
import { useT } from '../core/i18n';
import { currentWindow, isNativeShell, listen } from '../core/shell';
import { ErrorBoundary } from '../kit';
import { mergeNativeApps } from './root/intake';
import type { PresentContext } from './root/sizing';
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

export default function PopupWindowRoot() {
  const native = isNativeShell();
  usePageStartup();
  useDocumentLocale();
  const t = useT();
  const showPopupHeader = useAppStore((s) => s.showPopupHeader);
  const reduceTransparency = useAppStore((s) => s.reduceTransparency);

  const [quickEdit, setQuickEdit] = useState(false);
  // The page a paged card shows: quick edit edits the first one only.
  const [shownPage, setShownPage] = useState(0);
  // The window's place as last presented: where it opens, and whether detached.
  const facts = useRef<PresentContext>({ placement: 'dock', inDock: true, detached: false, floatPos: null, safe: null });
  const pointer = useRef<CardPointer>({ onCard: false, menuOpen: false, menuRid: null, leave: null });

  // The folder received, named by every hide this page asks for.
  const receivedId = useRef<string | undefined>(undefined);
  const { gate, closer, hideSelf, revealCount, loading } = usePresence(native, receivedId);
  const onOpening = () => {
    presenter.forget();
    gate.folderData();
    closer.opening();
  };
  const intake = useFolderIntake(facts, onOpening);
  const { received, settings, glassMode, crop, placement } = intake;
  receivedId.current = received?.id;
  const folder = useShownFolder(received);
  const folderRef = useRef(folder);
  folderRef.current = folder;
  const shown = useCallback(() => intake.received ?? folderRef.current, [intake.received]);
  const folderId = folder?.id ?? null;
  const safe = useSafeZone(native, folderId, received);
  facts.current.placement = placement;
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
  const folderTour = useMemo(() => (tourDue ? { onDone: onTourDone } : null), [tourDue, onTourDone]);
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
        <ErrorBoundary where="popup folder" resetKey={folder} fallback={() => <PopupFolderUnavailable onMeasure={presenter.onMeasure} />}>
          <FolderPopupView
            folder={folder}
            onClose={hideSelf}
            onLaunchApp={onLaunchApp}
            onOpenEditor={onOpenEditor}
            hoverIconZoom={settings.hoverIconZoom}
            parallaxStrength={settings.parallaxStrength}
            parallaxDirection={settings.parallaxDirection}
            parallaxInvert={settings.parallaxInvert}
            hideTitleText={quickEdit}
            forceHeaderBox={quickEdit}
            editing={quickEdit}
            loading={loading}
            nativeGlass={!reduceTransparency}
            nativeRealGlass={frame?.glass === true}
            entranceKey={revealCount}
            glassBackdropUrl={glassMode === 'windows' ? backdrop.url : null}
            backdropLuma={glassMode === 'windows' ? backdrop.luma : null}
            scale={scale}
            folderTour={folderTour}
            glass={glass}
            onMeasure={presenter.onMeasure}
            detachedWindow={native && detached ? detachedWindow : null}
            onFloatMoved={actions.onFloatMoved}
            onPageChange={setShownPage}
          />
        </ErrorBoundary>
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
