// The builder page's start: once per page load, however often the root
// mounts (development mode and tests mount it twice). Work that depends on
// the stored state waits until it has been read.

import {
  checkForUpdate,
  getAutostart,
  mountPersistedStore,
  normalizeShortcuts,
  restoreBackupOnBoot,
  setAutostart,
  setTrayVisible,
  trackEventOnce,
  useAppStore,
  type AppState,
} from '../../core';
import { claimLibrary } from './onePage';

const FRONTEND_REV = 'safe-1';
const BOOT_DEADLINE_MS = 4000;
export const SHOW_DEADLINE_MS = 6000;
const ACCESSIBILITY_PROMPT_MS = 1200;
const SCREEN_RECORDING_PROMPT_MS = 2800;
export const UPDATE_INTERVAL_MS = 21_600_000;
export const WALLPAPER_INTERVAL_MS = 600_000;
export const WALLPAPER_RECHECK_MS = 1800;
export const WALLPAPER_CHANGED_DELAYS_MS = [1400, 3200] as const;
export const SCROLLING_CLASS_MS = 900;

type Store = typeof useAppStore;

/**
 * Calls `cb` once, as soon as the stored state has been read (at once when it
 * already has). Answers a function that cancels the wait.
 */
export function whenHydrated(store: Pick<Store, 'getState' | 'subscribe'>, cb: () => void): () => void {
  if (store.getState()._hasHydrated) {
    cb();
    return () => undefined;
  }
  let done = false;
  const off = store.subscribe((s) => {
    if (done || !s._hasHydrated) return;
    done = true;
    off();
    cb();
  });
  return () => {
    done = true;
    off();
  };
}

/** A user timing mark of the start (read by the benchmarks). */
function markTime(name: string): void {
  try {
    performance.mark(name);
  } catch {
    /* no user timing here */
  }
}

const nextFrame = (fn: () => void) =>
  typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => fn()) : setTimeout(fn, 16);

/** One-shot work of the page, each piece at most once per page load. */
const once = new Set<string>();

export function runOnce(name: string, fn: () => void): boolean {
  if (once.has(name)) return false;
  once.add(name);
  fn();
  return true;
}

/** Test seam. */
export function _resetBootOnce(): void {
  once.clear();
}

/**
 * Boot step: backup restore, then the application list, the wallpaper, the
 * version and the default-wallpaper check together; the store is marked
 * booted two frames after all have settled, or after 4 s at the latest.
 */
export function startPageBoot(store: Store = useAppStore): void {
  runOnce('boot', () => {
    console.info(`[vk] main frontend rev ${FRONTEND_REV}`);
    markTime('vk:boot-start');
    const mount = () => {
      void mountPersistedStore('main').hydrated.then(() => markTime('vk:boot-hydrated'));
      void restoreBackupOnBoot().catch(() => false);
    };
    // A second builder page (a second simulated desktop) never loads or
    // saves the library that the first one owns.
    const claimed = claimLibrary();
    if (claimed === true) mount();
    else void claimed.then((ok) => ok && mount());
    let marked = false;
    const mark = () => {
      if (marked) return;
      marked = true;
      markTime('vk:boot-settled');
      nextFrame(() => nextFrame(() => store.getState().markBooted()));
    };
    const s = store.getState();
    const settle = (name: string, p: () => Promise<unknown>) =>
      Promise.resolve()
        .then(p)
        .catch(() => undefined)
        .finally(() => markTime(`vk:boot-${name}`));
    void Promise.allSettled([
      settle('apps', () => s.loadNativeApps()),
      settle('wallpaper', () => s.loadWallpaper()),
      settle('version', () => s.loadAppVersion()),
      settle('default-wallpaper', () => s.checkSystemDefaultWallpaper()),
    ]).then(mark);
    setTimeout(mark, BOOT_DEADLINE_MS);
  });
}

/** A found update that the user has not skipped. */
function freshUpdate(
  s: Pick<AppState, 'skippedUpdateVersions'>,
  found: { version: string; notes: string | null } | null,
): { version: string; notes: string | null } | null {
  if (!found || !found.version) return null;
  return s.skippedUpdateVersions.includes(found.version) ? null : found;
}

async function safeUpdateCheck(): Promise<{ version: string; notes: string | null } | null> {
  try {
    return await checkForUpdate();
  } catch {
    return null; // a time-out counts as nothing found
  }
}

/**
 * After the stored state has been read (at mount the store still holds
 * defaults): legacy and reserved application shortcuts are replaced, launch
 * at login is reconciled with the system, the status-bar item is shown or
 * hidden, the first update check runs and the launch is counted.
 */
export function afterHydration(store: Store = useAppStore): void {
  runOnce('hydrated', () => {
    const s = store.getState();
    const shortcuts = normalizeShortcuts(s.shortcuts);
    if (JSON.stringify(shortcuts) !== JSON.stringify(s.shortcuts)) s.setShortcuts(shortcuts);
    void (async () => {
      const auto = await getAutostart();
      const cur = store.getState();
      if (auto !== null && auto !== cur.launchAtLogin) cur.adoptLaunchAtLogin(auto);
      else if (auto === null && cur.launchAtLogin) await setAutostart(true);
      await setTrayVisible(store.getState().showMenuBarIcon);
      if (store.getState().updateMode !== 'automatic') return;
      const found = freshUpdate(store.getState(), await safeUpdateCheck());
      if (!found) return;
      store.getState().setAvailableUpdate(found);
      store.getState().openUpdateModal();
    })();
    trackEventOnce('app_launched', { creator: store.getState().creatorMode });
  });
}

/**
 * The periodic update check: when updates are automatic and none is known
 * yet, a found and not skipped version is stored and announced with a toast.
 */
export async function periodicUpdateCheck(
  store: Store,
  announce: (version: string) => void,
  check: () => Promise<{ version: string; notes: string | null } | null> = safeUpdateCheck,
): Promise<void> {
  const s = store.getState();
  if (s.updateMode !== 'automatic' || s.availableUpdateVersion) return;
  const found = freshUpdate(store.getState(), await check());
  if (!found || store.getState().availableUpdateVersion) return;
  store.getState().setAvailableUpdate(found);
  announce(found.version);
}

interface PromptDeps {
  promptAccessibility(): void;
  checkScreenRecording(): void | Promise<void>;
}

/**
 * The Accessibility prompt 1.2 s after the first moment the stored state is
 * read with onboarding not running, and the Screen Recording check 2.8 s
 * after it with the user's wallpaper on as well; each at most once per page
 * load. A timer whose condition ends during its delay (onboarding starts,
 * the wallpaper is switched off) is cancelled and not started again.
 */
export function armPermissionPrompts(store: Pick<Store, 'getState' | 'subscribe'>, deps: PromptDeps): void {
  runOnce('prompts', () => {
    const prompts = [
      {
        delay: ACCESSIBILITY_PROMPT_MS,
        when: (s: AppState) => s._hasHydrated && !s.onboardingActive,
        run: () => deps.promptAccessibility(),
      },
      {
        delay: SCREEN_RECORDING_PROMPT_MS,
        when: (s: AppState) => s._hasHydrated && !s.onboardingActive && s.useUserWallpaper,
        run: () => void deps.checkScreenRecording(),
      },
    ].map((p) => ({ ...p, state: 'waiting' as 'waiting' | 'armed' | 'over', timer: undefined as ReturnType<typeof setTimeout> | undefined }));
    const step = (s: AppState) => {
      for (const p of prompts) {
        if (p.state === 'waiting' && p.when(s)) {
          p.state = 'armed';
          p.timer = setTimeout(() => {
            p.state = 'over';
            p.run();
          }, p.delay);
        } else if (p.state === 'armed' && !p.when(s)) {
          clearTimeout(p.timer);
          p.state = 'over';
        }
      }
      if (prompts.every((p) => p.state === 'over')) off();
    };
    const off = store.subscribe((s) => step(s));
    step(store.getState());
  });
}
