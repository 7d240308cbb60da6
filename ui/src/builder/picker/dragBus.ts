// Carries one application dragged out of the picker to the popup preview.

import type { AppItem } from '../../core';

interface DragListener {
  onMove?: (app: AppItem, x: number, y: number) => void;
  onDrop?: (app: AppItem, x: number, y: number) => void;
  onEnd?: () => void;
}

export interface DragBus {
  begin(app: AppItem): void;
  move(x: number, y: number): void;
  drop(x: number, y: number): void;
  cancel(): void;
  isActive(): boolean;
  subscribe(listener: DragListener): () => void;
}

/** A new bus; the page uses the one `dragBus`. Coordinates are viewport pixels. */
export function createDragBus(): DragBus {
  let held: AppItem | null = null;
  const listeners = new Set<DragListener>();
  // Listeners may unsubscribe while being called: walk a copy.
  const each = (fn: (l: DragListener) => void) => {
    for (const l of [...listeners]) fn(l);
  };
  const end = () => {
    held = null;
    each((l) => l.onEnd?.());
  };
  return {
    begin(app) {
      held = app;
    },
    move(x, y) {
      const app = held;
      if (app) each((l) => l.onMove?.(app, x, y));
    },
    drop(x, y) {
      const app = held;
      if (!app) return;
      each((l) => l.onDrop?.(app, x, y));
      end();
    },
    cancel() {
      end();
    },
    isActive: () => held !== null,
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

export const dragBus: DragBus = createDragBus();
