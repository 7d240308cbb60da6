import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { _configureAnalytics, _resetStore, newFolderRecord, useAppStore, type AppItem } from '../../core';
import { PinButton, pinStateOf } from './PinButton';
import { BgImageCrossfade, type BgLayers } from './bgImageLoader';
import { FloatingMenu } from '../../kit';
import { ShuffleStylesButton } from '../../shuffle';
import { editorKeyAction } from './keyboard';
import { useHandleDrag, usePickerFold } from './splitEffects';
import { PreviewBackgroundImage } from './PreviewAdjust';

const app: AppItem = { id: 'safari', label: 'Safari', bg: '#1d8df5', cat: 'Browsers' };

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('PinButton', () => {
  beforeEach(() => _resetStore());
  const setDraft = (inDock: boolean, stale: boolean, apps: AppItem[] = [app]) =>
    useAppStore.setState({ draftFolder: { ...newFolderRecord('en'), apps, inDock }, dockTileStale: stale });

  it('is hidden without apps unless the pin hint is on', () => {
    setDraft(false, false, []);
    const { container, rerender } = render(<PinButton />);
    expect(container.querySelector('button')).toBeNull();
    act(() => useAppStore.setState({ pinHintActive: true }));
    rerender(<PinButton />);
    expect(container.querySelector('button')?.getAttribute('data-pin-state')).toBe('pin');
  });

  it('pins nothing and counts no pin for a draft without apps, shown by the hint', () => {
    setDraft(false, false, []);
    useAppStore.setState({ pinHintActive: true, _hasHydrated: true, shareAnalytics: true });
    const sent: string[] = [];
    _configureAnalytics({ appKey: 'key', host: 'https://events.example' }, async (_url: string, init: RequestInit) => void sent.push(String(init.body)));
    const { getByRole } = render(<PinButton />);
    fireEvent.click(getByRole('button'));
    _configureAnalytics(null);
    expect(useAppStore.getState().draftFolder?.inDock).toBe(false);
    expect(sent).toEqual([]);
  });

  it('pins an unpinned draft', () => {
    setDraft(false, false);
    const pin = vi.fn();
    useAppStore.setState({ pinDraftToDock: pin } as never);
    const { getByRole } = render(<PinButton />);
    const b = getByRole('button');
    expect(b.getAttribute('data-pin-state')).toBe('pin');
    expect(b.getAttribute('aria-label')).toBe('Pin to dock');
    fireEvent.click(b);
    expect(pin).toHaveBeenCalledTimes(1);
  });

  it.each([
    [true, 'refresh', 'Refresh'],
    [false, 'pinned', 'Pinned!'],
  ])('a pinned draft with a stale tile %s is in state %s and asks the Dock to refresh', (stale, state, label) => {
    setDraft(true, stale);
    const push = vi.fn();
    const pin = vi.fn();
    useAppStore.setState({ requestDockPush: push, pinDraftToDock: pin } as never);
    const { getByRole } = render(<PinButton />);
    const b = getByRole('button');
    expect(b.getAttribute('data-pin-state')).toBe(state);
    expect(b.getAttribute('title')).toBe(label);
    fireEvent.click(b);
    expect(push).toHaveBeenCalledTimes(1);
    expect(pin).not.toHaveBeenCalled();
  });

  it('follows the draft it shows by itself: its pin, its apps, another draft', () => {
    setDraft(false, false);
    const { container } = render(<PinButton />);
    const state = () => container.querySelector('button')?.getAttribute('data-pin-state') ?? null;
    expect(state()).toBe('pin');
    act(() => useAppStore.setState((s) => ({ draftFolder: { ...s.draftFolder!, inDock: true } })));
    expect(state()).toBe('pinned');
    act(() => useAppStore.setState({ dockTileStale: true }));
    expect(state()).toBe('refresh');
    act(() => useAppStore.setState((s) => ({ draftFolder: { ...s.draftFolder!, apps: [] } })));
    expect(state()).toBeNull();
    act(() => useAppStore.setState({ draftFolder: { ...newFolderRecord('en', { id: 'f_other' }), apps: [app], inDock: false } }));
    expect(state()).toBe('pin');
  });

  it('derives the state from the draft', () => {
    expect(pinStateOf(null, true)).toBe('pin');
    expect(pinStateOf({ inDock: false }, true)).toBe('pin');
    expect(pinStateOf({ inDock: true }, true)).toBe('refresh');
    expect(pinStateOf({ inDock: true }, false)).toBe('pinned');
    expect(pinStateOf({ inDock: true }, true, true)).toBe('pin');
    expect(pinStateOf({ inDock: true }, false, true)).toBe('pin');
  });
});

describe('Escape on an open menu', () => {
  it('closes the menu and never reaches the editor as a reset', () => {
    const seen: (string | null)[] = [];
    const page = (e: KeyboardEvent) => seen.push(editorKeyAction(e));
    window.addEventListener('keydown', page);
    const onClose = vi.fn();
    render(<FloatingMenu compact x={10} y={10} items={[{ id: 'a', label: 'A', onSelect: () => {} }]} onClose={onClose} />);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    window.removeEventListener('keydown', page);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(seen.every((a) => a === null)).toBe(true);
  });

  it('closes its menu on Escape without the editor also leaving the folder', () => {
    _resetStore();
    const folder = newFolderRecord('en', { id: 'f_one', name: 'New folder', apps: [app] });
    useAppStore.setState({ locale: 'en', folders: [folder], draftFolder: folder, editingId: 'f_one' });
    render(<ShuffleStylesButton />);
    const button = screen.getByRole('button', { name: /Shuffle styles/ });
    fireEvent.contextMenu(button);
    const seen: (string | null)[] = [];
    const editor = (e: KeyboardEvent) => seen.push(editorKeyAction(e));
    window.addEventListener('keydown', editor);
    fireEvent.keyDown(button, { key: 'Escape' });
    window.removeEventListener('keydown', editor);
    expect(screen.queryByRole('menuitem')).toBeNull();
    expect(seen.filter((a) => a !== null)).toEqual([]);
  });
});

describe('background cross-fade', () => {
  function harness() {
    const loads = new Map<string, { done: () => void; cancelled: boolean }>();
    const states: BgLayers[] = [];
    const fade = new BgImageCrossfade(
      (l) => states.push(l),
      (url, done) => {
        const rec = { done, cancelled: false };
        loads.set(url, rec);
        return () => {
          rec.cancelled = true;
        };
      },
    );
    return { fade, loads, states };
  }

  it('keeps the old image while the new one loads, then swaps it in', () => {
    vi.useFakeTimers();
    const { fade, loads } = harness();
    fade.show('a.jpg');
    expect(fade.state.current).toBe('a.jpg');
    fade.show('b.jpg');
    expect(fade.state).toEqual({ current: 'a.jpg', next: 'b.jpg', nextVisible: false });
    loads.get('b.jpg')!.done();
    expect(fade.state.nextVisible).toBe(true);
    vi.advanceTimersByTime(360);
    expect(fade.state).toEqual({ current: 'b.jpg', next: null, nextVisible: false });
  });

  it('ignores a late load of a superseded image and cancels its pending swap', () => {
    vi.useFakeTimers();
    const { fade, loads } = harness();
    fade.show('a.jpg');
    fade.show('b.jpg');
    fade.show('c.jpg');
    expect(loads.get('b.jpg')!.cancelled).toBe(true);
    // A load event that still arrives for b changes nothing.
    loads.get('b.jpg')!.done();
    expect(fade.state).toEqual({ current: 'a.jpg', next: 'c.jpg', nextVisible: false });
    // c loads, but d is asked for before c's swap: c's timer must not fire.
    loads.get('c.jpg')!.done();
    fade.show('d.jpg');
    vi.advanceTimersByTime(1000);
    expect(fade.state).toEqual({ current: 'a.jpg', next: 'd.jpg', nextVisible: false });
    loads.get('d.jpg')!.done();
    vi.advanceTimersByTime(360);
    expect(fade.state.current).toBe('d.jpg');
  });

  it('clears both images at once for no image', () => {
    const { fade } = harness();
    fade.show('a.jpg');
    fade.show('b.jpg');
    fade.show(null);
    expect(fade.state).toEqual({ current: null, next: null, nextVisible: false });
  });
});

describe('GlassRoundButton', () => {
  it.each([
    ['released over it', true, 1],
    ['dragged away and released elsewhere', false, 0],
  ])('fires on a press %s: %i times', async (_what, overButton, want) => {
    const { GlassRoundButton } = await import('./PreviewAdjust');
    const onClick = vi.fn();
    const { getByRole } = render(
      <GlassRoundButton label="Creator mode" onClick={onClick}>
        <span data-glyph="" />
      </GlassRoundButton>,
    );
    const button = getByRole('button');
    fireEvent.mouseDown(button, { button: 0 });
    fireEvent.mouseUp(overButton ? button.querySelector('[data-glyph]')! : document.body, { button: 0 });
    expect(onClick).toHaveBeenCalledTimes(want);
  });
});

describe('the band handle', () => {
  // The handle over a column 1,000 px high; `fold` is the real picker fold.
  function handle() {
    const column = document.createElement('div');
    column.getBoundingClientRect = () => ({ top: 0, height: 1000, left: 0, width: 400, right: 400, bottom: 1000, x: 0, y: 0, toJSON() {} }) as DOMRect;
    const { result } = renderHook(() => {
      const fold = usePickerFold();
      const drag = useHandleDrag({ current: column }, fold);
      return { fold, drag };
    });
    const pointer = (type: string, clientY: number) => {
      const ev = new MouseEvent(type, { clientY });
      Object.defineProperty(ev, 'pointerId', { value: 1 });
      act(() => void window.dispatchEvent(ev));
    };
    const press = () =>
      act(() => result.current.drag.onHandleDown({ button: 0, pointerId: 1, preventDefault() {}, stopPropagation() {} } as unknown as React.PointerEvent));
    return { result, pointer, press };
  }

  it('collapses the picker when dragged to the bottom, and a later press without a move changes nothing', () => {
    const { result, pointer, press } = handle();
    press();
    pointer('pointermove', 990);
    pointer('pointerup', 990);
    expect(result.current.fold.collapsed).toBe(true);
    act(() => result.current.fold.openPickerNow());
    const opened = result.current.fold.share;
    press();
    pointer('pointerup', 500);
    expect(result.current.fold.collapsed).toBe(false);
    expect(result.current.fold.share).toBe(opened);
  });
});

describe('the band background', () => {
  it('brings its first image in blurred once, not again when a blur is set back to 0', () => {
    const { container, rerender } = render(<PreviewBackgroundImage url="a.jpg" offsetX={0} blur={0} />);
    const image = () => container.querySelector<HTMLElement>('[data-bg-image="a.jpg"]')!;
    expect(image().style.animation).toContain('vk-bg-in');
    rerender(<PreviewBackgroundImage url="a.jpg" offsetX={0} blur={10} />);
    rerender(<PreviewBackgroundImage url="a.jpg" offsetX={0} blur={0} />);
    expect(image().style.animation).toBe('');
  });
});
