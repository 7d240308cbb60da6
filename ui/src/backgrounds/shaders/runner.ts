// Runs one WebGL background on one canvas: its context, program and buffer,
// the frame loop with the effect clock, and the canvas's size. The context
// is given back when the runner stops (a page holds only a few; the oldest
// is dropped silently past that, and it may be the glass renderer's), a
// lost context is rebuilt when the browser restores it, and nothing is
// drawn while the page is hidden or the canvas is off screen.
//
// A canvas hands out one context for its whole life: asking again answers
// the same object, and one given back stays lost. A runner that stops while
// its canvas stays (an effect cleaned up and run again, a new variant on the
// same canvas) therefore keeps the context for the next runner, and the
// context is given back when the canvas goes (`releaseCanvas`). A canvas
// whose background goes away is parked for a while (`parkCanvas`) so that
// the next background takes it with its context and compiled programs
// (`takeCanvas`): a new context and a compile cost a frame's worth of work
// in software WebGL.

import type { BgFx } from '../../core';
import { fxSpeedFactor } from '../vocabulary';
import { CLOUDS_FPS, EffectClock, canvasPixels, pixelRatio, shaderUniforms } from './inputs';
import { VERTEX_SOURCE, fragmentSource } from './programs';

export interface RunnerInput {
  fx: Partial<BgFx> | null | undefined;
  glass: boolean;
}

export interface RunnerEnv {
  now(): number;
  wallNow(): number;
  requestFrame(cb: (t: number) => void): number;
  cancelFrame(id: number): void;
  reducedMotion(): boolean;
  devicePixelRatio(): number;
}

export const browserEnv: RunnerEnv = {
  now: () => performance.now(),
  wallNow: () => Date.now(),
  requestFrame: (cb) => requestAnimationFrame(cb),
  cancelFrame: (id) => cancelAnimationFrame(id),
  reducedMotion: () => {
    try {
      return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    } catch {
      return false;
    }
  },
  devicePixelRatio: () => (typeof window !== 'undefined' ? window.devicePixelRatio : 1),
};

// ---------------------------------------------------------------- counts

/** Contexts that runners hold now, frames they drew, and compile failures. */
export const shaderStats = { live: 0, frames: 0, failures: 0 };

function publishStats(): void {
  if (typeof window !== 'undefined') (window as unknown as { vkShaderStats?: typeof shaderStats }).vkShaderStats = shaderStats;
}
publishStats();

// ---------------------------------------------------------------- GL objects

const UNIFORMS = ['u_time', 'u_res', 'u_intensity', 'u_dir', 'u_pattern', 'u_scale', 'u_glass', 'u_c1', 'u_c2', 'u_c3'] as const;
type UniformName = (typeof UNIFORMS)[number];

interface GlObjects {
  program: WebGLProgram;
  vs: WebGLShader;
  fs: WebGLShader;
  buffer: WebGLBuffer;
  loc: Record<UniformName, WebGLUniformLocation | null>;
}

function compile(gl: WebGLRenderingContext, type: number, src: string): WebGLShader | null {
  const sh = gl.createShader(type);
  if (!sh) return null;
  gl.shaderSource(sh, src);
  gl.compileShader(sh);
  if (!gl.getShaderParameter(sh, gl.COMPILE_STATUS)) {
    console.warn('[shader] compile failed', gl.getShaderInfoLog(sh));
    gl.deleteShader(sh);
    return null;
  }
  return sh;
}

// Programs a stopped runner left on a context that stays, by variant, for
// the next runner on it.
const kept = new WeakMap<WebGLRenderingContext, Map<string, GlObjects>>();

function keepGl(gl: WebGLRenderingContext, variant: string, o: GlObjects): void {
  let m = kept.get(gl);
  if (!m) kept.set(gl, (m = new Map()));
  const old = m.get(variant);
  if (old && old !== o) deleteGl(gl, old);
  m.set(variant, o);
}

/** Forgets the kept programs of `gl` (deleting them unless the context was lost). */
function dropKept(gl: WebGLRenderingContext, lost: boolean): void {
  const m = kept.get(gl);
  kept.delete(gl);
  if (m && !lost) for (const o of m.values()) deleteGl(gl, o);
}

/** A kept program of `variant` made current again, or a new one. */
function takeGl(gl: WebGLRenderingContext, variant: string): GlObjects | null {
  const m = kept.get(gl);
  const o = m?.get(variant);
  if (!o || gl.isContextLost()) return buildGl(gl, variant);
  m!.delete(variant);
  gl.bindBuffer(gl.ARRAY_BUFFER, o.buffer);
  gl.useProgram(o.program);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  return o;
}

/** The program and the one triangle that covers the viewport; null when either fails. */
function buildGl(gl: WebGLRenderingContext, variant: string): GlObjects | null {
  const vs = compile(gl, gl.VERTEX_SHADER, VERTEX_SOURCE);
  const fs = vs ? compile(gl, gl.FRAGMENT_SHADER, fragmentSource(variant)) : null;
  if (!vs || !fs) {
    if (vs) gl.deleteShader(vs);
    return null;
  }
  const program = gl.createProgram();
  if (!program) {
    gl.deleteShader(vs);
    gl.deleteShader(fs);
    return null;
  }
  gl.attachShader(program, vs);
  gl.attachShader(program, fs);
  gl.bindAttribLocation(program, 0, 'a');
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
    console.warn('[shader] link failed', gl.getProgramInfoLog(program));
    gl.deleteProgram(program);
    gl.deleteShader(vs);
    gl.deleteShader(fs);
    return null;
  }
  const buffer = gl.createBuffer();
  if (!buffer) {
    gl.deleteProgram(program);
    gl.deleteShader(vs);
    gl.deleteShader(fs);
    return null;
  }
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
  gl.useProgram(program);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  const loc = {} as Record<UniformName, WebGLUniformLocation | null>;
  for (const u of UNIFORMS) loc[u] = gl.getUniformLocation(program, u);
  return { program, vs, fs, buffer, loc };
}

function deleteGl(gl: WebGLRenderingContext, o: GlObjects): void {
  gl.deleteBuffer(o.buffer);
  gl.deleteProgram(o.program);
  gl.deleteShader(o.vs);
  gl.deleteShader(o.fs);
}

// ---------------------------------------------------------------- runner

// The context each canvas gave a runner, until it is given back.
const canvasContexts = new WeakMap<HTMLCanvasElement, WebGLRenderingContext>();

/** Gives back the context a runner took from `canvas` (the canvas goes away); idempotent. */
export function releaseCanvas(canvas: HTMLCanvasElement): void {
  const gl = canvasContexts.get(canvas);
  if (!gl) return;
  canvasContexts.delete(canvas);
  dropKept(gl, true);
  try {
    gl.getExtension('WEBGL_lose_context')?.loseContext();
  } catch {
    /* the context goes with the canvas */
  }
}

// ---------------------------------------------------------------- parked canvases

/** At most this many canvases wait for a background, each at most this long. */
export const PARKED_MAX = 2;
export const PARKED_MS = 20_000;
const parked: { canvas: HTMLCanvasElement; timer: ReturnType<typeof setTimeout> }[] = [];

function unpark(i: number): HTMLCanvasElement {
  const [p] = parked.splice(i, 1);
  clearTimeout(p.timer);
  p.canvas.removeEventListener('webglcontextlost', onParkedLost);
  return p.canvas;
}

function onParkedLost(e: Event): void {
  const i = parked.findIndex((p) => p.canvas === e.target);
  if (i >= 0) releaseCanvas(unpark(i));
}

/**
 * Keeps a canvas that left the page, with its context and programs, for the
 * next background; the oldest past `PARKED_MAX` and any unused for
 * `PARKED_MS` are given back. A canvas without a context is simply dropped.
 */
export function parkCanvas(canvas: HTMLCanvasElement): void {
  canvas.remove();
  if (!canvasContexts.has(canvas) || parked.some((p) => p.canvas === canvas)) return;
  canvas.addEventListener('webglcontextlost', onParkedLost);
  const timer = setTimeout(() => {
    const i = parked.findIndex((p) => p.canvas === canvas);
    if (i >= 0) releaseCanvas(unpark(i));
  }, PARKED_MS);
  parked.push({ canvas, timer });
  while (parked.length > PARKED_MAX) releaseCanvas(unpark(0));
}

/** The canvas parked last, or a new one. */
export function takeCanvas(): HTMLCanvasElement {
  return parked.length ? unpark(parked.length - 1) : document.createElement('canvas');
}

/** Test seam: gives back every parked canvas. */
export function _releaseParked(): void {
  while (parked.length) releaseCanvas(unpark(0));
}

export class ShaderRunner {
  private gl: WebGLRenderingContext | null = null;
  private objects: GlObjects | null = null;
  private raf: number | null = null;
  private readonly clock = new EffectClock();
  private lastDrawn: number | null = null;
  private drawnOnce = false;
  private visible = true;
  private lost = false;
  private stopped = false;
  private counted = false;
  private size = { w: 0, h: 0 };
  // The canvas's size on the page as an observer reported it; while it is
  // watched, no frame reads the layout (a read in a frame after a change
  // forces the page's style and layout ahead of the browser's own pass).
  private box: { w: number; h: number } | null = null;
  private boxWatched = false;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    readonly variant: string,
    private readonly input: () => RunnerInput,
    private readonly env: RunnerEnv = browserEnv,
  ) {
    const gl = canvas.getContext('webgl', { alpha: true, premultipliedAlpha: false, antialias: false }) as WebGLRenderingContext | null;
    if (!gl) return;
    canvasContexts.set(canvas, gl);
    this.gl = gl;
    this.counted = true;
    shaderStats.live += 1;
    canvas.addEventListener('webglcontextlost', this.onLost);
    canvas.addEventListener('webglcontextrestored', this.onRestored);
    this.objects = takeGl(gl, variant);
    if (!this.objects) this.failed(gl);
    this.schedule();
  }

  /**
   * No program: the canvas is left transparent, so the card's own background
   * shows (a reused canvas still held the last frame of another effect).
   */
  private failed(gl: WebGLRenderingContext): void {
    shaderStats.failures += 1;
    gl.clearColor(0, 0, 0, 0);
    gl.clear(gl.COLOR_BUFFER_BIT);
  }

  /**
   * From now on the canvas's size comes from `setBox` (a resize observer):
   * nothing is drawn before the first report.
   */
  watchBox(): void {
    this.boxWatched = true;
  }

  /** The canvas's size on the page in CSS pixels; draws again with it. */
  setBox(w: number, h: number): void {
    this.box = { w, h };
    this.redraw();
  }

  /** Whether a program runs (false without a context or after a compile failure). */
  get running(): boolean {
    return !!this.objects && !this.stopped;
  }

  /** Clock in seconds (for tests and the benchmark). */
  get time(): number {
    return this.clock.t;
  }

  /** The page was hidden or shown, or the canvas left or entered the screen. */
  setVisible(v: boolean): void {
    if (this.visible === v) return;
    this.visible = v;
    if (!v) this.cancel();
    else this.schedule();
  }

  /** Draws once more (a still look whose inputs changed). */
  redraw(): void {
    if (this.env.reducedMotion()) this.drawnOnce = false;
    this.schedule();
  }

  /**
   * Stops the loop and deletes the program, shaders and buffer. The context
   * is given back too, unless `keepContext`: the canvas stays and a runner
   * made on it later goes on with the same context (`releaseCanvas` gives it
   * back when the canvas goes).
   */
  dispose(keepContext = false): void {
    if (this.stopped) return;
    this.stopped = true;
    this.cancel();
    const gl = this.gl;
    this.canvas.removeEventListener('webglcontextlost', this.onLost);
    this.canvas.removeEventListener('webglcontextrestored', this.onRestored);
    if (gl) {
      if (this.objects && !this.lost) {
        // A context that stays keeps the program for the next runner on it.
        if (keepContext) keepGl(gl, this.variant, this.objects);
        else deleteGl(gl, this.objects);
      }
      this.objects = null;
      if (!keepContext) {
        dropKept(gl, this.lost);
        releaseCanvas(this.canvas);
      }
    }
    this.gl = null;
    if (this.counted) {
      this.counted = false;
      shaderStats.live -= 1;
    }
  }

  private readonly onLost = (e: Event) => {
    // Without preventDefault the browser never restores it.
    e.preventDefault();
    this.lost = true;
    this.objects = null;
    if (this.gl) dropKept(this.gl, true);
    this.cancel();
  };

  private readonly onRestored = () => {
    if (this.stopped || !this.gl) return;
    this.lost = false;
    this.size = { w: 0, h: 0 };
    this.objects = buildGl(this.gl, this.variant);
    if (!this.objects) this.failed(this.gl);
    this.drawnOnce = false;
    this.schedule();
  };

  private cancel(): void {
    if (this.raf !== null) this.env.cancelFrame(this.raf);
    this.raf = null;
  }

  private schedule(): void {
    if (this.stopped || this.lost || !this.objects || !this.visible || this.raf !== null) return;
    if (this.drawnOnce && this.env.reducedMotion()) return;
    this.raf = this.env.requestFrame(this.frame);
  }

  private readonly frame = () => {
    this.raf = null;
    const gl = this.gl;
    const o = this.objects;
    if (!gl || !o || this.stopped || !this.visible) return;
    if (this.boxWatched && !this.box) return;
    const now = this.env.now();
    if (this.variant === 'glclouds' && this.lastDrawn !== null && now - this.lastDrawn < 1000 / CLOUDS_FPS) {
      this.schedule();
      return;
    }
    const { fx, glass } = this.input();
    const still = this.env.reducedMotion();
    const t = still ? this.clock.t : this.clock.tick(now, fxSpeedFactor(fx));
    this.lastDrawn = now;
    this.resize(gl);
    const u = shaderUniforms(this.variant, fx, glass, this.env.wallNow());
    gl.clearColor(0, 0, 0, 0);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.uniform1f(o.loc.u_time, t);
    gl.uniform2f(o.loc.u_res, this.size.w, this.size.h);
    gl.uniform1f(o.loc.u_intensity, u.intensity);
    gl.uniform1f(o.loc.u_dir, u.dir);
    gl.uniform1f(o.loc.u_pattern, u.pattern);
    gl.uniform1f(o.loc.u_scale, u.scale);
    gl.uniform1f(o.loc.u_glass, u.glass);
    gl.uniform3fv(o.loc.u_c1, u.c1);
    gl.uniform3fv(o.loc.u_c2, u.c2);
    gl.uniform3fv(o.loc.u_c3, u.c3);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    this.drawnOnce = true;
    shaderStats.frames += 1;
    this.schedule();
  };

  private resize(gl: WebGLRenderingContext): void {
    const ratio = pixelRatio(this.env.devicePixelRatio());
    const box = this.box ?? { w: this.canvas.clientWidth, h: this.canvas.clientHeight };
    const want = canvasPixels(box.w, box.h, ratio);
    if (want.w === this.size.w && want.h === this.size.h) return;
    this.size = want;
    // A canvas a runner before this one sized already keeps its drawing
    // buffer: setting the same size again would only make a new one.
    if (this.canvas.width !== want.w) this.canvas.width = want.w;
    if (this.canvas.height !== want.h) this.canvas.height = want.h;
    gl.viewport(0, 0, want.w, want.h);
  }
}
