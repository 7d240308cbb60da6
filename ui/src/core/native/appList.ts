// The installed-application list: category guess, the icon fetch queue (at
// most 8 icon commands in flight) and the front end's application records.

import type { AppCategory, AppItem } from '../store/model';
import { isNativeShell } from '../shell';
import { callNative } from './commands';
import { getApplicationIcon, type NativeApp } from './wrappers';
import { makeAppIcon } from './AppIcon';

const CATEGORY_RULES: readonly [AppCategory, readonly string[]][] = [
  ['Browsers', ['safari', 'chrome', 'firefox', ' arc', 'arc.app', 'edge', 'brave', 'opera', 'vivaldi', 'browser']],
  ['Communication', ['slack', 'discord', 'telegram', 'whatsapp', 'zoom', 'teams', 'signal', 'skype', 'messenger', 'mail', 'messages', 'facetime']],
  ['Developer', ['xcode', 'vscode', 'visual studio code', 'terminal', 'iterm', 'github', 'sublime', 'jetbrains', 'intellij', 'pycharm', 'webstorm', 'goland', 'docker', 'postman', 'tower', 'warp', 'nova', 'fork', 'cursor']],
  ['Design', ['figma', 'sketch', 'photoshop', 'illustrator', 'affinity', 'pixelmator', 'blender', 'cinema 4d', 'principle', 'framer', 'zeplin', 'canva', 'lightroom']],
  ['Media', ['music', 'spotify', 'vlc', 'quicktime', ' tv', 'podcast', 'photos', 'final cut', 'premiere', 'audacity', 'infuse', 'iina', 'plex']],
  ['AI', ['chatgpt', 'openai', 'claude', 'anthropic', 'copilot', 'perplexity', 'midjourney', 'ollama']],
  ['Productivity', ['notion', 'notes', 'calendar', 'reminders', 'things', 'todoist', 'obsidian', 'craft', 'bear', 'word', 'excel', 'powerpoint', 'pages', 'numbers', 'keynote', 'office', 'fantastical', 'omnifocus', 'drafts', 'linear']],
];

export function guessAppCategory(app: { label: string; bundleId?: string }): AppCategory {
  const text = `${app.bundleId ?? ''} ${app.label}`.toLowerCase();
  for (const [cat, words] of CATEGORY_RULES) {
    if (words.some((w) => text.includes(w))) return cat;
  }
  return 'Utilities';
}

// ---------------------------------------------------------------- icon queue

const ICON_FETCH_CONCURRENCY = 8;
const ICONS_PREFETCHED = 40;

const cached = new Map<string, string>();
const pending = new Set<string>();
const queue: string[] = [];
let inFlight = 0;
const listeners = new Map<string, Set<(url: string) => void>>();

export function cachedIcon(path: string): string | undefined {
  return cached.get(path);
}

export function queueIconFetch(path: string): void {
  if (!path || cached.has(path) || pending.has(path)) return;
  pending.add(path);
  queue.push(path);
  pump();
}

function pump(): void {
  while (inFlight < ICON_FETCH_CONCURRENCY && queue.length > 0) {
    const path = queue.shift() as string;
    if (cached.has(path)) {
      pending.delete(path);
      continue;
    }
    inFlight++;
    void fetchOne(path);
  }
}

async function fetchOne(path: string): Promise<void> {
  try {
    const url = await getApplicationIcon(path);
    if (url) {
      cached.set(path, url);
      const set = listeners.get(path);
      listeners.delete(path);
      if (set) for (const cb of set) cb(url);
    }
  } catch {
    /* caches nothing; listeners stay */
  } finally {
    inFlight--;
    pending.delete(path);
    pump();
  }
}

export function onIconReady(path: string, cb: (url: string) => void): () => void {
  let set = listeners.get(path);
  if (!set) {
    set = new Set();
    listeners.set(path, set);
  }
  set.add(cb);
  return () => {
    const s = listeners.get(path);
    if (!s) return;
    s.delete(cb);
    if (s.size === 0) listeners.delete(path);
  };
}

/** Test seam: forget every cached icon and queued fetch. */
export function _resetIconQueue(): void {
  resetAppListRetry();
  cached.clear();
  pending.clear();
  queue.length = 0;
  inFlight = 0;
  listeners.clear();
}

// ---------------------------------------------------------------- records

export function toAppEntry(app: NativeApp): AppItem {
  return {
    id: app.id,
    label: app.label,
    icon: makeAppIcon(app.path, app.label),
    bg: 'transparent',
    fullBleedIcon: true,
    cat: guessAppCategory(app),
  };
}

/** What one load of the installed applications gave. */
type AppListResult =
  | { kind: 'outside' }
  | { kind: 'listed'; apps: AppItem[] }
  | { kind: 'failed'; error: string };

function toNativeApp(raw: unknown): NativeApp | null {
  if (!raw || typeof raw !== 'object') return null;
  const a = raw as Record<string, unknown>;
  if (typeof a.id !== 'string' || !a.id) return null;
  const app: NativeApp = { id: a.id, label: String(a.label ?? a.id), path: String(a.path ?? '') };
  if (typeof a.bundle_id === 'string') app.bundleId = a.bundle_id;
  return app;
}

/**
 * Lists the installed applications. Unlike the neutral wrappers this keeps a
 * failed command apart from the page running outside the shell, so that a
 * failure can be shown and retried instead of looking like "still loading".
 */
export async function fetchAppList(): Promise<AppListResult> {
  if (!isNativeShell()) return { kind: 'outside' };
  let raw: unknown;
  try {
    raw = await callNative('list_applications');
  } catch (e) {
    return { kind: 'failed', error: e instanceof Error ? e.message : String(e) };
  }
  if (!Array.isArray(raw)) return { kind: 'failed', error: 'list_applications answered no list' };
  const list = raw.map(toNativeApp).filter((a): a is NativeApp => a !== null);
  for (const app of list.slice(0, ICONS_PREFETCHED)) queueIconFetch(app.path);
  return { kind: 'listed', apps: list.map(toAppEntry) };
}

// ---------------------------------------------------------------- retry

/** Waits before each retry of a failed load; the last one repeats. */
export const APP_LIST_RETRY_MS: readonly number[] = [2_000, 5_000, 15_000, 30_000, 60_000];

let retryTimer: ReturnType<typeof setTimeout> | null = null;
let retryAttempt = 0;

/** Schedules the next retry of a failed load (replacing a pending one). */
export function scheduleAppListRetry(load: () => void): number {
  cancelAppListRetry();
  const wait = APP_LIST_RETRY_MS[Math.min(retryAttempt, APP_LIST_RETRY_MS.length - 1)];
  retryAttempt++;
  retryTimer = setTimeout(() => {
    retryTimer = null;
    load();
  }, wait);
  return wait;
}

export function cancelAppListRetry(): void {
  if (retryTimer !== null) clearTimeout(retryTimer);
  retryTimer = null;
}

/** A load succeeded: the next failure starts the waits over. */
export function resetAppListRetry(): void {
  cancelAppListRetry();
  retryAttempt = 0;
}
