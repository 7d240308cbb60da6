// The popup window's page: takes the folder the main page sends, lays the
// wallpaper behind the card, sizes the window to the card, reveals it once
// the card is drawn, closes on mouse leave when asked to, and sends the
// popup's edits back to the main page as events.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { mountPersistedStore, trackEventOnce, ThemeSync, type AppItem, type FolderRecord, useAppStore, useAsyncListener } from '../core';
import { isRTL, useT, tFor } from '../core/i18n';
import { currentWindow, emit, invoke, isNativeShell, listen } from '../core/shell';
import { popupCardHeight, popupCardWidth, popupPaging } from './layout';
import { backdropUrl } from './root/backdrop';
import { bandBox, parseFrame, type PopupCrop, type PopupFrame } from './root/band';
import {
  FOLDER_DATA,
  POPUP_BACKDROP,
  POPUP_FRAME,
  POPUP_READY,
  floatMoved,
  folderPatch,
  placementChosen,
  popupNav,
  popupViewed,
  tourDone,
  type NavTarget,
  type PopupEvent,
} from './root/events';
import {
  FLAG_COMMANDS,
  FlagSender,
  changedStoreFields,
  defaultPopupSettings,
  mergeNativeApps,
  moveToInsertion,
  readFolderData,
  surfaceSummary,
  type PopupSettings,
} from './root/intake';
import { measureLuma } from './root/luma';
import { LeaveCloser, RevealGate, browserTimers } from './root/reveal';
import { PresentKey, parseSafeZone, popupScale, type Measured, type Placement, type Size } from './root/sizing';
import { FolderPopupView, type DetachedWindow } from './view/FolderPopupView';
import { ErrorBoundary, ErrorNotice } from '../kit';
import { launchApp } from './view/launch';
import { LaunchNotice, useLaunchNotice } from './view/LaunchNotice';
import { QuickEditOverlay } from './quickedit/QuickEditOverlay';
import { eventApps, rawAppsFor } from './quickedit/edits';
import { menuPoint, parseChoice, popupMenuItems, runMenuChoice, showNativeMenu } from './quickedit/contextMenu';

const SPINNER_END_MS = 900;

// Page-wide start-up, done once however often the root mounts.
let started = false;
let readySent = false;

/** Marks the steps of an opening on the page's timeline (read by the reveal benchmark). */
function mark(step: 'folder-data' | 'measure' | 'present' | 'frame' | 'reveal'): void {
  try {
    performance.mark(`vk-popup:${step}`);
  } catch {
    /* no timeline */
  }
}

function isPointerOnCard(): boolean {
  try {
    return document.querySelector('[data-popup-card]')?.matches(':hover') === true;
  } catch {
    return false;
  }
}

/** Test seam: forget the page-wide start-up. */
export function _resetPopupRoot(): void {
  started = false;
  readySent = false;
}

function call(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
  if (!isNativeShell()) return Promise.resolve(null);
  return invoke(cmd, args).catch(() => null);
}

function send(e: PopupEvent): void {
  if (!isNativeShell()) return;
  emit(e.event, e.payload).catch(() => undefined);
}

/**
 * Hides the popup. With the id of the folder this page shows, the native side
 * keeps an opening of another folder that the Dock made meanwhile.
 */
export function hidePopup(id?: string): void {
  void call('hide_folder_popup', id ? { id } : {});
}

/** Listens while mounted; the listener is dropped even when it lands after unmount. */
function useShellEvent(event: string, handler: (payload: unknown) => void, onReady?: () => void): void {
  const ref = useRef(handler);
  ref.current = handler;
  const readyRef = useRef(onReady);
  readyRef.current = onReady;
  useAsyncListener(
    () => (isNativeShell() ? listen(event, (e) => ref.current(e.payload)) : null),
    [event],
    () => readyRef.current?.(),
  );
}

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

/** Card size of the notice shown for a folder that cannot be drawn. */
const UNAVAILABLE_CARD = { w: 260, h: 150, r: 20 };

/**
 * Stands in for a folder that cannot be drawn: a small card with the notice
 * and "Reload", measured like a folder card so that the popup still opens.
 */
function PopupFolderUnavailable({ onMeasure }: { onMeasure: (w: number, h: number, r: number) => void }) {
  useEffect(() => {
    onMeasure(UNAVAILABLE_CARD.w, UNAVAILABLE_CARD.h, UNAVAILABLE_CARD.r);
  }, [onMeasure]);
  return (
    <div
      data-popup-card=""
      data-popup-unavailable=""
      style={{ position: 'absolute', left: 0, top: 0, width: UNAVAILABLE_CARD.w, height: UNAVAILABLE_CARD.h, borderRadius: UNAVAILABLE_CARD.r, background: 'var(--bg-window, #f5f5f7)', display: 'flex' }}
    >
      <ErrorNotice compact style={{ flex: 1 }} />
    </div>
  );
}

export default function PopupWindowRoot() {
  const native = isNativeShell();

  // ---------------------------------------------------------------- start-up
  useEffect(() => {
    if (started) return;
    started = true;
    console.info('[vk] popup frontend rev %s', 'safe-1');
    const handle = mountPersistedStore('popup');
    void handle.hydrated.then(() => useAppStore.getState().loadNativeApps());
  }, []);

  const locale = useAppStore((s) => s.locale);
  useEffect(() => {
    document.documentElement.dir = isRTL(locale) ? 'rtl' : 'ltr';
    document.documentElement.lang = locale;
  }, [locale]);

  // ---------------------------------------------------------------- page state
  const [received, setReceived] = useState<FolderRecord | null>(null);
  const [glassMode, setGlassMode] = useState<'wallpaper' | 'windows'>(
    () => (useAppStore.getState().dockGlassMode === 'windows' ? 'windows' : 'wallpaper'),
  );
  const [crop, setCrop] = useState<PopupCrop | null>(null);
  const [settings, setSettings] = useState<PopupSettings>(() => defaultPopupSettings(useAppStore.getState().folderTourDone));
  const [quickEdit, setQuickEdit] = useState(false);
  // The page a paged card shows: quick edit edits the first one only.
  const [shownPage, setShownPage] = useState(0);
  const [frame, setFrame] = useState<PopupFrame | null>(null);
  const [backdrop, setBackdrop] = useState<{ url: string | null; seq: number }>({ url: null, seq: 0 });
  const [luma, setLuma] = useState<number | null>(null);
  const [revealCount, setRevealCount] = useState(0);
  const [loading, setLoading] = useState(native);
  const [safe, setSafe] = useState<Size | null>(null);
  const [cardSize, setCardSize] = useState<Size | null>(null);
  const [placement, setPlacement] = useState<Placement>('dock');

  const presentKey = useRef(new PresentKey());
  const measured = useRef<Measured | null>(null);
  const scaleRef = useRef(1);
  const inDockRef = useRef(true);
  const detachedRef = useRef(false);
  const floatPosRef = useRef<{ x: number; y: number } | null>(null);
  const flags = useRef(new FlagSender());
  const menuOpen = useRef(false);
  // The rid of the native menu on screen, once the shell has answered it.
  const menuRid = useRef<number | null>(null);
  // Whether the pointer rests on the card, and the card's leave handler: a
  // leave held off while the menu was open is taken up when it closes.
  const pointerOnCard = useRef(false);
  const leaveCard = useRef<(() => void) | null>(null);
  const revealedOnce = useRef(false);
  const settingsRef = useRef(settings);
  settingsRef.current = settings;
  const cropRef = useRef(crop);
  cropRef.current = crop;
  const placementRef = useRef(placement);
  placementRef.current = placement;
  const safeRef = useRef(safe);
  safeRef.current = safe;
  const receivedRef = useRef(received);
  receivedRef.current = received;

  const closer = useRef<LeaveCloser | null>(null);
  // Every hide this page asks for forgets the pointer's entry first.
  const hideSelf = useCallback(() => {
    closer.current?.hidden();
    hidePopup(receivedRef.current?.id);
  }, []);
  if (!closer.current) closer.current = new LeaveCloser(browserTimers, hideSelf);
  const gate = useRef<RevealGate | null>(null);
  if (!gate.current) {
    gate.current = new RevealGate(browserTimers, () => {
      mark('reveal');
      setRevealCount((n) => n + 1);
      void call('reveal_popup');
      closer.current?.revealed(isPointerOnCard());
      if (!revealedOnce.current) {
        revealedOnce.current = true;
        setTimeout(() => setLoading(false), SPINNER_END_MS);
      }
    });
  }
  useEffect(() => () => gate.current?.dispose(), []);
  useEffect(() => () => closer.current?.cancel(), []);

  // ---------------------------------------------------------------- the folder shown
  const draft = useAppStore((s) => s.draftFolder);
  const first = useAppStore((s) => s.folders[0] ?? null);
  const nativeApps = useAppStore((s) => s.nativeApps);
  const renames = useAppStore((s) => s.appRenames);
  const reduceTransparency = useAppStore((s) => s.reduceTransparency);
  const base = received ?? draft ?? first;
  const folder = useMemo(() => (base ? mergeNativeApps(base, nativeApps, renames) : null), [base, nativeApps, renames]);

  // ---------------------------------------------------------------- sizing
  const scale = useMemo(() => {
    if (!folder) return settings.popoverSize / 100;
    const paging = popupPaging(folder, folder.apps?.length ?? 0);
    const cw = popupCardWidth(folder, paging.cols);
    const ch = popupCardHeight(folder, paging.displayRows, paging.cols);
    return popupScale(settings.popoverSize, safe, cw, ch);
  }, [folder, settings.popoverSize, safe]);
  scaleRef.current = scale;

  const present = useCallback((w: number, h: number, r: number) => {
    const args = presentKey.current.next(
      { w, h, r },
      {
        placement: placementRef.current,
        inDock: inDockRef.current,
        detached: detachedRef.current,
        floatPos: floatPosRef.current,
        safe: safeRef.current,
      },
    );
    if (!args || !isNativeShell()) return;
    mark('present');
    gate.current?.presented();
    void call('present_popup', { ...args });
  }, []);

  const presentAgain = useCallback(() => {
    const m = measured.current;
    if (!m) return;
    const k = scaleRef.current;
    present(m.w * k, m.h * k, m.r * k);
  }, [present]);

  const onMeasure = useCallback(
    (w: number, h: number, r: number) => {
      mark('measure');
      measured.current = { w, h, r };
      const k = scaleRef.current;
      setCardSize((prev) => (prev && prev.w === w * k && prev.h === h * k ? prev : { w: w * k, h: h * k }));
      present(w * k, h * k, r * k);
    },
    [present],
  );

  useEffect(() => {
    presentAgain();
  }, [scale, placement, safe, presentAgain]);

  // The safe zone, whenever another folder is shown.
  const folderId = folder?.id ?? null;
  useEffect(() => {
    if (!native || !folderId) return;
    let live = true;
    void call('popup_safe_zone').then((answer) => {
      if (!live) return;
      const zone = parseSafeZone(answer);
      if (zone) setSafe((prev) => (prev && prev.w === zone.w && prev.h === zone.h ? prev : zone));
    });
    return () => {
      live = false;
    };
  }, [native, folderId, received]);

  // ---------------------------------------------------------------- folder-data intake
  const onFolderData = useCallback((payload: unknown) => {
    mark('folder-data');
    const intake = readFolderData(payload, { settings: settingsRef.current, crop: cropRef.current });
    const f = intake.folder;
    const wp = intake.wallpaperUrl;
    console.info('[popup] folder-data wp=%s mode=%s', wp ? wp.slice(0, 48) : 'null', intake.glassMode ?? glassModeRef.current);
    if (f) console.info('[popup] surface glassOn-inputs %s', surfaceSummary(f));
    console.info(
      '[popup] folder-data name=%s apps=%d wp=%s',
      f?.name ?? '',
      Array.isArray(f?.apps) ? f!.apps.length : -1,
      wp ? 'yes' : payload && typeof payload === 'object' && 'wallpaperUrl' in payload ? 'null' : 'absent',
    );
    const storePatch = changedStoreFields(intake.storePatch, useAppStore.getState() as unknown as Record<string, unknown>);
    if (intake.cropReceived && intake.crop) {
      const c = intake.crop;
      console.info('[popup] crop received band=%dx%d popup=(%d,%d,w%d)', c.bw, c.bh, c.px, c.py, c.pw);
    } else if (payload && typeof payload === 'object' && 'popupCrop' in payload) {
      console.info('[popup] crop in payload but empty/null');
    }
    // Everything the payload changes goes into one render.
    const apply = () => {
      if (Object.keys(storePatch).length > 0) useAppStore.setState(storePatch as never);
      if (intake.glassMode) setGlassMode(intake.glassMode);
      if (intake.cropReceived && intake.crop) setCrop(intake.crop);
      setSettings(intake.settings);
      setPlacement(intake.settings.folderPlacement);
    };
    if (!f) {
      // Nothing usable to show: the folder on screen stays, with its window flags.
      console.warn('[popup] folder-data without a usable folder; keeping the one shown');
      apply();
      return;
    }
    const count = Array.isArray(f.apps) ? f.apps.length : 0;
    setTimeout(() => trackEventOnce('popup_opened', { apps: count }), 400);
    if (intake.viewed) send(popupViewed(f.id));

    inDockRef.current = intake.inDock;
    detachedRef.current = intake.detached;
    floatPosRef.current = intake.floatPos;
    const changes = flags.current.changes(intake.flags);
    for (const k of Object.keys(changes) as (keyof typeof changes)[]) void call(FLAG_COMMANDS[k], { on: changes[k] });

    // A new opening: the next measurement is presented again, and only a
    // frame that answers it reveals the window. The folder is drawn, measured
    // and presented before this event returns: a render left to the
    // scheduler would first measure the previous folder's card (a store
    // change renders at once) and present its size, then the new one.
    presentKey.current.forget();
    gate.current?.folderData();
    closer.current?.opening();
    flushSync(() => {
      apply();
      setReceived(f);
    });
  }, []);
  const glassModeRef = useRef(glassMode);
  glassModeRef.current = glassMode;

  useShellEvent(FOLDER_DATA, onFolderData, () => {
    if (readySent) return;
    readySent = true;
    if (isNativeShell()) emit(POPUP_READY).catch(() => undefined);
  });

  useShellEvent(POPUP_FRAME, (payload) => {
    const f = parseFrame(payload);
    if (!f) return;
    mark('frame');
    // The band takes the window's new place before the frame the reveal waits for.
    flushSync(() => setFrame(f));
    gate.current?.frameArrived(f);
  });

  // The native side hid the window (a second click on its tile, a press
  // elsewhere) and took its focus with it.
  useShellEvent('shell://window-blur', () => {
    closer.current?.hidden();
    setQuickEdit(false);
  });

  const backdropSeq = useRef(0);
  useShellEvent(POPUP_BACKDROP, (payload) => {
    const url = backdropUrl(payload);
    if (!url) return;
    const img = new Image();
    img.onload = () => {
      backdropSeq.current += 1;
      setBackdrop({ url, seq: backdropSeq.current });
      gate.current?.backdropLoaded();
    };
    img.onerror = () => console.warn('[popup] backdrop image failed to load; keeping wallpaper', url);
    img.src = url;
  });

  // The brightness behind the card, for the text colour over a live backdrop.
  const frameRef = useRef(frame);
  frameRef.current = frame;
  useEffect(() => {
    if (!backdrop.url) return;
    let live = true;
    void measureLuma(backdrop.url, glassModeRef.current, frameRef.current, cropRef.current).then((l) => {
      if (live && l !== null) setLuma(l);
    });
    return () => {
      live = false;
    };
  }, [backdrop.url, backdrop.seq]);

  // ---------------------------------------------------------------- band element
  const band = bandBox(glassMode, crop, cardSize, frame);
  useEffect(() => {
    console.info('[popup] band mode = %s', band.mode);
  }, [band.mode, crop, cardSize, glassMode]);

  // ---------------------------------------------------------------- close on mouse leave
  const detached = received?.detached === true;
  const leaveState = useRef({ quickEdit, detached });
  leaveState.current = { quickEdit, detached };
  useEffect(() => {
    if (!settings.closeOnMouseLeave) return;
    let el: Element | null = null;
    let raf = 0;
    const enter = () => {
      pointerOnCard.current = true;
      closer.current?.enter();
      menuOpen.current = false;
    };
    const leave = () => {
      pointerOnCard.current = false;
      closer.current?.leave({ ...leaveState.current, menuOpen: menuOpen.current });
    };
    leaveCard.current = leave;
    const find = () => {
      el = document.querySelector('[data-popup-card]');
      if (!el) {
        raf = requestAnimationFrame(find);
        return;
      }
      el.addEventListener('mouseenter', enter);
      el.addEventListener('mouseleave', leave);
    };
    find();
    return () => {
      cancelAnimationFrame(raf);
      el?.removeEventListener('mouseenter', enter);
      el?.removeEventListener('mouseleave', leave);
      if (leaveCard.current === leave) leaveCard.current = null;
      closer.current?.cancel();
    };
  }, [settings.closeOnMouseLeave, folderId]);

  // ---------------------------------------------------------------- actions
  const navigateTo = useCallback((target: NavTarget) => {
    const id = receivedRef.current?.id ?? folder?.id;
    if (!id) return;
    send(popupNav(target, id));
    if (!detachedRef.current) hideSelf();
  }, [folder?.id, hideSelf]);

  const [launchNotice, showLaunchNotice] = useLaunchNotice();
  const showLaunchNoticeRef = useRef(showLaunchNotice);
  showLaunchNoticeRef.current = showLaunchNotice;
  const onLaunchApp = useCallback((app: AppItem) => {
    void launchApp(app, {
      native: isNativeShell(),
      closeAfterLaunch: settingsRef.current.closeAfterLaunch,
      detached: detachedRef.current,
      hide: () => {
        closer.current?.hidden();
        const id = receivedRef.current?.id;
        return call('hide_folder_popup', id ? { id } : {});
      },
      invoke: (cmd, args) => invoke(cmd, args),
      warn: (...a) => console.warn(...a),
      notify: (name) => showLaunchNoticeRef.current(tFor(useAppStore.getState().locale, 'popup.launchFailed', { name })),
    });
  }, []);

  const onTourDone = useCallback(() => {
    setSettings((s) => ({ ...s, folderTourDone: true }));
    useAppStore.getState().setFolderTourDone(true);
    send(tourDone());
  }, []);

  const onFloatMoved = useCallback((x: number, y: number) => {
    const id = receivedRef.current?.id;
    if (id) send(floatMoved(id, x, y));
  }, []);

  // ---------------------------------------------------------------- quick edit and context menu
  const t = useT();
  const showPopupHeader = useAppStore((s) => s.showPopupHeader);
  const patchFolder = useCallback((patch: Record<string, unknown>) => {
    const shown = receivedRef.current ?? folderRef.current;
    if (!shown) return;
    const out = patch.apps ? { ...patch, apps: rawAppsFor(patch.apps as AppItem[], shown.apps) } : patch;
    const next = patchFolderAction(shown, out);
    if (next && receivedRef.current) setReceived(next);
  }, []);
  const onReorder = useCallback(
    (from: number, insert: number) => {
      const shown = receivedRef.current ?? folderRef.current;
      if (!shown || !Array.isArray(shown.apps)) return;
      const apps = moveToInsertion(shown.apps, from, insert);
      if (apps.every((a, i) => a === shown.apps[i])) return;
      patchFolder({ apps });
    },
    [patchFolder],
  );
  const folderRef = useRef(folder);
  folderRef.current = folder;
  const quickEditRef = useRef(quickEdit);
  quickEditRef.current = quickEdit;

  const choosePlacement = useCallback(
    (p: Placement) =>
      choosePlacementAction(p, {
        detached: detachedRef.current,
        current: placementRef.current,
        setPlacement,
        forgetKey: () => presentKey.current.forget(),
        presentAgain,
      }),
    [presentAgain],
  );

  const menuActions = useMemo(
    () => ({
      folderId: () => receivedRef.current?.id ?? folderRef.current?.id ?? null,
      state: () => ({
        detached: detachedRef.current,
        floatOnTop: (receivedRef.current ?? folderRef.current)?.floatOnTop,
        quickEdit: quickEditRef.current,
        placement: placementRef.current,
        popoverSize: settingsRef.current.popoverSize,
      }),
      setDetached: (d: boolean) => {
        detachedRef.current = d;
        setReceived((r) => (r ? { ...r, detached: d, ...(d ? { floatOnTop: r.floatOnTop ?? true } : {}) } : r));
      },
      setFloatOnTop: (on: boolean) => setReceived((r) => (r ? { ...r, floatOnTop: on } : r)),
      setQuickEdit,
      navigateToEditor: () => navigateToRef.current('editor'),
      choosePlacement,
      setPopoverSize: (size: number) => setSettings((st) => ({ ...st, popoverSize: size })),
      hide: hideSelf,
      send: (event: string, payload: Record<string, unknown>) => {
        if (isNativeShell()) emit(event, payload).catch(() => undefined);
      },
      invoke: (cmd: string, args: Record<string, unknown>) => void call(cmd, args),
    }),
    [choosePlacement, hideSelf],
  );
  const navigateToRef = useRef(navigateTo);
  navigateToRef.current = navigateTo;

  useShellEvent('shell://menu', (payload) => {
    menuOpen.current = false;
    const choice = parseChoice(payload);
    if (choice) runMenuChoice(choice, menuActions);
  });

  // The menu went away, chosen or dismissed. Only the one on screen counts:
  // the close of a menu that a newer right click replaced comes late.
  useShellEvent('shell://menu-closed', (payload) => {
    if (menuRid.current === null || payload !== menuRid.current) return;
    menuRid.current = null;
    menuOpen.current = false;
    if (!pointerOnCard.current) leaveCard.current?.();
  });

  const onBandContextMenu = useCallback(
    (e: React.MouseEvent) => {
      e.preventDefault();
      if (!isNativeShell()) return;
      const items = popupMenuItems(menuActions.state(), t);
      const at = menuPoint(e.clientX, e.clientY, inDockRef.current ? placementRef.current : 'center', inDockRef.current);
      menuOpen.current = true;
      menuRid.current = null;
      showNativeMenu({ invoke: (cmd, args) => invoke(cmd, args) }, items, at).then(
        (rid) => {
          if (menuOpen.current) menuRid.current = rid;
        },
        (err) => {
          menuOpen.current = false;
          console.warn('[popup] native menu failed', err);
        },
      );
    },
    [menuActions, t],
  );

  const tourDue = !settings.folderTourDone && !quickEdit && inDockRef.current && !detached && !!received;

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
        <ErrorBoundary where="popup folder" resetKey={folder} fallback={() => <PopupFolderUnavailable onMeasure={onMeasure} />}>
        <FolderPopupView
          folder={folder}
          onClose={hideSelf}
          onLaunchApp={onLaunchApp}
          onOpenEditor={() => navigateTo('editor')}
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
          backdropLuma={glassMode === 'windows' ? luma : null}
          scale={scale}
          folderTour={tourDue ? { onDone: onTourDone } : null}
          bgBlur={settings.previewBgBlur}
          bgTint={settings.previewBgTint}
          bgOffsetX={settings.previewBgOffsetX}
          lightDirX={settings.previewLightDirX}
          lightDirY={settings.previewLightDirY}
          onMeasure={onMeasure}
          detachedWindow={native && detached ? detachedWindow : null}
          onFloatMoved={onFloatMoved}
          onPageChange={setShownPage}
        />
        </ErrorBoundary>
      </div>
      {quickEdit ? (
        // The overlay stands over the card: a right click there opens the same menu.
        <div onContextMenu={onBandContextMenu}>
          <QuickEditOverlay
            folder={folder}
            cardW={cardSize?.w ?? 0}
            cardH={cardSize?.h ?? 0}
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

/**
 * Placement chosen in the context menu: remembered, told to the main page;
 * "tray" closes a popup that is not detached (it opens under the status-bar
 * item next time).
 */
export function choosePlacementAction(
  p: Placement,
  deps: { detached: boolean; current: Placement; setPlacement(p: Placement): void; forgetKey(): void; presentAgain(): void },
): void {
  deps.forgetKey();
  send(placementChosen(p));
  if (p === 'tray' && !deps.detached) {
    hidePopup();
    return;
  }
  if (deps.current === p) deps.presentAgain();
  else deps.setPlacement(p);
}

/** Applies a folder edit made in the popup and sends it to the main page. */
export function patchFolderAction(folder: FolderRecord | null, patch: Record<string, unknown>): FolderRecord | null {
  if (!folder) return null;
  useAppStore.getState().updateFolder?.(folder.id, patch as never);
  send(folderPatch(folder.id, Array.isArray(patch.apps) ? { ...patch, apps: eventApps(patch.apps as AppItem[]) } : patch));
  return { ...folder, ...patch } as FolderRecord;
}
