import { beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem, type FolderRecord } from '../core';
import { presetEffectPanel } from '../presets';
import { ICON_PACKS } from '../tile/packs';
import { SHUFFLE_NAMES, pickRelatedName, presetTags } from './names';
import { seededRandom, type Rng } from './random';
import { Shuffler, TEXT_WORDS, gradientIsLight, shufflePresets } from './shuffler';
import { _forgetShuffleCopy, canRestoreShuffle, restorePatch, restoreShuffle, shuffleDraft } from './shuffleAction';
import { ShuffleStylesButton } from './ShuffleStylesButton';

// The button's line animation is drawn by a player this test has no use for.
vi.mock('../kit/AnimatedIcon', () => ({ AnimatedIcon: () => null }));

const app = (id: string): AppItem => ({ id, label: id, bg: '#333', cat: 'Utilities' });
const folder = (extra: Partial<FolderRecord> = {}) => newFolderRecord('en', { id: 'f_one', name: 'New folder', apps: [app('a')], ...extra });
const fullColour = new Set(ICON_PACKS.filter((p) => p.fullColor).flatMap((p) => p.icons.map((i) => i.id)));

/** Numbers from the list first, then a seeded sequence. */
function scripted(values: number[], seed = 7): Rng {
  const rest = seededRandom(seed);
  return () => (values.length > 0 ? values.shift()! : rest());
}

describe('randomStyleMove', () => {
  it('never gives two patch moves of the same kind in a row', () => {
    const s = new Shuffler(seededRandom(1));
    let last: string | null = null;
    for (let i = 0; i < 300; i++) {
      s.patch();
      expect(s.lastKind).not.toBe(last);
      last = s.lastKind;
    }
  });

  it('never picks the same preset twice in a row, nor the one the folder uses', () => {
    const s = new Shuffler(seededRandom(2));
    const f = folder({ presetId: shufflePresets()[0].id });
    let last = '';
    for (let i = 0; i < 200; i++) {
      const p = s.pickPreset(f);
      const base = p.id.split('__')[0];
      expect(base).not.toBe(last);
      expect(base).not.toBe(f.presetId);
      last = base;
    }
  });

  it('draws a full-colour icon after two designs without one', () => {
    const s = new Shuffler(seededRandom(3));
    for (let i = 0; i < 200; i++) {
      const before = s.plainDesigns;
      const d = s.design(i % 2 === 0);
      if (before >= 2) expect(d.contentType === 'icon' && fullColour.has(d.icon)).toBe(true);
      if (d.contentType === 'icon' && !fullColour.has(d.icon)) expect(d.colorMode).toMatch(/^auto-(dark|light)$/);
      if (d.contentType === 'icon' && fullColour.has(d.icon)) expect(d.colorMode).toBe('auto');
    }
  });

  it('never repeats one of the last eight words on a text tile', () => {
    const s = new Shuffler(seededRandom(4));
    const words: string[] = [];
    for (let i = 0; i < 100; i++) words.push(s.nextWord());
    for (let i = 8; i < words.length; i++) expect(words.slice(i - 8, i)).not.toContain(words[i]);
    expect(new Set(words).size).toBe(TEXT_WORDS.length);
  });

  it('turns liquid glass off when a preset takes a variant that is not a palette', () => {
    const withImages = shufflePresets().find((p) => (presetEffectPanel(p.id)?.config.variants ?? []).some((v) => v.kind !== 'palette'))!;
    expect(withImages).toBeTruthy();
    const variants = presetEffectPanel(withImages.id)!.config.variants!;
    const at = variants.findIndex((v) => v.kind !== 'palette');
    // Skip to the preset, glass on (0.1 < 0.35), take a variant (0.1 < 0.7), pick the image variant.
    const all = shufflePresets();
    const rng = scripted([(all.indexOf(withImages) + 0.5) / all.length, 0.1, 0.1, (at + 0.5) / variants.length]);
    const p = new Shuffler(rng).pickPreset(folder());
    expect(p.id).toBe(withImages.id);
    expect(p.snapshot!.liquidGlass).toBe(false);
  });

  it('turns the gloss off for an empty folder', () => {
    const s = new Shuffler(seededRandom(5));
    for (let i = 0; i < 20; i++) expect(s.pickPreset(folder({ apps: [] })).snapshot!.glossyOn).toBe(false);
  });

  it('writes effect patches with the ranges of the effect kind', () => {
    const s = new Shuffler(seededRandom(6));
    for (let i = 0; i < 200; i++) {
      const p = s.patch();
      expect(p.presetId).toBeNull();
      if (s.lastKind === 'effect') {
        expect(p.liquidGlass).toBe(false);
        expect(p.bgFx!.intensity).toBeGreaterThanOrEqual(50);
        expect(p.bgFx!.intensity).toBeLessThanOrEqual(90);
        expect(Number.isInteger(p.bgFx!.speed)).toBe(true);
      }
      if (s.lastKind === 'gradient') expect(p.popupGradient).toBe(p.tileGradient);
      expect(p.bgOpacity).toBe(Math.round(p.bgOpacity! * 100) / 100);
    }
  });

  it('reads a gradient as light when half its colours are', () => {
    expect(gradientIsLight('linear-gradient(#ffffff, #000000)')).toBe(true);
    expect(gradientIsLight('linear-gradient(#ffffff, #000000, #111111)')).toBe(false);
  });
});

describe('names', () => {
  it('holds seventy names with their tags', () => {
    expect(SHUFFLE_NAMES).toHaveLength(70);
    expect(SHUFFLE_NAMES.find((n) => n.name === 'Lost & Found')!.tags).toEqual(['treasure']);
    expect(SHUFFLE_NAMES.find((n) => n.name === 'Folder Fever')!.tags).toEqual([]);
  });

  it.each([
    [{ group: 'Atmosphere', label: 'Polar Lights' }, ['cosmic', 'magic']],
    [{ group: 'Color Glass', label: 'Frost' }, ['glass', 'digital', 'neon']],
    [{ group: 'Themes', label: 'Midnight Arcade' }, ['magic', 'cozy', 'pixel', 'night']],
    [{ group: 'Candy', label: 'Grape Pop' }, []],
  ])('tags %j as %j', (preset, want) => {
    expect(presetTags(preset)).toEqual(want);
  });

  it('prefers a related name other than the current one, else any other', () => {
    const rng = seededRandom(9);
    for (let i = 0; i < 50; i++) {
      const n = pickRelatedName('Pixel Soup', ['pixel'], rng);
      expect(n).not.toBe('Pixel Soup');
      expect(SHUFFLE_NAMES.find((x) => x.name === n)!.tags).toContain('pixel');
    }
    expect(pickRelatedName('Zorp Mess', ['nothing-shares-this'], rng)).not.toBe('Zorp Mess');
  });
});

// A record as it looks: a key set to null reads as an absent one.
const plain = (f: FolderRecord) => Object.fromEntries(Object.entries(f).filter(([, v]) => v !== null && v !== undefined));

describe('shuffle and restore on the draft', () => {
  const st = () => useAppStore.getState();
  beforeEach(() => {
    _resetStore();
    _forgetShuffleCopy();
    useAppStore.setState({ locale: 'en' });
  });

  it('gives a new look and a new name on each click; restores the look before the last one', () => {
    useAppStore.setState({ folders: [folder()], draftFolder: folder(), editingId: 'f_one' });
    const s = new Shuffler(seededRandom(11));
    const looks: string[] = [];
    let before = st().draftFolder!;
    for (let i = 0; i < 6; i++) {
      before = st().draftFolder!;
      shuffleDraft(() => st(), s);
      const after = st().draftFolder!;
      expect(after.name).not.toBe(before.name);
      const { name: _n, ...look } = after;
      looks.push(JSON.stringify(look));
    }
    expect(new Set(looks).size).toBe(6);
    expect(canRestoreShuffle('f_one')).toBe(true);
    expect(restoreShuffle(() => st())).toBe(true);
    expect(plain(st().draftFolder!)).toEqual(plain(before));
    expect(canRestoreShuffle('f_one')).toBe(false);
  });

  it('draws the page\'s shuffles from Math.random as it is at each draw, so a seeded page repeats its looks', () => {
    useAppStore.setState({ folders: [folder()], draftFolder: folder(), editingId: 'f_one' });
    const draw = vi.spyOn(Math, 'random').mockImplementation(seededRandom(21));
    try {
      shuffleDraft(() => st());
      expect(draw).toHaveBeenCalled();
    } finally {
      draw.mockRestore();
    }
  });

  it('keeps "New folder" on an empty folder', () => {
    useAppStore.setState({ draftFolder: folder({ apps: [] }), editingId: 'new' });
    const s = new Shuffler(seededRandom(12));
    for (let i = 0; i < 5; i++) shuffleDraft(() => st(), s);
    expect(st().draftFolder!.name).toBe('New folder');
  });

  it('never pastes one folder\'s copy onto another', () => {
    useAppStore.setState({ folders: [folder({ name: 'A' })], draftFolder: folder({ name: 'A' }), editingId: 'f_one' });
    shuffleDraft(() => st(), new Shuffler(seededRandom(13)));
    const b = folder({ id: 'f_two', name: 'B', shortcut: 'Cmd+2' });
    useAppStore.setState({ folders: [...st().folders, b], draftFolder: b, editingId: 'f_two' });
    expect(canRestoreShuffle('f_two')).toBe(false);
    expect(restoreShuffle(() => st())).toBe(false);
    expect(st().draftFolder).toEqual(b);
  });

  it('removes the keys a shuffle added when restoring', () => {
    const copy = folder();
    const patch = restorePatch(copy, { ...copy, bgFx: { variant: 'glplasma' }, listCols: 2 });
    expect('bgFx' in patch && patch.bgFx === undefined).toBe(true);
    expect('listCols' in patch && patch.listCols === undefined).toBe(true);
    expect(patch.id).toBeUndefined();
    expect('apps' in patch).toBe(false);
  });

  it('offers "Restore previous" on right click, disabled until a shuffle', () => {
    useAppStore.setState({ folders: [folder()], draftFolder: folder(), editingId: 'f_one' });
    render(<ShuffleStylesButton />);
    const button = screen.getByRole('button', { name: /Shuffle styles/ });
    fireEvent.contextMenu(button);
    expect((screen.getByRole('menuitem', { name: 'Restore previous' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('menuitem')).toBeNull();
    const name = st().draftFolder!.name;
    fireEvent.click(button);
    expect(st().draftFolder!.name).not.toBe(name);
    fireEvent.contextMenu(button);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Restore previous' }));
    expect(st().draftFolder!.name).toBe(name);
    expect(screen.queryByRole('menuitem')).toBeNull();
  });

  it('enables "Restore previous" in an open menu when a shuffle keeps a copy, and disables it when the copy goes', () => {
    useAppStore.setState({ folders: [folder()], draftFolder: folder(), editingId: 'f_one' });
    render(<ShuffleStylesButton />);
    fireEvent.contextMenu(screen.getByRole('button', { name: /Shuffle styles/ }));
    const item = () => screen.getByRole('menuitem', { name: 'Restore previous' }) as HTMLButtonElement;
    expect(item().disabled).toBe(true);
    act(() => void shuffleDraft(() => st(), new Shuffler(seededRandom(14))));
    expect(item().disabled).toBe(false);
    act(() => _forgetShuffleCopy());
    expect(item().disabled).toBe(true);
  });

  it('shows nothing without a draft', () => {
    const { container } = render(<ShuffleStylesButton />);
    expect(container.innerHTML).toBe('');
  });
});
