// Light or dark appearance: resolution of the user's choice, the document
// attribute, and the hand-over to the native window.

import { useEffect, useSyncExternalStore } from 'react';
import { sendWindowAppearance } from '../native/wrappers';
import { useAppStore } from '../store/useAppStore';
import { applyAccentVars, setActiveAccent } from './accent';

import { type ResolvedTheme } from './themePref';

export * from './themePref';

let resolved: ResolvedTheme = 'light';
const subscribers = new Set<() => void>();

function resolvedTheme(): ResolvedTheme {
  return resolved;
}

/** Applies a resolved appearance; a value equal to the current one does nothing. */
export function setResolvedTheme(value: ResolvedTheme): void {
  if (value === resolved) return;
  resolved = value;
  if (typeof document !== 'undefined') {
    document.documentElement.setAttribute('data-theme', value);
    if (document.body) document.body.style.background = '';
  }
  void sendWindowAppearance(value === 'dark');
  for (const s of [...subscribers]) s();
}

/** Test seam. */
export function _resetTheme(): void {
  resolved = 'light';
  subscribers.clear();
}

function subscribe(cb: () => void): () => void {
  subscribers.add(cb);
  return () => subscribers.delete(cb);
}

export function useResolvedTheme(): ResolvedTheme {
  return useSyncExternalStore(subscribe, resolvedTheme, resolvedTheme);
}

/** Keeps the accent variables and the appearance in step with the store. */
export function useThemeSync(): void {
  const accent = useAppStore((s) => s.accentColor);
  const pref = useAppStore((s) => s.themePref);
  useEffect(() => {
    setActiveAccent(accent);
    applyAccentVars();
  }, [accent]);
  useEffect(() => {
    if (pref === 'light' || pref === 'dark') {
      setResolvedTheme(pref);
      return;
    }
    if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') {
      setResolvedTheme('light');
      return;
    }
    const mq = window.matchMedia('(prefers-color-scheme: dark)');
    const apply = () => setResolvedTheme(mq.matches ? 'dark' : 'light');
    apply();
    mq.addEventListener?.('change', apply);
    return () => mq.removeEventListener?.('change', apply);
  }, [pref]);
}

export function ThemeSync(): null {
  useThemeSync();
  return null;
}
