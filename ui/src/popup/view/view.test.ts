import { describe, expect, it, vi } from 'vitest';
import { cardKey, isEditableTarget } from './keys';
import { launchApp, launchIdOf, type LaunchDeps } from './launch';
import { maxShift, motionZoom, parallaxShift, stepMotion } from './motion';
import { noiseSettings, sparkleLook, sparkleParticles } from './textureMath';
import type { AppItem } from '../../core';

describe('card keys', () => {
  it.each([
    // key, selected, count, cols, rtl, result
    ['ArrowRight', -1, 12, 4, false, { kind: 'move', index: 0 }],
    ['ArrowRight', 0, 12, 4, false, { kind: 'move', index: 1 }],
    ['ArrowLeft', 0, 12, 4, false, { kind: 'move', index: 0 }],
    ['ArrowDown', 1, 12, 4, false, { kind: 'move', index: 5 }],
    ['ArrowUp', 5, 12, 4, false, { kind: 'move', index: 1 }],
    ['ArrowDown', 10, 12, 4, false, { kind: 'move', index: 11 }],
    ['ArrowDown', 11, 12, 4, false, { kind: 'move', index: 11 }],
    ['ArrowRight', 3, 12, 4, true, { kind: 'move', index: 2 }],
    ['ArrowLeft', 3, 12, 4, true, { kind: 'move', index: 4 }],
    ['Enter', 3, 12, 4, false, { kind: 'launch', index: 3 }],
    ['Enter', -1, 12, 4, false, { kind: 'none' }],
    ['Escape', -1, 0, 4, false, { kind: 'close' }],
    ['ArrowRight', -1, 0, 4, false, { kind: 'none' }],
    ['a', 2, 12, 4, false, { kind: 'none' }],
  ])('%s from %d of %d (%d cols, rtl %s)', (key, sel, count, cols, rtl, want) => {
    expect(cardKey(key, sel, count, cols, rtl)).toEqual(want);
  });

  it('treats text fields as editable, buttons as not', () => {
    const input = document.createElement('input');
    const check = document.createElement('input');
    check.type = 'checkbox';
    const editable = document.createElement('div');
    editable.setAttribute('contenteditable', 'true');
    const inner = document.createElement('span');
    editable.appendChild(inner);
    expect(isEditableTarget(input)).toBe(true);
    expect(isEditableTarget(document.createElement('textarea'))).toBe(true);
    expect(isEditableTarget(inner)).toBe(true);
    expect(isEditableTarget(check)).toBe(false);
    expect(isEditableTarget(document.createElement('button'))).toBe(false);
    expect(isEditableTarget(null)).toBe(false);
  });
});

const app = (id: unknown, label = 'Safari'): AppItem => ({ id, label, bg: '#000', cat: 'x' }) as AppItem;

function deps(over: Partial<LaunchDeps> = {}) {
  const order: string[] = [];
  const d: LaunchDeps = {
    native: true,
    closeAfterLaunch: true,
    detached: false,
    hide: vi.fn(async () => void order.push('hide')),
    invoke: vi.fn(async (_c: string, a: { bundleId: string }) => void order.push(`launch ${a.bundleId}`)),
    warn: vi.fn(),
    notify: vi.fn(),
    ...over,
  };
  return { d, order };
}

describe('launching', () => {
  it('launches by the application id, then hides', async () => {
    const { d, order } = deps();
    expect(await launchApp(app('com.apple.Safari'), d)).toBe(true);
    expect(order).toEqual(['launch com.apple.Safari', 'hide']);
    expect(d.notify).not.toHaveBeenCalled();
  });

  it('keeps a detached popup open, and any popup without close-after-launch', async () => {
    for (const over of [{ detached: true }, { closeAfterLaunch: false }]) {
      const { d, order } = deps(over);
      await launchApp(app('path:/Applications/Homebrew Tool.app'), d);
      expect(order).toEqual(['launch path:/Applications/Homebrew Tool.app']);
    }
  });

  it('a refused launch keeps the popup open, names the app to the user and logs the reason', async () => {
    const { d } = deps({ invoke: vi.fn().mockRejectedValue('open -b com.example.none failed') });
    expect(await launchApp(app('com.example.none', 'Nothing'), d)).toBe(false);
    expect(d.warn).toHaveBeenCalledWith('[launch] launch_app failed for', 'com.example.none', 'open -b com.example.none failed');
    expect(d.notify).toHaveBeenCalledWith('Nothing');
    expect(d.hide).not.toHaveBeenCalled();
  });

  it('never passes a label or an option-like text as the id', async () => {
    for (const id of [undefined, '', '  ', '-a', 7]) {
      const { d } = deps();
      expect(launchIdOf(app(id))).toBeNull();
      expect(await launchApp(app(id, 'Safari'), d)).toBe(false);
      expect(d.invoke).not.toHaveBeenCalled();
      expect(d.hide).not.toHaveBeenCalled();
    }
  });

  it('does nothing outside the native shell', async () => {
    const { d } = deps({ native: false });
    expect(await launchApp(app('com.apple.Safari'), d)).toBe(false);
    expect(d.invoke).not.toHaveBeenCalled();
  });
});

describe('background motion', () => {
  it('zooms with the parallax strength and the matte', () => {
    expect(motionZoom({ parallaxStrength: 200, matte: 0, matteZoom: 0.12, reducedMotion: false, liveBackdrop: false }).zoom).toBeCloseTo(1.28);
    expect(motionZoom({ parallaxStrength: 200, matte: 1, matteZoom: 0.12, reducedMotion: true, liveBackdrop: false }).zoom).toBeCloseTo(1.12);
    expect(motionZoom({ parallaxStrength: 200, matte: 1, matteZoom: 0.12, reducedMotion: false, liveBackdrop: true })).toEqual({ strength: 0, zoom: 1 });
  });

  it('eases towards the target and comes to rest on it', () => {
    let m = { scale: 1, shiftX: 0, shiftY: 0 };
    const target = { scale: 1.14, shiftX: 0.02, shiftY: -0.01 };
    let steps = 0;
    while (steps < 500) {
      const next = stepMotion(m, target);
      if (next === m) break;
      m = next;
      steps++;
    }
    expect(m).toEqual(target);
    expect(steps).toBeLessThan(200);
  });

  it('limits the shift to what the zoom leaves', () => {
    expect(maxShift(1.28)).toBeCloseTo((0.28 / 2.56) * 0.9, 6);
    const s = parallaxShift({ nx: 0, ny: 1, zoom: 1.28, strength: 2, cardW: 300, cardH: 300, winW: 300, winH: 300, direction: 'vertical', invert: false });
    expect(s.shiftY).toBeCloseTo(Math.min(0.12, maxShift(1.28)), 6);
    expect(s.shiftX).toBe(0);
    const inv = parallaxShift({ nx: 1, ny: 0, zoom: 1.28, strength: 2, cardW: 300, cardH: 600, winW: 300, winH: 600, direction: 'horizontal', invert: true });
    // k = 300 / 600 = 0.5, stretched by min(2, 600 / 300) = 2
    expect(inv.shiftX).toBeCloseTo(-maxShift(1.28) * 0.5 * 2, 6);
  });
});

describe('textures', () => {
  it('lays out the same 54 sparkles every time', () => {
    const a = sparkleParticles();
    expect(a).toHaveLength(54);
    expect(sparkleParticles()).toEqual(a);
    for (const p of a) {
      expect(p.x).toBeGreaterThanOrEqual(0);
      expect(p.x).toBeLessThan(100);
      expect(p.r).toBeGreaterThanOrEqual(0.6);
      expect(p.r).toBeLessThanOrEqual(2.2);
    }
  });

  it.each([
    // Worked out apart from the code: the product in double precision, reduced
    // to 32 bits, masked to 31 (exact integer maths differs from the second value on).
    [0, { x: 3.6614357510867697, y: 68.03136918136448, r: 2.118408776036654, delay: 2.6359828961249363, duration: 2.358949375599133 }],
    [53, { x: 84.31427482716472, y: 99.57048897611466, r: 1.9773090368962425, delay: 0.3670600892822538, duration: 2.124070620873976 }],
  ])('places sparkle %i where the page script\u2019s sequence puts it', (i, want) => {
    const p = sparkleParticles()[i];
    for (const k of Object.keys(want) as (keyof typeof want)[]) expect(p[k]).toBeCloseTo(want[k], 9);
  });

  it.each([
    [50, { baseFrequency: '0.900', saturation: '1.00', opacity: 0.35 }],
    [400, { baseFrequency: '0.220', saturation: '1.80', opacity: 0.95 }],
    [10, { baseFrequency: '0.900', saturation: '1.00', opacity: 0.35 }],
  ])('noise at strength %d', (strength, want) => {
    const n = noiseSettings(strength);
    expect(n.baseFrequency).toBe(want.baseFrequency);
    expect(n.saturation).toBe(want.saturation);
    expect(n.opacity).toBeCloseTo(want.opacity);
  });

  it('blurs sparkles only above strength 75', () => {
    expect(sparkleLook(75).blur).toBe(0);
    expect(sparkleLook(80).blur).toBeCloseTo(1.2);
    expect(sparkleLook(100).blur).toBe(2.4);
  });
});
