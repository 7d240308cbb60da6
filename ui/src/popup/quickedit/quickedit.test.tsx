import { describe, expect, it, vi, beforeEach } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { _resetStore, newFolderRecord, useAppStore, type AppItem, type FolderRecord } from '../../core';
import {
  cellRect,
  committedName,
  hitIndex,
  insertionBar,
  insertionIndex,
  measureCard,
  quickEditGrid,
  withoutApp,
} from './geometry';
import { menuPoint, nearestScale, parseChoice, popupMenuItems, runMenuChoice, type MenuActions, type PopupMenuState } from './contextMenu';
import { eventApps, rawAppsFor } from './edits';
import { QuickEditOverlay } from './QuickEditOverlay';
import { moveToInsertion } from '../root/intake';

const Icon = () => null;
const app = (id: string): AppItem => ({ id, label: id.toUpperCase(), bg: '#345', cat: 'Utilities', icon: Icon });
const folderOf = (n: number, extra: Partial<FolderRecord> = {}): FolderRecord =>
  newFolderRecord('en', { id: 'f_q', name: 'Work', apps: Array.from({ length: n }, (_, i) => app(`a${i}`)), gridCols: '4', ...extra });

const centre = (r: { left: number; top: number; width: number; height: number }) => ({ x: r.left + r.width / 2, y: r.top + r.height / 2 });

beforeEach(() => {
  _resetStore();
  useAppStore.setState({ locale: 'en' });
});

describe('quick-edit grid', () => {
  // Twice the size on screen, shifted: positions must follow the card.
  const f = folderOf(8);
  const g = quickEditGrid(f);
  const card = { left: 40, top: 30, width: g.cw * 2 };

  it('finds each cell by its centre and nothing above the grid or between cards', () => {
    for (let i = 0; i < 8; i++) expect(hitIndex(g, card, centre(cellRect(g, card, i)).x, centre(cellRect(g, card, i)).y)).toBe(i);
    const first = cellRect(g, card, 0);
    expect(hitIndex(g, card, first.left + 4, first.top - 30)).toBeNull();
    expect(hitIndex(g, card, card.left - 10, first.top + 4)).toBeNull();
  });

  it.each([
    // point, insertion index
    ['left half of the first cell', 0, 0.25, 0],
    ['right half of the third cell', 2, 0.75, 3],
    ['right half of the last cell of the first row', 3, 0.75, 4],
    ['left half of the first cell of the second row', 4, 0.25, 4],
    ['right half of the last cell', 7, 0.75, 8],
  ])('%s', (_name, cell, at, want) => {
    const r = cellRect(g, card, cell);
    expect(insertionIndex(g, card, r.left + r.width * at, r.top + r.height / 2)).toBe(want);
  });

  it('gives 0 above the grid and the end past the editable cells', () => {
    const last = cellRect(g, card, 7);
    expect(insertionIndex(g, card, last.left, card.top + 2)).toBe(0);
    const three = quickEditGrid(folderOf(3));
    const c3 = { left: 0, top: 0, width: three.cw };
    const empty = cellRect(three, c3, 3);
    expect(insertionIndex(three, c3, empty.left + 2, empty.top + 2)).toBe(3);
  });

  it('draws the bar right of the row end for a drop between rows, left of the cell otherwise', () => {
    const s = 2;
    const rowEnd = cellRect(g, card, 3);
    const barRowEnd = insertionBar(g, card, 4)!;
    expect(barRowEnd.x).toBeCloseTo(rowEnd.left + rowEnd.width + (g.m.inner * s) / 2 - 1.5);
    expect(barRowEnd.top).toBe(rowEnd.top);
    const c2 = cellRect(g, card, 2);
    expect(insertionBar(g, card, 2)!.x).toBeCloseTo(c2.left - (g.m.inner * s) / 2 - 1.5);
    const last = cellRect(g, card, 7);
    expect(insertionBar(g, card, 8)!.x).toBeCloseTo(last.left + last.width + (g.m.inner * s) / 2 - 1.5);
    expect(insertionBar(g, card, 2)!.height).toBe(g.m.tileSize * s);
  });

  it('only lets the apps drawn on the first page be edited in a paged folder', () => {
    const paged = quickEditGrid(folderOf(40));
    expect(paged.editable).toBeLessThan(40);
    const c = { left: 0, top: 0, width: paged.cw };
    expect(insertionIndex(paged, c, 1e6, 1e6)).toBe(paged.editable);
    // 30 apps in 4 columns: two pages of 15 on 4 rows; the 16th cell of the first page is empty.
    const balanced = quickEditGrid({ ...folderOf(30), gridCols: '4' });
    expect(balanced.editable).toBe(15);
    const empty = cellRect(balanced, c, 15);
    expect(hitIndex(balanced, c, centre(empty).x, centre(empty).y)).toBeNull();
  });

  it('runs the cells from the right edge in right-to-left locales', () => {
    const rtl = quickEditGrid(f, true);
    // Each cell is the mirror of its left-to-right place, and is found there.
    for (let i = 0; i < 8; i++) {
      const ltr = cellRect(g, card, i);
      const r = cellRect(rtl, card, i);
      expect(r.left).toBeCloseTo(2 * card.left + card.width - ltr.left - ltr.width);
      expect(hitIndex(rtl, card, centre(r).x, centre(r).y)).toBe(i);
    }
    // The reading end of a cell is its left half: a drop there goes after it.
    const third = cellRect(rtl, card, 2);
    expect(insertionIndex(rtl, card, third.left + third.width * 0.2, third.top + 5)).toBe(3);
    expect(insertionIndex(rtl, card, third.left + third.width * 0.8, third.top + 5)).toBe(2);
    // The bar before a cell stands at its right edge.
    expect(insertionBar(rtl, card, 2)!.x).toBeCloseTo(third.left + third.width + g.m.inner - 1.5);
  });

  it('takes the card as centred in the window without a measurement', () => {
    expect(measureCard(null, { w: 500, h: 400 }, 300, 200)).toEqual({ left: 100, top: 100, width: 300 });
    expect(measureCard({ left: 5, top: 6, width: 0 }, { w: 500, h: 400 }, 300, 200).left).toBe(100);
  });

  it('moves the first of a row onto the right half of the third to third place', () => {
    const r = cellRect(g, card, 2);
    const insert = insertionIndex(g, card, r.left + r.width * 0.8, r.top + 5);
    expect(insert).toBe(3);
    expect(moveToInsertion(['a', 'b', 'c', 'd'], 0, insert)).toEqual(['b', 'c', 'a', 'd']);
  });
});

describe('folder edits from quick edit', () => {
  it.each([
    ['spaces only', '   ', 'Work', 'New folder'],
    ['trimmed', '  Games ', 'Work', 'Games'],
    ['unchanged', 'Work', 'Work', null],
    ['capped at 30 characters, emoji whole', '🇫🇷'.repeat(31), 'Work', '🇫🇷'.repeat(30)],
  ])('a rename %s', (_n, text, current, want) => {
    expect(committedName(text, current, 'New folder')).toBe(want);
  });

  it('never removes the last application', () => {
    expect(withoutApp([app('a')], 'a')).toBeNull();
    expect(withoutApp([app('a'), app('b')], 'zz')).toBeNull();
    expect(withoutApp([app('a'), app('b')], 'a')!.map((a) => a.id)).toEqual(['b']);
  });

  it('sends the folder its own records, as plain fields', () => {
    const own = [{ id: 'a', label: 'Own', bg: '#111', cat: 'X' }];
    const shown = [{ ...app('a'), label: 'Renamed' }, app('new')];
    const raw = rawAppsFor(shown, own);
    expect(raw[0]).toBe(own[0]);
    expect(eventApps(raw)).toEqual([{ id: 'a', label: 'Own', bg: '#111', cat: 'X' }, { id: 'new', label: 'NEW', bg: '#345', cat: 'Utilities' }]);
  });
});

describe('the popup context menu', () => {
  const t = (k: string) => `<${k}>`;
  const state = (over: Partial<PopupMenuState> = {}): PopupMenuState => ({
    detached: false, floatOnTop: undefined, quickEdit: false, placement: 'dock', popoverSize: 100, ...over,
  });
  const texts = (items: ReturnType<typeof popupMenuItems>) => items.map((i) => ('text' in i ? i.text : '---'));

  it('lists the items in order, with "Always on top" only when detached', () => {
    expect(texts(popupMenuItems(state(), t))).toEqual([
      '<popup.unpin>', '---', '<dockMenu.edit>', '<dockMenu.editInBuilder>', '---', '<popup.placement>', '<popup.windowScale>', '---', '<popup.closeFolder>',
    ]);
    const detached = popupMenuItems(state({ detached: true, quickEdit: true }), t);
    expect(texts(detached).slice(0, 4)).toEqual(['<popup.repin>', '<popup.keepOnTop>', '---', '<dockMenu.done>']);
    expect(detached[1]).toMatchObject({ checked: true });
    expect(popupMenuItems(state({ detached: true, floatOnTop: false }), t)[1]).toMatchObject({ checked: false });
  });

  it.each([
    [110, 100], [112.5, 100], [113, 125], [60, 75], [400, 175], [150, 150],
  ])('popoverSize %d checks %d%%', (size, want) => {
    expect(nearestScale(size)).toBe(want);
    const scale = popupMenuItems(state({ popoverSize: size }), t).find((i) => 'text' in i && i.text === '<popup.windowScale>') as { items: { text: string; checked: boolean }[] };
    expect(scale.items.filter((i) => i.checked).map((i) => i.text)).toEqual([`${want}%`]);
  });

  it('reads only the ids it offers', () => {
    expect(parseChoice('scale-125')).toEqual({ kind: 'scale', size: 125 });
    expect(parseChoice('place-tray')).toEqual({ kind: 'placement', placement: 'tray' });
    expect(parseChoice('scale-110')).toBeNull();
    expect(parseChoice({ id: 'pin' })).toBeNull();
  });

  it('raises the menu by 200 points at the Dock only', () => {
    expect(menuPoint(10, 300, 'dock', true)).toEqual({ x: 10, y: 100 });
    expect(menuPoint(10, 300, 'center', true)).toEqual({ x: 10, y: 300 });
    expect(menuPoint(10, 300, 'dock', false)).toEqual({ x: 10, y: 300 });
  });

  function actions(st: PopupMenuState) {
    const a = {
      folderId: () => 'f_q',
      state: () => st,
      setDetached: vi.fn(),
      setFloatOnTop: vi.fn(),
      setQuickEdit: vi.fn(),
      navigateToEditor: vi.fn(),
      choosePlacement: vi.fn(),
      setPopoverSize: vi.fn(),
      hide: vi.fn(),
      send: vi.fn(),
      invoke: vi.fn(),
    } satisfies MenuActions;
    return a;
  }

  it('detaches, returns, flips on-top, scales and toggles quick edit', () => {
    let a = actions(state());
    runMenuChoice({ kind: 'pin' }, a);
    expect(a.send).toHaveBeenCalledWith('vk-popup-pin', { folderId: 'f_q', action: 'unpin' });
    expect(a.setDetached).toHaveBeenCalledWith(true);

    a = actions(state({ detached: true }));
    runMenuChoice({ kind: 'pin' }, a);
    expect(a.send).toHaveBeenCalledWith('vk-popup-pin', { folderId: 'f_q', action: 'repin' });
    runMenuChoice({ kind: 'on-top' }, a);
    expect(a.invoke).toHaveBeenCalledWith('set_popup_on_top', { on: false });
    expect(a.send).toHaveBeenCalledWith('vk-popup-float', { folderId: 'f_q', floatOnTop: false });

    a = actions(state({ quickEdit: true }));
    runMenuChoice({ kind: 'scale', size: 150 }, a);
    expect(a.setPopoverSize).toHaveBeenCalledWith(150);
    expect(a.send).toHaveBeenCalledWith('vk-settings-patch', { popoverSize: 150 });
    runMenuChoice({ kind: 'quick-edit' }, a);
    expect(a.setQuickEdit).toHaveBeenCalledWith(false);
    runMenuChoice({ kind: 'on-top' }, a);
    expect(a.invoke).not.toHaveBeenCalled();
  });
});

describe('QuickEditOverlay', () => {
  function mount(folder: FolderRecord, over: Partial<Parameters<typeof QuickEditOverlay>[0]> = {}) {
    const g = quickEditGrid(folder);
    const props = {
      folder,
      cardW: g.cw,
      cardH: 300,
      onPatch: vi.fn(),
      onReorder: vi.fn(),
      popoverSize: 100,
      onDone: vi.fn(),
      doneLabel: 'Done',
      editingLabel: 'Editing',
      headerless: false,
      ...over,
    };
    const view = render(<QuickEditOverlay {...props} />);
    const card = measureCard(null, { w: window.innerWidth, h: window.innerHeight }, g.cw, props.cardH);
    return { props, g, card, view };
  }

  it('offers "Remove {label}" on each app and patches the folder without it', () => {
    const { props } = mount(folderOf(3));
    const buttons = screen.getAllByRole('button', { name: /^Remove / });
    expect(buttons.map((b) => b.getAttribute('aria-label'))).toEqual(['Remove A0', 'Remove A1', 'Remove A2']);
    fireEvent.click(buttons[1]);
    expect(props.onPatch).toHaveBeenCalledWith({ apps: [expect.objectContaining({ id: 'a0' }), expect.objectContaining({ id: 'a2' })] });
  });

  it('has no remove button and starts no drag on the last app', () => {
    const { props, g, card, view } = mount(folderOf(1));
    expect(screen.queryAllByRole('button', { name: /^Remove / })).toHaveLength(0);
    const p = centre(cellRect(g, card, 0));
    const layer = view.container.querySelector('[data-quick-edit-capture]')!;
    fireEvent.pointerDown(layer, { button: 0, clientX: p.x, clientY: p.y, pointerId: 1 });
    fireEvent.pointerUp(layer, { button: 0, clientX: p.x + 40, clientY: p.y, pointerId: 1 });
    expect(props.onReorder).not.toHaveBeenCalled();
  });

  it('drags the first app onto the right half of the third, with a bar while dragging', () => {
    const { props, g, card, view } = mount(folderOf(4));
    const layer = view.container.querySelector('[data-quick-edit-capture]')!;
    const from = centre(cellRect(g, card, 0));
    const r = cellRect(g, card, 2);
    fireEvent.pointerDown(layer, { button: 0, clientX: from.x, clientY: from.y, pointerId: 1 });
    fireEvent.pointerMove(layer, { clientX: r.left + r.width * 0.8, clientY: r.top + 4, pointerId: 1 });
    expect(document.querySelector('[data-quick-edit-bar]')!.getAttribute('data-insert')).toBe('3');
    expect(screen.queryAllByRole('button', { name: /^Remove / })).toHaveLength(0);
    fireEvent.pointerUp(layer, { clientX: r.left + r.width * 0.8, clientY: r.top + 4, pointerId: 1 });
    expect(props.onReorder).toHaveBeenCalledWith(0, 3);
  });

  it('ignores a right-button press and a press between cells', () => {
    const { props, g, card, view } = mount(folderOf(4));
    const layer = view.container.querySelector('[data-quick-edit-capture]')!;
    const p = centre(cellRect(g, card, 1));
    fireEvent.pointerDown(layer, { button: 2, clientX: p.x, clientY: p.y, pointerId: 1 });
    fireEvent.pointerUp(layer, { clientX: p.x + 80, clientY: p.y, pointerId: 1 });
    fireEvent.pointerDown(layer, { button: 0, clientX: card.left + 1, clientY: p.y, pointerId: 1 });
    fireEvent.pointerUp(layer, { clientX: p.x + 80, clientY: p.y, pointerId: 1 });
    expect(props.onReorder).not.toHaveBeenCalled();
  });

  describe('on a paged card', () => {
    const paged = folderOf(40);

    it('offers no crosses and leaves the pager free on a page after the first', () => {
      const { view } = mount(paged, { page: 1 });
      expect(screen.queryAllByRole('button', { name: /^Remove / })).toHaveLength(0);
      expect(view.container.querySelector('[data-quick-edit-capture]')).toBeNull();
    });

    it('keeps the page dots under the first page free', () => {
      const { g, card, view } = mount(paged, { cardH: 600 });
      expect(screen.queryAllByRole('button', { name: /^Remove / })).toHaveLength(g.editable);
      const layer = view.container.querySelector('[data-quick-edit-capture]') as HTMLElement;
      const lastRow = cellRect(g, card, g.editable - 1);
      const bottom = parseFloat(layer.style.top) + parseFloat(layer.style.height);
      expect(bottom).toBeGreaterThan(lastRow.top + lastRow.height);
      expect(bottom).toBeLessThan(lastRow.top + lastRow.height + g.m.inner * (card.width / g.cw));
    });
  });

  it.each([
    // apps, Done shows its text
    [2, false],
    [4, true],
  ])('a card of %i apps draws Done with its text: %s', (n, withText) => {
    const { view } = mount(folderOf(n, { gridCols: 'auto' }));
    const done = view.container.querySelector('[data-quick-edit-done]') as HTMLButtonElement;
    expect(done.textContent).toBe(withText ? 'Done' : '');
    expect(done.getAttribute('aria-label') ?? done.textContent).toBe('Done');
  });

  it('renames on leaving the field, ends on Enter or Escape, and shows the label when headerless', () => {
    const { props, view } = mount(folderOf(2));
    const input = view.container.querySelector('[data-quick-edit-name]') as HTMLInputElement;
    fireEvent.change(input, { target: { value: `  ${'x'.repeat(40)}` } });
    fireEvent.blur(input);
    expect(props.onPatch).toHaveBeenCalledWith({ name: `  ${'x'.repeat(28)}`.trim() });
    fireEvent.change(input, { target: { value: 'Games' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(props.onPatch).toHaveBeenLastCalledWith({ name: 'Games' });
    expect(props.onDone).toHaveBeenCalledTimes(1);
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
    expect(props.onDone).toHaveBeenCalledTimes(2);
    // Escape in the field ends quick edit with the name typed kept.
    fireEvent.change(input, { target: { value: 'Tools' } });
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(props.onPatch).toHaveBeenLastCalledWith({ name: 'Tools' });
    expect(props.onDone).toHaveBeenCalledTimes(3);
    view.unmount();

    const headerless = mount(folderOf(2), { headerless: true });
    expect(headerless.view.container.querySelector('[data-quick-edit-name]')).toBeNull();
    expect(headerless.view.getByText('Editing')).toBeTruthy();
  });
});
