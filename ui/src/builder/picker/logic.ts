// What the application picker lists and in which order, and the geometry
// of its fade. Pure functions: no React, no DOM.

import type { AppItem, Translate } from '../../core';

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

function normalizeQuery(q: string): string {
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

interface PickerSection {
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

interface ListingInput {
  allApps: readonly AppItem[];
  selectedIds: ReadonlySet<string>;
  query: string;
  sortMode: string;
  locale: string;
  t: Translate;
}

/**
 * The catalogue sorted once by label (locale-aware comparison is the costly
 * part), with its categories in order of first occurrence; every query then
 * only filters it.
 */
interface SortedCatalogue {
  allApps: readonly AppItem[];
  byLabel: readonly AppItem[];
  /** The lower-cased labels of `byLabel`. */
  lower: readonly string[];
  catOrder: readonly string[];
  locale: string;
}

export function sortCatalogue(allApps: readonly AppItem[], locale: string): SortedCatalogue {
  const cmp = collator(locale).compare;
  const byLabel = [...allApps].sort((a, b) => cmp(a.label, b.label));
  const seen = new Set<string>();
  const catOrder: string[] = [];
  for (const app of allApps) {
    const cat = String(app.cat ?? '');
    if (!seen.has(cat)) {
      seen.add(cat);
      catOrder.push(cat);
    }
  }
  return { allApps, byLabel, lower: byLabel.map((a) => a.label.toLowerCase()), catOrder, locale };
}

/**
 * The picker's list: apps not in the folder that match the query (label,
 * category or localized category), grouped by category in the catalogue's
 * order with sort "category" and no query, otherwise flat by label
 * (descending for "za").
 */
export function pickerListing({ allApps, selectedIds, query, sortMode, locale, t }: ListingInput, sorted?: SortedCatalogue): PickerListing {
  const cat = sorted && sorted.allApps === allApps && sorted.locale === locale ? sorted : sortCatalogue(allApps, locale);
  const q = normalizeQuery(query);
  const catText = new Map<string, boolean>();
  const catMatches = (c: string) => {
    let hit = catText.get(c);
    if (hit === undefined) {
      hit = c.toLowerCase().includes(q) || localizedCategory(t, c).toLowerCase().includes(q);
      catText.set(c, hit);
    }
    return hit;
  };
  let matchCount = 0;
  const listed: AppItem[] = [];
  for (let i = 0; i < cat.byLabel.length; i++) {
    const app = cat.byLabel[i];
    if (q && !(cat.lower[i].includes(q) || catMatches(String(app.cat ?? '')))) continue;
    matchCount++;
    if (!selectedIds.has(app.id)) listed.push(app);
  }
  if (sortMode === 'category' && !q) {
    const byCat = new Map<string, AppItem[]>();
    for (const c of cat.catOrder) byCat.set(c, []);
    for (const app of listed) byCat.get(String(app.cat ?? ''))!.push(app);
    const sections: PickerSection[] = [];
    for (const c of cat.catOrder) {
      const apps = byCat.get(c)!;
      if (apps.length > 0) sections.push({ cat: c, label: localizedCategory(t, c), apps });
    }
    return { grouped: true, sections, shown: sections.flatMap((s) => s.apps), matchCount };
  }
  if (sortMode === 'za') listed.reverse();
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

// ---------------------------------------------------------------- long lists

/** Heights of the list's parts in points (the stylesheet draws them so). */
export const LIST_METRICS = {
  rowHeight: 42.5,
  rowHeader: 32,
  cardHeight: 105,
  cardGap: 6,
  cardColumnGap: 10,
  cardMinWidth: 80,
  cardPadX: 14,
  cardPadTop: 8,
  cardPadBottom: 4,
  cardHeader: 19,
  cardSeparator: 12.5,
} as const;

export type ListLine =
  | { kind: 'separator'; key: string; top: number; height: number }
  | { kind: 'header'; key: string; cat: string; label: string; top: number; height: number }
  | { kind: 'apps'; key: string; apps: AppItem[]; top: number; height: number };

/** Cards per line for a list `width` points wide. */
export function cardColumns(width: number): number {
  const m = LIST_METRICS;
  return Math.max(1, Math.floor((width - 2 * m.cardPadX + m.cardColumnGap) / (m.cardMinWidth + m.cardColumnGap)));
}

/**
 * The lines of a long list with their offsets: one per row (rows view) or
 * per line of cards, with the group headers (and, between card groups, a
 * separator). Only the lines in view are drawn.
 */
export function listLines(listing: PickerListing, cards: boolean, columns: number): { lines: ListLine[]; height: number } {
  const m = LIST_METRICS;
  const lines: ListLine[] = [];
  let y = cards ? m.cardPadTop : 0;
  listing.sections.forEach((section, i) => {
    if (listing.grouped && section.cat !== null) {
      if (cards && i > 0) {
        lines.push({ kind: 'separator', key: `s:${section.cat}`, top: y, height: m.cardSeparator });
        y += m.cardSeparator;
      }
      const h = cards ? m.cardHeader : m.rowHeader;
      lines.push({ kind: 'header', key: `h:${section.cat}`, cat: section.cat, label: section.label, top: y, height: h });
      y += h;
    }
    if (cards) {
      for (let k = 0; k < section.apps.length; k += columns) {
        const apps = section.apps.slice(k, k + columns);
        lines.push({ kind: 'apps', key: `a:${apps[0].id}`, apps, top: y, height: m.cardHeight });
        y += m.cardHeight + m.cardGap;
      }
    } else {
      for (const app of section.apps) {
        lines.push({ kind: 'apps', key: app.id, apps: [app], top: y, height: m.rowHeight });
        y += m.rowHeight;
      }
    }
  });
  if (cards) y += m.cardPadBottom;
  return { lines, height: y };
}

/** The lines that meet the band [top, bottom] (binary search on their offsets). */
export function linesInView(lines: readonly ListLine[], top: number, bottom: number): ListLine[] {
  let lo = 0;
  let hi = lines.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (lines[mid].top + lines[mid].height <= top) lo = mid + 1;
    else hi = mid;
  }
  const out: ListLine[] = [];
  for (let i = lo; i < lines.length && lines[i].top < bottom; i++) out.push(lines[i]);
  return out;
}

/** The current category of a long list scrolled to `scrollTop`. */
export function currentCategoryAt(lines: readonly ListLine[], scrollTop: number): string | null {
  let cur: string | null = null;
  for (const l of lines) {
    if (l.top >= scrollTop) break;
    if (l.kind === 'header') cur = l.cat;
  }
  return cur;
}
