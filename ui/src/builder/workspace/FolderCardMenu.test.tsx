import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, renderHook } from '@testing-library/react';
import { createRef } from 'react';
import { _resetStore, useAppStore } from '../../core';
import { cardMenuPosition, pinItemKey } from './cardMenu';
import { FolderCardMenu } from './FolderCardMenu';
import { _resetTransparentPicture, stableBackground, transparentModePicture, useStablePreviewBackground } from '../preview/previewBackground';
import { PREVIEW_BLUE_WALLPAPER, previewModeImage, previewModeLuma, usePreviewBackgroundUrl } from '../../core';

beforeEach(() => {
  _resetStore();
  useAppStore.setState({ locale: 'en' });
});
afterEach(cleanup);

describe('card menu placement', () => {
  const anchor = (top: number, right = 300) => ({ top, bottom: top + 80, right });
  it.each([
    ['below with room', anchor(100), 700, { left: 130, top: 186, above: false }],
    ['above near the window bottom', anchor(560), 700, { left: 130, top: 354, above: true }],
    ['above, never past the top', anchor(50), 300, { left: 130, top: 8, above: true }],
    ['right edge kept 8 px inside', anchor(100, 1000), 700, { left: 822, top: 186, above: false }],
    ['left edge kept 8 px inside', anchor(100, 60), 700, { left: 8, top: 186, above: false }],
  ])('%s', (_, a, winH, want) => {
    expect(cardMenuPosition(a, null, 1000, winH)).toEqual(want);
  });

  it('uses the measured size once known', () => {
    expect(cardMenuPosition({ top: 500, bottom: 560, right: 300 }, { width: 180, height: 120 }, 1000, 700)).toEqual({ left: 120, top: 566, above: false });
  });

  it.each([
    [true, 'tray', 'card.unpinFromTray'],
    [true, 'dock', 'card.unpin'],
    [false, 'tray', 'card.pinToTray'],
    [false, 'center', 'card.pin'],
  ])('pinned %s in %s placement: %s', (pinned, placement, key) => expect(pinItemKey(pinned, placement)).toBe(key));
});

describe('FolderCardMenu', () => {
  function open(props: Partial<Parameters<typeof FolderCardMenu>[0]> = {}) {
    const anchorRef = createRef<HTMLDivElement>();
    const fns = { onEdit: vi.fn(), onDuplicate: vi.fn(), onTogglePin: vi.fn(), onDelete: vi.fn(), onClose: vi.fn() };
    const card = vi.fn();
    const view = render(
      <div onClick={card}>
        <div ref={anchorRef} />
        <FolderCardMenu anchorRef={anchorRef} pinned showPin {...fns} {...props} />
      </div>,
    );
    return { ...view, fns, card };
  }
  const items = () => [...document.querySelectorAll('[data-card-action] [role="menuitem"]')].map((b) => b.textContent);

  it('lists edit, duplicate, the pin item and delete; rename only when given', () => {
    open();
    expect(items()).toEqual(['Edit', 'Duplicate', 'Unpin from Dock', 'Delete']);
    cleanup();
    open({ onRename: vi.fn(), pinned: false });
    expect(items()).toEqual(['Edit', 'Duplicate', 'Rename', 'Pin to Dock', 'Delete']);
  });

  it('says "Unpin from Tray" for a pinned folder in tray placement', () => {
    useAppStore.setState({ folderPlacement: 'tray' });
    open();
    expect(items()).toContain('Unpin from Tray');
  });

  it('runs the chosen action, closes, and the click never reaches the card', () => {
    const { fns, card, getByText } = open();
    fireEvent.click(getByText('Delete'));
    expect(fns.onDelete).toHaveBeenCalledTimes(1);
    expect(fns.onClose).toHaveBeenCalled();
    expect(card).not.toHaveBeenCalled();
  });

  it('closes on a press outside and on Escape', () => {
    const { fns } = open();
    fireEvent.pointerDown(document.body);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(fns.onClose).toHaveBeenCalledTimes(2);
  });
});

describe('preview backgrounds', () => {
  it('answers the built-in picture and brightness of each mode', () => {
    expect([previewModeImage('blue'), previewModeImage('wallpaper'), previewModeImage('transparent')]).toEqual([PREVIEW_BLUE_WALLPAPER, null, null]);
    expect([previewModeLuma('wallpaper', 90, false), previewModeLuma('blue', 90, false), previewModeLuma('transparent', 90, true), previewModeLuma('transparent', 90, false)]).toEqual([90, 161, 28, 245]);
  });

  it('shows the gradient at once in transparent mode and keeps the last picture while a new one is unknown', () => {
    _resetTransparentPicture();
    const gradient = stableBackground('transparent', null, 'file:///old.jpg');
    expect(gradient).toBe(transparentModePicture());
    expect(stableBackground('wallpaper', null, 'file:///old.jpg')).toBe('file:///old.jpg');
    expect(stableBackground('wallpaper', 'file:///new.jpg', 'file:///old.jpg')).toBe('file:///new.jpg');
  });

  it('follows the store: the gradient at once in transparent mode, the last known picture while the wallpaper is unknown', () => {
    useAppStore.setState({ previewBgMode: 'wallpaper', wallpaperUrl: 'file:///desk.jpg' });
    const { result } = renderHook(() => ({ url: usePreviewBackgroundUrl(), shown: useStablePreviewBackground() }));
    expect(result.current).toEqual({ url: 'file:///desk.jpg', shown: 'file:///desk.jpg' });
    act(() => useAppStore.setState({ previewBgMode: 'transparent' }));
    expect(result.current).toEqual({ url: null, shown: transparentModePicture() });
    act(() => useAppStore.setState({ previewBgMode: 'wallpaper', wallpaperUrl: '' }));
    expect(result.current).toEqual({ url: null, shown: 'file:///desk.jpg' });
    act(() => useAppStore.setState({ previewBgMode: 'blue' }));
    expect(result.current).toEqual({ url: PREVIEW_BLUE_WALLPAPER, shown: PREVIEW_BLUE_WALLPAPER });
  });

  it('falls back to the first stop colour without a 2-D context', () => {
    _resetTransparentPicture();
    const spy = vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    expect(transparentModePicture()).toBe('#E6F1FF');
    spy.mockRestore();
    _resetTransparentPicture();
  });
});
