import { describe, expect, it } from 'vitest';
import { tFor } from '../core/i18n';
import {
  CANDY_PRESETS,
  LAYOUT_PRESETS,
  PRESET_EFFECT_PANELS,
  PRESET_GROUPS,
  STYLE_PRESETS,
  angleToDirection,
  findCatalogPreset,
  getByPath,
  matchEffectOption,
  patchByPath,
  presetEffectPanel,
  presetGroupOf,
  FX_DIRECTION_ANGLE,
  FX_DIRECTIONS,
  type EffectOption,
} from './index';
import { findPreset } from '../core';

const snapshotOf = (id: string) => findCatalogPreset(id)!.snapshot;

describe('the catalogue', () => {
  it('lists twenty presets in five groups, in display order', () => {
    const rows = PRESET_GROUPS.flatMap((g) => g.items.map((p) => `${g.group}|${p.label}`));
    expect(rows).toEqual([
      'Color Glass|Grey', 'Color Glass|Blue', 'Color Glass|Green', 'Color Glass|Pink',
      'Themes|Tomato', 'Themes|Pizza', 'Themes|Dev Mode', 'Themes|Manifest',
      'Atmosphere|Good Day', 'Atmosphere|Overcast', 'Atmosphere|First Frost', 'Atmosphere|Haze',
      'Special|Polar Lights', 'Special|Vortex', 'Special|Lava Lamp', 'Special|Aurora Mist',
      'Textures|Paper', 'Textures|Wool', 'Textures|Ice', 'Textures|Wild',
    ]);
    for (const g of PRESET_GROUPS) for (const p of g.items) expect(p.group).toBe(g.group);
  });

  it('gives Grey an authored-style id that no other preset uses', () => {
    const grey = PRESET_GROUPS[0].items[0];
    expect(grey.id).toMatch(/^ap-[a-z0-9]{7}$/);
    const everyId = [...STYLE_PRESETS.flatMap((g) => g.items), ...LAYOUT_PRESETS.items].map((p) => p.id);
    expect(new Set(everyId).size).toBe(everyId.length);
    expect(everyId.filter((id) => id === grey.id)).toHaveLength(1);
  });

  it('keeps the look at the top level and as the snapshot', () => {
    for (const p of PRESET_GROUPS.flatMap((g) => g.items)) {
      for (const [k, v] of Object.entries(p.snapshot)) expect(p[k], `${p.label}.${k}`).toEqual(v);
    }
  });

  it('holds Grey, Good Day and Polar Lights exactly', () => {
    expect(snapshotOf('ap-g7rey2k')).toEqual({
      style: 'ios', bgColor: 'blue', bgOpacity: 0.1, popupColor: 'blue', popupOpacity: 0.55, bgColorHex: '#e5e5e5',
      tileGradient: null, glossyOn: true, tileDesign: { contentType: 'text', icon: '', text: '' },
    });
    expect(snapshotOf('ap-oavtqxa')).toEqual({
      style: 'custom', bgColor: 'blue', bgOpacity: 0.55, popupColor: 'white', popupOpacity: 1,
      bgFx: { variant: 'glclouds', intensity: 70, speed: 90, angle: 0, weather: true },
      tileDesign: { contentType: 'icon', icon: 'obj-sun-cloud', text: '☁️', textSize: 151 },
      fontColor: 'white', bgImage: '/assets/presets/good-day.jpg', bgImageDominantColor: '#7db0e7', bgImageScale: 125,
      bgImageSaturation: 80, bgColorHex: '#6ecaf2', tileGradient: null, popupCustomized: true, popupGradient: null,
      popupBgImage: null, popupBgImageDominantColor: null, popupBgImageBlur: 13, hideFolderHeader: false,
      titleAlign: 'left', textLegibility: 'off', appIconFilter: 'brightness(102%)',
    });
    expect(snapshotOf('seed-v2-borealis')).toEqual({
      style: 'custom', bgColor: 'black', bgColorHex: '#210052', bgOpacity: 0.55,
      bgFx: { variant: 'glaurora', intensity: 60, color1: '#0bc16c', color2: '#630fff', color3: '#000000', pattern: 0 },
      strokeWidth: 0, strokeColor: '#19f28c', strokeColor2: '#8c4dff', strokeAnimated: true, glossyOn: true,
      tileGradient: null, bgImage: '/assets/presets/polar-lights.jpg', bgImageDominantColor: '#205175',
      popupCustomized: true, popupColor: 'green', popupOpacity: 0.55, popupGradient: 'aurora', popupBgImage: null,
      popupBgImageDominantColor: null, fontColor: 'white', textLegibility: 'off', textWeight: 'medium',
      tileDesign: { contentType: 'text', icon: '', text: '' },
    });
  });

  it('offers the style groups with Candy before Textures, and the four layouts', () => {
    expect(STYLE_PRESETS.map((g) => g.group)).toEqual(['Color Glass', 'Themes', 'Atmosphere', 'Special', 'Candy', 'Textures']);
    expect(LAYOUT_PRESETS.items.map((p) => [p.id, p.label, p.style, p.popupOpacity, p.glossyOn])).toEqual([
      ['grid', 'Classic', 'ios', 0, true],
      ['compact', 'Dense', 'ios3', 0, true],
      ['capsules', 'Round', 'round', 0, true],
      ['cards', 'Stack', 'stack', 0, true],
    ]);
    expect(LAYOUT_PRESETS.items[3]).toMatchObject({ depthFade: true, stackDepth: 3 });
  });

  it('builds Candy presets from their colour and icon, overrides last', () => {
    const [slushie, bubblegum] = CANDY_PRESETS;
    expect(slushie).toMatchObject({
      id: 'sig-tide', group: 'Candy', forceStructure: true, depthLift: false, style: 'custom', bgColor: 'blue',
      popupColor: 'blue', appsView: 'tiles', appTileGap: 'tight', hideFolderHeader: true, glassMatte: 80,
    });
    expect(slushie.tileDesign).toEqual({ contentType: 'icon', icon: 'obj-wave', text: '' });
    expect(bubblegum.snapshot).toMatchObject({ appsView: 'icons', roundIcons: true, hideAppLabels: true, appTileGap: 'normal' });
    expect(bubblegum.snapshot.tileDesign).toEqual({ contentType: 'icon', icon: 'obj-heart', text: '', iconSize: 88 });
  });

  it('lets the store find any style or layout preset by id', () => {
    expect(findPreset('pop')?.label).toBe('Tomato');
    expect(findPreset('cards')?.label).toBe('Stack');
    expect(findPreset('sig-grapepop')?.group).toBe('Candy');
    expect(findPreset('nope')).toBeNull();
  });

  it('names the Special group "Cosmic" in English', () => {
    expect(tFor('en', 'presetGroup.Special')).toBe('Cosmic');
  });
});

describe('presetGroupOf', () => {
  it.each([
    ['ap-oavtqxa', 'Atmosphere'],
    ['pop', 'Themes'],
    ['ap-an936rt', 'Textures'],
    ['sig-tide', null], // Candy lives only in the style lists
    ['grid', null],
    ['', null],
    [null, null],
    [undefined, null],
  ])('%s -> %s', (id, group) => {
    expect(presetGroupOf(id)).toBe(group);
  });
});

describe('directions', () => {
  it.each([
    [44, 'right'], [45, 'down'], [134, 'down'], [135, 'left'], [224, 'left'], [225, 'up'], [314, 'up'],
    [315, 'right'], [0, 'right'], [-90, 'up'], [450, 'down'], [undefined, 'right'], [NaN, 'right'],
  ])('angle %s shows %s', (a, dir) => {
    expect(angleToDirection(a as number)).toBe(dir);
  });
  it('maps each button back to an angle that shows it', () => {
    expect(FX_DIRECTIONS.map((d) => d.id)).toEqual(['left', 'right', 'up', 'down']);
    for (const d of FX_DIRECTIONS) expect(angleToDirection(FX_DIRECTION_ANGLE[d.id])).toBe(d.id);
  });
});

describe('effect panels', () => {
  it('exist only for presets of the effect groups', () => {
    for (const g of PRESET_GROUPS) {
      for (const p of g.items) {
        const panel = presetEffectPanel(p.id);
        if (['Color Glass', 'Themes'].includes(g.group)) expect(panel).toBeNull();
        else expect(panel).toMatchObject({ group: g.group, preset: { id: p.id } });
      }
    }
    expect(presetEffectPanel('')).toBeNull();
    expect(presetEffectPanel('sig-tide')).toBeNull();
    expect(presetEffectPanel('toString')).toBeNull();
  });

  it('give options six-character ids unique within their panel, images labelled in order', () => {
    for (const [id, panel] of Object.entries(PRESET_EFFECT_PANELS)) {
      const opts = panel.variants ?? [];
      expect(new Set(opts.map((o) => o.id)).size, id).toBe(opts.length);
      for (const o of opts) expect(o.id).toMatch(/^[a-z0-9]{6}$/);
      const images = opts.filter((o) => o.kind !== 'palette');
      expect(images.map((o) => o.label)).toEqual(images.map((_, i) => `Image ${i + 1}`));
      for (const c of panel.effects) {
        expect(c.bind).toBe(`bgFx.${c.id}`);
        if (c.kind === 'slider') expect(c.step).toBe(5);
      }
    }
  });

  it('carry the controls of the Lava Lamp and Haze as listed', () => {
    const lava = PRESET_EFFECT_PANELS['seed-v2-lava-lamp'].effects;
    expect(lava.map((c) => [c.id, c.kind, c.min, c.max, c.defaultValue])).toEqual([
      ['intensity', 'slider', 10, 100, 70],
      ['speed', 'slider', 10, 200, 45],
      ['blur', 'slider', 0, 100, 100],
      ['pattern', 'segmented', undefined, undefined, 1],
    ]);
    expect(lava[3].options!.map((o) => [o.label, o.value])).toEqual([['Classic', 0], ['Realistic', 1]]);
    const haze = PRESET_EFFECT_PANELS['ap-zpzf8o1'];
    expect(haze.effects.map((c) => `${c.id}:${c.kind}:${c.defaultValue}`)).toEqual(['intensity:slider:69', 'angle:direction:180', 'speed:slider:100', 'scale:slider:50']);
    expect(haze.variants![2].patch).toEqual({
      popupBgImage: '/assets/presets/haze-3.jpg', popupBgImageDominantColor: '#98979f',
      bgImage: '/assets/presets/haze-3.jpg', bgImageDominantColor: '#98979f',
    });
    expect(PRESET_EFFECT_PANELS['ap-r6deoxa'].variants![6].patch).toEqual({
      bgImage: '/assets/presets/paper-7.jpg', bgImageDominantColor: '#c79666', popupBgImage: '/assets/presets/paper-7.jpg',
    });
  });
});

describe('matchEffectOption', () => {
  const overcast = PRESET_EFFECT_PANELS['seed-v2-liquid-chrome'].variants!; // two-colour palettes
  const frost = PRESET_EFFECT_PANELS['seed-first-frost'].variants!;
  const img3 = frost[2].patch;
  const cases: [string, Record<string, unknown> | null, readonly EffectOption[] | null, string | null][] = [
    ['two-colour palette, any third colour', { bgFx: { variant: 'glmetal', color1: '#2b5876', color2: '#4e9fd4', color3: '#123456' } }, overcast, overcast[1].id],
    ['colours in another order', { bgFx: { variant: 'glmetal', color1: '#4e9fd4', color2: '#2b5876' } }, overcast, null],
    ['colours compared as exact text', { bgFx: { variant: 'glmetal', color1: '#2B5876', color2: '#4E9FD4' } }, overcast, null],
    ['no bgFx at all', { style: 'custom' }, overcast, null],
    ['the image of Image 3', { ...img3 }, frost, frost[2].id],
    ['Image 3 with another dominant colour', { ...img3, bgImageDominantColor: '#000000', popupBgImageDominantColor: '#000000' }, frost, null],
    ['no options', { bgFx: { variant: 'glmetal' } }, null, null],
    ['no folder', null, overcast, null],
  ];
  it.each(cases)('%s', (_name, folder, options, expected) => {
    expect(matchEffectOption(folder as never, options)).toBe(expected);
  });
  it('never matches an option with an empty patch and no colours', () => {
    expect(matchEffectOption({ style: 'ios' }, [{ id: 'aaaaaa', label: 'x', patch: {} }])).toBeNull();
  });
});

describe('path helpers', () => {
  it.each([
    [{ bgFx: { speed: 40 } }, 'bgFx.speed', 40],
    [{ bgFx: { speed: 40 } }, 'bgFx', { speed: 40 }],
    [{}, 'bgFx.speed', undefined],
    [{ bgFx: null }, 'bgFx.speed', undefined],
    [null, 'bgFx.speed', undefined],
  ])('getByPath(%j, %s)', (obj, path, v) => {
    expect(getByPath(obj, path)).toEqual(v);
  });

  it('writes a nested field onto a copy of its parent', () => {
    expect(patchByPath({}, 'bgFx.speed', 120)).toEqual({ bgFx: { speed: 120 } });
    const folder = { bgFx: { variant: 'snow', speed: 40 } };
    const patch = patchByPath(folder, 'bgFx.speed', 120);
    expect(patch).toEqual({ bgFx: { variant: 'snow', speed: 120 } });
    expect(folder.bgFx.speed).toBe(40);
    expect(patchByPath(folder, 'bgOpacity', 0.3)).toEqual({ bgOpacity: 0.3 });
  });
});
