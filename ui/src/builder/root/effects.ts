// The builder root's effects, one hook per concern. Each sets itself up in an
// effect and removes what it added when the root unmounts (a listener whose
// registration completes after that is removed at once).

import { useEffect, useRef } from 'react';
import {
  acceleratorFromKeyEvent,
  callNative,
  currentWindow,
  windowByLabel,
  dockIconImage,
  getWindowLabel,
  globalShortcut,
  isAppShortcut,
  isNativeShell,
  emit,
  isRTL,
  listen,
  onTrayAction,
  onWallpaperChanged,
  permissionScreenRecording,
  registerAppShortcut,
  requestScreenRecording,
  runShortcutHandler,
  setAppDockIcon,
  tFor,
  unregisterAppShortcuts,
  useAppStore,
  useAsyncListener,
  useResolvedTheme,
  type AppState,
} from '../../core';
import {
  SCROLLING_CLASS_MS,
  SHOW_DEADLINE_MS,
  UPDATE_INTERVAL_MS,
  WALLPAPER_CHANGED_DELAYS_MS,
  WALLPAPER_INTERVAL_MS,
  WALLPAPER_RECHECK_MS,
  afterHydration,
  armPermissionPrompts,
  periodicUpdateCheck,
  runOnce,
  startPageBoot,
  whenHydrated,
} from './boot';
import { createFolderShortcutSync, type FolderShortcutSync } from './folderShortcuts';
import { folderShortcutEntries, hoverItems, widenedWidth } from './nativeSync';
import { POPUP_EVENTS, applyPopupEvent, patchStoreDraft } from './popupEvents';
import { createRelay } from './relay';
import { createTrayActionGuard, handleTrayClick, runTrayAction, toggleBuilder, type BuilderToggleDeps, type TrayDeps } from './tray';

/** The product's web site, offered by the status-bar "Share" action (a build setting). */
const SITE_URL: string =
  (import.meta.env as Record<string, string | undefined>).VITE_SITE_URL || 'https://vellumkite.app';

const ignore = () => undefined;
const quiet = (p: Promise<unknown>) => void p.catch(ignore);

export async function showAndFocusWindow(): Promise<void> {
  if (!isNativeShell()) return;
  const w = currentWindow();
  await w.show().catch(ignore);
  await w.setFocus().catch(ignore);
}

async function showWindowFully(): Promise<void> {
  if (!isNativeShell()) return;
  const w = currentWindow();
  await w.show().catch(ignore);
  await w.unminimize().catch(ignore);
  await w.setFocus().catch(ignore);
}

function lockWindowSize(locked: boolean): void {
  if (!isNativeShell()) return;
  quiet(currentWindow().setResizable(!locked));
}

/** Widens the builder for Creator mode, never beyond its monitor, and centres it. */
async function widenForCreator(): Promise<void> {
  const w = currentWindow();
  try {
    const [size, scale, monitor] = await Promise.all([w.innerSize(), w.scaleFactor(), w.currentMonitor()]);
    const k = scale > 0 ? scale : 1;
    const mScale = monitor?.scaleFactor && monitor.scaleFactor > 0 ? monitor.scaleFactor : k;
    const width = widenedWidth(size.width / k, monitor ? monitor.size.width / mScale : null);
    if (width === null) return;
    await w.setSize(width, size.height / k);
    await w.center();
  } catch {
    /* the window keeps its size */
  }
}

const trayDeps = (): TrayDeps => ({
  getState: () => useAppStore.getState(),
  openFolderPopup: (id) => quiet(callNative('open_folder_popup', { id })),
  showWindow: () => void showWindowFully(),
  revealBuilder: () => quiet(callNative('reveal_builder')),
  shareSheet: () => quiet(callNative('show_share_sheet', { url: SITE_URL })),
});
const builderToggleDeps = (): BuilderToggleDeps => {
  const main = windowByLabel('main');
  return {
    isVisible: () => main.isVisible(),
    isFocused: () => main.isFocused(),
    hide: () => main.hide(),
    revealBuilder: () => quiet(callNative('reveal_builder')),
  };
};

// ---------------------------------------------------------------- boot


export function useBoot(): void {
  const isMain = getWindowLabel() === 'main';

  useEffect(() => {
    startPageBoot();
    // Boot steps 6 and 7: once the stored state is read, start onboarding or
    // widen for Creator mode, then show the window (at the latest after 6 s).
    let deadline: ReturnType<typeof setTimeout> | undefined;
    const offHydrated = whenHydrated(useAppStore, () => {
      afterHydration();
      if (!isMain) return;
      runOnce('reveal', () => {
        const s = useAppStore.getState();
        void (async () => {
          if (!s.onboardingComplete) {
            s.startOnboarding();
            lockWindowSize(true);
          } else if (isNativeShell() && s.creatorMode) {
            await widenForCreator();
          }
          if (runOnce('shown', ignore)) await showAndFocusWindow();
        })();
      });
    });
    if (isMain) {
      deadline = setTimeout(() => {
        if (runOnce('shown', ignore)) void showAndFocusWindow();
      }, SHOW_DEADLINE_MS);
    }
    return () => {
      offHydrated();
      clearTimeout(deadline);
    };
  }, [isMain]);

  // Step 7: after the first step, onboarding locks the window size.
  const onboarding = useAppStore((s) => s.onboardingActive);
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    if (isMain) lockWindowSize(onboarding);
  }, [onboarding, isMain]);
}

/** Wait at most this long for an idle moment before loading the glass renderer. */
const GLASS_PRELOAD_IDLE_MS = 3000;

/**
 * Once the builder has started and the page is idle, loads the glass
 * renderer (three.js and its program), so that the first tile bake does not
 * wait for it.
 */
export function useGlassPreload(): void {
  useEffect(() => {
    if (!isNativeShell() || getWindowLabel() !== 'main') return undefined;
    let cancelled = false;
    let idleId: number | null = null;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const load = () => {
      if (cancelled) return;
      void import('../../glass').then(
        (m) => !cancelled && m.glassRenderer.preload(),
        (e) => console.warn('[glass] preload failed', e),
      );
    };
    const offHydrated = whenHydrated(useAppStore, () => {
      if (cancelled) return;
      const w = window as Window & { requestIdleCallback?: (cb: () => void, o?: { timeout: number }) => number };
      if (typeof w.requestIdleCallback === 'function') idleId = w.requestIdleCallback(load, { timeout: GLASS_PRELOAD_IDLE_MS });
      else timer = setTimeout(load, 1000);
    });
    return () => {
      cancelled = true;
      offHydrated();
      if (idleId !== null) (window as Window & { cancelIdleCallback?: (id: number) => void }).cancelIdleCallback?.(idleId);
      if (timer) clearTimeout(timer);
    };
  }, []);
}

/** Language direction, context menu, reduce transparency and the system accent. */
export function useDocumentState(): void {
  const locale = useAppStore((s) => s.locale);
  useEffect(() => {
    document.documentElement.dir = isRTL(locale) ? 'rtl' : 'ltr';
    document.documentElement.lang = locale;
  }, [locale]);

  useEffect(() => {
    const onMenu = (e: MouseEvent) => {
      const t = e.target as HTMLElement | null;
      if (t?.isContentEditable || t?.closest?.('input, textarea, [contenteditable]:not([contenteditable="false"])')) return;
      e.preventDefault();
    };
    window.addEventListener('contextmenu', onMenu);
    return () => window.removeEventListener('contextmenu', onMenu);
  }, []);

  const reduce = useAppStore((s) => s.reduceTransparency);
  useEffect(() => {
    document.documentElement.classList.toggle('vk-reduce-transparency', reduce);
  }, [reduce]);

  useEffect(() => {
    const sync = () => void useAppStore.getState().syncSystemAccent();
    sync();
    window.addEventListener('focus', sync);
    return () => window.removeEventListener('focus', sync);
  }, []);
}

/** `vk-modal-open` while a dialog is open; `vk-scrolling` while the user scrolls. */
export function useBodyClasses(): void {
  const modal = useAppStore((s) => s.updateModalOpen || s.settingsPopupOpen);
  useEffect(() => {
    document.body.classList.toggle('vk-modal-open', modal);
    return () => document.body.classList.remove('vk-modal-open');
  }, [modal]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const keys = new Set(['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End', ' ']);
    const mark = () => {
      document.body.classList.add('vk-scrolling');
      clearTimeout(timer);
      timer = setTimeout(() => document.body.classList.remove('vk-scrolling'), SCROLLING_CLASS_MS);
    };
    const onKey = (e: KeyboardEvent) => {
      if (keys.has(e.key)) mark();
    };
    const opts = { capture: true, passive: true } as const;
    window.addEventListener('wheel', mark, opts);
    window.addEventListener('touchmove', mark, opts);
    window.addEventListener('scroll', mark, opts);
    window.addEventListener('keydown', onKey, true);
    return () => {
      clearTimeout(timer);
      document.body.classList.remove('vk-scrolling');
      window.removeEventListener('wheel', mark, opts);
      window.removeEventListener('touchmove', mark, opts);
      window.removeEventListener('scroll', mark, opts);
      window.removeEventListener('keydown', onKey, true);
    };
  }, []);
}

// ---------------------------------------------------------------- relay and popup events

export function useRelay(): void {
  useEffect(() => {
    if (!isNativeShell()) return;
    const relay = createRelay({
      emit: (event, payload) => quiet(emit(event, payload)),
      hidePopup: () => quiet(callNative('hide_folder_popup', {})),
      log: (text) => console.info(text),
      warn: (text, id) => console.warn(text, id),
    });
    const offStore = useAppStore.subscribe((s) => relay.run(s));
    const offs: (() => void)[] = [offStore];
    let gone = false;
    const add = (p: Promise<() => void>) =>
      p.then((u) => (gone ? u() : offs.push(u))).catch(ignore);
    add(
      listen<string>('vellumkite://dock-clicked', (e) => {
        if (typeof e.payload === 'string' && e.payload) relay.dockClicked(e.payload, useAppStore.getState());
      }),
    );
    add(listen('vellumkite://popup-ready', () => relay.popupReady(useAppStore.getState())));
    const deps = {
      getState: () => useAppStore.getState(),
      setDockPopupViewed: () => useAppStore.getState().markDockPopupViewed(),
      patchDraft: patchStoreDraft,
      revealBuilder: () => quiet(callNative('reveal_builder')),
      warn: (text: string) => console.warn(text),
    };
    for (const name of POPUP_EVENTS) {
      add(
        listen(name, (e) => {
          relay.popupEvent(e.payload);
          applyPopupEvent(name, e.payload, deps);
          // A change that left the store as it was is still answered.
          relay.run(useAppStore.getState());
        }),
      );
    }
    return () => {
      gone = true;
      for (const off of offs) off();
    };
  }, []);
}

// ---------------------------------------------------------------- status-bar item

export function useTray(): void {
  useAsyncListener(async () => {
    if (!isNativeShell()) return ignore;
    return listen('vellumkite://tray-icon-clicked', () => handleTrayClick(trayDeps()));
  }, []);
  useAsyncListener(() => {
    const guard = createTrayActionGuard();
    return onTrayAction((action) => {
      if (guard(action)) runTrayAction(action, trayDeps());
    });
  }, []);
}

// ---------------------------------------------------------------- native sync

function useNativeValue<T>(select: (s: AppState) => T, send: (v: T) => void, equal: (a: T, b: T) => boolean): void {
  const value = useAppStore(select);
  const last = useRef<{ v: T } | null>(null);
  useEffect(() => {
    if (!isNativeShell()) return;
    if (last.current && equal(last.current.v, value)) return;
    last.current = { v: value };
    send(value);
  });
}

const same = <T,>(a: T, b: T) => Object.is(a, b);

export function useNativeSync(): void {
  useNativeValue(
    (s) => s.dockGlassMode,
    (m) => quiet(callNative('set_backdrop_capture', { enabled: m === 'windows' })),
    same,
  );
  useNativeValue(
    (s) => s.folderPlacement,
    (p) => quiet(callNative('set_tray_folder_mode', { enabled: p === 'tray' })),
    same,
  );
  useNativeValue(
    (s) => s.locale,
    (l) =>
      quiet(
        callNative('set_tray_labels', {
          open: tFor(l, 'tray.open'),
          newFolder: tFor(l, 'tray.newFolder'),
          settings: tFor(l, 'tray.settings'),
          share: tFor(l, 'tray.share'),
          quit: tFor(l, 'tray.quit'),
        }),
      ),
    same,
  );
  const openOnHover = useAppStore((s) => s.openOnHover);
  // The items as text: the root's effects draw again only when they change,
  // not for every edit of the draft's look.
  const items = useAppStore((s) => JSON.stringify(hoverItems(s)));
  const lastHover = useRef('');
  useEffect(() => {
    if (!isNativeShell()) return;
    const key = `${openOnHover}${items}`;
    if (key === lastHover.current) return;
    lastHover.current = key;
    quiet(callNative('set_hover_open', { enabled: openOnHover, items: JSON.parse(items) as ReturnType<typeof hoverItems> }));
  }, [openOnHover, items]);
}

/** The application's own Dock icon in the theme and accent colour. */
export function useOwnDockIcon(): void {
  const theme = useResolvedTheme();
  const accent = useAppStore((s) => s.accentColor);
  const booted = useAppStore((s) => s.booted);
  const onboarding = useAppStore((s) => s.onboardingActive);
  const settingsOpen = useAppStore((s) => s.settingsPopupOpen);
  const frozen = useRef<string | null>(null);
  if (settingsOpen && frozen.current === null) frozen.current = theme;
  if (!settingsOpen) frozen.current = null;
  const used = frozen.current ?? theme;
  useEffect(() => {
    if (getWindowLabel() !== 'main' || onboarding || !booted || !isNativeShell()) return;
    void setAppDockIcon(dockIconImage(used, accent, false));
  }, [used, accent, booted, onboarding]);
}

// ---------------------------------------------------------------- shortcuts

let folderSync: FolderShortcutSync | null = null;

function folderShortcutSync(): FolderShortcutSync {
  if (!folderSync) {
    folderSync = createFolderShortcutSync({
      register: (accel, onPressed) =>
        globalShortcut.register(accel, (e) => {
          if (e.state === 'Pressed') onPressed();
        }),
      unregister: (accel) => globalShortcut.unregister(accel),
      isAppShortcut,
      openFolder: (id) => quiet(callNative('open_folder_popup', { id })),
      log: (level, text, detail) => (level === 'error' ? console.error(text, detail ?? '') : console.warn(text, detail ?? '')),
    });
  }
  return folderSync;
}

/** Test seam. */
export function _resetFolderShortcutSync(): void {
  folderSync = null;
}

let appShortcutChain: Promise<void> = Promise.resolve();

export function useShortcuts(): void {
  const shortcuts = useAppStore((s) => s.shortcuts);
  useEffect(() => {
    let gone = false;
    // One registration at a time; a superseded one does not start at all.
    appShortcutChain = appShortcutChain.then(async () => {
      if (gone) return;
      await unregisterAppShortcuts();
      if (gone) return;
      if (shortcuts.openApp) await registerAppShortcut(shortcuts.openApp, () => void toggleBuilder(builderToggleDeps()).catch(ignore));
      if (gone) return;
      if (shortcuts.newFolder)
        await registerAppShortcut(shortcuts.newFolder, () => runTrayAction('new', trayDeps()));
      // A folder that wanted one of these accelerators, or one that was freed, is settled again.
      if (isNativeShell()) await folderShortcutSync().resync();
    }).catch(ignore);
    return () => {
      gone = true;
    };
  }, [shortcuts]);

  // Outside the shell the page's own key presses stand in for global shortcuts.
  useEffect(() => {
    if (isNativeShell()) return;
    const onKey = (e: KeyboardEvent) => {
      const accel = acceleratorFromKeyEvent(e);
      if (accel && runShortcutHandler(accel)) e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // As text, for the same reason as the hover items.
  const list = useAppStore((s) => JSON.stringify(folderShortcutEntries(s)));
  const lastList = useRef('');
  useEffect(() => {
    if (!isNativeShell()) return;
    if (list === lastList.current) return;
    lastList.current = list;
    void folderShortcutSync().sync(JSON.parse(list) as ReturnType<typeof folderShortcutEntries>);
  }, [list]);
}

// ---------------------------------------------------------------- wallpaper, updates, permissions

const visibleAndFocused = () =>
  typeof document !== 'undefined' && document.visibilityState === 'visible' && document.hasFocus();

export function useWallpaperRefresh(): void {
  useEffect(() => {
    let recheck: ReturnType<typeof setTimeout> | undefined;
    const load = () => void useAppStore.getState().loadWallpaper();
    const trigger = () => {
      if (!visibleAndFocused()) return;
      load();
      clearTimeout(recheck);
      recheck = setTimeout(load, WALLPAPER_RECHECK_MS);
    };
    const onVisible = () => document.visibilityState === 'visible' && trigger();
    window.addEventListener('focus', trigger);
    document.addEventListener('visibilitychange', onVisible);
    const every = setInterval(trigger, WALLPAPER_INTERVAL_MS);
    return () => {
      clearTimeout(recheck);
      clearInterval(every);
      window.removeEventListener('focus', trigger);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, []);

  useEffect(() => {
    const timers: ReturnType<typeof setTimeout>[] = [];
    let gone = false;
    let off: (() => void) | null = null;
    void onWallpaperChanged(() => {
      void useAppStore.getState().checkSystemDefaultWallpaper();
      for (const ms of WALLPAPER_CHANGED_DELAYS_MS) {
        timers.push(
          setTimeout(() => {
            if (visibleAndFocused()) void useAppStore.getState().loadWallpaper();
          }, ms),
        );
      }
    }).then((u) => (gone ? u() : (off = u)));
    return () => {
      gone = true;
      off?.();
      timers.forEach(clearTimeout);
    };
  }, []);
}

export function useUpdateTimer(): void {
  useEffect(() => {
    if (!isNativeShell()) return;
    const every = setInterval(() => {
      void periodicUpdateCheck(useAppStore, (v) => {
        const s = useAppStore.getState();
        s.showToast(tFor(s.locale, 'update.toastAvailable', { v }), 'info');
      });
    }, UPDATE_INTERVAL_MS);
    return () => clearInterval(every);
  }, []);
}

/** The permission prompts after the stored state is read (see `armPermissionPrompts`). */
export function usePermissionPrompts(): void {
  useEffect(() => {
    if (!isNativeShell()) return;
    armPermissionPrompts(useAppStore, {
      promptAccessibility: () => quiet(callNative('prompt_accessibility')),
      checkScreenRecording: async () => {
        if ((await permissionScreenRecording()) !== true) {
          await requestScreenRecording();
          await useAppStore.getState().loadWallpaper();
        }
      },
    });
  }, []);
}

