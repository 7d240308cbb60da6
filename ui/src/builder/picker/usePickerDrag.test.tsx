import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AppItem } from '../../core';
import { dragBus } from './dragBus';
import { usePickerDrag } from './usePickerDrag';

const app: AppItem = { id: 'notes', label: 'Notes', bg: '#f5c518', cat: 'Productivity' };

function Item() {
  const { onPointerDown } = usePickerDrag(app, false);
  return <div data-item="" onPointerDown={onPointerDown} />;
}

afterEach(() => {
  cleanup();
  dragBus.cancel();
});

const pointer = (type: string, x: number, y: number) => window.dispatchEvent(Object.assign(new Event(type), { pointerId: 1, clientX: x, clientY: y }));

describe('a picker item that leaves the list while it is dragged', () => {
  it('lets the drag end on release, so that no ghost stays behind', () => {
    const seen = { move: vi.fn(), drop: vi.fn(), end: vi.fn() };
    const off = dragBus.subscribe({ onMove: seen.move, onDrop: seen.drop, onEnd: seen.end });
    const view = render(<Item />);
    fireEvent.pointerDown(view.container.querySelector('[data-item]')!, { button: 0, pointerId: 1, clientX: 10, clientY: 10 });
    pointer('pointermove', 40, 10);
    expect(dragBus.isActive()).toBe(true);
    view.unmount();
    pointer('pointermove', 60, 20);
    pointer('pointerup', 60, 20);
    off();
    expect(seen.move).toHaveBeenLastCalledWith(app, 60, 20);
    expect(seen.drop).toHaveBeenCalledWith(app, 60, 20);
    expect(seen.end).toHaveBeenCalledTimes(1);
    expect(dragBus.isActive()).toBe(false);
  });

  it('forgets a press that had not become a drag', () => {
    const view = render(<Item />);
    fireEvent.pointerDown(view.container.querySelector('[data-item]')!, { button: 0, pointerId: 1, clientX: 10, clientY: 10 });
    view.unmount();
    pointer('pointermove', 80, 10);
    expect(dragBus.isActive()).toBe(false);
  });
});
