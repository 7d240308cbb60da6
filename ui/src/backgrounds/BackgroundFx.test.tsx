import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BgFx } from '../core';
import { BackgroundFx } from './BackgroundFx';
import { ensureFxKeyframes } from './keyframes';
import { cssGradientStyle, fogPlan } from './plans';
import { FX_MOTIONS, parseFxAnimation, visibleMotions } from './motion';
import { setWindowVisible } from './playState';
import { particleCount, particleSprites, snowCount, snowSprites } from './sprites';
import { buildWaveGrid, WavesAnimator, type FrameClock } from './waves';

const seq = () => {
  let i = 0;
  return () => ((i++ * 0.6180339887) % 1);
};

function mount(fx: BgFx | null, layer: 'back' | 'front' = 'back') {
  const { container } = render(<BackgroundFx fx={fx} layer={layer} />);
  return container.firstElementChild as HTMLElement | null;
}

describe('BackgroundFx layers', () => {
  it.each([
    ['aurora', 'back', true],
    ['aurora', 'front', false],
    ['glclouds', 'back', true],
    ['glclouds', 'front', false],
    ['snow', 'front', true],
    ['fog', 'front', true],
    ['thunderstorm', 'front', true],
    ['rain', 'front', false],
    ['waves', 'front', false],
    ['lasers', 'back', false],
    ['none', 'back', false],
  ] as const)('%s on the %s layer: drawn %s', (variant, layer, drawn) => {
    const root = mount({ variant }, layer);
    expect(root !== null).toBe(drawn);
    if (root) {
      expect(root.getAttribute('aria-hidden')).toBe('true');
      expect(root.style.pointerEvents).toBe('none');
      expect(root.style.zIndex).toBe(layer === 'front' ? '5' : '0');
    }
  });

  it('draws nothing without a record', () => {
    expect(mount(null)).toBeNull();
  });

  it('hands the shader variants to their own canvas, kept with its context for another variant, which starts hidden', () => {
    const { container, rerender } = render(<BackgroundFx fx={{ variant: 'glaurora' }} />);
    const first = container.querySelector<HTMLCanvasElement>('[data-shader-bg="glaurora"]');
    expect(first).not.toBeNull();
    rerender(<BackgroundFx fx={{ variant: 'glvortex' }} />);
    expect(container.querySelector('[data-shader-bg="glvortex"]')).toBe(first);
    expect(container.querySelectorAll('canvas')).toHaveLength(1);
    expect(first!.style.opacity).toBe('0');
    expect(first!.style.transition).toBe('none');
  });

  it('shows snow on both layers and fog images on both layers', () => {
    expect(mount({ variant: 'snow', intensity: 90 }, 'back')!.querySelectorAll('[data-fx-snow="back"] > div').length).toBe(115);
    expect(mount({ variant: 'snow', intensity: 90 }, 'front')!.querySelectorAll('[data-fx-snow="front"] > div').length).toBe(32);
    expect(mount({ variant: 'fog', intensity: 90 }, 'front')!.querySelectorAll('[data-fx-fog-image]').length).toBeGreaterThan(0);
    expect(mount({ variant: 'fog', intensity: 90 }, 'back')!.querySelectorAll('[data-fx-fog-image]').length).toBeGreaterThan(0);
  });
});

describe('numbers from a stored record', () => {
  it.each([
    [{ variant: 'snow', intensity: 10_000 }, 128, 36],
    [{ variant: 'snow', intensity: 100 }, 128, 36],
    [{ variant: 'snow', intensity: 0 }, 0, 0],
    [{ variant: 'snow', intensity: -40 }, 0, 0],
    [{ variant: 'snow', intensity: 'lots' }, 64, 18],
  ])('snow %j: %i back and %i front flakes', (fx, back, front) => {
    expect(snowCount(fx as never, 'back')).toBe(back);
    expect(snowCount(fx as never, 'front')).toBe(front);
    expect(snowSprites(fx as never, 'back', seq())).toHaveLength(back);
  });

  it.each([
    ['rain', 100, 110],
    ['rain', 10_000, 110],
    ['stars', 50, 50],
    ['mist', 100, 18],
    ['leaves', 10_000, 44],
    ['leaves', 0, 0],
  ])('%s at intensity %i: %i sprites', (variant, intensity, n) => {
    expect(particleCount(variant, { intensity })).toBe(n);
    expect(particleSprites(variant, { intensity }, seq())).toHaveLength(n);
  });

  it('keeps the waves\u2019 row spacing at 7 px or more for any intensity or size', () => {
    for (const fx of [{ intensity: 243 }, { intensity: 10_000, scale: 10_000 }, { intensity: -1e9, scale: -5 }, { intensity: NaN }]) {
      const g = buildWaveGrid(fx, 400, 300, seq());
      expect(g.spacing).toBeGreaterThanOrEqual(7);
      expect(g.rows.length).toBeLessThanOrEqual(Math.ceil(300 / 7) + 1);
    }
    expect(buildWaveGrid({}, 400, 0, seq()).rows).toHaveLength(0);
  });

  it('shows CSS gradients at opacity 0.55 at intensity 0, and halves durations at speed 200', () => {
    expect(cssGradientStyle({ variant: 'aurora', intensity: 0 })!.opacity).toBeCloseTo(0.55);
    expect(cssGradientStyle({ variant: 'aurora', intensity: 5000 })!.opacity).toBeCloseTo(1);
    expect(cssGradientStyle({ variant: 'spectrum', speed: 200 })!.animation).toBe('vk-grad-diag 7.0s ease-in-out infinite, vk-grad-hue 6.0s linear infinite');
    expect(cssGradientStyle({ variant: 'tide', speed: 10 })!.animation).toBe('vk-grad-horz 130.0s ease-in-out infinite');
  });

  it('takes the sway out of snow at speed 200', () => {
    for (const f of snowSprites({ variant: 'snow', intensity: 50, speed: 200 }, 'back', seq())) {
      expect((f.inner as Record<string, string>)['--sway']).toBe('0.00px');
    }
  });

  it.each([
    [100, 'front', [0, 1, 2, 3]],
    [100, 'back', [1, 2, 3, 4]],
    [50, 'front', [0]],
    [0, 'back', [1]],
  ] as const)('fog at intensity %i (%s) uses fog indices %j', (intensity, layer, indices) => {
    const plan = fogPlan({ variant: 'fog', intensity }, layer);
    expect(plan.subLayers.map((s) => s.index)).toEqual(indices);
    expect(plan.opacity).toBeGreaterThanOrEqual(0.22);
    expect(plan.opacity).toBeLessThanOrEqual(1);
  });
});

describe('moving sprites', () => {
  afterEach(() => document.getElementById('vk-fx-keyframes')?.remove());

  it('slide by transform, never by top', () => {
    ensureFxKeyframes();
    const css = document.getElementById('vk-fx-keyframes')!.textContent!;
    for (const [, body] of css.matchAll(/@keyframes [\w-]+ \{([\s\S]*?)\}\s*(?=@keyframes|html|$)/g)) {
      expect(body).not.toMatch(/\btop\s*:/);
    }
    // The sprites' own motions change nothing but transform and opacity.
    for (const frames of Object.values(FX_MOTIONS)) {
      for (const k of frames) expect(Object.keys(k).filter((p) => p !== 'offset' && p !== 'transform' && p !== 'opacity')).toEqual([]);
    }
    for (const v of ['rain', 'confetti', 'bubbles', 'embers', 'leaves']) {
      for (const s of particleSprites(v, { intensity: 20 }, seq())) {
        expect(String(s.column?.animation)).toMatch(/^vk-fx-col /);
        expect(s.style.top === 0 || s.style.top === undefined).toBe(true);
      }
    }
  });
});

describe('the waves loop', () => {
  function fakeClock() {
    const pending = new Map<number, (t: number) => void>();
    let next = 1;
    const clock: FrameClock = {
      request: (cb) => {
        pending.set(next, cb);
        return next++;
      },
      cancel: (h) => void pending.delete(h),
    };
    const tick = (t: number) => {
      const cbs = [...pending.values()];
      pending.clear();
      for (const cb of cbs) cb(t);
    };
    return { clock, pending, tick };
  }

  it('asks for no frames while the window is hidden and resumes without a jump', () => {
    const canvas = document.createElement('canvas');
    const { clock, pending, tick } = fakeClock();
    const anim = new WavesAnimator(canvas, () => ({ variant: 'waves', speed: 100 }), { clock, rand: seq() });
    anim.start();
    tick(1000);
    tick(1016);
    const time = () => (anim as unknown as { time: number }).time;
    const before = time();
    setWindowVisible(false);
    expect(pending.size).toBe(0);
    const frames = anim.frames;
    setWindowVisible(true);
    expect(pending.size).toBe(1);
    tick(61_000); // a minute later
    expect(anim.frames).toBe(frames + 1);
    expect(time()).toBe(before); // the first frame back starts the clock again
    tick(61_016);
    expect(time() - before).toBeCloseTo(0.016 * 48, 6);
    anim.stop();
    expect(pending.size).toBe(0);
  });
});

describe('sprite motions', () => {
  // Element.animate as the page has it, recorded (jsdom has none).
  function recordAnimate() {
    const played: { el: Element; frames: Keyframe[]; timing: KeyframeAnimationOptions; paused: boolean; cancelled: boolean }[] = [];
    const animate = vi.fn(function (this: Element, frames: Keyframe[], timing: KeyframeAnimationOptions) {
      const rec = { el: this, frames, timing, paused: false, cancelled: false };
      played.push(rec);
      return { pause: () => (rec.paused = true), play: () => (rec.paused = false), cancel: () => (rec.cancelled = true) } as unknown as Animation;
    });
    Object.defineProperty(Element.prototype, 'animate', { value: animate, configurable: true, writable: true });
    return played;
  }
  afterEach(() => {
    delete (Element.prototype as { animate?: unknown }).animate;
    setWindowVisible(true);
  });

  it.each([
    ['snow', 'back'],
    ['snow', 'front'],
    ['rain', 'back'],
    ['leaves', 'back'],
    ['fireflies', 'back'],
    ['bubbles', 'back'],
    ['embers', 'back'],
  ] as const)('%s (%s) moves by Web Animations, with no CSS animation to send iteration events to the page', (variant, layer) => {
    const played = recordAnimate();
    const root = mount({ variant, intensity: 40 } as BgFx, layer)!;
    const sprites = root.querySelectorAll('[data-fx-sprite]');
    expect(sprites.length).toBeGreaterThan(0);
    for (const el of root.querySelectorAll<HTMLElement>('*')) expect(el.style.animation).toBe('');
    // Every sprite moves, each column with it.
    for (const el of sprites) expect(played.some((p) => p.el === el || p.el.contains(el))).toBe(true);
    for (const p of played) {
      expect(p.timing.iterations).toBe(Infinity);
      expect(Object.values(FX_MOTIONS)).toContainEqual(p.frames.map(({ easing: _, ...k }) => k));
    }
  });

  it('pauses while the window is hidden and stops when the effect goes', () => {
    const played = recordAnimate();
    const { unmount } = render(<BackgroundFx fx={{ variant: 'snow', intensity: 30 } as BgFx} layer="front" />);
    expect(played.length).toBeGreaterThan(0);
    setWindowVisible(false);
    expect(played.every((p) => p.paused)).toBe(true);
    setWindowVisible(true);
    expect(played.some((p) => p.paused)).toBe(false);
    unmount();
    expect(played.every((p) => p.cancelled)).toBe(true);
  });

  it.each([
    ['vk-fx-col 1.50s linear -0.40s infinite', [{ name: 'vk-fx-col', duration: 1500, delay: -400, easing: 'linear', iterations: Infinity, direction: 'normal' }]],
    [
      'vk-fx-sway-spin 4.00s linear -1.00s infinite reverse, vk-fx-flicker 2.50s ease-in-out -0.10s infinite',
      [
        { name: 'vk-fx-sway-spin', duration: 4000, delay: -1000, easing: 'linear', iterations: Infinity, direction: 'reverse' },
        { name: 'vk-fx-flicker', duration: 2500, delay: -100, easing: 'ease-in-out', iterations: Infinity, direction: 'normal' },
      ],
    ],
    ['vk-fx-wind 13s ease-in-out infinite alternate', [{ name: 'vk-fx-wind', duration: 13000, delay: 0, easing: 'ease-in-out', iterations: Infinity, direction: 'alternate' }]],
    ['vk-fog-move 3s linear infinite', []],
    ['', []],
  ])('reads the motion %j', (shorthand, motions) => {
    expect(parseFxAnimation(shorthand)).toEqual(motions);
  });

  it.each([
    ['fireflies: the twinkle replaces the drift, as in a CSS animation list', 'vk-fx-drift 5s ease-in-out infinite, vk-fx-twinkle 2s ease-in-out infinite', ['vk-fx-twinkle']],
    ['embers: sway and flicker move different properties', 'vk-fx-sway-spin 5s linear infinite, vk-fx-flicker 2s ease-in-out infinite', ['vk-fx-sway-spin', 'vk-fx-flicker']],
    ['the twinkle keeps its opacity under a later drift', 'vk-fx-twinkle 2s ease-in-out infinite, vk-fx-drift 5s ease-in-out infinite', ['vk-fx-twinkle', 'vk-fx-drift']],
  ])('plays only the motions that show (%s)', (_, shorthand, names) => {
    expect(visibleMotions(parseFxAnimation(shorthand)).map((m) => m.name)).toEqual(names);
  });

  it('plays one Web Animation of a property on an element at most, so that the compositor takes each', () => {
    const played = recordAnimate();
    mount({ variant: 'fireflies', intensity: 60 } as BgFx);
    expect(played.length).toBeGreaterThan(0);
    const byEl = new Map<Element, string[]>();
    for (const p of played) {
      const props = new Set(p.frames.flatMap((k) => Object.keys(k).filter((x) => x !== 'offset' && x !== 'easing')));
      const seen = byEl.get(p.el) ?? [];
      for (const x of props) expect(seen).not.toContain(x);
      byEl.set(p.el, [...seen, ...props]);
    }
  });

  it('knows every motion the sprite tables ask for', () => {
    const names = new Set<string>();
    const add = (a: unknown) => String(a ?? '').split(',').forEach((p) => p.trim() && names.add(p.trim().split(/\s+/)[0]));
    for (const v of ['rain', 'leaves', 'sparkle', 'bubbles', 'confetti', 'fireflies', 'stars', 'embers', 'mist']) {
      for (const s of particleSprites(v, { intensity: 50 }, seq())) [s.column, s.style, s.inner].forEach((x) => add(x?.animation));
    }
    for (const layer of ['back', 'front'] as const) for (const s of snowSprites({ intensity: 50 }, layer, seq())) [s.style, s.inner].forEach((x) => add(x?.animation));
    expect([...names].filter((n) => !FX_MOTIONS[n])).toEqual([]);
    expect(names.size).toBeGreaterThan(5);
  });
});
