import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { _resetStore, useAppStore, type AppItem, type FolderPatch, type FolderRecord } from '../../core';
import { BackgroundImageControl } from './BackgroundImageControl';
import { ColorDotRow } from './ColorDots';
import { CustomizePanel } from './CustomizePanel';
import { FolderShortcutField } from './FolderShortcutField';
import { IconTab } from './IconTab';
import { colorDotPatch, opacityPatch, roundOn, roundPatch } from './logic/iconTab';
import { PanelSlider } from './PanelSlider';
import type { PictureDecoder } from './logic/upload';

afterEach(cleanup);

const frames: FrameRequestCallback[] = [];
beforeEach(() => {
  frames.length = 0;
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => frames.push(cb));
  vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => {});
  _resetStore();
  useAppStore.setState({ locale: 'en' });
});
afterEach(() => vi.restoreAllMocks());
const runFrames = () => act(() => frames.splice(0).forEach((f) => f(0)));

describe('PanelSlider', () => {
  it('shows a stored value outside its range clamped and writes nothing until moved', () => {
    const onChange = vi.fn();
    const { container } = render(<PanelSlider label="Scale" value={80} min={100} max={200} defaultValue={100} onChange={onChange} />);
    const input = container.querySelector('input') as HTMLInputElement;
    expect(input.value).toBe('100');
    expect(container.querySelector('[data-slider-value]')!.textContent).toBe('100%');
    runFrames();
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: '150' } });
    runFrames();
    expect(onChange).toHaveBeenCalledWith(150);
  });

  it('snaps to its default under the pointer only: a key steps away from it', () => {
    const onChange = vi.fn();
    const { container } = render(<PanelSlider label="Size" value={100} min={50} max={150} defaultValue={100} onChange={onChange} />);
    const input = container.querySelector('input') as HTMLInputElement;
    fireEvent.pointerDown(input);
    fireEvent.change(input, { target: { value: '102' } });
    fireEvent.pointerUp(window);
    runFrames();
    expect(onChange).not.toHaveBeenCalled();
    // An arrow key moves the value by one step, with no pointer down.
    fireEvent.change(input, { target: { value: '101' } });
    runFrames();
    expect(onChange).toHaveBeenLastCalledWith(101);
  });

  it('writes once per frame while dragging, and the drag is one undo step', () => {
    const app: AppItem = { id: 'a', label: 'A', bg: '#000', cat: 'Utilities' };
    useAppStore.getState().startBlank();
    useAppStore.getState().addAppToDraft(app);
    useAppStore.setState({ draftHistAt: 0 });
    const steps = useAppStore.getState().draftHistory.length;
    const writes = vi.fn((v: number) => useAppStore.getState().updateDraft({ bgImageScale: v }));
    const { container } = render(<PanelSlider label="Scale" value={100} min={100} max={200} onChange={writes} />);
    const input = container.querySelector('input') as HTMLInputElement;
    fireEvent.pointerDown(input);
    let t = Date.now();
    const now = vi.spyOn(Date, 'now');
    for (const v of [110, 120, 130]) fireEvent.change(input, { target: { value: String(v) } });
    runFrames();
    expect(writes.mock.calls.map((c) => c[0])).toEqual([130]);
    // A pause longer than the undo grouping, then more dragging.
    now.mockReturnValue((t += 2000));
    fireEvent.change(input, { target: { value: '170' } });
    runFrames();
    now.mockReturnValue((t += 2000));
    fireEvent.change(input, { target: { value: '180' } });
    fireEvent.pointerUp(window);
    expect(writes.mock.calls.map((c) => c[0])).toEqual([130, 170, 180]);
    expect(useAppStore.getState().draftHistory.length).toBe(steps + 1);
    useAppStore.getState().undoDraft();
    expect(useAppStore.getState().draftFolder!.bgImageScale).toBeUndefined();
  });
});

describe('BackgroundImageControl', () => {
  it('shows a clear message for a file that is not a picture and hands nothing on', async () => {
    const onUpload = vi.fn();
    const refuse: PictureDecoder = async () => Promise.reject(new Error('not an image'));
    const { container } = render(
      <BackgroundImageControl image={null} scale={100} effect={{ kind: 'saturation', value: 100, onChange: () => {} }} onUpload={onUpload} onRemove={() => {}} onScaleChange={() => {}} decoder={refuse} />,
    );
    const input = container.querySelector('input[type=file]') as HTMLInputElement;
    const file = new File(['plain words'], 'notes.png', { type: 'image/png' });
    fireEvent.change(input, { target: { files: [file] } });
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('This file can’t be opened as a picture.'));
    expect(onUpload).not.toHaveBeenCalled();
    expect(input.value).toBe('');
  });
});

describe('BackgroundImageControl when it goes away', () => {
  it('drops a picture still being prepared', async () => {
    const onUpload = vi.fn();
    let finish: (v: never) => void = () => {};
    const slow: PictureDecoder = () => new Promise((resolve) => (finish = resolve as never));
    const { container, unmount } = render(
      <BackgroundImageControl image={null} scale={100} effect={{ kind: 'saturation', value: 100, onChange: () => {} }} onUpload={onUpload} onRemove={() => {}} onScaleChange={() => {}} decoder={slow} />,
    );
    const input = container.querySelector('input[type=file]') as HTMLInputElement;
    fireEvent.change(input, { target: { files: [new File([new Uint8Array(8)], 'p.jpg', { type: 'image/jpeg' })] } });
    unmount();
    finish({
      width: 10,
      height: 10,
      release() {},
      async draw() {
        return { hasAlpha: () => false, encode: async () => new Blob([new Uint8Array(10)], { type: 'image/jpeg' }) };
      },
    } as never);
    await new Promise((r) => setTimeout(r, 50));
    expect(onUpload).not.toHaveBeenCalled();
  });
});

describe('FolderShortcutField', () => {
  const key = (k: string, code: string, mods: Partial<KeyboardEventInit> = {}) => fireEvent.keyDown(window, { key: k, code, ...mods });

  it('refuses F5 and keeps listening, takes K, and shows "Used by macOS" for Cmd+Q without storing it', () => {
    const onChange = vi.fn();
    const onListening = vi.fn();
    const { container } = render(<FolderShortcutField accel="Cmd+Shift+1" others={[]} onChange={onChange} onClear={() => {}} onListeningChange={onListening} />);
    const cap = container.querySelector('[data-shortcut-key]') as HTMLButtonElement;
    fireEvent.click(cap);
    expect(cap.textContent).toBe('…');
    key('F5', 'F5');
    expect(cap.textContent).toBe('…');
    key('k', 'KeyK');
    expect(cap.textContent).toBe('K');
    expect(onChange).toHaveBeenLastCalledWith('Cmd+Shift+K');
    expect(onListening.mock.calls.map((c) => c[0])).toEqual([true, false]);
    // Remove Shift through its menu: Cmd+K is the system's, shown but not stored.
    fireEvent.contextMenu(container.querySelector('[data-shortcut-slot="1"]')!);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Remove' }));
    expect(container.querySelector('[data-shortcut-problem]')!.textContent).toBe('Used by macOS');
    fireEvent.click(cap);
    key('q', 'KeyQ', { metaKey: true });
    expect(cap.textContent).toBe('Q');
    expect(container.querySelector('[data-shortcut-problem]')!.textContent).toBe('Used by macOS');
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  describe('when the user works elsewhere while the key cap listens', () => {
    function listeningField() {
      const onChange = vi.fn();
      const view = render(
        <div>
          <input data-title="" />
          <FolderShortcutField accel="Alt+Shift+1" others={[]} onChange={onChange} onClear={() => {}} />
        </div>,
      );
      const cap = view.container.querySelector('[data-shortcut-key]') as HTMLButtonElement;
      fireEvent.click(cap);
      expect(cap.textContent).toBe('…');
      return { onChange, cap, title: view.container.querySelector('[data-title]') as HTMLInputElement };
    }

    it.each([
      ['a press outside', (title: HTMLElement) => fireEvent.pointerDown(title)],
      ['focus moving to the title', (title: HTMLElement) => fireEvent.focusIn(title)],
      ['the window losing focus', () => fireEvent.blur(window)],
    ])('%s ends listening, and typing takes no key', (_what, leave) => {
      const { onChange, cap, title } = listeningField();
      act(() => void leave(title));
      expect(cap.textContent).toBe('1');
      key('G', 'KeyG', { shiftKey: true });
      expect(onChange).not.toHaveBeenCalled();
    });
  });

  it('opens no empty menu on the key cap when both modifier slots are used', () => {
    const { container } = render(<FolderShortcutField accel="Alt+Shift+1" others={[]} onChange={() => {}} onClear={() => {}} />);
    fireEvent.contextMenu(container.querySelector('[data-shortcut-key]')!);
    expect(document.querySelector('[data-shortcut-menu]')).toBeNull();
    fireEvent.contextMenu(container.querySelector('[data-shortcut-slot="1"]')!);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Remove' }));
    fireEvent.contextMenu(container.querySelector('[data-shortcut-key]')!);
    expect(screen.getByRole('menuitem', { name: /Add/ })).toBeTruthy();
  });

  it('records Option+Shift+digit by the physical key', () => {
    const onChange = vi.fn();
    const { container } = render(<FolderShortcutField accel="Alt+Shift+1" others={[]} onChange={onChange} onClear={() => {}} />);
    fireEvent.click(container.querySelector('[data-shortcut-key]')!);
    key('⁄', 'Digit7', { altKey: true, shiftKey: true });
    expect(onChange).toHaveBeenCalledWith('Alt+Shift+7');
  });
});

describe('CustomizePanel', () => {
  it('"Add" gives Alt+Shift+1, and with every digit taken opens the key cap listening instead', () => {
    const app: AppItem = { id: 'a', label: 'A', bg: '#000', cat: 'Utilities' };
    useAppStore.getState().startBlank();
    useAppStore.getState().addAppToDraft(app);
    const view = () => {
      const d = useAppStore.getState().draftFolder!;
      return <CustomizePanel draft={d} activeTab="folder" onTabChange={() => {}} onUpdateDraft={(p) => useAppStore.getState().updateDraft(p)} />;
    };
    const r = render(view());
    fireEvent.click(r.container.querySelector('[data-shortcut-add]')!);
    expect(useAppStore.getState().draftFolder!.shortcut).toBe('Alt+Shift+1');
    r.rerender(view());
    fireEvent.click(r.container.querySelector('[data-shortcut-end]')!);
    expect(useAppStore.getState().draftFolder!.shortcut).toBeNull();

    const taken = Array.from({ length: 9 }, (_, i) => ({ ...useAppStore.getState().draftFolder!, id: `f_other00${i}`, shortcut: `Alt+Shift+${i + 1}` }));
    useAppStore.setState((s) => ({ folders: [...s.folders, ...taken] }));
    r.rerender(view());
    fireEvent.click(r.container.querySelector('[data-shortcut-add]')!);
    expect(useAppStore.getState().draftFolder!.shortcut).toBeNull();
    expect(r.container.querySelector('[data-shortcut-field]')!.getAttribute('data-listening')).toBe('true');
  });
});

describe('IconTab after the draft changed under it', () => {
  // The tab's handlers stay the same functions while the draft changes (so
  // that controls whose own values did not change are not drawn again):
  // each must still write the patch for the draft shown now.
  const base = () => {
    useAppStore.getState().startBlank();
    return { ...useAppStore.getState().draftFolder!, style: 'ios' as const, liquidGlass: false, bgOpacity: 0.9, roundIcons: false };
  };
  const cases: { name: string; later: Partial<FolderRecord>; act: (c: HTMLElement) => void; expected: (d: FolderRecord) => FolderPatch }[] = [
    {
      name: 'the round switch',
      later: { style: 'round' },
      act: () => fireEvent.click(screen.getByRole('switch', { name: /round/i })),
      expected: (d) => roundPatch(d, !roundOn(d)),
    },
    {
      name: 'a colour dot',
      later: { liquidGlass: true },
      act: (c) => fireEvent.click(c.querySelector('[data-color-dot="red"]')!),
      expected: (d) => colorDotPatch(d, 'red'),
    },
    {
      name: 'the opacity slider',
      later: { liquidGlass: true, bgOpacity: 0.6 },
      act: (c) => {
        const input = [...c.querySelectorAll('[data-panel-slider]')].find((s) => /opacity/i.test(s.textContent ?? ''))!.querySelector('input')!;
        fireEvent.change(input, { target: { value: '40' } });
        runFrames();
      },
      expected: (d) => opacityPatch(d, 0.4),
    },
  ];
  it.each(cases)('$name writes for the draft shown now', ({ later, act: press, expected }) => {
    const first = base();
    const now = { ...first, ...later } as FolderRecord;
    // The case only shows something when the two drafts answer differently.
    expect(expected(now)).not.toEqual(expected(first));
    const onUpdateDraft = vi.fn();
    const { container, rerender } = render(<IconTab draft={first} onUpdateDraft={onUpdateDraft} />);
    rerender(<IconTab draft={now} onUpdateDraft={onUpdateDraft} />);
    press(container);
    expect(onUpdateDraft).toHaveBeenLastCalledWith(expected(now));
  });
});

describe('ColorDotRow', () => {
  it('hands a click to the handler of its latest draw, with the selection shown then', () => {
    const first = vi.fn();
    const later = vi.fn();
    const { container, rerender } = render(<ColorDotRow isSelected={() => false} onPick={first} />);
    rerender(<ColorDotRow isSelected={(id) => id === 'red'} onPick={later} />);
    fireEvent.click(container.querySelector('[data-color-dot="red"]')!);
    expect(first).not.toHaveBeenCalled();
    expect(later).toHaveBeenCalledWith('red', true);
    expect(container.querySelector('[data-color-dot="red"]')!.getAttribute('aria-pressed')).toBe('true');
  });
});
