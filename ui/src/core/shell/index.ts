// Page-side shell: environment tests, command invocation, events, local-file
// URLs, the current window, the key-value store and the plug-ins, all over
// the one bridge connection.

import { ShellConnection, type EventHandler, type ShellEvent, type SocketFactory, type SocketLike } from './connection';

export type { ShellEvent, SocketLike, SocketFactory } from './connection';
export { LIBRARY_HELD_CODE, LIBRARY_HELD_MESSAGE, LIBRARY_HELD_TRIES, ShellConnection } from './connection';

export function isNativeShell(): boolean {
  if (typeof window === 'undefined' || typeof document === 'undefined') return false;
  return document.querySelector('meta[name="vk-shell"]') !== null;
}

export function getWindowLabel(): string {
  if (!isNativeShell()) return 'main';
  const c = document.querySelector('meta[name="vk-shell"]')?.getAttribute('content');
  return c ? c : 'main';
}

export function isPopupWindow(): boolean {
  return getWindowLabel() === 'popup';
}

function pageToken(): string {
  if (typeof location === 'undefined') return '';
  return new URLSearchParams(location.search).get('token') ?? '';
}

/**
 * The bridge address of this page. The builder window's page asks to hold
 * the library: the native side lets one such page at a time connect.
 */
export function bridgeUrl(): string {
  const host = typeof location !== 'undefined' ? location.host : '127.0.0.1';
  const holds = isNativeShell() && getWindowLabel() === 'main' ? '&holds=library' : '';
  return `ws://${host}/bridge?token=${encodeURIComponent(pageToken())}${holds}`;
}

const defaultFactory: SocketFactory = (url) => new WebSocket(url) as unknown as SocketLike;

let connection: ShellConnection | null = null;
let factory: SocketFactory = defaultFactory;

function conn(): ShellConnection {
  if (!connection) connection = new ShellConnection(bridgeUrl(), factory);
  return connection;
}

/** Test seam: use another socket factory (drops the current connection). */
export function setSocketFactory(f: SocketFactory | null): void {
  connection?.close();
  connection = null;
  factory = f ?? defaultFactory;
}

/**
 * Calls `cb` once the native side has turned this page away because another
 * page holds the library (at once when it already has); answers the
 * unsubscribe.
 */
export function onBridgeRefused(cb: () => void): () => void {
  const c = conn();
  if (c.isRefused()) {
    cb();
    return () => undefined;
  }
  return c.onRefused(cb);
}

/** Sends a command; with `timeoutMs` it rejects when no answer came in time. */
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}, timeoutMs?: number): Promise<T> {
  return conn().invoke<T>(cmd, args, timeoutMs);
}

type UnlistenFn = () => void;

/**
 * Listens to an event. Registers interest with the native side, then calls
 * `handler` with {event, payload, source?} for each delivery.
 */
export async function listen<T = unknown>(event: string, handler: (e: ShellEvent<T>) => void): Promise<UnlistenFn> {
  const off = conn().on(event, handler as EventHandler);
  let eventId: number | null = null;
  try {
    eventId = await invoke<number>('plugin:event|listen', { event });
  } catch (e) {
    off();
    throw e;
  }
  let done = false;
  return () => {
    if (done) return;
    done = true;
    off();
    invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
  };
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke<void>('plugin:event|emit', { event, payload: payload ?? null });
}

export function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  return invoke<void>('plugin:event|emit_to', { target, event, payload: payload ?? null });
}

/** URL under which the page may load a file the native side handed out. */
export function convertFileSrc(path: string): string {
  return `/file?path=${encodeURIComponent(path)}`;
}

// ---------------------------------------------------------------- windows

interface PhysicalSize {
  width: number;
  height: number;
}
interface PhysicalPosition {
  x: number;
  y: number;
}
export interface Monitor {
  name: string | null;
  size: PhysicalSize;
  position: PhysicalPosition;
  scaleFactor: number;
}

class ShellWindow {
  constructor(readonly label: string | undefined) {}

  private call<T>(cmd: string, extra: Record<string, unknown> = {}): Promise<T> {
    const args: Record<string, unknown> = { ...extra };
    if (this.label !== undefined) args.label = this.label;
    return invoke<T>(`plugin:window|${cmd}`, args);
  }

  show() { return this.call<void>('show'); }
  hide() { return this.call<void>('hide'); }
  setFocus() { return this.call<void>('set_focus'); }
  unminimize() { return this.call<void>('unminimize'); }
  center() { return this.call<void>('center'); }
  startDragging() { return this.call<void>('start_dragging'); }
  setResizable(value: boolean) { return this.call<void>('set_resizable', { value }); }
  setSize(width: number, height: number) { return this.call<void>('set_size', { value: { width, height } }); }
  setMinSize(width: number, height: number) { return this.call<void>('set_min_size', { value: { width, height } }); }
  setPosition(x: number, y: number) { return this.call<void>('set_position', { value: { x, y } }); }
  scaleFactor() { return this.call<number>('scale_factor'); }
  innerSize() { return this.call<PhysicalSize>('inner_size'); }
  outerPosition() { return this.call<PhysicalPosition>('outer_position'); }
  currentMonitor() { return this.call<Monitor | null>('current_monitor'); }
  isVisible() { return this.call<boolean>('is_visible'); }
  isFocused() { return this.call<boolean>('is_focused'); }
}

/** The page's own window (no label sent: the native side takes the caller's). */
export function currentWindow(): ShellWindow {
  return new ShellWindow(undefined);
}

export function windowByLabel(label: string): ShellWindow {
  return new ShellWindow(label);
}

// ---------------------------------------------------------------- key-value store

export class KvStore {
  constructor(readonly rid: number) {}
  async get<T = unknown>(key: string): Promise<T | undefined> {
    const r = await invoke<[T, boolean] | null>('plugin:store|get', { rid: this.rid, key });
    if (!Array.isArray(r) || !r[1]) return undefined;
    return r[0];
  }
  set(key: string, value: unknown) { return invoke<void>('plugin:store|set', { rid: this.rid, key, value }); }
  has(key: string) { return invoke<boolean>('plugin:store|has', { rid: this.rid, key }); }
  delete(key: string) { return invoke<boolean>('plugin:store|delete', { rid: this.rid, key }); }
  keys() { return invoke<string[]>('plugin:store|keys', { rid: this.rid }); }
  save() { return invoke<void>('plugin:store|save', { rid: this.rid }); }
  reload() { return invoke<void>('plugin:store|reload', { rid: this.rid }); }
  clear() { return invoke<void>('plugin:store|clear', { rid: this.rid }); }
  /** Keeps what is stored under `key` as a copy file beside the store; answers the copy's name. */
  keepCopy(key: string) { return invoke<string>('plugin:store|keep_copy', { rid: this.rid, key }); }
}

export async function loadStore(path: string): Promise<KvStore> {
  const rid = await invoke<number>('plugin:store|load', { path });
  return new KvStore(rid);
}

// ---------------------------------------------------------------- plug-ins

export const autostart = {
  enable: () => invoke<void>('plugin:autostart|enable'),
  disable: () => invoke<void>('plugin:autostart|disable'),
  isEnabled: () => invoke<boolean>('plugin:autostart|is_enabled'),
};

export const opener = {
  openUrl: (path: string) => invoke<void>('plugin:shell|open', { path }),
};

export const processPlugin = {
  exit: (code = 0) => invoke<void>('plugin:process|exit', { code }),
  relaunch: () => invoke<void>('plugin:process|restart'),
};

export interface UpdateHandle {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
}

export type UpdaterProgress =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: unknown };

export const updater = {
  check: (timeout?: number) =>
    invoke<UpdateHandle | null>('plugin:updater|check', timeout === undefined ? {} : { timeout }),
  async download(rid: number, onProgress?: (p: UpdaterProgress) => void): Promise<void> {
    let un: UnlistenFn | null = null;
    if (onProgress) un = await listen<UpdaterProgress>('shell://updater-download', (e) => onProgress(e.payload));
    try {
      await invoke<void>('plugin:updater|download', { rid });
    } finally {
      un?.();
    }
  },
  install: (rid: number) => invoke<void>('plugin:updater|install', { rid }),
};

interface GlobalShortcutEvent {
  shortcut: string;
  state: 'Pressed' | 'Released';
}

const shortcutCallbacks = new Map<string, (e: GlobalShortcutEvent) => void>();
let shortcutUnlisten: Promise<UnlistenFn> | null = null;

function ensureShortcutListener(): Promise<UnlistenFn> {
  if (!shortcutUnlisten) {
    shortcutUnlisten = listen<GlobalShortcutEvent>('shell://global-shortcut', (e) => {
      const p = e.payload;
      if (!p || typeof p.shortcut !== 'string') return;
      shortcutCallbacks.get(p.shortcut)?.(p);
    }).catch((err) => {
      shortcutUnlisten = null;
      throw err;
    });
  }
  return shortcutUnlisten;
}

export const globalShortcut = {
  async register(shortcut: string, cb: (e: GlobalShortcutEvent) => void): Promise<void> {
    await ensureShortcutListener();
    await invoke<void>('plugin:global-shortcut|register', { shortcuts: [shortcut] });
    shortcutCallbacks.set(shortcut, cb);
  },
  async unregister(shortcut: string): Promise<void> {
    shortcutCallbacks.delete(shortcut);
    await invoke<void>('plugin:global-shortcut|unregister', { shortcuts: [shortcut] });
  },
  async unregisterAll(): Promise<void> {
    shortcutCallbacks.clear();
    await invoke<void>('plugin:global-shortcut|unregister_all');
  },
  isRegistered: (shortcut: string) => invoke<boolean>('plugin:global-shortcut|is_registered', { shortcut }),
};

interface MenuItemDef {
  id: string;
  text: string;
  enabled?: boolean;
}

export const menu = {
  create: (items: (MenuItemDef | { separator: true })[]) => invoke<number>('plugin:menu|new', { items }),
  popup: (rid: number, x?: number, y?: number) => invoke<void>('plugin:menu|popup', { rid, x, y }),
  onClick: (handler: (id: string) => void) =>
    listen<string>('shell://menu', (e) => {
      if (typeof e.payload === 'string') handler(e.payload);
    }),
};

