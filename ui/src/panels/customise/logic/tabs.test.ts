import { describe, expect, it } from 'vitest';
import type { FolderRecord } from '../../../core';
import { autoLayoutPatch, cellState, columnsAt, isAutoLayout, viewPatch } from './gridTab';
import { customizePatch, headerPatch, popupGradientPatch, shownCornerRadius, shownHeader } from './popupTab';
import { addSlot, capKey, capsProblem, cycleSlot, proposeFolderShortcut, readAccelerator, removeSlot, shortcutOthers } from './shortcut';

const folder = (over: Partial<FolderRecord> = {}): FolderRecord =>
  ({
    id: 'f_self0000', createdAt: 0, name: 'T', apps: [], inDock: false, style: 'ios', bgColor: 'blue', bgOpacity: 0.7, corners: 'med',
    tileDesign: { contentType: 'icon', icon: 'compass', text: '' }, popupColor: 'white', popupOpacity: 0.55, fontColor: 'auto',
    frostGlass: true, surfaceTexture: 'glass', titleAlign: 'left', gridCols: 'auto', gridColsAutoCount: null, gridColsPreferred: null,
    showAppLabels: true, appTileSize: 'medium', appTileGap: 'normal', ...over,
  }) as FolderRecord;
const apps = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `a${i}`, label: `A${i}`, bg: '#000', cat: 'Utilities' }));

describe('folder shortcut', () => {
  it.each([
    // others, proposal
    [[], 'Alt+Shift+1'],
    [['Alt+Shift+1', 'Shift+Alt+2'], 'Alt+Shift+3'],
    [['Alt+Shift+1', 'Alt+Shift+2', 'Alt+Shift+3'], 'Alt+Shift+4'],
    [['Ctrl+1', 'Alt+Shift+1'], 'Alt+Shift+2'], // only the same combination counts
    [Array.from({ length: 9 }, (_, i) => `Alt+Shift+${i + 1}`), null],
  ])('"Add" with %j taken gives %s', (others, want) => {
    expect(proposeFolderShortcut(others)).toBe(want);
  });

  it('counts the application shortcuts and every other folder, never the folder itself', () => {
    const folders = [
      { id: 'f_self0000', shortcut: 'Alt+Shift+9' },
      { id: 'a', shortcut: 'Alt+Shift+1' },
      { id: 'b', shortcut: 'Alt+Shift+2' },
      { id: 'c', shortcut: null },
    ];
    const others = shortcutOthers(folders, 'f_self0000', { openApp: 'Alt+Shift+3' });
    expect(others).toContain('Ctrl+Alt+N'); // a default the store does not override
    expect(others).not.toContain('Alt+Shift+9');
    expect(proposeFolderShortcut(others)).toBe('Alt+Shift+4');
  });

  it.each([
    ['Alt+Shift+3', ['Alt', 'Shift'], '3'],
    ['cmd + k', ['cmd'], 'K'],
    ['Alt+Shift+', ['Alt', 'Shift'], '1'],
    ['Ctrl+Alt+Shift+7', ['Ctrl', 'Alt'], '7'],
    ['', [], '1'],
  ])('reads %j as slots %j and key %s', (accel, slots, key) => {
    expect(readAccelerator(accel)).toEqual({ slots, key });
  });

  it('cycles a slot past the modifier the other slot holds, adds and removes slots', () => {
    const s = { slots: ['Alt', 'Shift'], key: '1' };
    expect(cycleSlot(s, 0).slots).toEqual(['Ctrl', 'Shift']);
    expect(cycleSlot(cycleSlot(cycleSlot(s, 0), 0), 0).slots).toEqual(['Alt', 'Shift']);
    expect(cycleSlot(s, 1).slots).toEqual(['Alt', 'Ctrl']);
    expect(removeSlot(s, 1).slots).toEqual(['Alt']);
    expect(removeSlot({ slots: ['Alt'], key: '1' }, 0).slots).toEqual(['Alt']);
    expect(addSlot({ slots: ['Alt'], key: '1' }).slots).toEqual(['Alt', 'Shift']);
    expect(addSlot(s)).toBe(s);
  });

  const ev = (key: string, code: string, mods: Partial<Record<'altKey' | 'shiftKey' | 'metaKey' | 'ctrlKey', boolean>> = {}) => ({
    key, code, altKey: false, shiftKey: false, metaKey: false, ctrlKey: false, ...mods,
  });
  it.each([
    ['F5', ev('F5', 'F5'), { kind: 'refuse' }],
    ['Escape', ev('Escape', 'Escape'), { kind: 'stop' }],
    ['Shift alone', ev('Shift', 'ShiftLeft', { shiftKey: true }), { kind: 'ignore' }],
    ['Tab', ev('Tab', 'Tab'), { kind: 'refuse' }],
    ['k', ev('k', 'KeyK'), { kind: 'accept', key: 'K' }],
    ['7', ev('7', 'Digit7'), { kind: 'accept', key: '7' }],
    ['Option+Shift+1 (typing ⁄)', ev('⁄', 'Digit1', { altKey: true, shiftKey: true }), { kind: 'accept', key: '1' }],
    ['Shift+4 (typing $)', ev('$', 'Digit4', { shiftKey: true }), { kind: 'accept', key: '4' }],
    ['Option+O (typing ø)', ev('ø', 'KeyO', { altKey: true }), { kind: 'accept', key: 'O' }],
  ])('the key cap takes %s as %o', (_name, e, want) => {
    expect(capKey(e)).toEqual(want);
  });

  it.each([
    [{ slots: ['Alt'], key: '' }, [], 'keys.pickKey'],
    [{ slots: [], key: 'K' }, [], 'keys.addModifier'],
    [{ slots: ['Cmd'], key: 'Q' }, [], 'keys.usedByMacos'],
    [{ slots: ['Shift', 'Alt'], key: '2' }, ['Alt+Shift+2'], 'keys.alreadyUsed'],
    [{ slots: ['Alt', 'Shift'], key: '2' }, ['Alt+Shift+3'], null],
  ])('caps %o with %j taken: %s', (caps, others, want) => {
    expect(capsProblem(caps, others)).toBe(want);
  });
});

describe('Popup tab', () => {
  it('customising copies the tile look; turning it off touches nothing else', () => {
    const d = folder({ bgColor: 'red', bgOpacity: 0.4, tileGradient: 'sunset', gradientFlipped: true, bgImage: 'data:t', bgImageDominantColor: '#111111' });
    expect(customizePatch(d, true)).toEqual({
      popupCustomized: true, popupColor: 'red', popupOpacity: 0.4, popupGradient: 'sunset', popupGradientFlipped: true,
      popupBgImage: 'data:t', popupBgImageDominantColor: '#111111',
    });
    expect(customizePatch(folder({ popupBgImage: 'data:p', bgImage: 'data:t' }), true)).toMatchObject({ popupBgImage: 'data:p' });
    expect(customizePatch(d, false)).toEqual({ popupCustomized: false });
  });

  it('shows "Off" whenever the header is hidden, whatever the alignment', () => {
    expect(shownHeader(folder({ hideFolderHeader: true, titleAlign: 'center' }))).toBe('off');
    expect(shownHeader(folder({ titleAlign: 'center' }))).toBe('center');
    expect(headerPatch('off')).toEqual({ hideFolderHeader: true });
    expect(headerPatch('left')).toEqual({ hideFolderHeader: false, titleAlign: 'left' });
  });

  it('flips the selected gradient and shows the corner radius clamped', () => {
    expect(popupGradientPatch(folder({ popupGradient: 'ocean' }), 'ocean')).toEqual({ popupGradientFlipped: true });
    expect(shownCornerRadius(folder())).toBe(20);
    expect(shownCornerRadius(folder({ cornerRadius: 2 }))).toBe(4);
    expect(shownCornerRadius(folder({ cornerRadius: 90 }))).toBe(32);
  });
});

describe('Grid tab', () => {
  it('turning auto layout off for 11 apps gives a fixed 4 x 3 grid', () => {
    expect(autoLayoutPatch(folder({ apps: apps(11) }), false, 11)).toEqual({ gridCols: '4', gridRows: '3', gridColsAutoCount: null, gridColsPreferred: null });
    expect(autoLayoutPatch(folder({ gridCols: '4', gridRows: '3' }), true, 11)).toEqual({ gridCols: 'auto', gridColsAutoCount: null, gridColsPreferred: null, gridRows: undefined });
    expect(autoLayoutPatch(folder({ appsView: 'list', listCols: 9 }), false, 3)).toEqual({ listCols: 5 });
  });

  it('switching to tiles always makes the title small; to icons keeps or fixes the shape', () => {
    expect(viewPatch(folder(), 'tiles', 4)).toEqual({ appsView: 'tiles', tilesCols: undefined, titleSize: 'small' });
    expect(viewPatch(folder({ gridCols: '4', gridRows: '2' }), 'tiles', 4)).toEqual({ appsView: 'tiles', tilesCols: 2, titleSize: 'small' });
    expect(viewPatch(folder({ appsView: 'list', listCols: 2 }), 'icons', 11)).toMatchObject({ appsView: 'icons', gridCols: '4', gridRows: '3' });
    expect(viewPatch(folder({ appsView: 'list', gridCols: '5', gridRows: '2' }), 'icons', 11)).toMatchObject({ gridCols: 'auto', gridRows: undefined });
  });

  it('reads the layout as automatic per view', () => {
    expect(isAutoLayout(folder())).toBe(true);
    expect(isAutoLayout(folder({ gridRows: '2' }))).toBe(false);
    expect(isAutoLayout(folder({ appsView: 'tiles', gridRows: '2' }))).toBe(true);
  });

  it('colours picker squares by apps, shape and outside', () => {
    expect(cellState(0, 0, 3, 2, 4)).toBe('app');
    expect(cellState(0, 1, 3, 2, 4)).toBe('app');
    expect(cellState(1, 1, 3, 2, 4)).toBe('selected');
    expect(cellState(3, 0, 3, 2, 4)).toBe('empty');
    expect(cellState(0, 2, 3, 2, 4)).toBe('empty');
    expect(columnsAt('tiles', 0)).toBe(2);
    expect(columnsAt('list', 0)).toBe(1);
  });
});
