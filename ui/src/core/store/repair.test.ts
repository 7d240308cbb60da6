import { describe, it, expect } from 'vitest';
import { PERSISTED_KEYS, partializeState } from '../persist/persist';
import { newFolderRecord } from './draft';
import type { FolderRecord, TileDesign } from './model';
import {
  APP_SCHEMA,
  FOLDER_SCHEMA,
  STORED_SCHEMA,
  TILE_DESIGN_SCHEMA,
  newReport,
  repairFolder,
  repairFolders,
  repairStoredState,
  reportChanged,
  type Field,
  type Schema,
} from './repair';
import { _resetStore, useAppStore } from './useAppStore';

const app = (id: string) => ({ id, label: id, bg: 'transparent', cat: 'Utilities' });
// A record as the program saves one: every field of a new record present.
const good = JSON.parse(
  JSON.stringify(newFolderRecord('en', { id: 'f_good', name: 'Work', apps: [app('com.a')], inDock: true, gridCols: '4' })),
) as Record<string, unknown>;

describe('folder records', () => {
  it('drops what is not a record and keeps the others as they were', () => {
    const r = newReport();
    const out = repairFolders([null, 'x', 7, [], good], 'en', r);
    expect(out).toEqual([good]);
    expect(r.dropped).toBe(4);
  });

  it('leaves a healthy record untouched and reports nothing', () => {
    const r = newReport();
    expect(repairFolder(good, 'en', r)).toEqual(good);
    expect(reportChanged(r)).toBe(false);
  });

  it('drops application entries without an id and repeated ones, and stored icons', () => {
    const r = newReport();
    const f = repairFolder({ ...good, apps: [null, { label: 'no id' }, { id: '' }, app('a'), app('a'), { ...app('b'), icon: {} }] }, 'en', r);
    expect(f?.apps).toEqual([app('a'), app('b')]);
    expect(r.dropped).toBe(4);
  });

  // Each wrong value goes back to the new record's value, or is removed when
  // absence is its default.
  it.each([
    ['name', 42, 'New folder'],
    ['inDock', 'yes', false],
    ['style', 'weird', 'ios'],
    ['bgOpacity', '0.5', 0.85],
    ['bgOpacity', 7, 1],
    ['gridCols', 1e9, '10'],
    ['gridCols', '1000000000', '10'],
    ['gridCols', {}, 'auto'],
    ['gridColsAutoCount', 1e9, 10],
    ['gridColsPreferred', 'x', null],
    ['gridRows', '1e9', undefined],
    ['gridRows', 999, '10'],
    ['pages', 1e9, 5],
    ['pageRows', 1e9, 10],
    ['listCols', -4, 1],
    ['tilesCols', 99, 5],
    ['pageCapacity', 1e12, 500],
    ['cornerRadius', Infinity, undefined],
    ['stackSpacing', 1, 60],
    ['bgImage', 12, undefined],
    ['floatPos', { x: 'a', y: 1 }, undefined],
    ['shortcut', ['Cmd+K'], undefined],
    ['hidePagination', 'yes', undefined],
    ['createdAt', '2024-01-01', undefined],
  ])('%s = %j becomes %j', (key, bad, want) => {
    const r = newReport();
    const f = repairFolder({ ...good, [key]: bad }, 'en', r) as unknown as Record<string, unknown>;
    expect(f[key]).toEqual(want);
    if (want === undefined) expect(key in f).toBe(false);
    expect(reportChanged(r)).toBe(true);
    expect(f.apps).toEqual(good.apps);
  });

  // Every field that a new record has is read without a guard: a stored
  // record without one gets the new record's value and stays in the library.
  it.each([
    ['apps', []],
    ['inDock', false],
    ['name', 'New folder'],
    ['tileDesign', { contentType: 'icon', icon: 'compass', text: '' }],
    ['style', 'ios'],
    ['corners', 'med'],
    ['fontColor', 'auto'],
    ['surfaceTexture', 'glass'],
    ['gridCols', 'auto'],
    ['gridColsAutoCount', null],
    ['showAppLabels', true],
    ['appTileGap', 'normal'],
  ])('a record without %s gets %j, quietly, and is kept', (key, want) => {
    const r = newReport();
    const stored = { ...good };
    delete stored[key];
    const out = repairFolders([stored], 'en', r);
    expect(out).toHaveLength(1);
    expect((out[0] as unknown as Record<string, unknown>)[key]).toEqual(want);
    expect(out[0].id).toBe('f_good');
    // Absence is no damage: nothing is reported, no copy kept, nothing rewritten.
    expect(reportChanged(r)).toBe(false);
  });

  // The age groups list a folder without a creation time under "Earlier":
  // reading it must not date it to now.
  it('keeps a record without a creation time without one, quietly', () => {
    const r = newReport();
    const stored = { ...good };
    delete stored.createdAt;
    const [out] = repairFolders([stored], 'en', r);
    expect('createdAt' in out).toBe(false);
    expect(reportChanged(r)).toBe(false);
    expect(repairFolder({ ...good, createdAt: 1_600_000_000_000 }, 'en', newReport())?.createdAt).toBe(1_600_000_000_000);
  });

  it.each([
    ['a text pair', { primary: 'white', secondary: 'rgba(255,255,255,0.78)' }],
    ['a plain colour of earlier versions', '#1a1a1a'],
    ['none', null],
  ])('keeps a resolved text colour that is %s', (_, value) => {
    const r = newReport();
    expect(repairFolder({ ...good, resolvedFontColor: value }, 'en', r)?.resolvedFontColor).toEqual(value);
    expect(reportChanged(r)).toBe(false);
  });

  it.each([
    ['a colour', 'bgColor', 64],
    ['a short text', 'freestyleLabel', 256],
  ])('cuts %s at a length limit without splitting an emoji', (_, key, max) => {
    const text = 'a' + '😀'.repeat(max);
    const f = repairFolder({ ...good, [key]: text }, 'en', newReport()) as unknown as Record<string, string>;
    expect(f[key]).toBe('a' + '😀'.repeat((max - 2) / 2));
    expect(f[key]).not.toMatch(/[\ud800-\udbff]$/);
  });

  // A folder keeps an id the native side takes for its tile; one that must
  // be replaced leaves the Dock with it, since no tile has the new id.
  it.each([
    ['65 characters', 'f'.repeat(65), true],
    ['128 characters', 'f'.repeat(128), true],
    ['129 characters', 'f'.repeat(129), false],
    ['a number', 5, false],
    ['empty', '', false],
  ])('a folder in the Dock with an id of %s', (_, id, kept) => {
    const f = repairFolder({ ...good, id, inDock: true }, 'en', newReport());
    expect(f?.id === id).toBe(kept);
    expect(f?.inDock).toBe(kept);
  });

  it('cuts a huge name to 30 user-perceived characters without splitting one', () => {
    const family = '👨‍👩‍👧‍👦';
    expect(repairFolder({ ...good, name: 'x'.repeat(100_000) }, 'en', newReport())?.name).toBe('x'.repeat(30));
    expect(repairFolder({ ...good, name: family.repeat(40) }, 'en', newReport())?.name).toBe(family.repeat(30));
    expect(repairFolder({ ...good, name: 'e\u0301'.repeat(40) }, 'en', newReport())?.name).toBe('e\u0301'.repeat(30));
  });

  it('gives a record without a usable id a new one, and a repeated id a new one out of the Dock', () => {
    const out = repairFolders([{ ...good, id: 5 }, good, good], 'en', newReport());
    expect(out).toHaveLength(3);
    expect(new Set(out.map((f) => f.id)).size).toBe(3);
    expect(out[1]).toEqual(good);
    expect(out[2].inDock).toBe(false);
  });
});

describe('a library saved by the program', () => {
  it('comes back through the repair unchanged, with nothing reported', () => {
    _resetStore();
    useAppStore.setState({ locale: 'en' });
    const st = () => useAppStore.getState();
    st().startBlank();
    st().addAppToDraft({ ...app('com.apple.Safari'), label: 'Safari 🧭' });
    st().updateDraft({ name: 'Wörk 👨‍👩‍👧', bgColor: '#ff0000', popupBgGradient: { type: 'radial', from: '#000', to: '#fff', angle: 10, strength: 40 } });
    // The preview stores the text pair it resolved.
    st().setDraftDerived({ resolvedFontColor: { primary: 'white', secondary: 'rgba(255,255,255,0.78)' } });
    st().pinDraftToDock();
    st().setPopoverSize(120);
    const saved = JSON.parse(JSON.stringify(partializeState(st() as unknown as Record<string, unknown>)));
    expect(saved.folders).toHaveLength(1);
    expect(saved.folders[0].resolvedFontColor).toEqual({ primary: 'white', secondary: 'rgba(255,255,255,0.78)' });
    const { state, report } = repairStoredState(saved, 'en');
    expect(report.notes).toEqual([]);
    expect(reportChanged(report)).toBe(false);
    for (const k of Object.keys(state)) expect(state[k]).toEqual(saved[k]);
  });
});

describe('stored settings', () => {
  it('checks every saved field', () => {
    const everything = Object.fromEntries(PERSISTED_KEYS.map((k) => [k, Symbol('wrong')]));
    const { state, report } = repairStoredState(everything, 'en');
    // The library fields are emptied, every setting is dropped to its default.
    expect(Object.keys(state).sort()).toEqual(['folders', 'publishedFolders']);
    expect(report.fixed).toBe(PERSISTED_KEYS.length);
  });

  it('clamps numbers, keeps good values and drops published entries filed under another id', () => {
    const { state } = repairStoredState(
      {
        popoverSize: 1e9,
        parallaxStrength: -5,
        locale: 'xx',
        themePref: 'dark',
        appRenames: { a: 'A', b: 3 },
        publishedFolders: { f_good: good, other: good, bad: null },
      },
      'en',
    );
    expect(state).toEqual({
      popoverSize: 175,
      parallaxStrength: 0,
      themePref: 'dark',
      appRenames: { a: 'A' },
      publishedFolders: { f_good: good },
    });
  });
});

describe('the schemas', () => {
  it('do not compile with a field of the model left out, or a check or default of another type', () => {
    const { hidePagination: _left, ...withoutOne } = FOLDER_SCHEMA;
    const text = (v: unknown) => (typeof v === 'string' ? v : 'x');
    const wrong = [
      // @ts-expect-error hidePagination has no check
      ((x: Schema<FolderRecord>) => x)(withoutOne),
      // @ts-expect-error a text check for a number field
      ((x: Schema<FolderRecord>) => x)({ ...FOLDER_SCHEMA, bgOpacity: { check: text, def: () => 0.5 } }),
      // @ts-expect-error a field every folder has, without a default
      ((x: Schema<FolderRecord>) => x)({ ...FOLDER_SCHEMA, bgColor: { check: text } }),
      // @ts-expect-error a default of another type
      ((x: Schema<TileDesign>) => x)({ ...TILE_DESIGN_SCHEMA, icon: { check: text, def: () => 5 } }),
    ];
    expect(wrong).toHaveLength(4);
  });

  // A default that its own check would change or refuse is a fault of the table.
  it.each([
    ['folder', FOLDER_SCHEMA],
    ['tile design', TILE_DESIGN_SCHEMA],
    ['application entry', APP_SCHEMA],
    ['stored document', STORED_SCHEMA],
  ])('the %s defaults pass their own checks unchanged', (_, schema) => {
    const record = { id: 'com.a' };
    for (const [k, spec] of Object.entries(schema as unknown as Record<string, Field<unknown>>)) {
      if (!spec.def) continue;
      const r = newReport();
      const value = spec.def('en', record);
      expect(spec.check(value, { r, locale: 'en' }), k).toEqual(value);
      expect(reportChanged(r), k).toBe(false);
    }
  });
});
