// The popup window root's effects, one hook per concern: the page's start-up,
// the window's reveal and hide, the size it is presented at, the folder-data
// intake, the frame and backdrop the native side sends, closing on mouse
// leave, the context menu, launching and the folder edits. Each sets itself
// up in an effect and removes what it added when the root unmounts.

import { useCallback, useEffect, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { flushSync } from 'react-dom';
import { mountPersistedStore, trackEventOnce, type AppItem, type FolderRecord, useAppStore, useAsyncListener } from '../core';
import { isRTL, tFor, type useT } from '../core/i18n';
import { emit, invoke, isNativeShell, listen } from '../core/shell';
import { pagerDotsHeight, popupCardHeight, popupCardWidth, popupMetrics, popupPaging } from './layout';
import { backdropUrl } from './root/backdrop';
import { bandBox, parseFrame, sameFrame, type PopupCrop, type PopupFrame } from './root/band';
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
  moveToInsertion,
  readFolderData,
  type PopupSettings,
} from './root/intake';
import { measureLuma } from './root/luma';
import { LeaveCloser, RevealGate, browserTimers } from './root/reveal';
import { PresentKey, parseSafeZone, popupScale, type Measured, type Placement, type PresentArgs, type PresentContext, type Size } from './root/sizing';
import { createEntrances, launchApp, useLaunchNotice, type Entrances } from './view';
import { eventApps, rawAppsFor } from './quickedit/edits';
import { EditNumbers } from './root/echo';
import { menuPoint, parseChoice, popupMenuItems, runMenuChoice, showNativeMenu, type MenuActions } from './quickedit/contextMenu';

const SPINNER_END_MS = 900;

// Page-wide start-up, done once however often the root mounts.
let started = false;
let readySent = false;

/** Test seam: forget the page-wide start-up. */
// This page's changes to its folder, numbered as they are sent.
let edits = new EditNumbers();

export function _resetPopupRoot(): void {
  started = false;
  readySent = false;
  edits = new EditNumbers();
}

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

export function call(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
  if (!isNativeShell()) return Promise.resolve(null);
  return invoke(cmd, args).catch(() => null);
}

export function send(e: PopupEvent): void {
  sendEvent(e.event, e.payload);
}

function sendEvent(event: string, payload: Record<string, unknown>): void {
  if (!isNativeShell()) return;
  emit(event, edits.stamp(event, payload)).catch(() => undefined);
}

/**
 * Hides the popup. With the id of the folder this page shows, the native side
 * keeps an opening of another folder that the Dock made meanwhile.
 */
export function hidePopup(id?: string): Promise<unknown> {
  return call('hide_folder_popup', id ? { id } : {});
}

/** Listens while mounted; the listener is dropped even when it lands after unmount. */
export function useShellEvent(event: string, handler: (payload: unknown) => void, onReady?: () => void): void {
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

/** A ref that always holds the latest value given (read by callbacks that outlive a render). */
function useLatest<T>(value: T): MutableRefObject<T> {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}

// ---------------------------------------------------------------- start-up

/** Mounts the stored state once per page and loads the installed applications after it. */
export function usePageStartup(): void {
  useEffect(() => {
    if (started) return;
    started = true;
    console.info('[vk] popup frontend rev %s', 'safe-1');
    const handle = mountPersistedStore('popup');
    void handle.hydrated.then(() => useAppStore.getState().loadNativeApps());
  }, []);
}

/** Keeps the document's direction and language with the chosen locale. */
export function useDocumentLocale(): void {
  const locale = useAppStore((s) => s.locale);
  useEffect(() => {
    document.documentElement.dir = isRTL(locale) ? 'rtl' : 'ltr';
    document.documentElement.lang = locale;
  }, [locale]);
}

// ---------------------------------------------------------------- reveal and hide

export interface Presence {
  gate: RevealGate;
  closer: LeaveCloser;
  /**
   * Hides the window, naming the folder received; every hide this page asks
   * for forgets the pointer's entry first. Settles once the native side answered.
   */
  hideSelf: () => Promise<unknown>;
  /** How often the window was revealed. */
  revealCount: number;
  /** Told of each reveal (each replays the card's entrance), without a render. */
  entrances: Entrances;
  /** Whether the spinner still shows (until a moment after the first reveal). */
  loading: boolean;
}

/**
 * The gate that reveals the window once the card is drawn, and the closer
 * that hides it on leave. `receivedId` holds the id of the folder received.
 */
export function usePresence(native: boolean, receivedId: MutableRefObject<string | undefined>): Presence {
  const [revealCount, setRevealCount] = useState(0);
  const entrances = useRef<Entrances | null>(null);
  if (!entrances.current) entrances.current = createEntrances();
  const [loading, setLoading] = useState(native);
  const revealedOnce = useRef(false);
  const closer = useRef<LeaveCloser | null>(null);
  const hideSelf = useCallback(() => {
    closer.current?.hidden();
    return hidePopup(receivedId.current);
  }, [receivedId]);
  if (!closer.current) closer.current = new LeaveCloser(browserTimers, hideSelf);
  const gate = useRef<RevealGate | null>(null);
  if (!gate.current) {
    gate.current = new RevealGate(browserTimers, () => {
      mark('reveal');
      setRevealCount((n) => n + 1);
      entrances.current?.tell();
      void call('reveal_popup');
      closer.current?.revealed(isPointerOnCard());
      if (!revealedOnce.current) {
        revealedOnce.current = true;
        setTimeout(() => setLoading(false), SPINNER_END_MS);
      }
    });
  }
  useShellEvent('shell://window-visibility', (p) => gate.current?.visibility((p as { visible?: boolean } | null)?.visible !== false));
  useEffect(() => () => gate.current?.dispose(), []);
  useEffect(() => () => closer.current?.cancel(), []);
  return { gate: gate.current, closer: closer.current, hideSelf, revealCount, entrances: entrances.current, loading };
}

// ---------------------------------------------------------------- folder-data intake

export interface FolderIntake {
  /** The folder the main page sent, with the edits made here since. */
  received: FolderRecord | null;
  setReceived: React.Dispatch<React.SetStateAction<FolderRecord | null>>;
  glassMode: 'wallpaper' | 'windows';
  crop: PopupCrop | null;
  settings: PopupSettings;
  setSettings: React.Dispatch<React.SetStateAction<PopupSettings>>;
  placement: Placement;
  setPlacement: React.Dispatch<React.SetStateAction<Placement>>;
}

/**
 * Takes the folder the main page sends with the settings, crop and window
 * flags that come with it, and answers the main page once listening.
 * `facts` receives the window's dock, detached and float place;
 * `onOpening` runs when a usable folder arrives, before it is drawn.
 */
export function useFolderIntake(facts: MutableRefObject<PresentContext>, onOpening: () => void): FolderIntake {
  const [received, setReceived] = useState<FolderRecord | null>(null);
  const [glassMode, setGlassMode] = useState<'wallpaper' | 'windows'>(
    () => (useAppStore.getState().dockGlassMode === 'windows' ? 'windows' : 'wallpaper'),
  );
  const [crop, setCrop] = useState<PopupCrop | null>(null);
  const [settings, setSettings] = useState<PopupSettings>(() => defaultPopupSettings(useAppStore.getState().folderTourDone));
  const [placement, setPlacement] = useState<Placement>('dock');
  const flags = useRef(new FlagSender());
  const latest = useLatest({ settings, crop, glassMode, onOpening });

  const onFolderData = useCallback((payload: unknown) => {
    mark('folder-data');
    const intake = readFolderData(payload, { settings: latest.current.settings, crop: latest.current.crop });
    const f = intake.folder;
    const wp = intake.wallpaperUrl;
    // One line an opening: the console is slow to write to while it is watched.
    const c = intake.cropReceived ? intake.crop : null;
    console.info(
      '[popup] folder-data name=%s apps=%d wp=%s mode=%s crop=%s',
      f?.name ?? '',
      Array.isArray(f?.apps) ? f!.apps.length : -1,
      wp ? wp.slice(0, 48) : payload && typeof payload === 'object' && 'wallpaperUrl' in payload ? 'null' : 'absent',
      intake.glassMode ?? latest.current.glassMode,
      c ? `band=${c.bw}x${c.bh} popup=(${c.px},${c.py},w${c.pw})` : payload && typeof payload === 'object' && 'popupCrop' in payload ? 'empty' : 'absent',
    );
    const storePatch = changedStoreFields(intake.storePatch, useAppStore.getState() as unknown as Record<string, unknown>);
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
    if (edits.stale(f.id, payload)) {
      // Sent before the main page took this page's latest change: the card
      // already shows that change, and the answer to it is on its way.
      console.info('[popup] folder-data older than the latest change made here; keeping the folder shown');
      apply();
      return;
    }
    const count = Array.isArray(f.apps) ? f.apps.length : 0;
    setTimeout(() => trackEventOnce('popup_opened', { apps: count }), 400);
    if (intake.viewed) send(popupViewed(f.id));

    facts.current.inDock = intake.inDock;
    facts.current.detached = intake.detached;
    facts.current.floatPos = intake.floatPos;
    const changes = flags.current.changes(intake.flags);
    for (const k of Object.keys(changes) as (keyof typeof changes)[]) void call(FLAG_COMMANDS[k], { on: changes[k] });

    // A new opening: the next measurement is presented again, and only a
    // frame that answers it reveals the window. The folder is drawn, measured
    // and presented before this event returns: a render left to the
    // scheduler would first measure the previous folder's card (a store
    // change renders at once) and present its size, then the new one.
    latest.current.onOpening();
    flushSync(() => {
      apply();
      setReceived(f);
    });
  }, []); // eslint-disable-line react-hooks/exhaustive-deps

  useShellEvent(FOLDER_DATA, onFolderData, () => {
    if (readySent) return;
    readySent = true;
    if (isNativeShell()) emit(POPUP_READY).catch(() => undefined);
  });

  return { received, setReceived, glassMode, crop, settings, setSettings, placement, setPlacement };
}

// ---------------------------------------------------------------- sizing

/** The scale the card is drawn at: the chosen popover size, shrunk to fit the safe zone. */
export function usePopupScale(folder: FolderRecord | null, popoverSize: number, safe: Size | null): number {
  return useMemo(() => {
    if (!folder) return popoverSize / 100;
    const paging = popupPaging(folder, folder.apps?.length ?? 0);
    const cw = popupCardWidth(folder, paging.cols);
    // A paged card draws its dots under the grid: they must fit too.
    const dots = paging.pageCount > 1 && folder.hidePagination !== true ? pagerDotsHeight(popupMetrics(folder)) : 0;
    const ch = popupCardHeight(folder, paging.displayRows, paging.cols) + dots;
    return popupScale(popoverSize, safe, cw, ch);
  }, [folder, popoverSize, safe]);
}

/**
 * The safe zone of the screen the popup will stand on (`where`), asked for
 * whenever another folder is shown and whenever the place changes.
 */
export function useSafeZone(
  native: boolean,
  folderId: string | null,
  received: FolderRecord | null,
  where: Pick<PresentArgs, 'placement' | 'floatX' | 'floatY'>,
): Size | null {
  const [safe, setSafe] = useState<Size | null>(null);
  const { placement, floatX, floatY } = where;
  useEffect(() => {
    if (!native || !folderId) return;
    let live = true;
    void call('popup_safe_zone', { placement, floatX, floatY }).then((answer) => {
      if (!live) return;
      const zone = parseSafeZone(answer);
      if (zone) setSafe((prev) => (prev && prev.w === zone.w && prev.h === zone.h ? prev : zone));
    });
    return () => {
      live = false;
    };
  }, [native, folderId, received, placement, floatX, floatY]);
  return safe;
}

export interface Presenter {
  /** The card's drawn size (scaled), once measured. */
  cardSize: Size | null;
  onMeasure: (w: number, h: number, r: number) => void;
  presentAgain: () => void;
  /** Forgets the size last presented, so that the next one is sent even when equal. */
  forget: () => void;
}

/**
 * Sizes the window to the card: each measurement, scaled, is presented to
 * the native side (unless it equals the last one), and presented again when
 * the scale, the placement or the safe zone changes.
 */
export function usePresenter(
  gate: RevealGate,
  facts: MutableRefObject<PresentContext>,
  look: { scale: number; placement: Placement; safe: Size | null },
): Presenter {
  const { scale, placement, safe } = look;
  const presentKey = useRef(new PresentKey());
  const measured = useRef<Measured | null>(null);
  const scaleRef = useLatest(scale);
  const [cardSize, setCardSize] = useState<Size | null>(null);

  const present = useCallback((w: number, h: number, r: number) => {
    const args = presentKey.current.next({ w, h, r }, { ...facts.current });
    if (!args || !isNativeShell()) return;
    mark('present');
    gate.presented();
    void call('present_popup', { ...args });
  }, []); // eslint-disable-line react-hooks/exhaustive-deps

  const presentAgain = useCallback(() => {
    const m = measured.current;
    if (!m) return;
    const k = scaleRef.current;
    present(m.w * k, m.h * k, m.r * k);
  }, [present, scaleRef]);

  const onMeasure = useCallback(
    (w: number, h: number, r: number) => {
      mark('measure');
      measured.current = { w, h, r };
      const k = scaleRef.current;
      setCardSize((prev) => (prev && prev.w === w * k && prev.h === h * k ? prev : { w: w * k, h: h * k }));
      present(w * k, h * k, r * k);
    },
    [present, scaleRef],
  );

  useEffect(() => {
    presentAgain();
  }, [scale, placement, safe, presentAgain]);

  const forget = useCallback(() => presentKey.current.forget(), []);
  return { cardSize, onMeasure, presentAgain, forget };
}

// ---------------------------------------------------------------- frame and backdrop

/** The window's frame on screen, as the native side reports it; its arrival may reveal the window. */
export function usePopupFrame(gate: RevealGate): PopupFrame | null {
  const [frame, setFrame] = useState<PopupFrame | null>(null);
  const drawn = useRef<PopupFrame | null>(null);
  useShellEvent(POPUP_FRAME, (payload) => {
    const f = parseFrame(payload);
    if (!f) return;
    mark('frame');
    // The band takes the window's new place before the frame the reveal waits
    // for. A frame equal to the one drawn (the answer to a present that found
    // the window as the opening's first frame left it) draws nothing again.
    if (!sameFrame(drawn.current, f)) {
      drawn.current = f;
      flushSync(() => setFrame(f));
    }
    gate.frameArrived(f);
  });
  return frame;
}

/**
 * The native side hid the window (a second click on its tile, a press
 * elsewhere) and took its focus with it.
 */
export function useHiddenByShell(closer: LeaveCloser, onHidden: () => void): void {
  useShellEvent('shell://window-blur', () => {
    closer.hidden();
    onHidden();
  });
}

export interface Backdrop {
  url: string | null;
  /** Counts the pictures loaded (a new one may have the same address). */
  seq: number;
  /** The brightness behind the card, for the text colour over a live backdrop. */
  luma: number | null;
}

/** The picture of the windows behind the popup, loaded before it is shown, and its brightness. */
export function useBackdrop(gate: RevealGate, look: { glassMode: 'wallpaper' | 'windows'; frame: PopupFrame | null; crop: PopupCrop | null }): Backdrop {
  const [backdrop, setBackdrop] = useState<{ url: string | null; seq: number }>({ url: null, seq: 0 });
  const [luma, setLuma] = useState<number | null>(null);
  const backdropSeq = useRef(0);
  const lookRef = useLatest(look);
  useShellEvent(POPUP_BACKDROP, (payload) => {
    const url = backdropUrl(payload);
    if (!url) return;
    const img = new Image();
    img.onload = () => {
      backdropSeq.current += 1;
      setBackdrop({ url, seq: backdropSeq.current });
      gate.backdropLoaded();
    };
    img.onerror = () => console.warn('[popup] backdrop image failed to load; keeping wallpaper', url);
    img.src = url;
  });

  useEffect(() => {
    if (!backdrop.url) return;
    let live = true;
    const { glassMode, frame, crop } = lookRef.current;
    void measureLuma(backdrop.url, glassMode, frame, crop).then((l) => {
      if (live && l !== null) setLuma(l);
    });
    return () => {
      live = false;
    };
  }, [backdrop.url, backdrop.seq, lookRef]);
  return { ...backdrop, luma };
}

/** The box of the band behind the card (the wallpaper's or the backdrop's crop), logged when its mode changes. */
export function useBand(glassMode: 'wallpaper' | 'windows', crop: PopupCrop | null, cardSize: Size | null, frame: PopupFrame | null) {
  const band = bandBox(glassMode, crop, cardSize, frame);
  useEffect(() => {
    console.info('[popup] band mode = %s', band.mode);
  }, [band.mode]);
  return band;
}

// ---------------------------------------------------------------- close on mouse leave

/** The pointer over the card and the native menu on screen, shared by the leave closer and the menu. */
export interface CardPointer {
  /** Whether the pointer rests on the card. */
  onCard: boolean;
  menuOpen: boolean;
  /** The rid of the native menu on screen, once the shell has answered it. */
  menuRid: number | null;
  /** The card's leave handler: a leave held off while the menu was open is taken up when it closes. */
  leave: (() => void) | null;
}

/** When asked to, hides the popup a moment after the pointer leaves the card. */
export function useCloseOnLeave(
  closer: LeaveCloser,
  pointer: MutableRefObject<CardPointer>,
  look: { enabled: boolean; folderId: string | null; quickEdit: boolean; detached: boolean },
): void {
  const { enabled, folderId, quickEdit, detached } = look;
  const leaveState = useLatest({ quickEdit, detached });
  useEffect(() => {
    if (!enabled) return;
    const p = pointer.current;
    let el: Element | null = null;
    let raf = 0;
    const enter = () => {
      p.onCard = true;
      closer.enter();
      p.menuOpen = false;
    };
    const leave = () => {
      p.onCard = false;
      closer.leave({ ...leaveState.current, menuOpen: p.menuOpen });
    };
    p.leave = leave;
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
      if (p.leave === leave) p.leave = null;
      closer.cancel();
    };
  }, [enabled, folderId]); // eslint-disable-line react-hooks/exhaustive-deps
}

// ---------------------------------------------------------------- context menu

/**
 * The native context menu of the card: opened by a right click on the band
 * (or the quick-edit overlay), its choice run on `actions`. Answers the
 * right-click handler.
 */
export function usePopupMenu(
  actions: MenuActions,
  pointer: MutableRefObject<CardPointer>,
  facts: MutableRefObject<PresentContext>,
  t: ReturnType<typeof useT>,
): (e: React.MouseEvent) => void {
  useShellEvent('shell://menu', (payload) => {
    pointer.current.menuOpen = false;
    const choice = parseChoice(payload);
    if (choice) runMenuChoice(choice, actions);
  });

  // The menu went away, chosen or dismissed. Only the one on screen counts:
  // the close of a menu that a newer right click replaced comes late.
  useShellEvent('shell://menu-closed', (payload) => {
    const p = pointer.current;
    if (p.menuRid === null || payload !== p.menuRid) return;
    p.menuRid = null;
    p.menuOpen = false;
    if (!p.onCard) p.leave?.();
  });

  return useCallback(
    (e: React.MouseEvent) => {
      e.preventDefault();
      if (!isNativeShell()) return;
      const items = popupMenuItems(actions.state(), t);
      const inDock = facts.current.inDock;
      const at = menuPoint(e.clientX, e.clientY, inDock ? facts.current.placement : 'center', inDock);
      const p = pointer.current;
      p.menuOpen = true;
      p.menuRid = null;
      showNativeMenu({ invoke: (cmd, args) => invoke(cmd, args) }, items, at).then(
        (rid) => {
          if (p.menuOpen) p.menuRid = rid;
        },
        (err) => {
          p.menuOpen = false;
          console.warn('[popup] native menu failed', err);
        },
      );
    },
    [actions, t, facts, pointer],
  );
}

export interface MenuDeps {
  shown: () => FolderRecord | null;
  quickEdit: boolean;
  settings: PopupSettings;
  facts: MutableRefObject<PresentContext>;
  setReceived: FolderIntake['setReceived'];
  setSettings: FolderIntake['setSettings'];
  setQuickEdit: (on: boolean) => void;
  navigateTo: (target: NavTarget) => void;
  choosePlacement: (p: Placement) => void;
  hide: () => void;
}

/** What the context menu's choices act on; reads the latest page state when run. */
export function useMenuActions(deps: MenuDeps): MenuActions {
  const d = useLatest(deps);
  return useMemo(
    () => ({
      folderId: () => d.current.shown()?.id ?? null,
      state: () => ({
        detached: d.current.facts.current.detached,
        floatOnTop: d.current.shown()?.floatOnTop,
        quickEdit: d.current.quickEdit,
        placement: d.current.facts.current.placement,
        popoverSize: d.current.settings.popoverSize,
      }),
      setDetached: (on: boolean) => {
        d.current.facts.current.detached = on;
        d.current.setReceived((r) => (r ? { ...r, detached: on, ...(on ? { floatOnTop: r.floatOnTop ?? true } : {}) } : r));
      },
      setFloatOnTop: (on: boolean) => d.current.setReceived((r) => (r ? { ...r, floatOnTop: on } : r)),
      setQuickEdit: (on: boolean) => d.current.setQuickEdit(on),
      navigateToEditor: () => d.current.navigateTo('editor'),
      choosePlacement: (p: Placement) => d.current.choosePlacement(p),
      setPopoverSize: (size: number) => d.current.setSettings((st) => ({ ...st, popoverSize: size })),
      hide: () => d.current.hide(),
      send: (event: string, payload: Record<string, unknown>) => sendEvent(event, payload),
      invoke: (cmd: string, args: Record<string, unknown>) => void call(cmd, args),
    }),
    [d],
  );
}

// ---------------------------------------------------------------- actions

/**
 * Launches an application from the card, with a notice when it cannot be
 * opened; `hide` hides the page's window after a launch that closes it.
 */
export function usePopupLaunch(hide: () => Promise<unknown>, closeAfterLaunch: boolean, facts: MutableRefObject<PresentContext>) {
  const [launchNotice, showLaunchNotice] = useLaunchNotice();
  const latest = useLatest({ showLaunchNotice, closeAfterLaunch, hide });
  const onLaunchApp = useCallback((app: AppItem) => {
    void launchApp(app, {
      native: isNativeShell(),
      closeAfterLaunch: latest.current.closeAfterLaunch,
      detached: facts.current.detached,
      hide: () => latest.current.hide(),
      invoke: (cmd, args) => invoke(cmd, args),
      warn: (...a) => console.warn(...a),
      notify: (name) => latest.current.showLaunchNotice(tFor(useAppStore.getState().locale, 'popup.launchFailed', { name })),
    });
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  return { launchNotice, onLaunchApp };
}

export interface PopupActions {
  navigateTo: (target: NavTarget) => void;
  onTourDone: () => void;
  onFloatMoved: (x: number, y: number) => void;
  choosePlacement: (p: Placement) => void;
}

/** What the card asks of the page: open the builder, end the tour, remember a float place, choose a placement. */
export function usePopupActions(deps: {
  intake: FolderIntake;
  shown: () => FolderRecord | null;
  facts: MutableRefObject<PresentContext>;
  hideSelf: () => void;
  presenter: Presenter;
}): PopupActions {
  const d = useLatest(deps);
  const { setSettings, setPlacement } = deps.intake;
  const navigateTo = useCallback((target: NavTarget) => {
    const id = d.current.shown()?.id;
    if (!id) return;
    send(popupNav(target, id));
    if (!d.current.facts.current.detached) d.current.hideSelf();
  }, [d]);

  const onTourDone = useCallback(() => {
    setSettings((s) => ({ ...s, folderTourDone: true }));
    useAppStore.getState().setFolderTourDone(true);
    send(tourDone());
  }, [setSettings]);

  const onFloatMoved = useCallback((x: number, y: number) => {
    const id = d.current.intake.received?.id;
    if (id) send(floatMoved(id, x, y));
  }, [d]);

  const choosePlacement = useCallback(
    (p: Placement) =>
      choosePlacementAction(p, {
        detached: d.current.facts.current.detached,
        current: d.current.facts.current.placement,
        setPlacement,
        forgetKey: () => d.current.presenter.forget(),
        presentAgain: () => d.current.presenter.presentAgain(),
        hide: () => d.current.hideSelf(),
      }),
    [d, setPlacement],
  );
  return { navigateTo, onTourDone, onFloatMoved, choosePlacement };
}

/** Quick edit's changes to the shown folder: a patch, and a move of one application. */
export function useFolderEdits(shown: () => FolderRecord | null, intake: FolderIntake) {
  const d = useLatest({ shown, received: intake.received });
  const { setReceived } = intake;
  const patchFolder = useCallback((patch: Record<string, unknown>) => {
    const folder = d.current.shown();
    if (!folder) return;
    const out = patch.apps ? { ...patch, apps: rawAppsFor(patch.apps as AppItem[], folder.apps) } : patch;
    const next = patchFolderAction(folder, out);
    if (next && d.current.received) setReceived(next);
  }, [d, setReceived]);
  const onReorder = useCallback(
    (from: number, insert: number) => {
      const folder = d.current.shown();
      if (!folder || !Array.isArray(folder.apps)) return;
      const apps = moveToInsertion(folder.apps, from, insert);
      if (apps.every((a, i) => a === folder.apps[i])) return;
      patchFolder({ apps });
    },
    [patchFolder, d],
  );
  return { patchFolder, onReorder };
}

/**
 * Placement chosen in the context menu: remembered, told to the main page;
 * "tray" closes a popup that is not detached (it opens under the status-bar
 * item next time).
 */
export function choosePlacementAction(
  p: Placement,
  deps: { detached: boolean; current: Placement; setPlacement(p: Placement): void; forgetKey(): void; presentAgain(): void; hide(): void },
): void {
  deps.forgetKey();
  send(placementChosen(p));
  if (p === 'tray' && !deps.detached) {
    deps.hide();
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
