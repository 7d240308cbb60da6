import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GlassRenderer, PANE_CACHE_SIZE, PANE_MAX_PIXELS, PaneCache, type BackendHooks, type GlassBackend, type GlassInstance, type KeptPane } from './renderer';
import { glassUniforms, instanceParams, type LiquidGlassProps } from './params';
import type { LoadedImage } from './textures';
import { IDLE_AFTER_PASSES, IDLE_CHECK_MS } from './constants';

// A renderer driven by hand: frames run when the test says, time moves when
// the test says, images load (or fail) when the test resolves them.

interface FakeTexture {
  url: string;
  disposed: boolean;
  dispose(): void;
}

/** A read back from the fake WebGL side: the test says when the GPU has it, or that it failed. */
interface FakeRead {
  w: number;
  h: number;
  tint: number;
  ready: boolean;
  fail: boolean;
  taken: number;
  cancelled: boolean;
}

function harness(opts: { backendFails?: boolean; cacheSize?: number; keepPanes?: boolean; asyncReads?: boolean } = {}) {
  let now = 0;
  let queued: ((t: number) => void) | null = null;
  let timer: { cb: () => void; at: number } | null = null;
  const scheduler = {
    timeout: (cb: () => void, ms: number) => {
      timer = { cb, at: now + ms };
      return 2;
    },
    clearTimeout: () => {
      timer = null;
    },
    request: (cb: (t: number) => void) => {
      queued = cb;
      return 1;
    },
    cancel: () => {
      queued = null;
    },
    now: () => now,
  };
  const pendingLoads = new Map<string, { resolve: (img: LoadedImage) => void; reject: (e: Error) => void }>();
  const loads: string[] = [];
  const loadImage = (url: string) =>
    new Promise<LoadedImage>((resolve, reject) => {
      loads.push(url);
      pendingLoads.set(url, { resolve, reject });
    });
  const backends: { hooks: BackendHooks; backend: GlassBackend; draws: number; textures: FakeTexture[]; reads: FakeRead[]; disposed: boolean }[] = [];
  const createBackend = async (hooks: BackendHooks) => {
    if (opts.backendFails) throw new Error('no WebGL');
    const rec = { hooks, draws: 0, textures: [] as FakeTexture[], reads: [] as FakeRead[], disposed: false, backend: null as unknown as GlassBackend };
    rec.backend = {
      canvas: document.createElement('canvas'),
      upload: (img: LoadedImage) => {
        const t: FakeTexture = { url: (img.source as unknown as { url: string }).url, disposed: false, dispose: () => { t.disposed = true; } };
        rec.textures.push(t);
        return t;
      },
      draw: () => {
        rec.draws++;
      },
      // An image read back stands for the pane as drawn: its size and tint amount.
      drawAsync: opts.asyncReads
        ? (u, _t, w, h) => {
            rec.draws++;
            const r: FakeRead = { w, h, tint: u.uTintAmt, ready: false, fail: false, taken: 0, cancelled: false };
            rec.reads.push(r);
            return {
              ready: () => r.ready,
              take: () => (r.taken++, r.fail ? null : ({ image: `${w}x${h}`, tint: r.tint } as unknown as ImageData)),
              cancel: () => {
                r.cancelled = true;
              },
            };
          }
        : undefined,
      dispose: () => {
        rec.disposed = true;
      },
    };
    backends.push(rec);
    return rec.backend;
  };
  // A kept pane stands for the canvas as it was drawn: its size.
  const copies = {
    copyPane: opts.keepPanes ? (c: HTMLCanvasElement) => ({ pane: `${c.width}x${c.height}` }) as unknown as CanvasImageSource : () => null,
  };
  const renderer = new GlassRenderer({
    createBackend,
    loadImage,
    scheduler,
    devicePixelRatio: () => 1,
    textureCacheSize: opts.cacheSize,
    copyPane: (c) => copies.copyPane(c),
  });
  const flush = () => new Promise((r) => setTimeout(r, 0));
  return {
    renderer,
    copies,
    backends,
    loads,
    get running() {
      return queued !== null || timer !== null;
    },
    get onFrames() {
      return queued !== null;
    },
    /**
     * Lets `ms` pass and runs the loop's next step: an animation frame, or
     * the resting loop's check when its time has come.
     */
    frame(ms = 40) {
      now += ms;
      const cb = queued;
      queued = null;
      if (cb) cb(now);
      else if (timer && now >= timer.at) {
        const t = timer;
        timer = null;
        t.cb();
      }
    },
    advance(ms: number) {
      now += ms;
    },
    async load(url: string, w = 1600, h = 1000) {
      await flush();
      const p = pendingLoads.get(url);
      if (!p) throw new Error(`no load of ${url} under way`);
      pendingLoads.delete(url);
      p.resolve({ source: { url } as unknown as TexImageSource, width: w, height: h, naturalWidth: w, naturalHeight: h });
      await flush();
    },
    async fail(url: string) {
      await flush();
      const p = pendingLoads.get(url);
      if (!p) throw new Error(`no load of ${url} under way`);
      pendingLoads.delete(url);
      p.reject(new Error('404'));
      await flush();
    },
    flush,
  };
}

function glassElement(props: LiquidGlassProps, size = { w: 100, h: 80 }) {
  const band = document.createElement('div');
  band.setAttribute('data-preview-band', '');
  band.getBoundingClientRect = () => ({ left: 0, top: 0, width: 800, height: 500, right: 800, bottom: 500, x: 0, y: 0, toJSON: () => null });
  const canvas = document.createElement('canvas');
  canvas.getBoundingClientRect = () => ({ left: 10, top: 10, width: size.w, height: size.h, right: 10 + size.w, bottom: 10 + size.h, x: 10, y: 10, toJSON: () => null });
  Object.defineProperty(canvas, 'clientWidth', { get: () => size.w });
  Object.defineProperty(canvas, 'clientHeight', { get: () => size.h });
  band.appendChild(canvas);
  document.body.appendChild(band);
  const ctx = { clearRect: vi.fn(), drawImage: vi.fn(), putImageData: vi.fn() } as unknown as CanvasRenderingContext2D;
  const state = { props };
  const inst: GlassInstance = { canvas, ctx, params: () => instanceParams(state.props) };
  type Spy = ReturnType<typeof vi.fn>;
  return { inst, canvas, ctx: ctx as unknown as { clearRect: Spy; drawImage: Spy; putImageData: Spy }, state, size };
}

/** The tint amount drawn for a colour opacity, as the uniforms carry it. */
function instanceParamsTint(opacity: number): number {
  return glassUniforms(instanceParams({ wallpaperUrl: 'w.jpg', colorOpacity: opacity }), { w: 100, h: 80, pr: 1, time: 0, uv: [0, 0, 1, 1], light: [0, -1] }).uTintAmt;
}

let info: ReturnType<typeof vi.spyOn>;
let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  info = vi.spyOn(console, 'info').mockImplementation(() => {});
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  info.mockRestore();
  warn.mockRestore();
  document.body.innerHTML = '';
});

async function started(h: ReturnType<typeof harness>, ...els: ReturnType<typeof glassElement>[]) {
  for (const e of els) h.renderer.register(e.inst);
  await h.flush();
}

/** One glass element over "w.jpg", registered, its picture loaded and drawn once. */
async function drawnGlass(props: LiquidGlassProps = { wallpaperUrl: 'w.jpg' }) {
  const h = harness();
  const a = glassElement(props);
  await started(h, a);
  h.frame();
  await h.load('w.jpg');
  h.frame();
  return { h, a };
}

describe('glass renderer passes', () => {
  it('preloads its WebGL side once, and the first glass element draws without creating another', async () => {
    const h = harness();
    h.renderer.preload();
    h.renderer.preload();
    await h.flush();
    expect(h.backends).toHaveLength(1);
    expect(h.running).toBe(false);
    const a = glassElement({ wallpaperUrl: 'w.jpg', radius: 12 });
    await started(h, a);
    h.frame();
    await h.load('w.jpg');
    h.frame();
    expect(h.backends).toHaveLength(1);
    expect(h.renderer.stats.draws).toBe(1);
  });

  it('draws once, then stays still until something changes', async () => {
    const h = harness();
    const a = glassElement({ wallpaperUrl: 'w.jpg', radius: 12 });
    await started(h, a);
    expect(h.running).toBe(true);
    h.frame();
    expect(h.loads).toEqual(['w.jpg']);
    await h.load('w.jpg');
    h.frame();
    expect(h.renderer.stats.draws).toBe(1);
    expect(a.ctx.drawImage).toHaveBeenCalledTimes(1);
    expect(a.canvas.width).toBe(100);
    expect(info.mock.calls.map((c) => c.join(' '))).toContain('[glass] first draw 100x80 uv=[0.013,0.020,0.125,0.160] tint=-@0.50');
    for (let i = 0; i < 20; i++) h.frame();
    expect(h.renderer.stats.draws).toBe(1);
    expect(h.renderer.stats.drawPasses).toBe(1);

    a.state.props = { ...a.state.props, colorHex: '#ff0000' };

    h.renderer.wake(); // as LiquidGlass does on a render
    h.frame();
    expect(h.renderer.stats.draws).toBe(2);
  });

  it('copies a pane drawn at rest when its inputs come back instead of drawing it again', async () => {
    const h = harness({ keepPanes: true });
    const a = glassElement({ wallpaperUrl: 'w.jpg', radius: 12 });
    await started(h, a);
    h.frame();
    await h.load('w.jpg');
    h.frame();
    const webglDraws = () => h.backends[0].draws;
    expect(webglDraws()).toBe(1);
    // Another card size (another folder), then the first one again.
    a.size.w = 120;
    h.renderer.wake();
    h.frame();
    expect(webglDraws()).toBe(2);
    a.size.w = 100;
    h.renderer.wake();
    h.frame();
    expect(webglDraws()).toBe(2);
    expect(h.renderer.stats).toMatchObject({ draws: 3, reused: 1 });
    expect(a.canvas.width).toBe(100);
    expect(a.ctx.drawImage.mock.lastCall?.[0]).toEqual({ pane: '100x80' });
    // Another tint is another picture; forgetting the drawings forgets the panes.
    a.state.props = { ...a.state.props, colorHex: '#ff0000' };
    h.renderer.wake();
    h.frame();
    expect(webglDraws()).toBe(3);
    h.renderer.invalidate();
    h.renderer.wake();
    h.frame();
    expect(webglDraws()).toBe(4);
  });

  it('keeps no pane drawn while its light eases', async () => {
    const h = harness({ keepPanes: true });
    const a = glassElement({ wallpaperUrl: 'w.jpg' });
    await started(h, a);
    h.frame();
    await h.load('w.jpg');
    h.frame();
    a.state.props = { ...a.state.props, lightDirX: 0.55, lightDirY: 0 };
    h.renderer.wake();
    for (let i = 0; i < 60; i++) h.frame();
    const eased = h.backends[0].draws;
    expect(eased).toBeGreaterThan(5);
    // Toward another light again: each step is drawn, none is copied.
    a.state.props = { ...a.state.props, lightDirX: -0.55, lightDirY: 0 };
    h.renderer.wake();
    for (let i = 0; i < 60; i++) h.frame();
    expect(h.backends[0].draws - eased).toBeGreaterThan(5);
    expect(h.renderer.stats.reused).toBe(0);
  });

  it('caps passes at 30 a second, except for a change of background motion', async () => {
    const h = harness();
    const motion = { current: { scale: 1, shiftX: 0, shiftY: 0 } };
    const a = glassElement({ wallpaperUrl: 'w.jpg', bgMotionRef: motion });
    await started(h, a);
    h.frame();
    await h.load('w.jpg');
    h.frame();
    const passes = h.renderer.stats.passes;
    h.frame(16);
    expect(h.renderer.stats.passes).toBe(passes);
    motion.current.shiftX = 0.02;
    h.frame(1);
    expect(h.renderer.stats.passes).toBe(passes + 1);
    expect(h.renderer.stats.draws).toBe(2);
  });

  it('draws at most 30 passes a second while the light moves on every frame', async () => {
    const { h, a } = await drawnGlass();
    const before = h.renderer.stats.drawPasses;
    for (let i = 0; i < 120; i++) {
      a.state.props = { wallpaperUrl: 'w.jpg', lightDirX: Math.cos(i / 10) * 0.55, lightDirY: Math.sin(i / 10) * 0.55 };
      h.renderer.wake();
      h.frame(1000 / 60);
    }
    const perSecond = (h.renderer.stats.drawPasses - before) / 2;
    expect(perSecond).toBeLessThanOrEqual(30);
    expect(perSecond).toBeGreaterThanOrEqual(29);
  });

  it('keeps drawing while the light eases, then stops', async () => {
    const { h, a } = await drawnGlass();
    a.state.props = { ...a.state.props, lightDirX: 0.55, lightDirY: 0 };
    h.renderer.wake(); // as LiquidGlass does on a render
    let frames = 0;
    const before = h.renderer.stats.draws;
    while (frames < 100 && h.renderer.stats.draws - before === frames) {
      h.frame();
      frames++;
    }
    const drawn = h.renderer.stats.draws - before;
    expect(drawn).toBeGreaterThan(5);
    expect(drawn).toBeLessThan(40);
    for (let i = 0; i < 10; i++) h.frame();
    expect(h.renderer.stats.draws - before).toBe(drawn);
  });

  it('rests on slow checks while nothing changes and wakes for work', async () => {
    const h = harness();
    const a = glassElement({ wallpaperUrl: 'w.jpg' });
    await started(h, a);
    h.frame();
    expect(h.onFrames).toBe(true);
    await h.load('w.jpg'); // a loaded texture wakes the loop
    h.frame();
    for (let i = 0; i < IDLE_AFTER_PASSES; i++) h.frame();
    expect(h.renderer.stats.idle).toBe(true);
    expect(h.onFrames).toBe(false);
    expect(h.running).toBe(true);

    // A change that nobody announced is found by the next check.
    a.state.props = { ...a.state.props, radius: 4 };
    h.frame(IDLE_CHECK_MS - 50);
    expect(h.renderer.stats.draws).toBe(1);
    h.frame(50);
    expect(h.renderer.stats.draws).toBe(2);
    expect(h.onFrames).toBe(true);

    for (let i = 0; i < 12; i++) h.frame();
    expect(h.onFrames).toBe(false);
    h.renderer.wake();
    expect(h.onFrames).toBe(true);
    a.state.props = { ...a.state.props, radius: 8 };
    h.frame();
    expect(h.renderer.stats.draws).toBe(3);

    // Motion caught while resting goes back to frames at once.
    for (let i = 0; i < 12; i++) h.frame();
    a.state.props = { ...a.state.props, bgMotionRef: { current: { shiftX: 0.1 } } };
    h.frame(IDLE_CHECK_MS);
    expect(h.onFrames).toBe(true);
    expect(h.renderer.stats.draws).toBe(4);

    // A style change anywhere (a script-driven animation) wakes it too.
    for (let i = 0; i < 12; i++) h.frame();
    expect(h.onFrames).toBe(false);
    document.body.style.transform = 'translateX(4px)';
    await h.flush();
    expect(h.onFrames).toBe(true);

    // So does an inserted element, which moves the panes laid out after it.
    for (let i = 0; i < 12; i++) h.frame();
    expect(h.onFrames).toBe(false);
    document.body.appendChild(document.createElement('p'));
    await h.flush();
    expect(h.onFrames).toBe(true);

    // And so does the pointer (parallax follows it), until the last element leaves.
    for (let i = 0; i < 12; i++) h.frame();
    window.dispatchEvent(new Event('pointermove'));
    expect(h.onFrames).toBe(true);
    h.renderer.unregister(a.inst);
    expect(h.running).toBe(false);
    window.dispatchEvent(new Event('pointermove'));
    expect(h.running).toBe(false);
  });

  it('skips zero-sized elements and orders the others by size', async () => {
    const h = harness();
    const big = glassElement({ wallpaperUrl: 'w.jpg' }, { w: 300, h: 200 });
    const none = glassElement({ wallpaperUrl: 'w.jpg' }, { w: 0, h: 50 });
    const small = glassElement({ wallpaperUrl: 'w.jpg' }, { w: 40, h: 40 });
    await started(h, big, none, small);
    h.frame();
    await h.load('w.jpg');
    const sizes: number[] = [];
    for (const e of [big, none, small]) e.ctx.drawImage.mockImplementation(() => sizes.push(e.size.w));
    h.frame();
    expect(sizes).toEqual([40, 300]);
  });

  it('stops the loop when the last element leaves and restarts on the next', async () => {
    const h = harness();
    const a = glassElement({ wallpaperUrl: 'w.jpg' });
    await started(h, a);
    h.renderer.unregister(a.inst);
    expect(h.running).toBe(false);
    h.renderer.register(a.inst);
    expect(h.running).toBe(true);
  });

  it('without WebGL nothing registers and canvases stay transparent', async () => {
    const h = harness({ backendFails: true });
    const a = glassElement({ wallpaperUrl: 'w.jpg' });
    await started(h, a);
    expect(h.renderer.isUsable).toBe(false);
    expect(h.running).toBe(false);
    h.renderer.register(glassElement({ wallpaperUrl: 'w.jpg' }).inst);
    expect(h.running).toBe(false);
    expect(warn).toHaveBeenCalledTimes(1);
  });
});

describe('panes read back without waiting for the GPU', () => {
  async function readGlass(els: ReturnType<typeof glassElement>[], opts: { keepPanes?: boolean } = {}) {
    const h = harness({ asyncReads: true, ...opts });
    await started(h, ...els);
    h.frame();
    await h.load('w.jpg');
    h.frame();
    const reads = () => h.backends[0].reads;
    const land = (...rs: FakeRead[]) => {
      for (const r of rs.length ? rs : reads()) r.ready = true;
      h.frame();
    };
    return { h, reads, land };
  }

  it('land in their canvas once the GPU has them, the loop on animation frames until then', async () => {
    const a = glassElement({ wallpaperUrl: 'w.jpg', colorOpacity: 0.3 });
    const { h, reads, land } = await readGlass([a]);
    expect(reads()).toHaveLength(1);
    for (let i = 0; i < IDLE_AFTER_PASSES + 5; i++) h.frame();
    expect(a.ctx.putImageData).not.toHaveBeenCalled();
    expect(reads()[0].taken).toBe(0);
    expect(h.renderer.stats).toMatchObject({ draws: 0, drawPasses: 0, readbacks: 1 });
    expect(h.onFrames).toBe(true);

    land();
    expect(a.ctx.putImageData).toHaveBeenCalledTimes(1);
    expect(a.ctx.putImageData.mock.lastCall).toEqual([{ image: '100x80', tint: reads()[0].tint }, 0, 0]);
    expect(a.canvas.width).toBe(100);
    expect(a.canvas.height).toBe(80);
    expect(a.ctx.drawImage).not.toHaveBeenCalled();
    expect(h.renderer.stats).toMatchObject({ draws: 1, drawPasses: 1 });
    // Landed and still: nothing more drawn, and the loop rests.
    for (let i = 0; i < IDLE_AFTER_PASSES + 1; i++) h.frame();
    expect(reads()).toHaveLength(1);
    expect(h.renderer.stats.idle).toBe(true);
  });

  it('take none while any read under way is not ready (taking one would wait for the GPU)', async () => {
    const a = glassElement({ wallpaperUrl: 'w.jpg' });
    const b = glassElement({ wallpaperUrl: 'w.jpg' }, { w: 60, h: 40 });
    const { reads, land } = await readGlass([a, b]);
    const [first, second] = reads();
    land(first);
    expect(first.taken + second.taken).toBe(0);
    land(second);
    expect([first.taken, second.taken]).toEqual([1, 1]);
    expect(a.ctx.putImageData).toHaveBeenCalledTimes(1);
    expect(b.ctx.putImageData).toHaveBeenCalledTimes(1);
  });

  it('read one pane at a time: inputs changed during a read are drawn as they are once it lands', async () => {
    const a = glassElement({ wallpaperUrl: 'w.jpg', colorOpacity: 0.2 });
    const { h, reads, land } = await readGlass([a]);
    // A slider drag: a new tint on every frame while the first read is under way.
    for (const o of [0.3, 0.4, 0.5, 0.6]) {
      a.state.props = { ...a.state.props, colorOpacity: o };
      h.renderer.wake();
      h.frame();
    }
    expect(reads()).toHaveLength(1);
    land();
    expect(a.ctx.putImageData).toHaveBeenCalledTimes(1);
    // The pass that landed it drew the newest inputs, once.
    expect(reads()).toHaveLength(2);
    const last = reads()[1];
    expect(last.tint).toBeCloseTo(instanceParamsTint(0.6));
    land();
    expect(a.ctx.putImageData.mock.lastCall?.[0]).toEqual({ image: '100x80', tint: last.tint });
    for (let i = 0; i < 5; i++) h.frame();
    expect(reads()).toHaveLength(2);
  });

  it('are kept once landed, as read and without a copy of the canvas: the same inputs coming back show the kept pane without drawing, even during a read', async () => {
    const a = glassElement({ wallpaperUrl: 'w.jpg' });
    const { h, reads, land } = await readGlass([a], { keepPanes: true });
    const copies = vi.spyOn(h.copies, 'copyPane');
    land();
    const first = a.ctx.putImageData.mock.lastCall?.[0];
    // Another folder's card size, landed, then the first again: shown from the kept image, not drawn.
    a.size.w = 120;
    h.renderer.wake();
    h.frame();
    land();
    expect(reads()).toHaveLength(2);
    a.size.w = 100;
    h.renderer.wake();
    h.frame();
    expect(reads()).toHaveLength(2);
    expect(a.ctx.putImageData.mock.lastCall?.[0]).toBe(first);
    expect(a.canvas.width).toBe(100);
    expect(h.renderer.stats).toMatchObject({ draws: 3, reused: 1 });
    expect(copies).not.toHaveBeenCalled();
    expect(a.ctx.drawImage).not.toHaveBeenCalled();

    // A third size is read; the first returning meanwhile wins, and the read
    // under way is given up rather than landing over it.
    a.size.w = 140;
    h.renderer.wake();
    h.frame();
    expect(reads()).toHaveLength(3);
    a.size.w = 100;
    h.renderer.wake();
    h.frame();
    expect(reads()[2].cancelled).toBe(true);
    expect(a.ctx.putImageData).toHaveBeenCalledTimes(4);
    land();
    expect(reads()[2].taken).toBe(0);
    expect(a.canvas.width).toBe(100);
  });

  it('draw again after a read that failed, and give reads up when the element goes or the context is lost', async () => {
    const a = glassElement({ wallpaperUrl: 'w.jpg' });
    const b = glassElement({ wallpaperUrl: 'w.jpg' }, { w: 60, h: 40 });
    const { h, reads, land } = await readGlass([a, b]);
    reads().find((r) => r.w === 100)!.fail = true;
    land();
    expect(b.ctx.putImageData).toHaveBeenCalledTimes(1);
    expect(a.ctx.putImageData).not.toHaveBeenCalled();
    h.frame();
    expect(reads()).toHaveLength(3);
    land();
    expect(a.ctx.putImageData).toHaveBeenCalledTimes(1);

    a.state.props = { ...a.state.props, radius: 30 };
    b.state.props = { ...b.state.props, radius: 30 };
    h.renderer.wake();
    h.frame();
    const later = reads().slice(3);
    const ra = later.find((r) => r.w === 100)!;
    const rb = later.find((r) => r.w === 60)!;
    h.renderer.unregister(b.inst);
    expect(rb.cancelled).toBe(true);
    h.backends[0].hooks.onContextLost();
    expect(ra.cancelled).toBe(true);
    land();
    expect(ra.taken + rb.taken).toBe(0);
    expect(a.ctx.putImageData).toHaveBeenCalledTimes(1);
  });
});

describe('kept panes', () => {
  it.each([
    ['at most the count, least recently used first out', [['a', 10], ['b', 10], ['c', 10], ['d', 10], ['e', 10], ['f', 10], ['g', 10]], 'a', ['b', 'g']],
    ['a pane used again stays', [['a', 10], ['b', 10], ['c', 10], ['d', 10], ['e', 10], ['f', 10], ['@a', 0], ['g', 10]], 'b', ['a', 'g']],
    ['within the pixel budget (four of the largest)', [['a', PANE_MAX_PIXELS], ['b', PANE_MAX_PIXELS], ['c', PANE_MAX_PIXELS], ['d', PANE_MAX_PIXELS], ['e', 1]], 'a', ['b', 'c', 'd', 'e']],
    ['a pane larger than one may be is never kept', [['a', 10], ['huge', PANE_MAX_PIXELS + 1]], 'huge', ['a']],
  ] as [string, [string, number][], string, string[]][])('%s', (_what, steps, gone, kept) => {
    const cache = new PaneCache();
    const dropped: unknown[] = [];
    for (const [key, pixels] of steps) {
      if (key.startsWith('@')) cache.get(key.slice(1));
      else dropped.push(...cache.put(key, { key } as unknown as KeptPane, pixels));
    }
    expect(cache.get(gone)).toBeNull();
    // What was let go is answered, for its canvas to be drawn over again; a
    // pane refused outright was never held.
    const held = steps.some(([k, p]) => k === gone && p <= PANE_MAX_PIXELS);
    expect(dropped.some((d) => (d as { key: string }).key === gone)).toBe(held);
    for (const k of kept) expect(cache.get(k)).toEqual({ key: k });
    expect(cache.size).toBeLessThanOrEqual(PANE_CACHE_SIZE);
  });
});

describe('glass renderer faults', () => {
  it('forgets everything kept for a canvas when it unregisters', async () => {
    const h = harness();
    const els = Array.from({ length: 5 }, () => glassElement({ wallpaperUrl: 'w.jpg' }));
    await started(h, ...els);
    h.frame();
    await h.load('w.jpg');
    h.frame();
    expect(h.renderer.trackedCanvases()).toBe(5);
    for (const e of els) h.renderer.unregister(e.inst);
    expect(h.renderer.trackedCanvases()).toBe(0);
  });

  it('evicts least recently used textures beyond the cache size and frees them on the GPU', async () => {
    const h = harness({ cacheSize: 2 });
    const a = glassElement({ wallpaperUrl: 'c0.png' });
    await started(h, a);
    for (let i = 0; i < 5; i++) {
      a.state.props = { wallpaperUrl: `c${i}.png` };
      h.renderer.wake(); // as LiquidGlass does on a render
      h.frame();
      await h.load(`c${i}.png`);
      h.frame();
    }
    expect(h.renderer.textureCount).toBe(2);
    const textures = h.backends[0].textures;
    expect(textures.filter((t) => t.disposed).map((t) => t.url)).toEqual(['c0.png', 'c1.png', 'c2.png']);
    expect(h.renderer.stats.draws).toBe(5);
  });

  it('never evicts a texture in use, however many are shown', async () => {
    const h = harness({ cacheSize: 1 });
    const els = [0, 1, 2].map((i) => glassElement({ wallpaperUrl: `u${i}.png` }));
    await started(h, ...els);
    h.frame();
    for (let i = 0; i < 3; i++) await h.load(`u${i}.png`);
    h.frame();
    expect(h.renderer.stats.draws).toBe(3);
    expect(h.backends[0].textures.some((t) => t.disposed)).toBe(false);
    for (let i = 0; i < 5; i++) h.frame();
    expect(h.loads).toEqual(['u0.png', 'u1.png', 'u2.png']);
  });

  it('warns once about a texture that fails and backs off instead of retrying every pass', async () => {
    const h = harness();
    const a = glassElement({ wallpaperUrl: 'gone.jpg' });
    await started(h, a);
    h.frame();
    await h.fail('gone.jpg');
    for (let i = 0; i < 30; i++) h.frame(33.4); // one second of passes
    expect(h.loads).toEqual(['gone.jpg']);
    h.advance(2000);
    h.frame();
    expect(h.loads).toEqual(['gone.jpg', 'gone.jpg']);
    await h.fail('gone.jpg');
    expect(warn.mock.calls.filter((c) => String(c[0]).includes('FAILED'))).toHaveLength(1);
    expect(warn.mock.calls[0][0]).toBe('[glass] texture FAILED to load: gone.jpg');

    // Another URL loads at once.
    a.state.props = { wallpaperUrl: 'other.jpg' };
    h.renderer.wake(); // as LiquidGlass does on a render
    h.frame();
    expect(h.loads.at(-1)).toBe('other.jpg');
    await h.load('other.jpg');
    h.frame();
    expect(h.renderer.stats.draws).toBe(1);

    // The failed one is tried again after its back-off and draws once it loads.
    a.state.props = { wallpaperUrl: 'gone.jpg' };
    h.renderer.wake(); // as LiquidGlass does on a render
    h.advance(4000);
    h.frame();
    expect(h.loads.at(-1)).toBe('gone.jpg');
    await h.load('gone.jpg');
    h.frame();
    expect(h.renderer.stats.draws).toBe(2);
  });

  it('draws again when the same URL returns after a null URL cleared the canvas', async () => {
    const { h, a } = await drawnGlass();
    expect(h.renderer.stats.draws).toBe(1);
    a.state.props = { wallpaperUrl: null };
    h.renderer.wake(); // as LiquidGlass does on a render
    h.frame();
    expect(a.ctx.clearRect).toHaveBeenCalledTimes(1);
    h.frame();
    expect(a.ctx.clearRect).toHaveBeenCalledTimes(1);
    expect(h.running).toBe(true);
    a.state.props = { wallpaperUrl: 'w.jpg' };
    h.renderer.wake(); // as LiquidGlass does on a render
    h.frame();
    expect(h.renderer.stats.draws).toBe(2);
    expect(a.ctx.drawImage).toHaveBeenCalledTimes(2);
  });

  it('rebuilds the WebGL side, its textures and the drawings when a lost context is restored', async () => {
    const { h, a } = await drawnGlass();
    const first = h.backends[0];
    expect(first.draws).toBe(1);

    first.hooks.onContextLost();
    a.state.props = { ...a.state.props, radius: 30 };
    h.renderer.wake(); // as LiquidGlass does on a render
    h.frame();
    expect(first.draws).toBe(1);

    first.hooks.onContextRestored();
    await h.flush();
    expect(first.disposed).toBe(true);
    expect(first.textures[0].disposed).toBe(true);
    expect(h.backends).toHaveLength(2);
    expect(h.running).toBe(true);
    h.frame();
    await h.load('w.jpg');
    h.frame();
    expect(h.backends[1].draws).toBe(1);
    expect(h.backends[1].textures.map((t) => t.url)).toEqual(['w.jpg']);
    expect(h.renderer.stats.backends).toBe(2);
  });
});
