// The installed-application list: category guess, the icon fetch queue (at
// most 8 icon commands in flight) and the front end's application records.

import type { AppCategory, AppItem } from '../store/model';
import { getApplicationIcon, listApplications, type NativeApp } from './wrappers';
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

export const ICON_FETCH_CONCURRENCY = 8;
export const ICONS_PREFETCHED = 40;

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

export async function loadAppList(): Promise<AppItem[] | null> {
  const list = await listApplications();
  if (!list) return null;
  for (const app of list.slice(0, ICONS_PREFETCHED)) queueIconFetch(app.path);
  return list.map(toAppEntry);
}
