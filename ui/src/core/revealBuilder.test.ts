import { describe, it, expect, vi, afterEach } from 'vitest';
import { revealWhenHydrated } from './revealBuilder';

afterEach(() => vi.useRealTimers());

function run(hydrateAt: number | null, recheckHydrated = false) {
  vi.useFakeTimers();
  let hydrated = false;
  let cb: (() => void) | null = null;
  const shown: number[] = [];
  const start = Date.now();
  revealWhenHydrated(
    () => hydrated || (recheckHydrated && Date.now() - start >= 1500),
    (f) => {
      cb = f;
      return () => undefined;
    },
    () => {
      shown.push(Date.now() - start);
    },
  );
  if (hydrateAt !== null) {
    vi.advanceTimersByTime(hydrateAt);
    hydrated = true;
    cb!();
  }
  vi.advanceTimersByTime(10000);
  return shown;
}

describe('revealing the builder window', () => {
  it.each([
    ['at hydration', 200, false, [200]],
    ['at the 1.5 s check when hydration was missed', null, true, [1500]],
    ['at 6 s at the latest', null, false, [6000]],
  ])('shows it once %s', (_n, at, recheck, want) => {
    expect(run(at as number | null, recheck as boolean)).toEqual(want);
  });
});
