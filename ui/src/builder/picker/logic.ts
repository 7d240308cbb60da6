// What the application picker lists and in which order, and the small
// geometry of its scroll thumb and fade. Pure functions: no React, no DOM.

import type { AppItem, Translate } from '../../core';

export type SortMode = 'category' | 'az' | 'za';

const CATEGORY_KEYS: Readonly<Record<string, string>> = {
  Browsers: 'cat.browsers',
  Communication: 'cat.communication',
  Productivity: 'cat.productivity',
  Design: 'cat.design',
  Developer: 'cat.developer',
  Media: 'cat.media',
  AI: 'cat.ai',
  Utilities: 'cat.utilities',
};

/** A category's name in the interface language; unknown categories show as they are. */
export function localizedCategory(t: Translate, cat: string): string {
  const key = CATEGORY_KEYS[cat];
  return key ? t(key) : cat;
}

export function normalizeQuery(q: string): string {
  return q.trim().toLowerCase();
}

const collators = new Map<string, Intl.Collator>();
function collator(locale: string): Intl.Collator {
  let c = collators.get(locale);
  if (!c) {
    try {
      c = new Intl.Collator(locale);
    } catch {
      c = new Intl.Collator();
    }
    collators.set(locale, c);
  }
  return c;
}

export interface PickerSection {
  /** The English category name, or null for the flat list. */
  cat: string | null;
  label: string;
  apps: AppItem[];
}

export interface PickerListing {
  grouped: boolean;
  sections: PickerSection[];
  /** Every listed app in the order shown. */
  shown: AppItem[];
  /** Apps that match the query (in the folder or not). */
  matchCount: number;
}

export interface ListingInput {
  allApps: readonly AppItem[];
  selectedIds: ReadonlySet<string>;
  query: string;
  sortMode: string;
  locale: string;
  t: Translate;
}

/**
 * The picker's list: apps not in the folder that match the query (label,
 * category or localized category), grouped by category in the catalogue's
 * order with sort "category" and no query, otherwise flat by label
 * (descending for "za").
 */
export function pickerListing({ allApps, selectedIds, query, sortMode, locale, t }: ListingInput): PickerListing {
  const q = normalizeQuery(query);
  const catText = new Map<string, string>();
  const catMatches = (cat: string) => {
    let hit = catText.get(cat);
    if (hit === undefined) {
      hit = `${cat.toLowerCase()}\u0000${localizedCategory(t, cat).toLowerCase()}`;
      catText.set(cat, hit);
    }
    return hit.includes(q);
  };
  let matchCount = 0;
  const listed: AppItem[] = [];
  for (const app of allApps) {
    if (q && !(app.label.toLowerCase().includes(q) || catMatches(String(app.cat ?? '')))) continue;
    matchCount++;
    if (!selectedIds.has(app.id)) listed.push(app);
  }
  const cmp = collator(locale).compare;
  if (sortMode === 'category' && !q) {
    const order: string[] = [];
    const byCat = new Map<string, AppItem[]>();
    for (const app of allApps) {
      const cat = String(app.cat ?? '');
      if (!byCat.has(cat)) {
        byCat.set(cat, []);
        order.push(cat);
      }
    }
    for (const app of listed) byCat.get(String(app.cat ?? ''))!.push(app);
    const sections: PickerSection[] = [];
    for (const cat of order) {
      const apps = byCat.get(cat)!;
      if (apps.length === 0) continue;
      apps.sort((a, b) => cmp(a.label, b.label));
      sections.push({ cat, label: localizedCategory(t, cat), apps });
    }
    return { grouped: true, sections, shown: sections.flatMap((s) => s.apps), matchCount };
  }
  const sign = sortMode === 'za' ? -1 : 1;
  listed.sort((a, b) => sign * cmp(a.label, b.label));
  return { grouped: false, sections: [{ cat: null, label: '', apps: listed }], shown: listed, matchCount };
}

/** The app Enter in the search adds: the first one shown (never one already in the folder). */
export function enterTarget(listing: PickerListing): AppItem | null {
  return listing.shown[0] ?? null;
}

/** The apps of `list` not yet in the folder, in order. */
export function appsToAdd(list: readonly AppItem[], selectedIds: ReadonlySet<string>): AppItem[] {
  return list.filter((a) => !selectedIds.has(a.id));
}

/** "Add all apps" has nothing to do only when every listed app is in the folder. */
export function addAllDisabled(allApps: readonly AppItem[], selectedIds: ReadonlySet<string>): boolean {
  return allApps.every((a) => selectedIds.has(a.id));
}

export type EmptyState =
  | { kind: 'alreadyAdded'; many: boolean }
  | { kind: 'allAdded' }
  | { kind: 'noApps' }
  | { kind: 'noMatch' };

/** What the picker says when it lists nothing (null while it lists something). */
export function emptyState(listing: PickerListing, allApps: readonly AppItem[], query: string): EmptyState | null {
  if (listing.shown.length > 0) return null;
  const q = normalizeQuery(query);
  if (q) return listing.matchCount > 0 ? { kind: 'alreadyAdded', many: listing.matchCount > 1 } : { kind: 'noMatch' };
  return allApps.length > 0 ? { kind: 'allAdded' } : { kind: 'noApps' };
}

/**
 * Joins a last word of one or two characters to the word before with a
 * no-break space, so that it never stands alone on the last line.
 */
export function noWidow(text: string | null | undefined): string {
  if (!text) return '';
  return text.replace(/(\S)[ \t]+(\S{1,2})(\s*)$/u, (_m, before: string, last: string, tail: string) => `${before}\u00a0${last}${tail}`);
}

export interface ThumbPads {
  top: number;
  bottom: number;
}

/**
 * The overlay thumb for a scroller: hidden when it does not scroll, else its
 * height and top (relative to the offset parent).
 */
export function overlayThumb(
  scrollHeight: number,
  clientHeight: number,
  offsetTop: number,
  scrollTop: number,
  pads: ThumbPads,
): { hidden: true } | { hidden: false; height: number; top: number } {
  if (scrollHeight <= clientHeight + 1) return { hidden: true };
  const track = clientHeight - pads.top - pads.bottom;
  const height = Math.max(24, (clientHeight / scrollHeight) * track);
  const range = scrollHeight - clientHeight;
  const progress = Math.min(1, Math.max(0, scrollTop / range));
  return { hidden: false, height, top: offsetTop + pads.top + progress * (track - height) };
}

/** The bottom fade while more lies below: a mask image, or '' for none. */
export function bottomFadeMask(scrollTop: number, clientHeight: number, scrollHeight: number): string {
  const remaining = scrollHeight - clientHeight - scrollTop;
  const k = Math.min(1, Math.max(0, remaining / 64));
  if (k === 0) return '';
  const end = scrollTop + clientHeight;
  return `linear-gradient(to bottom, #000 ${end - 72 * k}px, transparent ${end}px)`;
}

/** The last group whose header's top lies above the list's top, or null. */
export function currentCategory(headers: readonly { cat: string; top: number }[], listTop: number): string | null {
  let cur: string | null = null;
  for (const h of headers) {
    if (h.top < listTop) cur = h.cat;
    else break;
  }
  return cur;
}
