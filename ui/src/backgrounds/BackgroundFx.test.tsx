import { render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { BgFx } from '../core';
import { BackgroundFx } from './BackgroundFx';
import { ensureFxKeyframes } from './keyframes';
import { cssGradientStyle, fogPlan } from './plans';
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

  it('hands the shader variants to their own canvas, a new one for another variant', () => {
    const { container, rerender } = render(<BackgroundFx fx={{ variant: 'glaurora' }} />);
    const first = container.querySelector('[data-shader-bg="glaurora"]');
    expect(first).not.toBeNull();
    rerender(<BackgroundFx fx={{ variant: 'glvortex' }} />);
    expect(container.querySelector('[data-shader-bg="glvortex"]')).not.toBe(first);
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
