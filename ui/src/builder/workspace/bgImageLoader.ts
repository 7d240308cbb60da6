// Cross-fade of the band's background image: the old image stays while the
// new one loads; a load that finishes after another URL was asked for is
// dropped, and its timers go with it.

export const BG_FADE_MS = 280;
const BG_SWAP_MS = 360;

export interface BgLayers {
  /** The image shown. */
  current: string | null;
  /** The image loading on top at opacity 0, then fading in. */
  next: string | null;
  nextVisible: boolean;
}

type ImageLoad = (url: string, done: () => void) => () => void;

/** Loads with an `Image` element; the answer cancels the callback. */
const browserImageLoad: ImageLoad = (url, done) => {
  let live = true;
  const img = new Image();
  const fire = () => {
    if (live) done();
  };
  img.onload = fire;
  img.onerror = fire;
  img.src = url;
  return () => {
    live = false;
    img.onload = null;
    img.onerror = null;
  };
};

export class BgImageCrossfade {
  private layers: BgLayers = { current: null, next: null, nextVisible: false };
  private gen = 0;
  private cancelLoad: (() => void) | null = null;
  private timers: ReturnType<typeof setTimeout>[] = [];

  constructor(
    private readonly onChange: (l: BgLayers) => void,
    private readonly load: ImageLoad = browserImageLoad,
  ) {}

  get state(): BgLayers {
    return this.layers;
  }

  private set(l: Partial<BgLayers>): void {
    this.layers = { ...this.layers, ...l };
    this.onChange(this.layers);
  }

  private cancelPending(): void {
    this.gen++;
    this.cancelLoad?.();
    this.cancelLoad = null;
    for (const t of this.timers) clearTimeout(t);
    this.timers = [];
  }

  show(url: string | null): void {
    if (url === (this.layers.next ?? this.layers.current) && url !== null) return;
    this.cancelPending();
    if (!url) {
      this.set({ current: null, next: null, nextVisible: false });
      return;
    }
    if (!this.layers.current) {
      this.set({ current: url, next: null, nextVisible: false });
      return;
    }
    if (url === this.layers.current) {
      this.set({ next: null, nextVisible: false });
      return;
    }
    const gen = this.gen;
    this.set({ next: url, nextVisible: false });
    this.cancelLoad = this.load(url, () => {
      if (gen !== this.gen) return;
      this.cancelLoad = null;
      this.set({ nextVisible: true });
      this.timers.push(
        setTimeout(() => {
          if (gen !== this.gen) return;
          this.set({ current: url, next: null, nextVisible: false });
        }, BG_SWAP_MS),
      );
    });
  }

  dispose(): void {
    this.cancelPending();
  }
}
