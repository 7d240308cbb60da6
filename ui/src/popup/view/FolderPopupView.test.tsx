import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { type FolderRecord, newFolderRecord } from '../../core';

// WebGL is not part of this test: the glass is a plain element.
vi.mock('../../glass', async (orig) => ({
  ...(await orig<typeof import('../../glass')>()),
  LiquidGlass: () => <canvas data-glass-stub="" />,
}));

const { FolderPopupView } = await import('./FolderPopupView');
const { useAppStore, _resetStore } = await import('../../core');
const { loadImageAnonymous } = await import('../root/luma');

const apps = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `app.${i}`, label: `App ${i + 1}`, bg: '#336699', cat: 'x' }));
const folder = (n: number, extra: Partial<FolderRecord> = {}) =>
  newFolderRecord('en', {
    id: 'f_test0001',
    name: 'Tools',
    apps: apps(n),
    inDock: true,
    bgColor: 'blue',
    bgOpacity: 1,
    popupColor: 'grey',
    popupOpacity: 0.4,
    frostGlass: false,
    titleAlign: 'center',
    ...extra,
  });

function view(f: FolderRecord, over: Record<string, unknown> = {}) {
  const props = {
    folder: f,
    onClose: vi.fn(),
    onLaunchApp: vi.fn(),
    onOpenEditor: vi.fn(),
    onMeasure: vi.fn(),
    hoverIconZoom: true,
    parallaxStrength: 100,
    parallaxDirection: 'vertical' as const,
    parallaxInvert: false,
    nativeGlass: true,
    ...over,
  };
  const r = render(<FolderPopupView {...props} />);
  return { ...r, props };
}

const key = (k: string, target: Window | Element = window) => act(() => void fireEvent.keyDown(target, { key: k }));

beforeEach(() => {
  _resetStore();
  vi.stubGlobal('requestAnimationFrame', () => 0);
  vi.stubGlobal('cancelAnimationFrame', () => undefined);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('FolderPopupView', () => {
  it('offers "Add apps" in an empty folder and selects nothing with the keys', () => {
    const { container, getByText, props } = view(folder(0));
    expect(getByText('No apps in this folder yet.')).toBeTruthy();
    fireEvent.click(getByText('Add apps'));
    expect(props.onOpenEditor).toHaveBeenCalledTimes(1);
    key('ArrowRight');
    key('Enter');
    expect(props.onLaunchApp).not.toHaveBeenCalled();
    expect(container.querySelector('[data-pager]')).toBeNull();
  });

  it('moves the ring with the arrows and launches with Enter, but not from a text field', () => {
    const { props, container } = view(folder(12, { gridCols: '4' }));
    key('ArrowRight');
    key('ArrowRight');
    key('ArrowDown');
    const input = document.createElement('input');
    container.appendChild(input);
    key('Enter', input);
    expect(props.onLaunchApp).not.toHaveBeenCalled();
    key('Enter');
    expect(props.onLaunchApp).toHaveBeenCalledWith(expect.objectContaining({ id: 'app.5' }));
    key('Escape');
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it('leaves the keys to quick edit while editing: Escape does not close, arrows and Enter launch nothing', () => {
    const { props } = view(folder(4), { editing: true });
    key('ArrowRight');
    key('Enter');
    key('Escape');
    expect(props.onLaunchApp).not.toHaveBeenCalled();
    expect(props.onClose).not.toHaveBeenCalled();
  });

  it('swaps left and right in a right-to-left language', () => {
    useAppStore.setState({ locale: 'he' });
    const { props } = view(folder(6, { gridCols: '3' }));
    key('ArrowLeft');
    key('ArrowLeft');
    key('Enter');
    expect(props.onLaunchApp).toHaveBeenCalledWith(expect.objectContaining({ id: 'app.1' }));
  });

  it.each([
    ['4', false, 2],
    ['auto', false, 0],
    ['4', true, 0],
  ])('30 applications with columns %s, pagination hidden %s: %d page dots', (cols, hidePagination, dots) => {
    const { container } = view(folder(30, { gridCols: cols, hidePagination }));
    expect(container.querySelectorAll('[data-pager-dots] button')).toHaveLength(dots);
    expect(container.querySelectorAll('[data-app-cell]')).toHaveLength(30);
  });

  it('keeps the applications\u2019 box while loading, under a spinner', () => {
    const { container } = view(folder(3), { loading: true });
    expect(container.querySelector('[data-popup-spinner]')).not.toBeNull();
    expect(container.querySelectorAll('[data-app-cell]')).toHaveLength(3);
    expect(container.querySelector('[data-popup-title]')?.getAttribute('style')).toContain('visibility: hidden');
  });

  it('shows the folder tour over the card and reports its end', () => {
    const onDone = vi.fn();
    const { getByRole, getByText } = view(folder(3), { folderTour: { onDone } });
    expect(getByRole('dialog', { name: 'Folder tips' })).toBeTruthy();
    fireEvent.click(getByText('Next'));
    fireEvent.click(getByText('Next'));
    fireEvent.click(getByText('Got it'));
    expect(onDone).toHaveBeenCalledTimes(1);
  });
});

describe('background motion', () => {
  it('asks for no animation frames once it has come to rest, and wakes when the pointer leaves', () => {
    let rafs: (() => void)[] = [];
    vi.stubGlobal('requestAnimationFrame', (cb: () => void) => rafs.push(cb));
    // Runs frames until none is asked for; answers how many ran.
    const settle = () => {
      let n = 0;
      while (rafs.length && n < 1000) {
        const due = rafs;
        rafs = [];
        act(() => due.forEach((cb) => cb()));
        n++;
      }
      return n;
    };
    // A laid-out card: the size measurement does not look again on later frames.
    const box = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 300, 200));
    view(folder(3));
    expect(settle()).toBeLessThan(1000);
    expect(rafs).toHaveLength(0);
    act(() => void document.documentElement.dispatchEvent(new Event('pointerleave')));
    expect(rafs.length).toBeGreaterThan(0);
    expect(settle()).toBeLessThan(1000);
    expect(rafs).toHaveLength(0);
    box.mockRestore();
  });
});

describe('detached drag', () => {
  it('moves the window with the pointer and reports where it came to rest', async () => {
    vi.useFakeTimers();
    let rafs: (() => void)[] = [];
    vi.stubGlobal('requestAnimationFrame', (cb: () => void) => rafs.push(cb));
    const frame = () => {
      const due = rafs;
      rafs = [];
      due.forEach((cb) => cb());
    };
    let moved: ((p: { x: number; y: number }) => void) | null = null;
    const win = {
      scaleFactor: vi.fn(async () => 2),
      outerPosition: vi.fn(async () => ({ x: 400, y: 300 })),
      setPosition: vi.fn(async () => undefined),
      onMoved: vi.fn(async (cb: (p: { x: number; y: number }) => void) => {
        moved = cb;
        return () => undefined;
      }),
    };
    const onFloatMoved = vi.fn();
    const { container } = view(folder(2, { detached: true }), { detachedWindow: win, onFloatMoved });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    const card = container.querySelector('[data-popup-card]') as HTMLElement;
    card.setPointerCapture = () => undefined;
    const pointer = (type: string, x: number, y: number) => {
      const e = new MouseEvent(type, { bubbles: true, button: 0, screenX: x, screenY: y });
      Object.defineProperty(e, 'pointerId', { value: 1 });
      card.dispatchEvent(e);
    };
    act(() => {
      pointer('pointerdown', 100, 100);
      pointer('pointermove', 130, 90);
      frame();
      pointer('pointerup', 130, 90);
    });
    // 800 x 600 physical pixels at scale 2 is 200 x 150 points; moved by (30, -10).
    expect(win.setPosition).toHaveBeenLastCalledWith(230, 140);
    act(() => moved?.({ x: 460, y: 280 }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(279);
    });
    expect(onFloatMoved).not.toHaveBeenCalled();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(onFloatMoved).toHaveBeenCalledWith(230, 140);
    vi.useRealTimers();
  });
});

describe('backdrop luma image', () => {
  it('is loaded with anonymous cross-origin access, so that its pixels can be read', () => {
    const made: HTMLImageElement[] = [];
    const Real = window.Image;
    vi.stubGlobal(
      'Image',
      class extends Real {
        constructor() {
          super();
          made.push(this);
        }
      },
    );
    void loadImageAnonymous('/file?path=%2Fx.png').catch(() => undefined);
    expect(made[0].crossOrigin).toBe('anonymous');
  });
});
