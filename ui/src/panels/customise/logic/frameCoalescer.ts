// At most one write per animation frame: the last value pushed in a frame is
// the one written; a flush writes a pending value at once.

interface FrameCoalescer<T> {
  push(value: T): void;
  flush(): void;
  cancel(): void;
}

type Schedule = (fn: () => void) => number;
type Cancel = (id: number) => void;

const defaultSchedule: Schedule = (fn) =>
  typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => fn()) : (setTimeout(fn, 16) as unknown as number);
const defaultCancel: Cancel = (id) =>
  typeof cancelAnimationFrame === 'function' ? cancelAnimationFrame(id) : clearTimeout(id as unknown as ReturnType<typeof setTimeout>);

export function createFrameCoalescer<T>(write: (value: T) => void, schedule: Schedule = defaultSchedule, cancelFrame: Cancel = defaultCancel): FrameCoalescer<T> {
  let pending: { value: T } | null = null;
  let frame: number | null = null;
  const run = () => {
    frame = null;
    const p = pending;
    pending = null;
    if (p) write(p.value);
  };
  return {
    push(value) {
      pending = { value };
      if (frame === null) frame = schedule(run);
    },
    flush() {
      if (frame !== null) cancelFrame(frame);
      run();
    },
    cancel() {
      if (frame !== null) cancelFrame(frame);
      frame = null;
      pending = null;
    },
  };
}
