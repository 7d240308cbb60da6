// Translations: twelve built-in tables with English as the reference.

import { TABLES } from './tables';

export type LocaleCode =
  | 'en' | 'es' | 'de' | 'fr' | 'it' | 'ru' | 'pt-BR' | 'he' | 'ja' | 'ko' | 'zh-Hans' | 'zh-Hant';

export const LOCALE_OPTIONS: readonly { code: LocaleCode; label: string }[] = [
  { code: 'en', label: 'English' },
  { code: 'es', label: 'Español' },
  { code: 'de', label: 'Deutsch' },
  { code: 'fr', label: 'Français' },
  { code: 'it', label: 'Italiano' },
  { code: 'ru', label: 'Русский' },
  { code: 'pt-BR', label: 'Português' },
  { code: 'he', label: 'עברית' },
  { code: 'ja', label: '日本語' },
  { code: 'ko', label: '한국어' },
  { code: 'zh-Hans', label: '简体中文' },
  { code: 'zh-Hant', label: '繁體中文' },
];

export type TranslateValues = Record<string, string | number>;
export type Translate = (key: string, values?: TranslateValues) => string;

// Own keys only: "constructor" or "toString" are keys like any other, not
// what every object inherits.
const hasOwn = (o: object, k: string) => Object.prototype.hasOwnProperty.call(o, k);

export function tFor(locale: string, key: string, values?: TranslateValues): string {
  const table = hasOwn(TABLES, locale) ? TABLES[locale as LocaleCode] : undefined;
  let text = table && hasOwn(table, key) ? table[key] : undefined;
  if (typeof text !== 'string') text = hasOwn(TABLES.en, key) ? TABLES.en[key] : key;
  if (typeof text !== 'string') text = key;
  if (values) {
    for (const [name, v] of Object.entries(values)) text = text.split(`{${name}}`).join(String(v));
  }
  return text;
}

function preferredLanguage(): string {
  if (typeof navigator === 'undefined') return '';
  return (navigator.languages && navigator.languages[0]) || navigator.language || '';
}

export function detectLocaleFrom(tag: string): LocaleCode {
  const t = (tag || '').toLowerCase();
  if (t.startsWith('zh')) return ['hant', 'tw', 'hk', 'mo'].some((s) => t.includes(s)) ? 'zh-Hant' : 'zh-Hans';
  if (t.startsWith('pt')) return 'pt-BR';
  if (t.startsWith('he') || t.startsWith('iw')) return 'he';
  for (const c of ['ru', 'es', 'de', 'fr', 'it', 'ja', 'ko'] as const) if (t.startsWith(c)) return c;
  return 'en';
}

export function detectLocale(): LocaleCode {
  return detectLocaleFrom(preferredLanguage());
}

export function isRTL(locale: string): boolean {
  return locale === 'he';
}

type PluralForm = 'one' | 'few' | 'many' | 'other';

export function pluralForm(locale: string, n: number): PluralForm {
  if (locale === 'ru') {
    const d = n % 10;
    const h = n % 100;
    if (d === 1 && h !== 11) return 'one';
    if (d >= 2 && d <= 4 && !(h >= 12 && h <= 14)) return 'few';
    return 'many';
  }
  if (locale === 'fr') return n === 0 || n === 1 ? 'one' : 'other';
  if (locale === 'ja' || locale === 'ko' || locale === 'zh-Hans' || locale === 'zh-Hant') return 'other';
  return n === 1 ? 'one' : 'other';
}

/** The word for `count` of a unit ("day" or "app") in `locale`. */
export function unitWord(locale: string, unit: 'day' | 'app', count: number): string {
  return tFor(locale, `unit.${unit}.${pluralForm(locale, count)}`);
}

export function localizedPresetName(t: Translate, name: string): string {
  const key = `presetName.${name}`;
  const r = t(key);
  return r === key ? name : r;
}

export function localizedGroupName(t: Translate, name: string): string {
  const key = `presetGroup.${name}`;
  const r = t(key);
  return r === key ? name : r;
}

let defaultNames: Set<string> | null = null;

export function defaultFolderNames(): Set<string> {
  if (!defaultNames) {
    defaultNames = new Set();
    for (const table of Object.values(TABLES)) {
      const n = table['folder.defaultName'];
      if (n) defaultNames.add(n);
    }
  }
  return defaultNames;
}

