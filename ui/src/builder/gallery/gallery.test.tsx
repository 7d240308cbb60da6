import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, TYPE_SCALE, type AppItem } from '../../core';
import { startWindowDragFrom } from '../workspace/windowDrag';
import { PresetGallery } from './PresetGallery';
import { PresetsModal } from './PresetsModal';
import { localizedPresetName } from '../../core/i18n';
import { findCatalogPreset } from '../../presets';

vi.mock('../../tile', async (importOriginal) => ({ ...(await importOriginal<object>()), FolderIcon: () => null }));
vi.mock('../workspace/windowDrag', () => ({ startWindowDragFrom: vi.fn(() => true) }));
vi.mock('../../core/i18n', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../core/i18n')>();
  return { ...real, localizedPresetName: vi.fn(real.localizedPresetName) };
});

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

  it('mark the active preset with the brand colour: background at 20 %, border at 55 %', () => {
    const { container, rerender } = render(<PresetGallery selectedApps={[]} activePreset={null} onApplyPreset={() => {}} />);
    const card = container.querySelector<HTMLElement>('[data-preset-card]')!;
    rerender(<PresetGallery selectedApps={[]} activePreset={findCatalogPreset(card.dataset.presetCard!)} onApplyPreset={() => {}} />);
    expect(card.hasAttribute('data-active')).toBe(true);
    // Compare as the browser reads them; the accent's variable, so a new accent shows at once.
    const probe = document.createElement('div');
    probe.style.background = 'color-mix(in srgb, var(--brand-primary) 20%, transparent)';
    probe.style.border = '1px solid color-mix(in srgb, var(--brand-primary) 55%, transparent)';
    expect(probe.style.background).not.toBe('');
    expect(card.style.background).toBe(probe.style.background);
    expect(card.style.border).toBe(probe.style.border);
  });
});

describe('a preset click', () => {
  it('redraws only the cards whose state changed, and a later click reaches the latest handler', () => {
    const NO_APPS: AppItem[] = [];
    const first = vi.fn();
    const { container, rerender } = render(<PresetGallery selectedApps={NO_APPS} activePreset={null} onApplyPreset={first} />);
    const cards = [...container.querySelectorAll<HTMLElement>('[data-preset-card]')];
    expect(cards.length).toBeGreaterThan(4);
    const [a, b, c] = cards.map((el) => findCatalogPreset(el.dataset.presetCard ?? null)!);
    const label = vi.mocked(localizedPresetName);

    // The editor renders the gallery again with a new handler on each draft change.
    label.mockClear();
    const second = vi.fn();
    rerender(<PresetGallery selectedApps={NO_APPS} activePreset={a} onApplyPreset={second} />);
    expect(label).toHaveBeenCalledTimes(1);
    label.mockClear();
    rerender(<PresetGallery selectedApps={NO_APPS} activePreset={b} onApplyPreset={second} />);
    expect(label).toHaveBeenCalledTimes(2);
    expect(container.querySelector(`[data-preset-card="${b.id}"]`)?.hasAttribute('data-active')).toBe(true);

    fireEvent.click(container.querySelector(`[data-preset-card="${c.id}"]`) as HTMLElement);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith(c);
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
