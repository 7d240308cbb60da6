// The bake's caches, bounded: the least recently used entries go first, and a
// blob URL that leaves its cache is revoked.

export class LruCache<V> {
  private readonly map = new Map<string, V>();

  constructor(
    readonly limit: number,
    private readonly onDrop: (value: V) => void = () => {},
  ) {}

  get size(): number {
    return this.map.size;
  }

  get(key: string): V | undefined {
    const v = this.map.get(key);
    if (v === undefined) return undefined;
    this.map.delete(key);
    this.map.set(key, v);
    return v;
  }

  has(key: string): boolean {
    return this.map.has(key);
  }

  set(key: string, value: V): void {
    const old = this.map.get(key);
    if (old !== undefined) {
      this.map.delete(key);
      if (old !== value) this.onDrop(old);
    }
    this.map.set(key, value);
    while (this.map.size > this.limit) {
      const [k, v] = this.map.entries().next().value as [string, V];
      this.map.delete(k);
      this.onDrop(v);
    }
  }

  clear(): void {
    const all = [...this.map.values()];
    this.map.clear();
    for (const v of all) this.onDrop(v);
  }
}

function revoke(url: string): void {
  if (!url.startsWith('blob:')) return;
  try {
    URL.revokeObjectURL(url);
  } catch {
    /* already gone */
  }
}

/** Wallpaper URL to blob URL (a few wallpapers at most). */
export const wallpaperBlobs = new LruCache<string>(4, revoke);
/** Image source to blob URL, for the images inlined into a bake. */
export const imageBlobs = new LruCache<string>(96, revoke);
/** Image source to its edge colour. */
export const edgeColors = new LruCache<string>(256);

// A fetch that is under way, so that parallel bakes share it.
const inflight = new Map<string, Promise<string>>();

/**
 * The URL as a blob URL, fetched once and kept in `cache`; the URL itself
 * when it cannot be fetched (or is already a blob: or data: URL).
 */
export function blobUrlFor(url: string, cache: LruCache<string>): Promise<string> {
  if (!url || url.startsWith('blob:') || url.startsWith('data:')) return Promise.resolve(url);
  const hit = cache.get(url);
  if (hit) return Promise.resolve(hit);
  const key = `${cache.limit}:${url}`;
  const running = inflight.get(key);
  if (running) return running;
  const p = (async () => {
    try {
      const res = await fetch(url);
      if (!res.ok) return url;
      const blob = await res.blob();
      const out = URL.createObjectURL(blob);
      cache.set(url, out);
      return out;
    } catch {
      return url;
    } finally {
      inflight.delete(key);
    }
  })();
  inflight.set(key, p);
  return p;
}
