import { describe, expect, it } from 'vitest';
import { mergeRecord, type FolderPatch, type FolderRecord } from '../../core';
import { findCatalogPreset, PRESET_EFFECT_PANELS, STYLE_PRESETS, type CatalogPreset } from '../../presets';
import { currentLayout, cyclePresetEffect, GalleryMemory, interleavePresets, presetClick } from './logic';

const preset = (id: string, style: string, colour: string): CatalogPreset =>
  ({ id, label: id, group: 'G', style, popupColor: colour, popupOpacity: 0.5, snapshot: { style, bgColor: colour } }) as CatalogPreset;

function draftOf(p: CatalogPreset, extra: Partial<FolderRecord> = {}): FolderRecord {
  return { id: 'f1', name: 'F', apps: [], ...(p.snapshot as object), presetId: p.id, fromGroup: p.group, ...extra } as FolderRecord;
}

/** Clicks the card of `p` n times on a draft that already carries it; answers the draft after each click. */
function clickActive(p: CatalogPreset, d: FolderRecord, n: number, memory = new GalleryMemory()): FolderRecord[] {
  const out: FolderRecord[] = [];
  for (let i = 0; i < n; i++) {
    const a = presetClick(p, { id: p.id, group: p.group }, d, memory);
    if (a.kind !== 'step') throw new Error('expected a step');
    d = mergeRecord(d, a.patch as FolderPatch);
    out.push(d);
  }
  return out;
}

describe('interleavePresets', () => {
  it('spreads look-alikes apart, largest bucket first', () => {
    const items = [preset('A1', 'ios', 'red'), preset('A2', 'ios', 'red'), preset('A3', 'ios', 'red'), preset('B1', 'round', 'blue'), preset('B2', 'round', 'blue'), preset('C1', 'stack', 'green')];
    const shuffled = [items[0], items[3], items[1], items[5], items[4], items[2]];
    expect(interleavePresets(shuffled).map((p) => p.id)).toEqual(['A1', 'B1', 'C1', 'A2', 'B2', 'A3']);
  });
  it('keeps the order of equal-sized buckets', () => {
    const items = [preset('X', 'ios', 'red'), preset('Y', 'round', 'red'), preset('Z', 'stack', 'red')];
    expect(interleavePresets(items).map((p) => p.id)).toEqual(['X', 'Y', 'Z']);
  });
});

describe('clicking presets', () => {
  it('applies another preset with its layout fields and forgets its cycles', () => {
    const memory = new GalleryMemory();
    memory.effectStep.set('sig-tide', 3);
    const slushie = findCatalogPreset('sig-tide')!;
    const a = presetClick(slushie, { id: 'pop', group: 'Themes' }, draftOf(findCatalogPreset('pop')!), memory);
    expect(a).toMatchObject({ kind: 'apply', params: { appsView: 'tiles', appTileGap: 'tight', tilesCols: undefined } });
    expect(memory.effectStep.has('sig-tide')).toBe(false);
  });

  it('walks a Themes preset through icons, list, tiles, tight tiles and back', () => {
    const tomato = findCatalogPreset('pop')!;
    const seen = clickActive(tomato, draftOf(tomato), 4).map(currentLayout);
    expect(seen).toEqual(['list', 'tiles', 'tilesTight', 'icons']);
  });

  it('steps a pattern preset through its patterns, then its palettes, then back to its base look', () => {
    // A panel of three patterns and two palettes.
    const polar = findCatalogPreset('seed-v2-borealis')!;
    const panel = PRESET_EFFECT_PANELS['seed-v2-borealis'];
    const saved = panel.variants;
    (panel as { variants?: unknown }).variants = saved!.slice(0, 2);
    try {
      const start = draftOf(polar);
      const steps = clickActive(polar, start, 6);
      expect(steps.map((d) => d.bgFx?.pattern)).toEqual([0, 1, 2, 2, 2, 0]);
      expect(steps.slice(3, 5).map((d) => [d.bgFx?.color1, d.bgColorHex])).toEqual([
        ['#2c1376', '#2c1376'],
        ['#6c0bc1', '#6c0bc1'],
      ]);
      expect(steps[5].bgFx).toEqual(polar.snapshot.bgFx);
      expect(steps[5].bgColorHex).toBe('#210052');
      // Only the first click of a round moves the layout on.
      expect(steps.map(currentLayout)).toEqual(['list', 'list', 'list', 'list', 'list', 'icons']);
    } finally {
      (panel as { variants?: unknown }).variants = saved;
    }
  });

  it('sets the lava lamp\u2019s glass on with every step', () => {
    const lava = findCatalogPreset('seed-v2-lava-lamp')!;
    const [first] = clickActive(lava, draftOf(lava), 1);
    expect(first.liquidGlass).toBe(true);
  });

  it('steps an image preset through its images and back to its own', () => {
    const frost = findCatalogPreset('seed-first-frost')!;
    const steps = clickActive(frost, draftOf(frost, { liquidGlass: true }), 4);
    expect(steps.map((d) => d.bgImage)).toEqual([
      '/assets/presets/first-frost-1.jpg',
      '/assets/presets/first-frost-2.jpg',
      '/assets/presets/first-frost-3.jpg',
      '/assets/presets/first-frost.jpg',
    ]);
    expect(steps[0].liquidGlass).toBeUndefined();
    expect(steps[3].popupBgImageDominantColor).toBe('#828da1');
  });

  it('falls back to the layouts for a preset without a panel, and does nothing without a draft', () => {
    const grey = findCatalogPreset('ap-g7rey2k')!;
    expect(clickActive(grey, draftOf(grey), 1).map(currentLayout)).toEqual(['list']);
    expect(cyclePresetEffect(findCatalogPreset('seed-v2-vortex')!, null, new GalleryMemory())).toBeNull();
  });
});

describe('every style preset', () => {
  it('applies, and a second click changes the draft again', () => {
    for (const g of STYLE_PRESETS) {
      for (const p of g.items) {
        const memory = new GalleryMemory();
        const first = presetClick(p, null, null, memory);
        expect(first.kind, p.id).toBe('apply');
        const d = draftOf(p);
        const [after] = clickActive(p, d, 1, memory);
        expect(JSON.stringify(after), p.id).not.toBe(JSON.stringify(d));
      }
    }
  });
});
