// Pointer handling of one picker item: a press that moves 4 points becomes a
// drag through the drag bus; a shorter one stays a click.

import { useCallback, useEffect, useRef, type MouseEvent, type PointerEvent } from 'react';
import type { AppItem } from '../../core';
import { dragBus, type DragBus } from './dragBus';

const DRAG_THRESHOLD = 4;

/** Tracks one press; answers whether it turned into a drag. */
export class PressTracker {
  private dragging = false;
  constructor(
    private readonly app: AppItem,
    private readonly x0: number,
    private readonly y0: number,
    private readonly bus: DragBus = dragBus,
  ) {}
  move(x: number, y: number): void {
    if (!this.dragging) {
      if (Math.hypot(x - this.x0, y - this.y0) < DRAG_THRESHOLD) return;
      this.dragging = true;
      this.bus.begin(this.app);
    }
    this.bus.move(x, y);
  }
  up(x: number, y: number): boolean {
    if (this.dragging) this.bus.drop(x, y);
    return this.dragging;
  }
  cancel(): boolean {
    if (this.dragging) this.bus.cancel();
    return this.dragging;
  }
  get isDragging(): boolean {
    return this.dragging;
  }
}

export function usePickerDrag(app: AppItem, alreadyAdded: boolean) {
  const swallowClick = useRef(false);
  const detach = useRef<(() => void) | null>(null);
  const press = useRef<PressTracker | null>(null);
  // An item that leaves the list (filtered, scrolled away, added) while it is
  // dragged lets the drag finish: its window listeners end it on release, so
  // the ghost never stays behind. A mere press is forgotten.
  useEffect(
    () => () => {
      if (!press.current?.isDragging) detach.current?.();
    },
    [],
  );

  const onPointerDown = useCallback(
    (e: PointerEvent) => {
      if (e.button !== 0 || alreadyAdded) return;
      detach.current?.();
      swallowClick.current = false;
      const pointerId = e.pointerId;
      const tracker = new PressTracker(app, e.clientX, e.clientY);
      press.current = tracker;
      const move = (ev: globalThis.PointerEvent) => {
        if (ev.pointerId === pointerId) tracker.move(ev.clientX, ev.clientY);
      };
      const up = (ev: globalThis.PointerEvent) => {
        if (ev.pointerId !== pointerId) return;
        swallowClick.current = tracker.up(ev.clientX, ev.clientY);
        stop();
      };
      const cancel = (ev: globalThis.PointerEvent) => {
        if (ev.pointerId !== pointerId) return;
        swallowClick.current = tracker.cancel();
        stop();
      };
      const stop = () => {
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', up);
        window.removeEventListener('pointercancel', cancel);
        detach.current = null;
        press.current = null;
      };
      window.addEventListener('pointermove', move);
      window.addEventListener('pointerup', up);
      window.addEventListener('pointercancel', cancel);
      detach.current = stop;
    },
    [app, alreadyAdded],
  );

  /** Wraps a click handler so the click that ends a drag does nothing. */
  const wrapClick = useCallback(
    (handler: (e: MouseEvent) => void) => (e: MouseEvent) => {
      if (swallowClick.current) {
        swallowClick.current = false;
        return;
      }
      handler(e);
    },
    [],
  );

  return { onPointerDown, wrapClick };
}
