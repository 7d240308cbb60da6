import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, TYPE_SCALE } from '../../core';
import { startWindowDragFrom } from '../workspace/windowDrag';
import { PresetGallery } from './PresetGallery';
import { PresetsModal } from './PresetsModal';

vi.mock('../../tile', async (importOriginal) => ({ ...(await importOriginal<object>()), FolderIcon: () => null }));
vi.mock('../workspace/windowDrag', () => ({ startWindowDragFrom: vi.fn(() => true) }));

beforeEach(() => {
  _resetStore();
  vi.mocked(startWindowDragFrom).mockClear();
});
afterEach(() => cleanup());

describe('preset cards', () => {
  it('label their preset at the footnote size', () => {
    const { container } = render(<PresetGallery selectedApps={[]} activePreset={null} onApplyPreset={() => {}} />);
    const label = container.querySelector('[data-preset-card] span') as HTMLElement;
    expect(label.style.fontSize).toBe(`${TYPE_SCALE.footnote.fontSize}px`);
  });
});

describe('the "New folder" scrim', () => {
  it('moves the window on a press that travels and closes on one that does not', () => {
    const onClose = vi.fn();
    const { container } = render(<PresetsModal onClose={onClose} onPickPreset={() => {}} />);
    const scrim = container.querySelector('[data-presets-modal]') as HTMLElement;
    const dialog = container.querySelector('[role="dialog"]') as HTMLElement;
    const gesture = (el: HTMLElement, moves: [number, number][]) => {
      fireEvent.mouseDown(el, { button: 0, clientX: 20, clientY: 20 });
      for (const [x, y] of moves) fireEvent.mouseMove(el, { buttons: 1, clientX: x, clientY: y });
      fireEvent.click(el);
    };

    gesture(dialog, [[80, 80]]);
    expect(startWindowDragFrom).not.toHaveBeenCalled();

    gesture(scrim, [[22, 21]]);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(startWindowDragFrom).not.toHaveBeenCalled();

    gesture(scrim, [[40, 30], [60, 40]]);
    expect(startWindowDragFrom).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
