// What the slices share: the setter that writes a slice's own fields, the
// stored defaults a slice takes its saved fields from, and scheduling.

import type { StoreApi } from 'zustand';
import { storedDefaults, type StoredKey, type StoredState } from '../repair';
import type { AppState } from '../state';

/**
 * The store's `set`, narrowed to the fields of one slice: an object written
 * by a slice's action names none of another slice's fields.
 */
export type OwnSet<D> = (patch: Partial<D> | ((s: AppState) => Partial<D>)) => void;

export function ownSet<D>(set: StoreApi<AppState>['setState']): OwnSet<D> {
  return (patch) => set(patch as Partial<AppState> | ((s: AppState) => Partial<AppState>));
}

/** The defaults of the saved fields `keys` (from their schema in `repair.ts`). */
export function storedPart<K extends StoredKey>(keys: readonly K[]): Pick<StoredState, K> {
  const all = storedDefaults();
  const out = {} as Pick<StoredState, K>;
  for (const k of keys) out[k] = all[k];
  return out;
}

/** Runs `fn` after the current change has been applied and rendered. */
export const afterChange = (fn: () => void) => queueMicrotask(fn);

export const nextFrame = (fn: () => void) =>
  typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => fn()) : setTimeout(fn, 16);

export const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
export const roundTo = (v: number, step: number) => Math.round(v / step) * step;

/** An action that writes one field of the slice as it is given. */
export function fieldSetter<D>(set: OwnSet<D>) {
  return <K extends keyof D>(key: K) =>
    (v: D[K]) =>
      set({ [key]: v } as unknown as Partial<D>);
}
