// One renderer per page draws every glass element: a single WebGL context
// renders each element's pane and the result lands in the element's own 2-D
// canvas. The WebGL side runs in a worker where the page can have one: a
// pane's inputs go over, its pixels come back and land on a later frame, and
// the page never waits for the GPU. Otherwise it runs on the page, reading
// panes back without waiting where it can and copying them out of its WebGL
// canvas at once where not. The WebGL side (three.js) is loaded on the first
// registration; everything else here is plain bookkeeping.
import { FRAME_MS, IDLE_AFTER_PASSES, IDLE_CHECK_MS } from './constants';
import {
  drawSignature,
  easeLight,
  glassUniforms,
  lightAtRest,
  lightTarget,
  motionSignature,
  type GlassParams,
  type GlassUniformValues,
  type Vec2,
} from './params';
import { TextureCache, loadImageElement, type GpuTexture, type ImageLoader, type LoadedImage } from './textures';
import { glassUvRect } from './uv';

/** What an element registers: its canvas, 2-D context and live parameters. */
export interface GlassInstance {
  canvas: HTMLCanvasElement;
  ctx: CanvasRenderingContext2D;
  params: () => GlassParams;
}

/**
 * A pane on its way back from the GPU. `ready` never waits; `take` answers
 * the pane's pixels (rows top first, not premultiplied), or null when the
 * read failed, and is called at most once. The answer is the caller's to
 * keep: the renderer keeps it as the pane rather than copying the canvas.
 */
export interface PaneReadback {
  ready(): boolean;
  take(): ImageData | null;
  /** Gives the read up without taking it. */
  cancel(): void;
}

/** The WebGL side: one context, one program, one canvas the size of the element drawn. */
export interface GlassBackend<T extends GpuTexture = GpuTexture> {
  /** The canvas `draw` renders into; none where panes are only read back (a worker's). */
  readonly canvas?: CanvasImageSource;
  upload(img: LoadedImage): T;
  /** Renders one pane of w x h device pixels into the top-left of `canvas`. */
  draw?(uniforms: GlassUniformValues, texture: T, w: number, h: number): void;
  /**
   * Renders one pane of w x h device pixels off screen and starts reading it
   * back without blocking the page on the GPU; null when it cannot (the
   * caller then uses `draw` and copies `canvas`, if there are).
   */
  drawAsync?(uniforms: GlassUniformValues, texture: T, w: number, h: number): PaneReadback | null;
  /** Loses the context on purpose (tests of the restore path). */
  loseContext?(): boolean;
  dispose(): void;
}

export interface BackendHooks {
  onContextLost(): void;
  onContextRestored(): void;
}

type BackendFactory = (hooks: BackendHooks) => Promise<GlassBackend>;

interface FrameScheduler {
  request(cb: (t: number) => void): number;
  cancel(handle: number): void;
  timeout(cb: () => void, ms: number): number;
  clearTimeout(handle: number): void;
  now(): number;
}

interface GlassRendererOptions {
  createBackend: BackendFactory;
  loadImage?: ImageLoader;
  scheduler?: FrameScheduler;
  /** Device pixel ratio of the page. */
  devicePixelRatio?: () => number;
  textureCacheSize?: number;
  /** Keeps a copy of a drawn canvas (null when it cannot); tests pass their own. */
  copyPane?: (canvas: HTMLCanvasElement, into?: HTMLCanvasElement | null) => CanvasImageSource | null;
}

/** Counters read by tests and the benchmark. */
interface GlassStats {
  /** Animation frames run. */
  frames: number;
  /** Passes that got past the 30-a-second gate. */
  passes: number;
  /** Passes in which at least one canvas got a new picture. */
  drawPasses: number;
  /** Canvases given a new picture (from the WebGL side or from a kept pane). */
  draws: number;
  /** Of those, drawn from a pane kept from an earlier draw. */
  reused: number;
  /** Duration of the last pass that drew, ms (the page's own time: a pane read back lands in a later pass). */
  lastDrawPassMs: number;
  /** Panes drawn through a read back that never blocks the page. */
  readbacks: number;
  /** Backends created (one, plus one per restored context). */
  backends: number;
  /** Whether the loop is resting on slow checks instead of animation frames. */
  idle: boolean;
  /** Time spent in the loop's checks and passes, ms. */
  loopMs: number;
}

const CLEARED = '\u0000cleared';

const browserScheduler: FrameScheduler = {
  request: (cb) => requestAnimationFrame(cb),
  cancel: (h) => cancelAnimationFrame(h),
  timeout: (cb, ms) => window.setTimeout(cb, ms),
  clearTimeout: (h) => window.clearTimeout(h),
  now: () => performance.now(),
};

/** Page events after which something behind or on a glass surface may move. */
const WAKE_EVENTS = [
  'resize',
  'scroll',
  'pointermove',
  'pointerout',
  'pointerdown',
  'wheel',
  'keydown',
  'transitionrun',
  'animationstart',
] as const;

type Usable = 'unknown' | 'loading' | 'yes' | 'no';

export class GlassRenderer {
  private readonly instances = new Set<GlassInstance>();
  private readonly scheduler: FrameScheduler;
  private readonly textures: TextureCache;
  private backend: GlassBackend | null = null;
  private usable: Usable = 'unknown';
  private contextLost = false;
  private rafHandle: number | null = null;
  private idleTimer: number | null = null;
  /** Consecutive passes that drew nothing and saw no motion. */
  private quietPasses = 0;
  private listening = false;
  private lastRender = -Infinity;
  private readonly startTime: number;
  /** Per-canvas state, dropped on unregister. */
  private readonly signatures = new Map<HTMLCanvasElement, string>();
  private readonly motions = new Map<HTMLCanvasElement, string>();
  private readonly lights = new Map<HTMLCanvasElement, Vec2>();
  private readonly drawnOnce = new WeakSet<HTMLCanvasElement>();
  /** Panes drawn at rest, by what they were drawn from (see `PaneCache`). */
  private readonly panes = new PaneCache();
  /** Canvases of panes let go, drawn over by the next copy of their size. */
  private spares: HTMLCanvasElement[] = [];
  /** Panes read back from the WebGL side and not landed yet, by canvas (at most one each). */
  private readonly reads = new Map<HTMLCanvasElement, PendingPane>();
  readonly stats: GlassStats = {
    frames: 0,
    passes: 0,
    drawPasses: 0,
    draws: 0,
    reused: 0,
    lastDrawPassMs: 0,
    readbacks: 0,
    backends: 0,
    idle: false,
    loopMs: 0,
  };

  constructor(private readonly opts: GlassRendererOptions) {
    this.scheduler = opts.scheduler ?? browserScheduler;
    this.startTime = this.scheduler.now();
    this.textures = new TextureCache({
      load: opts.loadImage ?? loadImageElement,
      upload: (img) => (this.backend && !this.contextLost ? this.backend.upload(img) : null),
      now: () => this.scheduler.now(),
      capacity: opts.textureCacheSize,
      onReady: () => this.wake(),
    });
  }

  /** Adds an element; the WebGL side is created on first use. */
  register(inst: GlassInstance): void {
    if (this.usable === 'no') return;
    this.instances.add(inst);
    if (this.usable === 'unknown') this.createBackend();
    else if (this.usable === 'yes') {
      this.ensureLoop();
      this.wake();
    }
  }

  /**
   * Loads the WebGL side and builds its program ahead of the first glass
   * element, so that whatever needs glass first does not wait for it.
   */
  preload(): void {
    if (this.usable === 'unknown') this.createBackend();
  }

  /** Removes an element and everything kept for its canvas. */
  unregister(inst: GlassInstance): void {
    this.instances.delete(inst);
    this.forgetCanvas(inst.canvas);
    if (this.instances.size === 0) this.stopLoop();
  }

  /** The cached texture, or null while it loads (starting the load). */
  getTexture(url: string) {
    return this.textures.get(url);
  }

  /** Number of canvases the renderer keeps state for. */
  trackedCanvases(): number {
    const all = new Set<HTMLCanvasElement>([...this.signatures.keys(), ...this.motions.keys(), ...this.lights.keys()]);
    return all.size;
  }

  get textureCount(): number {
    return this.textures.size;
  }

  /** Whether the loop runs, on animation frames or on idle checks. */
  get running(): boolean {
    return this.rafHandle !== null || this.idleTimer !== null;
  }

  /**
   * Something may have changed (an element re-rendered, the page scrolled or
   * resized, the pointer moved): back to checking on every animation frame.
   */
  wake(): void {
    this.quietPasses = 0;
    if (this.idleTimer !== null && this.instances.size > 0 && this.backend) {
      this.scheduler.clearTimeout(this.idleTimer);
      this.idleTimer = null;
      this.stats.idle = false;
      this.ensureLoop();
    }
  }

  get isUsable(): boolean | null {
    return this.usable === 'yes' ? true : this.usable === 'no' ? false : null;
  }

  /** Forgets every drawn signature, so the next pass draws everything. */
  invalidate(): void {
    this.signatures.clear();
    this.panes.clear();
  }

  /** Loses the WebGL context on purpose; the renderer rebuilds on restore. */
  loseContext(): boolean {
    return this.backend?.loseContext?.() ?? false;
  }

  private forgetCanvas(canvas: HTMLCanvasElement): void {
    this.dropRead(canvas);
    this.signatures.delete(canvas);
    this.motions.delete(canvas);
    this.lights.delete(canvas);
  }

  /** Gives up the pane on its way to `canvas`, if any. */
  private dropRead(canvas: HTMLCanvasElement): void {
    const pending = this.reads.get(canvas);
    if (!pending) return;
    this.reads.delete(canvas);
    try {
      pending.read.cancel();
    } catch {
      /* a lost context has nothing left to free */
    }
  }

  /** Gives up every read under way; their canvases draw again on the next pass. */
  private dropReads(): void {
    for (const canvas of [...this.reads.keys()]) {
      this.dropRead(canvas);
      this.signatures.delete(canvas);
    }
  }

  /** A spare canvas of `w` x `h`, taken out of the spares, or null. */
  private spareOf(w: number, h: number): HTMLCanvasElement | null {
    const i = this.spares.findIndex((c) => c.width === w && c.height === h);
    return i < 0 ? null : this.spares.splice(i, 1)[0];
  }

  private keepSpares(dropped: KeptPane[]): void {
    for (const pane of dropped) {
      if ('copy' in pane && typeof HTMLCanvasElement !== 'undefined' && pane.copy instanceof HTMLCanvasElement) this.spares.unshift(pane.copy);
    }
    this.spares.length = Math.min(this.spares.length, SPARE_CANVASES);
  }

  private createBackend(): void {
    this.usable = 'loading';
    const hooks: BackendHooks = {
      onContextLost: () => this.handleContextLost(),
      onContextRestored: () => this.handleContextRestored(),
    };
    this.opts.createBackend(hooks).then(
      (backend) => {
        this.backend = backend;
        this.usable = 'yes';
        this.contextLost = false;
        this.stats.backends++;
        if (this.instances.size > 0) this.ensureLoop();
      },
      (err) => {
        console.warn('[glass] WebGL unavailable; glass surfaces stay transparent:', err);
        this.usable = 'no';
        this.instances.clear();
        this.stopLoop();
      },
    );
  }

  private handleContextLost(): void {
    console.warn('[glass] WebGL context lost');
    this.contextLost = true;
    this.dropReads();
  }

  /** A restored context holds none of our textures or programs: start over. */
  private handleContextRestored(): void {
    console.info('[glass] WebGL context restored; rebuilding');
    const old = this.backend;
    this.dropReads();
    this.backend = null;
    this.textures.clear();
    this.signatures.clear();
    this.lights.clear();
    this.panes.clear();
    try {
      old?.dispose();
    } catch {
      /* the old context is gone */
    }
    this.stopLoop();
    this.createBackend();
  }

  private ensureLoop(): void {
    if (this.instances.size === 0) return;
    this.listen(true);
    if (this.rafHandle === null && this.idleTimer === null) {
      this.quietPasses = 0;
      this.rafHandle = this.scheduler.request(this.frame);
    }
  }

  private stopLoop(): void {
    if (this.rafHandle !== null) this.scheduler.cancel(this.rafHandle);
    if (this.idleTimer !== null) this.scheduler.clearTimeout(this.idleTimer);
    this.rafHandle = null;
    this.idleTimer = null;
    this.stats.idle = false;
    this.listen(false);
  }

  private readonly onWakeEvent = (): void => this.wake();
  private styleObserver: MutationObserver | null = null;

  /**
   * While the loop runs: page events, style or class changes anywhere in the
   * document (script-driven animations move elements that way) and inserted
   * or removed elements wake it.
   */
  private listen(on: boolean): void {
    if (on === this.listening || typeof window === 'undefined') return;
    this.listening = on;
    for (const type of WAKE_EVENTS) {
      if (on) window.addEventListener(type, this.onWakeEvent, { capture: true, passive: true });
      else window.removeEventListener(type, this.onWakeEvent, { capture: true });
    }
    if (on && typeof MutationObserver !== 'undefined' && document.documentElement) {
      this.styleObserver = new MutationObserver(() => {
        if (this.idleTimer !== null) this.wake();
      });
      // Inserted or removed nodes move the panes after them too.
      this.styleObserver.observe(document.documentElement, {
        subtree: true,
        childList: true,
        attributes: true,
        attributeFilter: ['style', 'class'],
      });
    } else if (!on) {
      this.styleObserver?.disconnect();
      this.styleObserver = null;
    }
  }

  /**
   * A still page rests: after IDLE_AFTER_PASSES quiet passes the loop stops
   * asking for animation frames (each costs the page a frame even when it
   * draws nothing) and checks every IDLE_CHECK_MS instead, until a check
   * finds work or `wake` is called. The checks catch what no event
   * announces, such as a motion record changed from a timer.
   */
  private rest(): void {
    if (this.rafHandle !== null) this.scheduler.cancel(this.rafHandle);
    this.rafHandle = null;
    this.stats.idle = true;
    this.idleTimer = this.scheduler.timeout(this.idleCheck, IDLE_CHECK_MS);
  }

  private readonly idleCheck = (): void => {
    this.idleTimer = null;
    if (this.instances.size === 0) return;
    const t0 = this.scheduler.now();
    const busy = this.check(true);
    this.stats.loopMs += this.scheduler.now() - t0;
    if (busy) {
      this.stats.idle = false;
      this.quietPasses = 0;
      this.ensureLoop();
    } else {
      this.idleTimer = this.scheduler.timeout(this.idleCheck, IDLE_CHECK_MS);
    }
  };

  private readonly frame = (): void => {
    this.rafHandle = this.scheduler.request(this.frame);
    this.stats.frames++;
    const t0 = this.scheduler.now();
    const busy = this.check(false);
    this.stats.loopMs += this.scheduler.now() - t0;
    if (busy === false && ++this.quietPasses >= IDLE_AFTER_PASSES) this.rest();
    else if (busy) this.quietPasses = 0;
  };

  /**
   * One look at every instance: answers null when the 30-a-second gate held
   * the pass back, else whether anything moved or was drawn.
   */
  private check(ungated: boolean): boolean | null {
    const backend = this.backend;
    if (!backend || this.contextLost) return null;
    const started = this.scheduler.now();
    // Panes read back on earlier passes land as soon as the GPU has them, gate or not.
    const landed = this.land();

    // Motion moves with the display: a change skips the 30-a-second gate.
    let motionChanged = false;
    const params = new Map<GlassInstance, GlassParams>();
    for (const inst of this.instances) {
      const p = inst.params();
      params.set(inst, p);
      const sig = motionSignature(p);
      if (this.motions.get(inst.canvas) !== sig) {
        this.motions.set(inst.canvas, sig);
        motionChanged = true;
      }
    }
    const now = this.scheduler.now();
    // A millisecond of slack: frame times jitter, and two 60 Hz frames must
    // make one 30 Hz pass rather than sometimes three.
    if (!ungated && !motionChanged && now - this.lastRender < FRAME_MS - 1) {
      this.countDrawn(landed, started);
      return landed > 0 ? true : null;
    }
    this.lastRender = now;
    this.stats.passes++;
    const drawn = this.pass(backend, params, now);
    this.countDrawn(landed + drawn, started);
    // A read under way keeps the loop on animation frames until it lands.
    return motionChanged || landed + drawn > 0 || this.reads.size > 0;
  }

  private countDrawn(drawn: number, started: number): void {
    if (drawn === 0) return;
    this.stats.drawPasses++;
    this.stats.draws += drawn;
    this.stats.lastDrawPassMs = this.scheduler.now() - started;
  }

  /**
   * Puts the panes read back into their canvases once every read under way
   * is ready: taking one while the GPU still works on a later one would wait
   * for that one. Answers the number of canvases given a picture.
   */
  private land(): number {
    if (this.reads.size === 0) return 0;
    for (const { read } of this.reads.values()) if (!read.ready()) return 0;
    let landed = 0;
    for (const [canvas, { inst, read, w, h, paneKey }] of this.reads) {
      const img = read.take();
      if (!img) {
        // Lost on the way: drawn again on the next pass.
        this.signatures.delete(canvas);
        continue;
      }
      this.paint(inst, w, h, (ctx) => ctx.putImageData(img, 0, 0), false);
      // The image read back is ours: kept as it is, no copy of the canvas.
      if (paneKey) this.keepSpares(this.panes.put(paneKey, { image: img }, w * h));
      landed++;
    }
    this.reads.clear();
    return landed;
  }

  /** Gives `inst`'s canvas the size w x h and a new picture. */
  private paint(inst: GlassInstance, w: number, h: number, draw: (ctx: CanvasRenderingContext2D) => void, clear = true): void {
    const { canvas, ctx } = inst;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    } else if (clear) {
      ctx.clearRect(0, 0, w, h);
    }
    draw(ctx);
  }

  /**
   * Keeps a copy of the pane just put into `canvas`. A pane let go earlier is
   * drawn over rather than a new canvas made, so a look changing at every
   * pass (a slider drag) allocates nothing.
   */
  private keepPane(canvas: HTMLCanvasElement, paneKey: string, w: number, h: number): void {
    const copy = (this.opts.copyPane ?? copyCanvas)(canvas, this.spareOf(w, h));
    if (copy) this.keepSpares(this.panes.put(paneKey, { copy }, w * h));
  }

  /** Draws what changed; answers the number of canvases given a picture now (reads started land later). */
  private pass(backend: GlassBackend, params: Map<GlassInstance, GlassParams>, now: number): number {
    this.textures.beginPass();
    const dpr = Math.min(this.opts.devicePixelRatio?.() ?? (globalThis.devicePixelRatio || 1), 2);
    const time = (now - this.startTime) / 1000;
    const list: { inst: GlassInstance; p: GlassParams; w: number; h: number; pr: number; frozen: boolean }[] = [];
    for (const [inst, p] of params) {
      const override = Number(inst.canvas.dataset.glassPr);
      const pr = Number.isFinite(override) && override > 0 ? override : dpr;
      const w = Math.round(inst.canvas.clientWidth * pr);
      const h = Math.round(inst.canvas.clientHeight * pr);
      if (w <= 0 || h <= 0) continue;
      list.push({ inst, p, w, h, pr, frozen: inst.canvas.dataset.glassFreeze === '1' });
    }
    // Same-size elements follow each other, so the shared canvas resizes seldom.
    list.sort((a, b) => a.w - b.w || a.h - b.h);

    let drawn = 0;
    for (const { inst, p, w, h, pr, frozen } of list) {
      const { canvas, ctx } = inst;
      const url = p.wallpaperUrl;
      if (!url) {
        if (this.signatures.get(canvas) !== CLEARED) {
          this.dropRead(canvas);
          ctx.clearRect(0, 0, canvas.width, canvas.height);
          // Dropping the drawn signature makes the same URL draw again when it returns.
          this.signatures.set(canvas, CLEARED);
        }
        continue;
      }
      const tex = this.textures.get(url);
      if (!tex) continue;
      const uv = glassUvRect(canvas, tex.width, tex.height, p.bgOffsetX ?? 0);
      if (!uv) continue;
      const sig = drawSignature(p, w, h, pr, frozen, uv);
      const target = lightTarget(p);
      const prevLight = this.lights.get(canvas);
      if (sig === this.signatures.get(canvas) && lightAtRest(prevLight, target)) continue;

      const light = easeLight(prevLight, target).value;
      // A pane drawn with its light at rest is the same picture whenever the
      // same inputs come back (a popup switching between two folders, a
      // preview going back to an earlier look): it is copied, not drawn again.
      const paneKey = lightAtRest(light, target) && w * h <= PANE_MAX_PIXELS ? `${sig}|light${target[0]},${target[1]}` : null;
      const kept = paneKey ? this.panes.get(paneKey) : null;
      if (this.reads.has(canvas)) {
        // One read at a time per pane: inputs that change meanwhile (a slider
        // drag) are drawn once it has landed, as they are then.
        if (!kept) continue;
        this.dropRead(canvas);
      }
      this.lights.set(canvas, light);
      if (kept) {
        if ('image' in kept) this.paint(inst, w, h, (c) => c.putImageData(kept.image, 0, 0), false);
        else this.paint(inst, w, h, (c) => c.drawImage(kept.copy, 0, 0, w, h, 0, 0, w, h));
        this.stats.reused++;
        drawn++;
      } else {
        const uniforms = glassUniforms(p, { w, h, pr, time: frozen ? 0 : time, uv, light });
        const read = backend.drawAsync?.(uniforms, tex.texture, w, h) ?? null;
        if (read) {
          this.reads.set(canvas, { inst, read, w, h, paneKey });
          this.stats.readbacks++;
        } else if (backend.draw && backend.canvas) {
          const source = backend.canvas;
          backend.draw(uniforms, tex.texture, w, h);
          this.paint(inst, w, h, (c) => c.drawImage(source, 0, 0, w, h, 0, 0, w, h));
          if (paneKey) this.keepPane(canvas, paneKey, w, h);
          drawn++;
        } else {
          // Nothing to draw with now: tried again on the next pass.
          continue;
        }
      }
      this.signatures.set(canvas, sig);
      if (!this.drawnOnce.has(canvas)) {
        this.drawnOnce.add(canvas);
        console.info(
          `[glass] first draw ${w}x${h} uv=[${uv.map((v) => v.toFixed(3)).join(',')}] tint=${p.colorHex || '-'}@${(p.colorOpacity ?? 0.5).toFixed(2)}`,
        );
      }
    }
    return drawn;
  }
}

/** A pane read back for `inst`, with what it was drawn at. */
interface PendingPane {
  inst: GlassInstance;
  read: PaneReadback;
  w: number;
  h: number;
  /** Where the landed pane is kept, if at all. */
  paneKey: string | null;
}

/**
 * Panes kept at most, and their pixels in all (4 bytes each). Larger panes
 * (a builder preview on a high-density screen) are not kept: copying them
 * on every draw would cost more than the rare return of the same picture.
 */
export const PANE_CACHE_SIZE = 6;
export const PANE_MAX_PIXELS = 1024 * 1024;
const PANE_CACHE_PIXELS = 4 * PANE_MAX_PIXELS;

/** Canvases of dropped panes kept for the next copies. */
const SPARE_CANVASES = 2;

/** A kept pane: the image read back, or a copy of the canvas drawn. */
export type KeptPane = { image: ImageData } | { copy: CanvasImageSource };

/** Least recently used panes beyond the count or the pixel budget are dropped. */
export class PaneCache {
  private readonly entries = new Map<string, { pane: KeptPane; pixels: number }>();
  private pixels = 0;

  get(key: string): KeptPane | null {
    const e = this.entries.get(key);
    if (!e) return null;
    this.entries.delete(key);
    this.entries.set(key, e);
    return e.pane;
  }

  /** Keeps `pane` under `key`; answers the panes that were let go to make room. */
  put(key: string, pane: KeptPane, pixels: number): KeptPane[] {
    if (pixels > PANE_MAX_PIXELS) return [];
    const dropped: KeptPane[] = [];
    const old = this.entries.get(key);
    if (old) {
      this.pixels -= old.pixels;
      dropped.push(old.pane);
    }
    this.entries.delete(key);
    this.entries.set(key, { pane, pixels });
    this.pixels += pixels;
    for (const [k, e] of this.entries) {
      if (this.entries.size <= PANE_CACHE_SIZE && this.pixels <= PANE_CACHE_PIXELS) break;
      this.entries.delete(k);
      this.pixels -= e.pixels;
      dropped.push(e.pane);
    }
    return dropped;
  }

  clear(): void {
    this.entries.clear();
    this.pixels = 0;
  }

  get size(): number {
    return this.entries.size;
  }
}

/** `src` copied into `into` when given (same size), else into a new canvas. */
function copyCanvas(src: HTMLCanvasElement, into?: HTMLCanvasElement | null): HTMLCanvasElement | null {
  const copy = into ?? document.createElement('canvas');
  copy.width = src.width;
  copy.height = src.height;
  const ctx = copy.getContext('2d');
  if (!ctx) return null;
  ctx.drawImage(src, 0, 0);
  return copy;
}

/**
 * The page's renderer; three.js loads when the first glass element registers,
 * in the worker, or on the page where the worker cannot start.
 */
export const glassRenderer = new GlassRenderer({
  createBackend: (hooks) =>
    import('./workerBackend')
      .then((m) => m.createWorkerBackend(hooks))
      .catch((err: unknown) => {
        console.info('[glass] drawing on the page, not in a worker:', err instanceof Error ? err.message : err);
        return import('./threeBackend').then((m) => m.createThreeBackend(hooks));
      }),
});

// Test and benchmark hook: a getter on window, read only by whoever asks.
if (typeof window !== 'undefined') {
  Object.defineProperty(window, '__vkGlass', {
    configurable: true,
    get: () => ({
      stats: { ...glassRenderer.stats },
      invalidate: () => {
        glassRenderer.invalidate();
        glassRenderer.wake();
      },
      loseContext: () => glassRenderer.loseContext(),
      textures: glassRenderer.textureCount,
      canvases: glassRenderer.trackedCanvases(),
    }),
  });
}
