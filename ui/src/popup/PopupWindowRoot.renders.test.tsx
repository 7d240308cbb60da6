import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FakeNative } from '../test/fakeSocket';
import { startPopupPage, type PopupPage } from '../test/popupPage';
import { setSocketFactory } from '../core/shell';
import type { FolderRecord } from '../core';
import { tFor } from '../core/i18n';

// The real card is drawn here; only its cells are counted, and WebGL is left out.
const cellRenders = vi.hoisted(() => ({ n: 0 }));
vi.mock('./cells', async (orig) => {
  const real = await orig<typeof import('./cells')>();
  return {
    ...real,
    AppCell: (props: Parameters<typeof real.AppCell>[0]) => {
      cellRenders.n += 1;
      return real.AppCell(props);
    },
  };
});
// The root's renders, counted by the band it works out on each.
const rootRenders = vi.hoisted(() => ({ n: 0 }));
vi.mock('./rootEffects', async (orig) => {
  const real = await orig<typeof import('./rootEffects')>();
  return {
    ...real,
    useBand: (...args: Parameters<typeof real.useBand>) => {
      rootRenders.n += 1;
      return real.useBand(...args);
    },
  };
});
vi.mock('../glass', async (orig) => ({
  ...(await orig<typeof import('../glass')>()),
  LiquidGlass: () => <canvas data-glass-stub="" />,
}));

const { default: PopupWindowRoot, _resetPopupRoot } = await import('./PopupWindowRoot');
const { _resetStore, _resetPersistence } = await import('../core');

const folder = (id: string, n: number) =>
  ({
    id,
    name: id,
    apps: Array.from({ length: n }, (_, i) => ({ id: `${id}.a${i}`, label: `A${i}`, bg: '#333', cat: 'x' })),
    inDock: true,
    folderTourDone: true,
    createdAt: 1,
  }) as unknown as FolderRecord;
const frame = (over: Record<string, unknown> = {}) => ({ x: 10, y: 500, w: 300, h: 200, sw: 1440, sh: 900, glass: false, backdrop: false, ...over });

let native: FakeNative;
let flushFrames: PopupPage['flushFrames'];
let settle: PopupPage['settle'];

beforeEach(() => {
  _resetPopupRoot();
  _resetStore();
  _resetPersistence();
  cellRenders.n = 0;
  rootRenders.n = 0;
  // jsdom lays nothing out: the card measures at a fixed size so that it is presented.
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ x: 0, y: 0, left: 0, top: 0, right: 300, bottom: 200, width: 300, height: 200, toJSON: () => ({}) } as DOMRect);
  ({ native, flushFrames, settle } = startPopupPage());
});

afterEach(() => {
  cleanup();
  setSocketFactory(null);
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('PopupWindowRoot renders', () => {
  it('draws the cells once for a folder: the frame that answers the present and the reveal it brings leave them be', async () => {
    const r = render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 3), settings: {} }));
    await settle();
    expect(native.callsOf('present_popup')).toHaveLength(1);
    const drawn = cellRenders.n;
    expect(drawn).toBeGreaterThanOrEqual(3);

    await act(async () => native.emit('vellumkite://popup-frame', frame()));
    await flushFrames();
    await settle();
    expect(native.callsOf('reveal_popup')).toHaveLength(1);
    expect(r.container.querySelector('[data-popup-root]')?.getAttribute('data-reveals')).toBe('1');
    expect(cellRenders.n).toBe(drawn);

    // The window moved: the cells stay as drawn.
    await act(async () => native.emit('vellumkite://popup-frame', frame({ x: 200 })));
    await settle();
    expect(cellRenders.n).toBe(drawn);

    // A frame whose native glass is on changes how the cells are drawn: they draw again.
    await act(async () => native.emit('vellumkite://popup-frame', frame({ x: 200, glass: true })));
    await settle();
    expect(cellRenders.n).toBeGreaterThan(drawn);
  });

  it('renders the root again for a frame only when it brings another place or flags; the reveal comes all the same', async () => {
    render(<PopupWindowRoot />);
    await settle();
    // The opening's first frame (the window at the size this folder had), then the folder.
    await act(async () => native.emit('vellumkite://popup-frame', frame()));
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 3), settings: {} }));
    await settle();
    const before = rootRenders.n;
    // The present's answer finds the window as it was: nothing to draw, and the window is revealed.
    await act(async () => native.emit('vellumkite://popup-frame', frame()));
    await flushFrames();
    await settle();
    expect(native.callsOf('reveal_popup')).toHaveLength(1);
    const revealed = rootRenders.n;
    expect(revealed - before).toBe(1); // the reveal's own render

    for (const [what, over] of [
      ['place', { y: 480 }],
      ['screen', { y: 480, sh: 1000 }],
      ['glass', { y: 480, sh: 1000, glass: true }],
      ['backdrop', { y: 480, sh: 1000, glass: true, backdrop: true }],
    ] as const) {
      const n = rootRenders.n;
      await act(async () => native.emit('vellumkite://popup-frame', frame(over)));
      expect(rootRenders.n, what).toBeGreaterThan(n);
    }
  });

  it('writes one console line for an opening of another folder, its present, frame and reveal', async () => {
    render(<PopupWindowRoot />);
    await settle();
    const open = async (f: FolderRecord, at: Record<string, unknown>) => {
      await act(async () => native.emit('vellumkite://folder-data', { folder: f, settings: {}, popupCrop: null }));
      await settle();
      await act(async () => native.emit('vellumkite://popup-frame', frame(at)));
      await flushFrames();
      await settle();
    };
    await open(folder('f_a', 3), {});
    const info = vi.spyOn(console, 'info');
    vi.mocked(HTMLElement.prototype.getBoundingClientRect).mockReturnValue(new DOMRect(0, 0, 380, 260));
    await open(folder('f_b', 5), { w: 380, h: 260 });
    expect(native.callsOf('reveal_popup')).toHaveLength(2);
    expect(info.mock.calls.map((c) => String(c[0]))).toEqual(['[popup] folder-data name=%s apps=%d wp=%s mode=%s crop=%s']);
  });

  it('goes on with the folder tour where it was when another folder shows', async () => {
    const r = render(<PopupWindowRoot />);
    await settle();
    const open = async (id: string) => {
      await act(async () => native.emit('vellumkite://folder-data', { folder: folder(id, 2), settings: {} }));
      await settle();
    };
    const tip = () => r.container.querySelector('[data-tour-button]')?.closest('[data-popup-card]')?.textContent ?? '';
    await open('f_a');
    expect(tip()).toContain(tFor('en', 'folderTour.step1'));
    await act(async () => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(tip()).toContain(tFor('en', 'folderTour.step2'));
    await open('f_b');
    expect(r.container.querySelector('[data-popup-card]')?.getAttribute('data-folder-id')).toBe('f_b');
    expect(tip()).toContain(tFor('en', 'folderTour.step2'));
    // One tour on the page: the hidden card has none.
    expect(r.container.querySelectorAll('[data-tour-button]')).toHaveLength(1);
  });

  it('keeps the cards of folders shown a moment ago: going back to one swaps which shows, draws no cell and presents its size again', async () => {
    const r = render(<PopupWindowRoot />);
    await settle();
    const sizes = { f_a: new DOMRect(0, 0, 300, 200), f_b: new DOMRect(0, 0, 380, 260), f_c: new DOMRect(0, 0, 200, 120), f_d: new DOMRect(0, 0, 240, 160) };
    const measured: string[] = [];
    vi.mocked(HTMLElement.prototype.getBoundingClientRect).mockImplementation(function (this: HTMLElement) {
      const id = this.getAttribute('data-folder-id') as keyof typeof sizes;
      if (id) measured.push(id);
      return sizes[id] ?? new DOMRect(0, 0, 0, 0);
    });
    const open = async (id: keyof typeof sizes, n: number) => {
      // The folder tour is done: it would take the keys.
      await act(async () => native.emit('vellumkite://folder-data', { folder: folder(id, n), settings: { folderTourDone: true } }));
      await settle();
      await act(async () => native.emit('vellumkite://popup-frame', frame({ w: sizes[id].width, h: sizes[id].height })));
      await flushFrames();
      await settle();
    };
    const shown = () => [...r.container.querySelectorAll('[data-popup-card]')].map((el) => el.getAttribute('data-folder-id'));
    const kept = () => [...r.container.querySelectorAll('[data-folder-id]')].map((el) => el.getAttribute('data-folder-id'));
    const presented = () => native.callsOf('present_popup').at(-1)?.args as { width: number; height: number };

    await open('f_a', 3);
    await open('f_b', 5);
    expect(shown()).toEqual(['f_b']);
    // The card shown comes first; the other is kept hidden, out of the layout, the keyboard ring and the reader's way.
    expect(kept()).toEqual(['f_b', 'f_a']);
    const hidden = r.container.querySelector('[data-folder-id="f_a"]')!;
    expect(hidden.hasAttribute('data-popup-parked')).toBe(true);
    expect((hidden.closest('[data-popup-card-slot]') as HTMLElement).style.display).toBe('none');
    expect(presented()).toMatchObject({ width: 380, height: 260 });

    // Back to the first folder, sent again as a new record with the same data: its card shows as drawn,
    // and is presented at the size it was measured at, without laying the page out to measure it.
    const cells = cellRenders.n;
    const presents = native.callsOf('present_popup').length;
    measured.length = 0;
    await open('f_a', 3);
    expect(measured).not.toContain('f_a');
    expect(shown()).toEqual(['f_a']);
    expect(kept()).toEqual(['f_a', 'f_b']);
    expect(cellRenders.n).toBe(cells);
    expect(native.callsOf('present_popup').length).toBe(presents + 1);
    expect(presented()).toMatchObject({ width: 300, height: 200 });
    expect(native.callsOf('reveal_popup').length).toBe(3);

    // The same folder opened again is measured and presented again (each opening waits for its present's frame).
    await open('f_a', 3);
    expect(measured).toContain('f_a');
    expect(native.callsOf('present_popup').length).toBe(presents + 2);
    expect(native.callsOf('reveal_popup').length).toBe(4);

    // A folder whose data changed is drawn anew; only the cards of the last three folders are kept.
    await open('f_b', 6);
    expect(cellRenders.n).toBeGreaterThan(cells);
    await open('f_c', 2);
    await open('f_d', 2);
    expect(kept()).toEqual(['f_d', 'f_c', 'f_b']);

    // Keys reach the card shown only: Return launches its first application, once.
    await act(async () => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true })));
    await act(async () => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    await settle();
    expect(native.callsOf('launch_app').map((c) => (c.args as { bundleId: string }).bundleId)).toEqual(['f_d.a0']);
  });
});
