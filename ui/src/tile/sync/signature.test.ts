import { afterEach, describe, expect, it, vi } from 'vitest';
import { newFolderRecord, type FolderRecord } from '../../core';
import {
  DOCK_SIGNATURES_KEY,
  canonicalJson,
  folderHex,
  loadDockSignatures,
  saveDockSignatures,
  tileSignature,
  tileSignatureText,
  tileStem,
  type PreviewLook,
} from './signature';

const look: PreviewLook = { bgTint: 0, bgOffsetX: 0, bgBlur: 0, lightDirX: 0, lightDirY: -1 };
const app = (id: string) => ({ id, label: id, bg: '#fff', cat: 'Utilities' });
const base = (extra: Partial<FolderRecord> = {}) =>
  newFolderRecord('en', { id: 'f_1', name: 'Work', apps: [app('a'), app('b')], inDock: true, ...extra });

afterEach(() => vi.restoreAllMocks());

describe('tile signature', () => {
  it('does not depend on the order of keys, at any depth', () => {
    const f = base({ tileDesign: { contentType: 'icon', icon: 'heart', text: '', iconSize: 90 } });
    const reordered = Object.fromEntries(Object.entries(f).reverse()) as unknown as FolderRecord;
    reordered.tileDesign = { iconSize: 90, text: '', icon: 'heart', contentType: 'icon' };
    expect(tileSignature(reordered, null, look)).toBe(tileSignature(f, null, look));
  });

  it.each<[string, Partial<FolderRecord> | null, string | null, Partial<PreviewLook> | null, boolean]>([
    ['a signed field', { bgColor: 'red' }, null, null, true],
    ['the name', { name: 'Play' }, null, null, true],
    ['a nested field', { tileDesign: { contentType: 'text', icon: '', text: 'Hi' } }, null, null, true],
    ['the preview look', null, null, { bgBlur: 4 }, true],
    ['the background of a glass folder', { liquidGlass: true }, '/other.jpg', null, true],
    ['the background of a plain folder', null, '/other.jpg', null, false],
    ['inDock and the floating place', { inDock: false, floatPos: { x: 1, y: 2 }, detached: true }, null, null, false],
    ['an app label (ids are signed, not labels)', { apps: [{ ...app('a'), label: 'A!' }, app('b')] }, null, null, false],
    ['a tenth app', { apps: 'abcdefghij'.split('').map(app) }, null, null, true],
  ])('%s', (_name, patch, bg, lookPatch, differs) => {
    const start = patch && 'apps' in patch && patch.apps!.length === 10 ? base({ apps: 'abcdefghi'.split('').map(app) }) : base();
    const startBg = patch?.liquidGlass ? '/wall.jpg' : null;
    const a = tileSignature(patch?.liquidGlass ? { ...start, liquidGlass: true } : start, startBg, look);
    const b = tileSignature({ ...start, ...(patch ?? {}) } as FolderRecord, bg ?? startBg, { ...look, ...(lookPatch ?? {}) });
    if (patch && 'apps' in patch && patch.apps!.length === 10) expect(b === a).toBe(true); // only the first nine count
    else expect(b !== a).toBe(differs);
  });

  it('stores a short hash, never the folder record or its images', () => {
    const photo = `data:image/jpeg;base64,${'A'.repeat(200_000)}`;
    const sig = tileSignature(base({ bgImage: photo }), null, look);
    expect(sig).toMatch(/^[0-9a-f]{16}$/);
    expect(tileSignatureText(base({ bgImage: photo }), null, look)).toContain(photo);
  });

  it('writes canonical JSON without undefined values or functions', () => {
    expect(canonicalJson({ b: 1, a: [undefined, { d: undefined, c: 'x' }], e: () => 1 })).toBe('{"a":[null,{"c":"x"}],"b":1}');
  });
});

describe('signature storage', () => {
  it('loads what it saved, and an empty map from nothing or garbage', () => {
    const store = new Map<string, string>();
    const storage = { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, v: string) => void store.set(k, v) };
    expect(loadDockSignatures(storage).size).toBe(0);
    expect(saveDockSignatures(new Map([['f_1', 'abc']]), storage)).toBe(true);
    expect([...loadDockSignatures(storage)]).toEqual([['f_1', 'abc']]);
    store.set(DOCK_SIGNATURES_KEY, '{oops');
    expect(loadDockSignatures(storage).size).toBe(0);
    store.set(DOCK_SIGNATURES_KEY, '{"a":"x","b":{"nested":1}}');
    expect([...loadDockSignatures(storage)]).toEqual([['a', 'x']]);
  });

  it('logs a save that the storage refuses', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const full = {
      getItem: () => null,
      setItem: () => {
        throw new DOMException('quota', 'QuotaExceededError');
      },
    };
    expect(saveDockSignatures(new Map([['f_1', 'abc']]), full)).toBe(false);
    expect(error).toHaveBeenCalledWith('[dock] could not save the tile signatures', expect.any(DOMException));
  });
});

describe('helpers', () => {
  it('tile stems and folder colours', () => {
    expect(tileStem('f_ab.c9')).toBe('f-ab-c9');
    expect(folderHex({ bgColor: 'red', bgColorHex: '#123456' })).toBe('#123456');
    expect(folderHex({ bgColor: 'red', bgColorHex: 'nope' })).toBe('#fb6c64');
    expect(folderHex({ bgColor: 'unknown' })).toBe('#d4d5d7');
  });
});
