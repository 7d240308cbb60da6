// Translation hooks bound to the store's language; the pure functions live in
// ./translate.

import { useCallback, useMemo } from 'react';
import { useAppStore } from '../store/useAppStore';
import { isRTL, tFor, unitWord, type Translate, type TranslateValues } from './translate';

export * from './translate';

export function useT(): Translate {
  const locale = useAppStore((s) => s.locale);
  return useCallback((key: string, values?: TranslateValues) => tFor(locale, key, values), [locale]);
}

export function useIsRTL(): boolean {
  return isRTL(useAppStore((s) => s.locale));
}

export function useDays(): (count: number) => string {
  const locale = useAppStore((s) => s.locale);
  return useMemo(() => (count: number) => `${count} ${unitWord(locale, 'day', count)}`, [locale]);
}
