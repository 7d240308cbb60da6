// Random sources for the shuffler: the page's own, or a seeded one that
// repeats the same sequence (tests, reproducible runs).

export type Rng = () => number;

/** A small seeded generator (mulberry32): numbers in [0, 1). */
export function seededRandom(seed: number): Rng {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** A uniform pick; undefined from an empty list. */
export function pickOne<T>(rng: Rng, list: readonly T[]): T | undefined {
  if (list.length === 0) return undefined;
  return list[Math.min(list.length - 1, Math.floor(rng() * list.length))];
}

/** An integer from a to b inclusive. */
export function intIn(rng: Rng, a: number, b: number): number {
  return a + Math.min(b - a, Math.floor(rng() * (b - a + 1)));
}

/** A real from a to b, rounded to two decimals. */
export function realIn(rng: Rng, a: number, b: number): number {
  return Math.round((a + rng() * (b - a)) * 100) / 100;
}
