// The cards the popup keeps: the folder shown and the few shown before it,
// each drawn once and kept hidden while another shows, so that going back to
// a folder shown a moment ago only swaps which card shows.

import type { FolderRecord } from '../../core';

/** How many cards the popup keeps, the one shown included. */
export const PARKED_CARDS = 3;

export interface ParkedCard {
  id: string;
  folder: FolderRecord;
}

/** Whether two values hold the same data: plain objects and arrays compared member by member, anything else by identity. */
export function sameRecord(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const bb = b as unknown[];
    return a.length === bb.length && a.every((v, i) => sameRecord(v, bb[i]));
  }
  if (Object.getPrototypeOf(a) !== Object.prototype || Object.getPrototypeOf(b) !== Object.prototype) return false;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length) return false;
  const ra = a as Record<string, unknown>;
  const rb = b as Record<string, unknown>;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(rb, k) && sameRecord(ra[k], rb[k]));
}

/**
 * The cards after `shown` is shown: it comes first, as the record kept for
 * it when that holds the same data (so that a card whose folder did not
 * change is not drawn again), and the others follow, the most recently shown
 * first, up to `max` in all. Answers `cards` itself when nothing changed.
 */
export function parkCards(cards: readonly ParkedCard[], shown: FolderRecord, max = PARKED_CARDS): readonly ParkedCard[] {
  const kept = cards.find((c) => c.id === shown.id);
  const folder = kept && (kept.folder === shown || sameRecord(kept.folder, shown)) ? kept.folder : shown;
  if (cards[0] === kept && kept && kept.folder === folder) return cards;
  const first = kept && kept.folder === folder ? kept : { id: shown.id, folder };
  return [first, ...cards.filter((c) => c.id !== shown.id)].slice(0, Math.max(1, max));
}
