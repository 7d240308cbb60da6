// The welcome's demonstration: which apps it shows and when each step's
// phases begin.

const DEMO_ORDER = [
  'safari', 'mail', 'messages', 'music', 'photos', 'maps', 'calendar', 'notes', 'app store', 'facetime',
  'reminders', 'podcasts', 'tv', 'news', 'find my', 'contacts', 'freeform', 'books', 'home', 'stocks',
] as const;

/** The apps by their place in the demo order (by lower-cased label); others after, in their order. */
export function orderDemoApps<T extends { label: string }>(apps: readonly T[]): T[] {
  const rank = (a: T) => {
    const i = (DEMO_ORDER as readonly string[]).indexOf(a.label.toLowerCase());
    return i < 0 ? DEMO_ORDER.length : i;
  };
  return apps
    .map((a, i) => ({ a, i, r: rank(a) }))
    .sort((x, y) => x.r - y.r || x.i - y.i)
    .map((x) => x.a);
}

/** The source list: installed apps when at least four, else the first list of four or more. */
export function demoSource<T>(native: readonly T[] | null | undefined, ...fallbacks: (readonly T[])[]): readonly T[] {
  if (native && native.length >= 4) return native;
  for (const f of fallbacks) if (f.length >= 4) return f;
  return fallbacks[fallbacks.length - 1] ?? [];
}

/** `n` apps taken cyclically from `from` (0-based). */
export function cyclic<T>(apps: readonly T[], from: number, n: number): T[] {
  if (apps.length === 0) return [];
  return Array.from({ length: n }, (_, i) => apps[(from + i) % apps.length]);
}

interface DemoSets<T> {
  folder: T[];
  floating: T[];
  dock: T[];
  popup: T[];
}

export function demoSets<T>(ordered: readonly T[]): DemoSets<T> {
  return {
    folder: cyclic(ordered, 0, 4),
    floating: cyclic(ordered, 0, 6),
    dock: cyclic(ordered, 4, 4),
    popup: [...cyclic(ordered, 0, 4), ...cyclic(ordered, 8, 2)],
  };
}

/** When each phase of a step begins, in ms after the step starts (phase 0 at once). */
const STEP_PHASES: readonly (readonly number[])[] = [[], [900, 2000], [1000, 1700]];

/**
 * Schedules the phases of `step`; `onPhase` gets 1, 2, ... in turn. With
 * reduced motion the last phase comes at once. Answers a cancel function.
 */
export function runPhases(step: number, reduced: boolean, onPhase: (phase: number) => void, setTimer = setTimeout, clearTimer = clearTimeout): () => void {
  const times = STEP_PHASES[step] ?? [];
  if (reduced) {
    if (times.length > 0) onPhase(times.length);
    return () => undefined;
  }
  const timers = times.map((ms, i) => setTimer(() => onPhase(i + 1), ms));
  return () => timers.forEach((t) => clearTimer(t));
}
