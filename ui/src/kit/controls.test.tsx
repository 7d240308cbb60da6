import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SegmentedControl, Slider, Switch, ToggleCard, ToggleRow } from './controls';
import { averageOpaqueColor, iconAverageColor } from './iconColor';
import { segmentDividers, sliderPct, tooltipPlacement } from './styles';

afterEach(cleanup);

const pctOf = (input: HTMLInputElement) => input.style.getPropertyValue('--vk-slider-pct');

describe('Slider', () => {
  it('fills to the value on every render, not only after an input event', () => {
    const { container, rerender } = render(<Slider value={20} onChange={() => {}} />);
    const input = container.querySelector('input.vk-slider') as HTMLInputElement;
    expect(pctOf(input)).toBe('20%');
    // A reset, a snap or an undo: the value changes from outside.
    rerender(<Slider value={75} onChange={() => {}} />);
    expect(pctOf(input)).toBe('75%');
    rerender(<Slider value={75} min={50} max={100} onChange={() => {}} />);
    expect(pctOf(input)).toBe('50%');
  });

  it('reports input and keeps the fill in step with the controlled value', () => {
    const onChange = vi.fn();
    const { container } = render(<Slider value={10} onChange={onChange} />);
    const input = container.querySelector('input') as HTMLInputElement;
    fireEvent.change(input, { target: { value: '40' } });
    expect(onChange).toHaveBeenCalledWith(40);
    // Still controlled: the parent did not take the value.
    expect(pctOf(input)).toBe('10%');
  });

  it.each([
    [5, 5, 5, 0],
    [7, 5, 5, 0],
    [50, 0, 100, 50],
    [-10, 0, 100, 0],
    [130, 0, 100, 100],
    [Number.NaN, 0, 100, 0],
    [1, 10, 0, 0],
  ])('value %s in %s..%s fills %s %%', (value, min, max, pct) => {
    expect(sliderPct(value, min, max)).toBe(pct);
    expect(Number.isFinite(sliderPct(value, min, max))).toBe(true);
  });

  it('draws the origin tick at its position', () => {
    const { container } = render(<Slider value={0} min={-50} max={50} originValue={0} onChange={() => {}} />);
    const tick = container.querySelector('[data-slider-origin]') as HTMLElement;
    expect(tick.style.left).toBe('calc(50% - 1px)');
  });
});

describe('SegmentedControl', () => {
  const items = [
    { id: 'a', label: 'A' },
    { id: 'b', label: 'B' },
    { id: 'c', label: 'C' },
  ];

  it('keeps a selected id that is also listed as disabled selected and normal-looking', () => {
    const { container } = render(<SegmentedControl items={items} value="b" disabledIds={['b']} onChange={() => {}} />);
    const b = container.querySelector('[data-segment="b"]') as HTMLElement;
    expect(b.getAttribute('aria-checked')).toBe('true');
    expect(b.getAttribute('aria-disabled')).toBeNull();
    expect(b.style.opacity).toBe('1');
  });

  it('ignores clicks on a disabled unselected id and reports others', () => {
    const onChange = vi.fn();
    const { container } = render(<SegmentedControl items={items} value="a" disabledIds={['c']} onChange={onChange} />);
    fireEvent.click(container.querySelector('[data-segment="c"]') as HTMLElement);
    fireEvent.click(container.querySelector('[data-segment="a"]') as HTMLElement);
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.click(container.querySelector('[data-segment="b"]') as HTMLElement);
    expect(onChange).toHaveBeenCalledWith('b');
  });

  it('puts dividers only between two unselected segments', () => {
    expect(segmentDividers(4, 0)).toEqual([false, true, true]);
    expect(segmentDividers(4, 2)).toEqual([true, false, false]);
    expect(segmentDividers(3, -1)).toEqual([true, true]);
  });
});

describe('Switch and ToggleCard', () => {
  it('a switch reports the other state; disabled, nothing', () => {
    const onChange = vi.fn();
    const { getByRole, rerender } = render(<Switch on={false} onChange={onChange} />);
    fireEvent.click(getByRole('switch'));
    expect(onChange).toHaveBeenCalledWith(true);
    rerender(<Switch on onChange={onChange} disabled />);
    fireEvent.click(getByRole('switch'));
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('a card is one switch (no control nested in its button)', () => {
    const onChange = vi.fn();
    const { getAllByRole } = render(<ToggleCard title="Glass" subtext="Frosted" on onChange={onChange} />);
    expect(getAllByRole('switch')).toHaveLength(1);
    fireEvent.click(getAllByRole('switch')[0]);
    expect(onChange).toHaveBeenCalledWith(false);
  });
});

describe('ToggleRow', () => {
  it('toggles by click, Enter and Space, and not while disabled', () => {
    const onChange = vi.fn();
    const { getByRole, rerender } = render(<ToggleRow label="Sound" on={false} onChange={onChange} divider={false} />);
    const row = getByRole('switch', { name: /sound/i });
    fireEvent.click(row);
    fireEvent.keyDown(row, { key: 'Enter' });
    fireEvent.keyDown(row, { key: ' ' });
    expect(onChange.mock.calls).toEqual([[true], [true], [true]]);
    rerender(<ToggleRow label="Sound" on={false} onChange={onChange} disabled divider={false} />);
    fireEvent.click(getByRole('switch', { name: /sound/i }));
    expect(onChange).toHaveBeenCalledTimes(3);
    expect(getByRole('switch', { name: /sound/i }).tabIndex).toBe(-1);
  });

  it('shows its disabled tooltip above a row 60 points above the window bottom', () => {
    const h = window.innerHeight;
    expect(tooltipPlacement({ left: 100, top: h - 90, bottom: h - 60 }, 800, h)).toEqual({ left: 100, bottom: 97, above: true });
    expect(tooltipPlacement({ left: 100, top: 100, bottom: 130 }, 800, h)).toEqual({ left: 100, top: 137, above: false });
    // The left edge stays within 8 .. width - 204.
    expect(tooltipPlacement({ left: 700, top: 100, bottom: 130 }, 800, h).left).toBe(596);
    expect(tooltipPlacement({ left: -20, top: 100, bottom: 130 }, 800, h).left).toBe(8);

    const { getByRole, queryByRole } = render(<ToggleRow label="Glass" on={false} onChange={() => {}} disabled disabledTip="Needs a newer system" />);
    const row = getByRole('switch', { name: /glass/i });
    row.getBoundingClientRect = () => ({ left: 40, top: h - 90, bottom: h - 60, right: 300, width: 260, height: 30, x: 40, y: h - 90, toJSON() {} });
    fireEvent.mouseEnter(row);
    const tip = getByRole('tooltip');
    expect(tip.textContent).toBe('Needs a newer system');
    expect(tip.dataset.above).toBe('true');
    fireEvent.mouseLeave(row);
    expect(queryByRole('tooltip')).toBeNull();
  });
});

describe('iconAverageColor', () => {
  it('averages the pixels with alpha of at least 32', () => {
    const px = [255, 0, 0, 255, 0, 0, 255, 32, 0, 255, 0, 31];
    expect(averageOpaqueColor(px)).toBe('#800080');
    expect(averageOpaqueColor([10, 20, 30, 0, 0, 0, 0, 0])).toBeNull();
  });

  it('gives #888888 for a fully transparent image and for one that fails to load', async () => {
    const OrigImage = globalThis.Image;
    const getContext = vi.spyOn(HTMLCanvasElement.prototype, 'getContext');
    class FakeImage {
      crossOrigin = '';
      onload: (() => void) | null = null;
      onerror: (() => void) | null = null;
      set src(v: string) {
        queueMicrotask(() => (v === 'bad' ? this.onerror?.() : this.onload?.()));
      }
    }
    globalThis.Image = FakeImage as unknown as typeof Image;
    getContext.mockImplementation((() => ({
      drawImage() {},
      getImageData: () => ({ data: new Uint8ClampedArray(32 * 32 * 4) }),
    })) as unknown as typeof HTMLCanvasElement.prototype.getContext);
    try {
      await expect(iconAverageColor('transparent.png')).resolves.toBe('#888888');
      await expect(iconAverageColor('bad')).resolves.toBe('#888888');
    } finally {
      globalThis.Image = OrigImage;
      getContext.mockRestore();
    }
  });
});
