import type { LocaleCode } from './translate';
import { en } from './locales/en';
import { es } from './locales/es';
import { de } from './locales/de';
import { fr } from './locales/fr';
import { it } from './locales/it';
import { ru } from './locales/ru';
import { ptBR } from './locales/pt-BR';
import { he } from './locales/he';
import { ja } from './locales/ja';
import { ko } from './locales/ko';
import { zhHans } from './locales/zh-Hans';
import { zhHant } from './locales/zh-Hant';

export const TABLES: Record<LocaleCode, Record<string, string>> = {
  en,
  es,
  de,
  fr,
  it,
  ru,
  'pt-BR': ptBR,
  he,
  ja,
  ko,
  'zh-Hans': zhHans,
  'zh-Hant': zhHant,
};
