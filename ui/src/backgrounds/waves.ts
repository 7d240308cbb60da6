// The waves effect: rows of curves across a canvas, each filled below so
// that a row hides the ones above where it dips. Numbers are read through the
// clamping helpers, so any stored intensity or size keeps the row spacing at
// 7 px or more.

import type { BgFx } from '../core';
import { fxColor, fxIntensity, fxScaleUnit, fxSpeedFactor } from './vocabulary';
import { fxVisible, onFxVisibility } from './playState';

type Fx = Partial<BgFx> | null | undefined;

interface WaveRow {
  baseY: number;
  factor: number;
  xs: number[];
}

interface WaveGrid {
  width: number;
  height: number;
  a: number;
  x: number;
  spacing: number;
  rows: WaveRow[];
}

/** Rows of points for a canvas of width x height (CSS pixels). */
export function buildWaveGrid(fx: Fx, width: number, height: number, rand: () => number = Math.random): WaveGrid {
  const a = fxIntensity(fx) / 100;
  const x = fxScaleUnit(fx);
  const v = 1 - 0.65 * x;
  const spacing = (34 - 14 * a) * v;
  const rowCount = height > 0 ? Math.ceil(height / spacing) + 1 : 0;
  const segments = Math.ceil(14 / v);
  const step = width / segments;
  const xs: number[] = [];
  for (let q = 0; q <= segments; q++) xs.push(q * step);
  xs.push(width + step);
  const rows: WaveRow[] = [];
  for (let j = 0; j < rowCount; j++) rows.push({ baseY: j * spacing, factor: 0.2 + 0.7 * rand(), xs });
  return { width, height, a, x, spacing, rows };
}

interface Ctx2D {
  fillStyle: string | CanvasGradient | CanvasPattern;
  strokeStyle: string | CanvasGradient | CanvasPattern;
  lineWidth: number;
  fillRect(x: number, y: number, w: number, h: number): void;
  beginPath(): void;
  moveTo(x: number, y: number): void;
  quadraticCurveTo(cx: number, cy: number, x: number, y: number): void;
  lineTo(x: number, y: number): void;
  closePath(): void;
  stroke(): void;
  fill(): void;
}

/** Draws one frame at `time` (in the effect's own units). */
function drawWaves(ctx: Ctx2D, grid: WaveGrid, time: number, fill: string, line: string): void {
  const { width, height, x } = grid;
  const v = 1 - 0.65 * x;
  ctx.fillStyle = fill;
  ctx.fillRect(0, 0, width, height);
  ctx.strokeStyle = line;
  ctx.lineWidth = Math.max(1, 2 * v);
  for (const row of grid.rows) {
    const amp = (6 + (row.baseY / Math.max(1, height)) * 34) * v;
    const ys = row.xs.map((px) => row.baseY + Math.sin((px * row.factor + (time + row.baseY)) / (40 * v)) * amp);
    ctx.beginPath();
    ctx.moveTo(row.xs[0], ys[0]);
    for (let i = 0; i < row.xs.length - 1; i++) {
      const mx = (row.xs[i] + row.xs[i + 1]) / 2;
      const my = (ys[i] + ys[i + 1]) / 2;
      ctx.quadraticCurveTo(row.xs[i], ys[i], mx, my);
    }
    ctx.stroke();
    ctx.lineTo(row.xs[row.xs.length - 1], height);
    ctx.lineTo(0, height);
    ctx.closePath();
    ctx.fillStyle = fill;
    ctx.fill();
  }
}

export interface FrameClock {
  request(cb: (t: number) => void): number;
  cancel(h: number): void;
}

const browserClock: FrameClock = {
  request: (cb) => requestAnimationFrame(cb),
  cancel: (h) => cancelAnimationFrame(h),
};

/**
 * Runs the waves on a canvas from start() to stop(). The record is read
 * through `getFx` every frame, so colour and speed changes need no rebuild.
 * While the window is hidden no frame is requested; on return the first
 * frame advances by at most 50 ms, so the waves continue instead of jumping.
 */
export class WavesAnimator {
  private grid: WaveGrid | null = null;
  private handle = 0;
  private last: number | null = null;
  private time = 0;
  private running = false;
  private unsubscribe: (() => void) | null = null;
  frames = 0;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly getFx: () => Fx,
    private readonly opts: { clock?: FrameClock; reducedMotion?: boolean; rand?: () => number } = {},
  ) {}

  private get clock(): FrameClock {
    return this.opts.clock ?? browserClock;
  }

  start(): void {
    if (this.running) return;
    this.running = true;
    this.unsubscribe = onFxVisibility((visible) => {
      if (visible) this.schedule();
      else this.cancel();
    });
    this.draw(0);
    if (!this.opts.reducedMotion) this.schedule();
  }

  stop(): void {
    this.running = false;
    this.cancel();
    this.unsubscribe?.();
    this.unsubscribe = null;
  }

  private cancel(): void {
    if (this.handle) this.clock.cancel(this.handle);
    this.handle = 0;
    this.last = null;
  }

  private schedule(): void {
    if (!this.running || this.handle || this.opts.reducedMotion || !fxVisible()) return;
    this.handle = this.clock.request((t) => {
      this.handle = 0;
      const elapsed = this.last === null ? 0 : Math.min(0.05, Math.max(0, (t - this.last) / 1000));
      this.last = t;
      this.draw(elapsed);
      this.schedule();
    });
  }

  private draw(elapsedSeconds: number): void {
    const fx = this.getFx();
    this.frames++;
    this.time += elapsedSeconds * 48 * fxSpeedFactor(fx);
    const c = this.canvas;
    const dpr = Math.min(typeof devicePixelRatio === 'number' && devicePixelRatio > 0 ? devicePixelRatio : 1, 2);
    const w = c.clientWidth;
    const h = c.clientHeight;
    const a = fxIntensity(fx) / 100;
    const x = fxScaleUnit(fx);
    const g = this.grid;
    if (!g || g.width !== w || g.height !== h || Math.abs(g.a - a) > 0.01 || Math.abs(g.x - x) > 0.01) {
      this.grid = buildWaveGrid(fx, w, h, this.opts.rand);
      c.width = Math.max(1, Math.round(w * dpr));
      c.height = Math.max(1, Math.round(h * dpr));
    }
    const ctx = c.getContext('2d');
    if (!ctx || !this.grid) return;
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    drawWaves(ctx, this.grid, this.time, fxColor(fx, 1), fxColor(fx, 2));
  }
}
