// Translation hooks bound to the store's language; the pure functions live in
// ./translate.

import { useCallback } from 'react';
import { useAppStore } from '../store/useAppStore';
import { isRTL, tFor, type Translate, type TranslateValues } from './translate';

export * from './translate';

export function useT(): Translate {
  const locale = useAppStore((s) => s.locale);
  return useCallback((key: string, values?: TranslateValues) => tFor(locale, key, values), [locale]);
}

export function useIsRTL(): boolean {
  return isRTL(useAppStore((s) => s.locale));
}
