import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, render } from '@testing-library/react';
import {
  EffectClock,
  canvasPixels,
  lavaSoftness,
  pixelRatio,
  shaderDirection,
  shaderUniforms,
  targetOpacity,
  weatherIntensity,
} from './inputs';
import { SHADER_VARIANTS, fragmentSource } from './programs';
import { PARKED_MAX, PARKED_MS, ShaderRunner, _releaseParked, shaderStats, type RunnerEnv } from './runner';
import { ShaderBackground } from './ShaderBackground';

describe('shader inputs', () => {
  it('drifts the weather intensity by at most 0.34 and keeps it in 0..1', () => {
    const day = 24 * 3600 * 1000;
    for (const i of [0, 0.2, 0.5, 1]) {
      let lo = 1;
      let hi = 0;
      for (let ms = 0; ms < day; ms += 60_000) {
        const v = weatherIntensity(i, ms);
        lo = Math.min(lo, v);
        hi = Math.max(hi, v);
        expect(Math.abs(v - i)).toBeLessThanOrEqual(0.34 + 1e-9);
      }
      expect(lo).toBeGreaterThanOrEqual(0);
      expect(hi).toBeLessThanOrEqual(1);
    }
    // The same at the same instant, whoever asks.
    expect(weatherIntensity(0.5, 1_234_567)).toBe(weatherIntensity(0.5, 1_234_567));
    const drifting = shaderUniforms('glclouds', { variant: 'glclouds', intensity: 50, weather: true }, false, 2_250_000);
    expect(drifting.intensity).toBeCloseTo(0.5 + 0.22 + 0.12 * Math.sin((2 * Math.PI * 2_250_000) / 21_600_000));
  });

  it.each([
    ['glplasma', 0, 135],
    ['glmetal', 0, 90],
    ['glmetal', 30, 60],
    ['glcaustic', 40, 40],
    ['gllava', undefined, 0],
  ])('%s at angle %s turns by %d degrees', (variant, angle, deg) => {
    expect(shaderDirection(variant, { variant, angle })).toBeCloseTo((deg * Math.PI) / 180);
  });

  it('reads colours, pattern and size from the record with the variant defaults', () => {
    const u = shaderUniforms('glmetal', { variant: 'glmetal', scale: 100, pattern: 1.6, color2: '#ff0000' }, true, 0);
    expect(u.c1).toEqual([0x0d / 255, 0x12 / 255, 0x21 / 255]);
    expect(u.c2).toEqual([1, 0, 0]);
    expect(u.scale).toBeCloseTo(2.6);
    expect(u.pattern).toBe(2);
    expect(u.glass).toBe(1);
  });

  it.each([
    [{ pattern: 1 }, { blurPx: 16, overhangPx: 28 }],
    [{ pattern: 1, blur: 0 }, { blurPx: 0, overhangPx: 2 }],
    [{ pattern: 1, blur: 25 }, { blurPx: 8, overhangPx: 15 }],
    [{ pattern: 0 }, null],
  ])('lava lamp %j is blurred %j', (extra, want) => {
    expect(lavaSoftness('gllava', { variant: 'gllava', ...extra })).toEqual(want);
  });

  it('fades to full opacity over glass and by intensity otherwise; caps the pixel ratio', () => {
    expect(targetOpacity({ intensity: 0 }, true)).toBe(1);
    expect(targetOpacity({ intensity: 0 }, false)).toBeCloseTo(0.55);
    expect(targetOpacity({ intensity: 100 }, false)).toBeCloseTo(1);
    expect(pixelRatio(3)).toBe(1.5);
    expect(pixelRatio(undefined)).toBe(1);
    expect(canvasPixels(0, 10.2, 1.5)).toEqual({ w: 1, h: 15 });
  });

  it('starts the clock at 25 s and steps at most 50 ms times the speed', () => {
    const c = new EffectClock();
    expect(c.tick(1000, 1)).toBe(25);
    expect(c.tick(1016, 1)).toBeCloseTo(25.016);
    expect(c.tick(11016, 2)).toBeCloseTo(25.116);
  });

  it('gives every variant its own program and an unknown one glplasma\'s', () => {
    const sources = new Set(SHADER_VARIANTS.map((v) => fragmentSource(v)));
    expect(sources.size).toBe(13);
    expect(fragmentSource('nope')).toBe(fragmentSource('glplasma'));
    for (const v of SHADER_VARIANTS) expect(fragmentSource(v)).toMatch(/GL_FRAGMENT_PRECISION_HIGH[\s\S]*precision highp float/);
  });
});

// ---------------------------------------------------------------- a recording WebGL stand-in

interface FakeGl {
  calls: { name: string; args: unknown[] }[];
  lost: boolean;
  failCompile: boolean;
  count(name: string): number;
  uniform(name: string): unknown[];
}

function fakeGl(): FakeGl & Record<string, unknown> {
  const calls: { name: string; args: unknown[] }[] = [];
  let uniformNames = new Map<object, string>();
  const gl: FakeGl & Record<string, unknown> = {
    calls,
    lost: false,
    failCompile: false,
    count: (name) => calls.filter((c) => c.name === name).length,
    uniform: (name) => {
      const set = calls.filter((c) => c.name.startsWith('uniform') && uniformNames.get(c.args[0] as object) === name);
      return set.length ? (set[set.length - 1].args.slice(1) as unknown[]) : [];
    },
    VERTEX_SHADER: 1,
    FRAGMENT_SHADER: 2,
    COMPILE_STATUS: 3,
    LINK_STATUS: 4,
    ARRAY_BUFFER: 5,
    STATIC_DRAW: 6,
    FLOAT: 7,
    BLEND: 8,
    SRC_ALPHA: 9,
    ONE_MINUS_SRC_ALPHA: 10,
    COLOR_BUFFER_BIT: 11,
    TRIANGLES: 12,
    // A lost context answers nothing, as a browser's does.
    isContextLost: () => gl.lost,
    getShaderParameter: () => !gl.failCompile && !gl.lost,
    getProgramParameter: () => !gl.lost,
    getShaderInfoLog: () => 'bad',
    getProgramInfoLog: () => 'bad',
    getUniformLocation: (_p: unknown, name: string) => {
      const loc = { name };
      uniformNames.set(loc, name);
      return loc;
    },
    getExtension: (name: string) => {
      if (name !== 'WEBGL_lose_context' || gl.lost) return null;
      return {
        loseContext: () => {
          calls.push({ name: 'loseContext', args: [] });
          gl.lost = true;
        },
      };
    },
  };
  uniformNames = new Map();
  return new Proxy(gl, {
    get(target, prop: string) {
      if (prop in target) return target[prop];
      return (...args: unknown[]) => {
        calls.push({ name: prop, args });
        return prop.startsWith('create') && !target.lost ? { kind: prop } : undefined;
      };
    },
  });
}

function fakeEnv(reduced = false) {
  let now = 1000;
  let next = 1;
  const frames = new Map<number, (t: number) => void>();
  const env: RunnerEnv & { advance(ms: number): void; pending(): number; setReduced(v: boolean): void } = {
    now: () => now,
    wallNow: () => 0,
    requestFrame: (cb) => {
      frames.set(next, cb);
      return next++;
    },
    cancelFrame: (id) => void frames.delete(id),
    reducedMotion: () => reduced,
    devicePixelRatio: () => 2,
    advance(ms) {
      now += ms;
      const due = [...frames.entries()];
      frames.clear();
      for (const [, cb] of due) cb(now);
    },
    pending: () => frames.size,
    setReduced: (v) => {
      reduced = v;
    },
  };
  return env;
}

let contexts: (FakeGl & Record<string, unknown>)[] = [];
beforeEach(() => {
  contexts = [];
  shaderStats.live = 0;
  shaderStats.frames = 0;
  shaderStats.failures = 0;
  // One context per canvas, as browsers hand them out: asking again answers
  // the same object, lost or not.
  const byCanvas = new WeakMap<HTMLCanvasElement, FakeGl & Record<string, unknown>>();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    let gl = byCanvas.get(this);
    if (!gl) {
      gl = fakeGl();
      byCanvas.set(this, gl);
      contexts.push(gl);
    }
    return gl as never;
  } as never);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  _releaseParked();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const fx = (variant: string, extra: Record<string, unknown> = {}) => ({ variant, ...extra });

describe('ShaderRunner', () => {
  it('draws every frame with the clock from 25 s, and one still frame under reduced motion', () => {
    const env = fakeEnv();
    const r = new ShaderRunner(document.createElement('canvas'), 'glplasma', () => ({ fx: fx('glplasma'), glass: false }), env);
    const gl = contexts[0];
    env.advance(16);
    expect(gl.uniform('u_time')).toEqual([25]);
    env.advance(16);
    env.advance(16);
    expect(gl.count('drawArrays')).toBe(3);
    expect(gl.uniform('u_time')[0]).toBeCloseTo(25.032);
    r.dispose();

    const still = fakeEnv(true);
    new ShaderRunner(document.createElement('canvas'), 'glplasma', () => ({ fx: fx('glplasma'), glass: false }), still);
    still.advance(16);
    still.advance(500);
    expect(contexts[1].count('drawArrays')).toBe(1);
    expect(still.pending()).toBe(0);
  });

  it('takes a watched canvas size from its reports, without reading the layout in a frame', () => {
    const env = fakeEnv();
    const canvas = document.createElement('canvas');
    const read = vi.fn(() => 100);
    Object.defineProperty(canvas, 'clientWidth', { get: read });
    Object.defineProperty(canvas, 'clientHeight', { get: read });
    const r = new ShaderRunner(canvas, 'glplasma', () => ({ fx: fx('glplasma'), glass: false }), env);
    r.watchBox();
    env.advance(16);
    expect(contexts[0].count('drawArrays')).toBe(0);
    r.setBox(120.4, 50);
    env.advance(16);
    env.advance(16);
    expect(contexts[0].count('drawArrays')).toBe(2);
    expect({ w: canvas.width, h: canvas.height }).toEqual(canvasPixels(120.4, 50, pixelRatio(2)));
    expect(read).not.toHaveBeenCalled();
  });

  it('draws glclouds at most 30 times a second', () => {
    const env = fakeEnv();
    new ShaderRunner(document.createElement('canvas'), 'glclouds', () => ({ fx: fx('glclouds'), glass: false }), env);
    for (let i = 0; i < 60; i++) env.advance(1000 / 60);
    const drawn = contexts[0].count('drawArrays');
    expect(drawn).toBeGreaterThanOrEqual(28);
    expect(drawn).toBeLessThanOrEqual(31);
  });

  it('gives the context back on dispose, deleting program, shaders and buffer', () => {
    const env = fakeEnv();
    const r = new ShaderRunner(document.createElement('canvas'), 'glaurora', () => ({ fx: fx('glaurora'), glass: false }), env);
    expect(shaderStats.live).toBe(1);
    r.dispose();
    r.dispose();
    const gl = contexts[0];
    expect(shaderStats.live).toBe(0);
    expect(gl.count('deleteProgram')).toBe(1);
    expect(gl.count('deleteShader')).toBe(2);
    expect(gl.count('deleteBuffer')).toBe(1);
    expect(gl.count('loseContext')).toBe(1);
    env.advance(16);
    expect(gl.count('drawArrays')).toBe(0);
  });

  it('stops on a lost context and rebuilds on its return, keeping the clock', () => {
    const env = fakeEnv();
    const canvas = document.createElement('canvas');
    new ShaderRunner(canvas, 'glfluid', () => ({ fx: fx('glfluid'), glass: false }), env);
    const gl = contexts[0];
    for (let i = 0; i < 5; i++) env.advance(20);
    const lost = new Event('webglcontextlost', { cancelable: true });
    canvas.dispatchEvent(lost);
    expect(lost.defaultPrevented).toBe(true);
    env.advance(20);
    expect(gl.count('drawArrays')).toBe(5);
    canvas.dispatchEvent(new Event('webglcontextrestored'));
    expect(gl.count('createProgram')).toBe(2);
    env.advance(20);
    expect(gl.count('drawArrays')).toBe(6);
    // 25 s, four steps of 20 ms, then 40 ms across the loss.
    expect(gl.uniform('u_time')[0]).toBeCloseTo(25.12);
  });

  it('draws nothing while hidden and nothing after a compile failure', () => {
    const env = fakeEnv();
    const r = new ShaderRunner(document.createElement('canvas'), 'glstarfield', () => ({ fx: fx('glstarfield'), glass: false }), env);
    r.setVisible(false);
    for (let i = 0; i < 10; i++) env.advance(16);
    expect(contexts[0].count('drawArrays')).toBe(0);
    r.setVisible(true);
    env.advance(16);
    expect(contexts[0].count('drawArrays')).toBe(1);

    vi.mocked(HTMLCanvasElement.prototype.getContext).mockImplementation(function () {
      const gl = fakeGl();
      gl.failCompile = true;
      contexts.push(gl);
      return gl as never;
    } as never);
    const broken = new ShaderRunner(document.createElement('canvas'), 'glarc', () => ({ fx: fx('glarc'), glass: false }), env);
    env.advance(16);
    expect(broken.running).toBe(false);
    expect(contexts[1].count('drawArrays')).toBe(0);
    expect(shaderStats.failures).toBe(1);
  });
});

describe('ShaderBackground', () => {
  it('leaves its reused canvas transparent when the next variant fails to build', () => {
    const env = fakeEnv();
    const { container, rerender } = render(<ShaderBackground fx={fx('glplasma')} env={env} />);
    act(() => env.advance(16));
    act(() => env.advance(16));
    const gl = contexts[0];
    expect(gl.count('drawArrays')).toBeGreaterThan(0);
    gl.failCompile = true;
    rerender(<ShaderBackground fx={fx('glarc')} env={env} />);
    act(() => env.advance(16));
    act(() => env.advance(16));
    expect(container.querySelectorAll('canvas')).toHaveLength(1);
    const names = gl.calls.map((c) => c.name);
    // After the last frame of the plasma, the canvas was cleared.
    expect(names.lastIndexOf('clear')).toBeGreaterThan(names.lastIndexOf('drawArrays'));
  });

  it('keeps its canvas for a new pattern and releases the old context for a new variant', () => {
    const env = fakeEnv();
    const { container, rerender } = render(<ShaderBackground fx={fx('glaurora', { pattern: 0 })} env={env} />);
    const canvas = container.querySelector('canvas')!;
    expect(canvas.getAttribute('aria-hidden')).toBe('true');
    expect(canvas.style.opacity).toBe('0');
    act(() => env.advance(16));
    expect(canvas.style.opacity).toBe(String(0.55 + 0.45 * 0.5));
    rerender(<ShaderBackground fx={fx('glaurora', { pattern: 1 })} env={env} />);
    expect(container.querySelector('canvas')).toBe(canvas);
    expect(shaderStats.live).toBe(1);
    act(() => env.advance(16));
    expect(contexts[0].uniform('u_pattern')).toEqual([1]);

    // A background mounted anew takes the canvas the last one left, with its context.
    for (const v of ['glfluid', 'glmetal', 'glcarbon']) rerender(<ShaderBackground key={v} fx={fx(v)} env={env} />);
    expect(shaderStats.live).toBe(1);
    expect(contexts).toHaveLength(1);
    expect(contexts[0].lost).toBe(false);
    expect(container.querySelectorAll('canvas')).toHaveLength(1);
    expect(container.querySelector('canvas')).toBe(canvas);
    expect(canvas.getAttribute('data-shader-bg')).toBe('glcarbon');
  });

  it('runs another variant on the same canvas and context, hidden at once and faded in on its first frame', () => {
    const env = fakeEnv();
    const { container, rerender } = render(<ShaderBackground fx={fx('glaurora')} env={env} />);
    act(() => env.advance(16));
    const canvas = container.querySelector('canvas')!;
    const shown = canvas.style.opacity;
    expect(shown).not.toBe('0');

    rerender(<ShaderBackground fx={fx('glvortex')} env={env} />);
    expect(container.querySelector('canvas')).toBe(canvas);
    expect(canvas.style.opacity).toBe('0');
    expect(canvas.style.transition).toBe('none');
    act(() => env.advance(16));
    expect(contexts).toHaveLength(1);
    expect(contexts[0].lost).toBe(false);
    expect(shaderStats.live).toBe(1);
    const sources = contexts[0].calls.filter((c) => c.name === 'shaderSource').map((c) => c.args[1]);
    expect(sources[sources.length - 1]).toBe(fragmentSource('glvortex'));
    expect(contexts[0].count('drawArrays')).toBe(2);
    expect(canvas.style.opacity).not.toBe('0');
    expect(canvas.style.transition).toBe('opacity 0.4s ease-out');
  });

  it('draws after a StrictMode replay of its effects, and parks the canvas with its context on unmount', () => {
    const env = fakeEnv();
    const { container, unmount } = render(
      <StrictMode>
        <ShaderBackground fx={fx('glplasma')} env={env} />
      </StrictMode>,
    );
    const canvas = container.querySelector('canvas')!;
    const gl = canvas.getContext('webgl') as unknown as FakeGl;
    expect(contexts).toHaveLength(1);
    expect(gl.lost).toBe(false);
    for (let i = 0; i < 3; i++) act(() => env.advance(16));
    expect(gl.count('drawArrays')).toBe(3);
    expect(shaderStats.frames).toBe(3);
    expect(shaderStats.failures).toBe(0);
    expect(shaderStats.live).toBe(1);

    unmount();
    expect(canvas.isConnected).toBe(false);
    expect(gl.lost).toBe(false);
    expect(shaderStats.live).toBe(0);
    act(() => env.advance(16));
    expect(gl.count('drawArrays')).toBe(3);
  });

  it('takes a parked canvas with its context and program, and gives parked ones back when unused or too many', () => {
    vi.useFakeTimers();
    const env = fakeEnv();
    const first = render(<ShaderBackground fx={fx('glaurora')} env={env} />);
    const canvas = first.container.querySelector('canvas')!;
    first.unmount();
    const again = render(<ShaderBackground fx={fx('glaurora')} env={env} />);
    expect(again.container.querySelector('canvas')).toBe(canvas);
    act(() => env.advance(16));
    expect(contexts).toHaveLength(1);
    // The aurora's program was compiled once and is current again.
    expect(contexts[0].count('compileShader')).toBe(2);
    expect(contexts[0].count('drawArrays')).toBe(1);
    again.unmount();

    // Past the limit the oldest parked canvas is given back; the rest after a while.
    const shown = Array.from({ length: PARKED_MAX + 1 }, (_, i) => render(<ShaderBackground fx={fx(i % 2 ? 'glvortex' : 'glplasma')} env={env} />));
    expect(contexts).toHaveLength(PARKED_MAX + 1);
    for (const s of shown) s.unmount();
    expect(contexts.filter((gl) => gl.lost)).toHaveLength(1);
    vi.advanceTimersByTime(PARKED_MS);
    expect(contexts.every((gl) => gl.lost)).toBe(true);
  });

  it('overhangs and blurs the realistic lava lamp', () => {
    const { container } = render(<ShaderBackground fx={fx('gllava', { pattern: 1 })} env={fakeEnv()} />);
    const c = container.querySelector('canvas')!;
    expect(c.style.filter).toBe('blur(16.00px)');
    expect(c.style.width).toBe('calc(100% + 56px)');
  });
});
