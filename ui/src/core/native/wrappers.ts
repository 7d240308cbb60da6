// Thin wrappers over the native commands and shell plug-ins that the page
// uses. Outside the shell each answers a neutral value at once; inside it
// every error becomes that neutral value. The errors passed on are the
// update check's failure and time-out (the settings show "couldn't check",
// never "up to date", for a check that did not happen) and the reason of a
// failed download or install.

import {
  autostart,
  convertFileSrc,
  getWindowLabel,
  globalShortcut,
  invoke,
  isNativeShell,
  listen,
  opener,
  processPlugin,
  updater,
  type UpdateHandle,
  type UpdaterProgress,
} from '../shell';
import { canonicalAccelerator } from '../theme/shortcuts';
import { nativeOr } from './commands';

export const APP_VERSION = '1.0.18';
export const CHANGELOG_VERSION = '1.0.18';
export const CHANGELOG_MD = [
  "## What's new",
  '',
  '- **Smoother startup**: the window opens calmly, and if you use Creator mode it lands straight in the full studio — no more panel growing out.',
  '- **Your wallpaper, sorted**: Vellumkite now asks for Screen Recording so the glass can use your desktop wallpaper, with a clear way to grant it in Settings.',
  '- Small fixes and polish.',
].join('\n');

export interface NativeApp {
  id: string;
  label: string;
  path: string;
  bundleId?: string;
}

// ---------------------------------------------------------------- commands

export function permissionScreenRecording(): Promise<boolean | null> {
  return nativeOr('permission_screen_recording', {}, null);
}

export function requestScreenRecording(): Promise<boolean | null> {
  return nativeOr('request_screen_recording', {}, null);
}

export async function openScreenRecordingSettings(): Promise<void> {
  await nativeOr('open_settings_screen_recording', {}, null);
}

export async function setTrayVisible(visible: boolean): Promise<void> {
  await nativeOr('set_tray_visible', { visible }, null);
}

/**
 * A native wallpaper answer (path or file:// URL) as a URL the page can load.
 * `get_desktop_wallpaper` answers an encoded URL (the wallpaper store's
 * form); a capture is answered as "file://" and the plain path, which must
 * not be decoded (a "%41" in it would name another file): `encoded` false.
 */
export function wallpaperPathToUrl(answer: string | null | undefined, encoded = true): string | null {
  if (!answer) return null;
  let p = answer.startsWith('file://') ? answer.slice('file://'.length) : answer;
  if (encoded) {
    try {
      p = decodeURIComponent(p);
    } catch {
      /* keep the text as it is */
    }
  }
  if (!p) return null;
  return convertFileSrc(p);
}

export async function loadDesktopWallpaper(): Promise<string | null> {
  if (!isNativeShell()) return null;
  const captured = wallpaperPathToUrl(await nativeOr('capture_desktop_wallpaper', {}, null), false);
  if (captured) return captured;
  return wallpaperPathToUrl(await nativeOr('get_desktop_wallpaper', {}, null));
}

export async function isSystemDefaultWallpaper(): Promise<boolean> {
  return (await nativeOr('is_system_default_wallpaper', {}, false)) === true;
}

export async function setWindowSizeAnimated(width: number, height: number, minWidth: number): Promise<void> {
  await nativeOr('set_window_size_animated', { width, height, minWidth }, null);
}

export async function getApplicationIcon(path: string): Promise<string | null> {
  const b64 = await nativeOr('get_application_icon', { path }, null);
  if (typeof b64 !== 'string' || !b64) return null;
  return `data:image/png;base64,${b64}`;
}

let versionMemo: Promise<string> | null = null;

export function getAppVersion(): Promise<string> {
  if (!versionMemo) {
    versionMemo = nativeOr('get_app_version', {}, '1.0.0-dev').then((v) => (typeof v === 'string' && v ? v : '1.0.0-dev'));
  }
  return versionMemo;
}

// ---------------------------------------------------------------- plug-ins

export async function setAutostart(on: boolean): Promise<void> {
  if (!isNativeShell()) return;
  try {
    await (on ? autostart.enable() : autostart.disable());
  } catch {
    /* neutral */
  }
}

export async function getAutostart(): Promise<boolean | null> {
  if (!isNativeShell()) return null;
  try {
    return (await autostart.isEnabled()) === true;
  } catch {
    return null;
  }
}

/** Hands `url` to its default application; rejects with the reason when it could not be opened. */
export async function openExternal(url: string): Promise<void> {
  if (!isNativeShell()) {
    window.open(url, '_blank', 'noopener,noreferrer');
    return;
  }
  await opener.openUrl(url);
}

const UPDATE_CHECK_TIMEOUT_MS = 6000;

export class UpdateCheckTimeout extends Error {
  constructor() {
    super('update check timed out');
    this.name = 'UpdateCheckTimeout';
  }
}

/** The updater could not answer (no network, a refused manifest, no key configured). */
export class UpdateCheckFailed extends Error {
  constructor(reason: string) {
    super(reason || 'update check failed');
    this.name = 'UpdateCheckFailed';
  }
}

const reasonOf = (e: unknown): string => (e instanceof Error ? e.message : typeof e === 'string' ? e : String(e ?? ''));

let pendingUpdate: UpdateHandle | null = null;

export async function checkForUpdate(): Promise<{ version: string; notes: string | null } | null> {
  if (!isNativeShell()) return null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new UpdateCheckTimeout()), UPDATE_CHECK_TIMEOUT_MS);
  });
  const check = updater.check().then(
    (u) => ({ ok: true as const, u, reason: '' }),
    (e: unknown) => ({ ok: false as const, u: null, reason: reasonOf(e) }),
  );
  try {
    const r = await Promise.race([check, timeout]);
    if (!r.ok) throw new UpdateCheckFailed(r.reason);
    pendingUpdate = r.u && typeof r.u === 'object' ? r.u : null;
    if (!pendingUpdate) return null;
    return { version: String(pendingUpdate.version), notes: pendingUpdate.body ?? null };
  } finally {
    clearTimeout(timer);
  }
}

interface DownloadProgress {
  phase: 'downloading';
  pct: number | null;
  downloaded: number;
  total: number | null;
}

/**
 * "done" once the archive is downloaded and verified; "unavailable" outside
 * the shell or without a found update (nothing was tried); a failure inside
 * the shell answers its reason.
 */
type DownloadResult = { kind: 'done' } | { kind: 'unavailable' } | { kind: 'failed'; reason: string };

export async function downloadPendingUpdate(onProgress?: (p: DownloadProgress) => void): Promise<DownloadResult> {
  if (!isNativeShell() || !pendingUpdate) return { kind: 'unavailable' };
  const update = pendingUpdate;
  let downloaded = 0;
  let total: number | null = null;
  const report = (pct: number | null) => onProgress?.({ phase: 'downloading', pct, downloaded, total });
  report(null);
  try {
    await updater.download(update.rid, (e: UpdaterProgress) => {
      if (e.event === 'Started') {
        const len = e.data?.contentLength;
        total = typeof len === 'number' && len > 0 ? len : null;
        downloaded = 0;
        report(total ? 0 : null);
      } else if (e.event === 'Progress') {
        downloaded += Number(e.data?.chunkLength) || 0;
        report(total ? Math.min(100, Math.round((downloaded / total) * 100)) : null);
      } else if (e.event === 'Finished') {
        if (total !== null) downloaded = total;
        report(100);
      }
    });
    return { kind: 'done' };
  } catch (e) {
    return { kind: 'failed', reason: reasonOf(e) };
  }
}

/** Installs the downloaded update and relaunches; answers the reason when that failed. */
export async function installDownloadedUpdate(): Promise<{ ok: true } | { ok: false; reason: string }> {
  if (!isNativeShell() || !pendingUpdate) return { ok: false, reason: 'no downloaded update' };
  try {
    await updater.install(pendingUpdate.rid);
  } catch (e) {
    return { ok: false, reason: reasonOf(e) };
  }
  try {
    await processPlugin.relaunch();
    return { ok: true };
  } catch (e) {
    return { ok: false, reason: reasonOf(e) };
  }
}

/** Test seam. */
export function _resetWrapperState(): void {
  pendingUpdate = null;
  versionMemo = null;
  appShortcuts.clear();
}

// Application shortcuts by accelerator in the stored form. Only these are
// replaced when the application shortcuts change; the folder shortcuts that
// the main page registers beside them stay registered.
const appShortcuts = new Map<string, () => void>();

export async function registerAppShortcut(accel: string, handler: () => void): Promise<boolean> {
  const canon = canonicalAccelerator(accel);
  if (!canon) return false;
  appShortcuts.set(canon, handler);
  if (!isNativeShell()) return false;
  try {
    // Application shortcuts act on the key going down only.
    await globalShortcut.register(canon, (e) => {
      if (e.state === 'Pressed') appShortcuts.get(canon)?.();
    });
    return true;
  } catch {
    if (appShortcuts.get(canon) === handler) appShortcuts.delete(canon);
    return false;
  }
}

/** Removes the application shortcuts registered through `registerAppShortcut` (and only those). */
export async function unregisterAppShortcuts(): Promise<void> {
  const accels = [...appShortcuts.keys()];
  appShortcuts.clear();
  if (!isNativeShell()) return;
  for (const a of accels) {
    try {
      await globalShortcut.unregister(a);
    } catch {
      /* neutral */
    }
  }
}

/** Whether an accelerator (any spelling) is one of the registered application shortcuts. */
export function isAppShortcut(accel: string): boolean {
  const canon = canonicalAccelerator(accel);
  return canon !== '' && appShortcuts.has(canon);
}

/** Removes every global shortcut of the application, folder shortcuts included. */
export async function unregisterAllShortcuts(): Promise<void> {
  appShortcuts.clear();
  if (!isNativeShell()) return;
  try {
    await globalShortcut.unregisterAll();
  } catch {
    /* neutral */
  }
}

export function runShortcutHandler(accel: string): boolean {
  const h = appShortcuts.get(canonicalAccelerator(accel));
  if (!h) return false;
  h();
  return true;
}

// ---------------------------------------------------------------- events

type Unsubscribe = () => void;
const noop: Unsubscribe = () => undefined;

export async function onWallpaperChanged(handler: () => void): Promise<Unsubscribe> {
  if (!isNativeShell()) return noop;
  try {
    return await listen('vellumkite://wallpaper-changed', () => handler());
  } catch {
    return noop;
  }
}

const TRAY_ACTIONS = ['open', 'new', 'settings', 'share'] as const;
export type TrayAction = (typeof TRAY_ACTIONS)[number];

export async function onTrayAction(handler: (id: TrayAction) => void): Promise<Unsubscribe> {
  if (!isNativeShell()) return noop;
  try {
    return await listen('vellumkite://tray-action', (e) => {
      const p = e.payload;
      if (typeof p === 'string' && (TRAY_ACTIONS as readonly string[]).includes(p)) handler(p as TrayAction);
    });
  } catch {
    return noop;
  }
}

/**
 * Native call that the theme module uses; errors ignored. The command acts on
 * the builder window, so only the builder's own page sends it: the popup
 * page's copy of the theme never changes the builder's appearance.
 */
export async function sendWindowAppearance(dark: boolean): Promise<void> {
  if (!isNativeShell() || getWindowLabel() !== 'main') return;
  try {
    await invoke('set_window_appearance', { dark });
  } catch {
    /* ignored */
  }
}
