import { describe, expect, it } from 'vitest';
import type { FolderRecord } from '../../../core';
import { presetEffectPanel, type PresetEffectPanelMatch } from '../../../presets';
import {
  activePalette,
  controlNumber,
  glassTogglePatch,
  palettePatch,
  panelControls,
  pictureSquarePatch,
  pictureSquares,
  shownOption,
} from './presetEffect';

const folderFrom = (m: PresetEffectPanelMatch, over: Partial<FolderRecord> = {}): FolderRecord =>
  ({ id: 'f_x', apps: [], presetId: m.preset.id, fromGroup: m.group, ...m.preset.snapshot, ...over }) as FolderRecord;
const panel = (id: string) => {
  const m = presetEffectPanel(id);
  if (!m) throw new Error(`no panel for ${id}`);
  return m;
};

describe('effect controls', () => {
  it('shows the lava blur only for the realistic style', () => {
    const m = panel('seed-v2-lava-lamp');
    const classic = folderFrom(m, { bgFx: { variant: 'gllava', pattern: 0 as never } });
    expect(panelControls(classic, m).map((c) => c.label)).toEqual(['Intensity', 'Speed', 'Style']);
    const realistic = folderFrom(m, { bgFx: { variant: 'gllava', pattern: 1 as never } });
    expect(panelControls(realistic, m).map((c) => c.label)).toEqual(['Intensity', 'Speed', 'Blur', 'Style']);
    const style = panelControls(classic, m).find((c) => c.id === 'pattern')!;
    expect(shownOption(classic, style)).toBe('classic');
  });

  it('gives a snow folder a size default of 50 and reads stored values through their path', () => {
    const m = panel('seed-first-frost');
    const d = folderFrom(m, { bgFx: { variant: 'snow', intensity: 90 } });
    const [intensity, , size] = panelControls(d, m);
    expect(size).toMatchObject({ label: 'Size', defaultValue: 50, min: 0, max: 100, step: 5 });
    expect(controlNumber(d, size)).toBe(50);
    expect(controlNumber(d, intensity)).toBe(90);
  });

  it('falls back to the preset\'s own translated controls for a variant without its own', () => {
    const m = panel('ap-oavtqxa');
    const d = folderFrom(m, { bgFx: { variant: 'rainglass' } });
    const controls = panelControls(d, m);
    expect(controls.every((c) => c.translate)).toBe(true);
    expect(controls.map((c) => c.kind)).toContain('toggle');
  });
});

describe('palettes', () => {
  it('marks the palette whose colours the effect shows, and "Original" for the snapshot colours', () => {
    const m = panel('seed-v2-lava-lamp');
    const sunset = m.config.variants!.find((v) => v.label === 'Sunset')!;
    let d = folderFrom(m);
    expect(activePalette(d, m)).toBe('original');
    d = { ...d, ...palettePatch(d, m, sunset) } as FolderRecord;
    expect(activePalette(d, m)).toBe(sunset.id);
    expect(d.bgColorHex).toBe(sunset.colors![0]);
    expect(d.bgFx).toMatchObject({ variant: 'gllava', color1: sunset.colors![0], color3: sunset.colors![2] });
    d = { ...d, ...palettePatch(d, m, 'original') } as FolderRecord;
    expect(activePalette(d, m)).toBe('original');
    expect(d.bgColorHex).toBe((m.preset.snapshot as FolderRecord).bgColorHex);
  });
});

describe('pictures and glass', () => {
  it('offers the original and each option picture once', () => {
    const m = panel('seed-first-frost');
    const squares = pictureSquares(m);
    expect(squares[0].id).toBe('original');
    expect(new Set(squares.map((s) => s.url)).size).toBe(squares.length);
  });

  it('a click on the active picture removes it and the glass thickness', () => {
    const m = panel('seed-first-frost');
    const [orig] = pictureSquares(m);
    const d = folderFrom(m, { popupBgImage: orig.url, liquidGlass: true, glassSceneLevel: 40 });
    expect(pictureSquarePatch(d, orig)).toEqual({ popupBgImage: null, popupBgImageDominantColor: null, glassSceneLevel: undefined });
  });

  it('turns glass on dark for the two dark presets and grey otherwise', () => {
    const chrome = panel('seed-v2-liquid-chrome');
    expect(glassTogglePatch(folderFrom(chrome, { popupBgImage: null }), chrome, true)).toMatchObject({ liquidGlass: true, popupColor: 'black', popupOpacity: 0.45 });
    const lava = panel('seed-v2-lava-lamp');
    expect(glassTogglePatch(folderFrom(lava, { popupBgImage: null }), lava, true)).toMatchObject({ liquidGlass: true, popupColor: 'grey', popupOpacity: 0 });
    const off = glassTogglePatch(folderFrom(lava, { liquidGlass: true, popupBgImage: null }), lava, false);
    expect(off).toMatchObject({ liquidGlass: undefined, glassSceneLevel: undefined, popupColor: 'red' });
  });
});
