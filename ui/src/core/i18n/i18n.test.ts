import { describe, it, expect } from 'vitest';
import { TABLES } from './tables';
import {
  LOCALE_OPTIONS,
  defaultFolderNames,
  detectLocaleFrom,
  isRTL,
  localizedGroupName,
  localizedPresetName,
  pluralForm,
  tFor,
  unitWord,
} from './translate';

const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const englishKeys = Object.keys(TABLES.en).sort();

describe('translation tables', () => {
  it('has one table per language option', () => {
    expect(Object.keys(TABLES).sort()).toEqual(LOCALE_OPTIONS.map((o) => o.code).sort());
  });

  describe.each(LOCALE_OPTIONS.map((o) => o.code).filter((c) => c !== 'en'))('%s', (code) => {
    const table = TABLES[code];
    it('holds exactly the English keys', () => {
      const keys = Object.keys(table).sort();
      expect(englishKeys.filter((k) => !(k in table))).toEqual([]);
      expect(keys.filter((k) => !(k in TABLES.en))).toEqual([]);
    });
    it('keeps every placeholder of the English text', () => {
      const lost = englishKeys.filter((k) => k in table && placeholders(table[k]).join() !== placeholders(TABLES.en[k]).join());
      expect(lost).toEqual([]);
    });
    it('has no empty text and keeps line breaks where English has them', () => {
      expect(englishKeys.filter((k) => !table[k])).toEqual([]);
      const lines = englishKeys.filter((k) => TABLES.en[k].includes('\n') !== (table[k] ?? '').includes('\n'));
      expect(lines).toEqual([]);
    });
  });
});

describe('tFor', () => {
  it('falls back to English and then to the key', () => {
    expect(tFor('ko', 'folder.defaultName')).toBe(TABLES.ko['folder.defaultName']);
    expect(tFor('ko', 'folder.defaultName')).not.toBe('New folder');
    expect(tFor('xx', 'folder.defaultName')).toBe('New folder');
    expect(tFor('de', 'no.such.key')).toBe('no.such.key');
  });

  it('fills every occurrence of a placeholder and leaves unknown ones', () => {
    expect(tFor('en', 'toast.deleted', { name: 'Work' })).toBe('Deleted “Work”');
    expect(tFor('en', 'gridTab.cellAria', { c: 3, r: 2, extra: 1 })).toBe('3 columns by 2 rows');
    expect(tFor('en', 'update.bytesOf', { done: '1 MB' })).toBe('1 MB of {total}');
  });

  it('uses the plural word of the count in the clear question', () => {
    expect(tFor('en', 'picker.clearAsk', { n: 1, apps: unitWord('en', 'app', 1) })).toBe('Clear 1 app?');
    expect(tFor('ru', 'picker.clearAsk', { n: 5, apps: unitWord('ru', 'app', 5) })).toContain(TABLES.ru['unit.app.many']);
  });
});

describe('plural forms', () => {
  it.each([
    [1, 'one'], [2, 'few'], [5, 'many'], [11, 'many'], [12, 'many'], [21, 'one'], [22, 'few'], [25, 'many'], [111, 'many'], [0, 'many'],
  ])('ru %i is %s', (n, want) => expect(pluralForm('ru', n)).toBe(want));

  it.each([
    ['fr', 0, 'one'], ['fr', 1, 'one'], ['fr', 2, 'other'], ['en', 0, 'other'], ['en', 1, 'one'], ['ja', 1, 'other'],
    ['zh-Hant', 1, 'other'], ['he', 1, 'one'], ['de', 3, 'other'],
  ])('%s %i is %s', (loc, n, want) => expect(pluralForm(loc, n)).toBe(want));
});

describe('locale detection', () => {
  it.each([
    ['zh-TW', 'zh-Hant'], ['zh-CN', 'zh-Hans'], ['zh-Hant-HK', 'zh-Hant'], ['zh', 'zh-Hans'], ['pt-PT', 'pt-BR'],
    ['iw-IL', 'he'], ['he', 'he'], ['nl-NL', 'en'], ['ru-RU', 'ru'], ['ES-419', 'es'], ['ko-KR', 'ko'], ['', 'en'],
  ])('%s -> %s', (tag, want) => expect(detectLocaleFrom(tag)).toBe(want));
});

describe('names and direction', () => {
  it('translates known preset names and keeps unknown ones', () => {
    const t = (k: string) => tFor('de', k);
    expect(localizedPresetName(t, 'Nobody Knows')).toBe('Nobody Knows');
    expect(localizedPresetName(t, 'Dev Mode')).toBe(TABLES.de['presetName.Dev Mode']);
    expect(localizedGroupName(t, 'Themes')).toBe(TABLES.de['presetGroup.Themes']);
  });

  it('collects the default folder names of all tables', () => {
    const names = defaultFolderNames();
    expect(names.has('New folder')).toBe(true);
    expect(names.has(TABLES.ja['folder.defaultName'])).toBe(true);
  });

  it('is right to left only for Hebrew', () => {
    expect(LOCALE_OPTIONS.filter((o) => isRTL(o.code)).map((o) => o.code)).toEqual(['he']);
  });
});

describe('keys that every object has', () => {
  it.each(['constructor', 'toString', '__proto__', 'hasOwnProperty'])('%s shows the key', (key) => {
    expect(tFor('en', key)).toBe(key);
    expect(tFor('de', key)).toBe(key);
    expect(tFor(key, 'folders.title')).toBe(tFor('en', 'folders.title'));
  });
});
