import { describe, expect, it, vi } from 'vitest';
import {
  drawSignature,
  easeLight,
  glassUniforms,
  instanceParams,
  lightTarget,
  motionSignature,
  tintAmount,
  tintRgb,
  type GlassParams,
} from './params';
import { bandUvRect, glassUvRect, selfUvRect, type Box } from './uv';
import { isLightColor, legibilityStyle } from '../kit';
import { isSvgUrl, texturePlan } from './textures';
import { GLASS_FRAGMENT } from './shaders';
import { LIGHT_DIR_LIMIT } from './constants';

const close = (a: readonly number[], b: readonly number[], digits = 9) =>
  a.forEach((v, i) => expect(v).toBeCloseTo(b[i], digits));

const draw = { w: 200, h: 100, pr: 2, time: 3, uv: [0, 0, 1, 1] as const, light: [0, -0.55] as const };

describe('uniform maths', () => {
  it('derives sizes from the smaller side and the pixel ratio', () => {
    const u = glassUniforms(instanceParams({ radius: 20, extraBlur: 4, bezelScale: 0.5, thicknessScale: 2 }), draw);
    expect(u.uRes).toEqual([200, 100]);
    expect(u.uRadius).toBe(40);
    expect(u.uBezel).toBeCloseTo(100 * 0.28 * 0.5);
    expect(u.uThickness).toBeCloseTo(100 * 0.22 * 2);
    expect(u.uBlur).toBeCloseTo((1.5 + 4) * 2);
    expect(u.uTime).toBe(3);
  });

  it.each([
    [0, 0.06],
    [1, 0.85],
    [0.3, 0.3],
    [undefined, 0.5],
    [Number.NaN, 0.5],
  ])('colour opacity %s tints by %s', (opacity, amount) => {
    expect(tintAmount(opacity)).toBeCloseTo(amount);
    expect(glassUniforms(instanceParams({ colorOpacity: opacity }), draw).uTintAmt).toBeCloseTo(amount);
  });

  it.each([
    ['#ff8000', [1, 128 / 255, 0]],
    ['#f80', [1, 136 / 255, 0]],
    ['red', [1, 1, 1]],
    ['#12345', [1, 1, 1]],
    ['#ff800080', [1, 1, 1]],
    [undefined, [1, 1, 1]],
  ] as const)('tint %s', (hex, rgb) => {
    close(tintRgb(hex), rgb);
  });

  it('light (0, -1) is drawn as (0, -0.55), the default', () => {
    expect(lightTarget({ lightDirX: 0, lightDirY: -1 })).toEqual(lightTarget({ lightDirX: 0, lightDirY: -0.55 }));
    expect(lightTarget({})).toEqual([0, -LIGHT_DIR_LIMIT]);
    expect(lightTarget({ lightDirX: 3, lightDirY: 0 })).toEqual([0.55, 0]);
  });

  it('eases the light from its last value and comes to rest on the target', () => {
    expect(easeLight(undefined, [0.5, 0])).toEqual({ value: [0.5, 0], atRest: true });
    let state = easeLight([0, -0.55], [0.55, 0]);
    close(state.value, [0.55 * 0.35, -0.55 * 0.65]);
    expect(state.atRest).toBe(false);
    let steps = 1;
    while (!state.atRest) {
      state = easeLight(state.value, [0.55, 0]);
      steps++;
      expect(steps).toBeLessThan(40);
    }
    expect(state.value).toEqual([0.55, 0]);
  });

  it('background motion replaces the scale and adds the shift', () => {
    const p = instanceParams({ bgScale: 1.2, bgMotionRef: { current: { scale: 1.5, shiftX: 0.1 } } });
    expect([p.bgScale, p.bgShiftX, p.bgShiftY]).toEqual([1.5, 0.1, 0]);
    expect(motionSignature(p)).toBe('0.1,0,1.5');
    expect(motionSignature(instanceParams({}))).toBe('0,0,1');
    const u = glassUniforms(p, draw);
    expect(u.uBgScale).toBe(1.5);
    expect(u.uBgShift).toEqual([0.1, 0]);
  });

  it('background tint from the hue slider', () => {
    expect(glassUniforms(instanceParams({ bgTint: 0 }), draw).uBgTintAmt).toBe(0);
    const u = glassUniforms(instanceParams({ bgTint: 1 }), draw);
    expect(u.uBgTintAmt).toBe(0.2);
    // Hue 0, saturation 72 %, lightness 55 %: a red.
    close(u.uBgTint, [0.55 + 0.72 * 0.45, 0.55 - 0.72 * 0.45, 0.55 - 0.72 * 0.45], 6);
  });

  it('the signature changes with what is drawn and not with the motion record object', () => {
    const p: GlassParams = instanceParams({ wallpaperUrl: 'a.jpg', radius: 10 });
    const s = drawSignature(p, 10, 20, 2, false, [0, 0, 0.5, 0.5]);
    expect(s).toBe(drawSignature(instanceParams({ wallpaperUrl: 'a.jpg', radius: 10 }), 10, 20, 2, false, [0, 0, 0.5, 0.5]));
    expect(s).not.toBe(drawSignature(p, 10, 20, 2, true, [0, 0, 0.5, 0.5]));
    expect(s).not.toBe(drawSignature(p, 10, 20, 2, false, [0.0001, 0, 0.5, 0.5]));
    expect(s).toMatch(/\|10x20\|pr2\|f0\|uv0\.0000,0\.0000,0\.5000,0\.5000$/);
  });

  it('keys a long picture URL by a short hash: small signatures, still telling pictures apart', () => {
    const big = 'data:image/jpeg;base64,' + 'A'.repeat(1_000_000);
    const other = 'data:image/jpeg;base64,' + 'A'.repeat(999_999) + 'B';
    const sig = (url: string) => drawSignature(instanceParams({ wallpaperUrl: url, radius: 10 }), 10, 20, 2, false, [0, 0, 1, 1]);
    expect(sig(big).length).toBeLessThan(400);
    expect(sig(big)).toBe(sig(big.slice(0, 10) + big.slice(10)));
    expect(sig(big)).not.toBe(sig(other));
    expect(sig('a.jpg')).toContain('a.jpg');
  });

  it('the fragment program declares every uniform the renderer sets', () => {
    const names = Object.keys(glassUniforms(instanceParams({}), draw));
    for (const n of [...names, 'uIOR', 'uSpecular', 'uTex']) expect(GLASS_FRAGMENT).toMatch(new RegExp(`uniform \\w+ ${n};`));
  });
});

describe('texture sub-rectangle', () => {
  // A 1600 x 1000 texture covering a 800 x 400 band: k = 0.5, scaled 800 x 500.
  const band: Box = { left: 100, top: 50, width: 800, height: 400 };
  const tw = 1600;
  const th = 1000;

  it.each([
    [-50, 0],
    [0, 0],
    [50, 0],
  ])('offset %s with a band as wide as the scaled image', (offset) => {
    const uv = bandUvRect(band, band, tw, th, offset);
    close(uv, [0, 50 / 500, 1, 400 / 500]);
  });

  it('offset -50 aligns the left edges, +50 the right edges, 0 centres', () => {
    // A 2000 x 1000 texture in a 400 x 400 band: k = 0.4, scaled 800 x 400, half of it shows.
    const wide: Box = { left: 0, top: 0, width: 400, height: 400 };
    const left: Box = { left: 0, top: 0, width: 100, height: 400 };
    const right: Box = { left: 300, top: 0, width: 100, height: 400 };
    expect(bandUvRect(left, wide, 2000, 1000, -50)[0]).toBeCloseTo(0);
    const r = bandUvRect(right, wide, 2000, 1000, 50);
    expect(r[0] + r[2]).toBeCloseTo(1);
    const whole = bandUvRect(wide, wide, 2000, 1000, 0);
    close(whole, [0.25, 0, 0.5, 1]);
    // The self fit pans the same way.
    expect(selfUvRect(400, 400, 2000, 1000, -50)[0]).toBeCloseTo(0);
    expect(selfUvRect(400, 400, 2000, 1000, 50)[0] + selfUvRect(400, 400, 2000, 1000, 50)[2]).toBeCloseTo(1);
    expect(selfUvRect(400, 400, 2000, 1000, 0)[0]).toBeCloseTo(0.25);
  });

  it('two adjacent elements are continuous across their gap', () => {
    const a: Box = { left: 200, top: 100, width: 120, height: 120 };
    const b: Box = { left: 340, top: 100, width: 120, height: 120 };
    for (const offset of [-50, -20, 0, 35, 50]) {
      const ua = bandUvRect(a, band, 2400, 1000, offset);
      const ub = bandUvRect(b, band, 2400, 1000, offset);
      const k = Math.max(800 / 2400, 400 / 1000);
      // The gap of 20 px maps to 20 / k texture pixels.
      expect(ub[0] - (ua[0] + ua[2])).toBeCloseTo(20 / k / 2400, 9);
      expect(ub[1]).toBeCloseTo(ua[1], 9);
      expect(ub[2]).toBeCloseTo(ua[2], 9);
    }
  });

  function element(html: string): HTMLElement {
    document.body.innerHTML = html;
    const boxes: Record<string, Box> = {
      band: { left: 100, top: 50, width: 800, height: 400 },
      el: { left: 300, top: 150, width: 200, height: 100 },
    };
    for (const node of document.querySelectorAll<HTMLElement>('[id]')) {
      const b = boxes[node.id];
      node.getBoundingClientRect = () => ({ ...b, right: b.left + b.width, bottom: b.top + b.height, x: b.left, y: b.top, toJSON: () => b });
      Object.defineProperty(node, 'clientWidth', { value: b.width });
      Object.defineProperty(node, 'clientHeight', { value: b.height });
    }
    return document.getElementById('el')!;
  }

  it('measures against the nearest preview band', () => {
    const el = element('<div id="band" data-preview-band><div><canvas id="el"></canvas></div></div>');
    close(glassUvRect(el, tw, th, 0)!, bandUvRect({ left: 300, top: 150, width: 200, height: 100 }, { left: 100, top: 50, width: 800, height: 400 }, tw, th, 0));
    expect(glassUvRect(el, 0, th)).toBeNull();
    expect(glassUvRect(el, tw, 0)).toBeNull();
  });

  it('without a band it warns once and cover-fits to itself; fit "self" does the same silently', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const el = element('<div><canvas id="el" class="tile-glass"></canvas></div>');
    const expected = selfUvRect(200, 100, tw, th, 10);
    close(glassUvRect(el, tw, th, 10)!, expected);
    close(glassUvRect(el, tw, th, 10)!, expected);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0].join(' ')).toContain('[glass] no usable [data-preview-band] ancestor — full-cover fallback tile-glass');

    warn.mockClear();
    const own = element('<div id="band" data-preview-band><canvas id="el" data-glass-fit="self"></canvas></div>');
    close(glassUvRect(own, tw, th, 10)!, expected);
    expect(warn).not.toHaveBeenCalled();
    warn.mockRestore();
  });
});

describe('texture size limit', () => {
  it.each([
    [5120, 2880, false, { redraw: true, width: 2560, height: 1440 }],
    [2560, 1600, false, { redraw: false, width: 2560, height: 1600 }],
    [1000, 3000, false, { redraw: true, width: 853, height: 2560 }],
    [0, 0, true, { redraw: true, width: 1600, height: 1000 }],
    [300, 200, true, { redraw: true, width: 300, height: 200 }],
    [0, 0, false, { redraw: false, width: 1600, height: 1000 }],
  ])('%s x %s (svg %s)', (w, h, svg, plan) => {
    expect(texturePlan(w, h, svg)).toMatchObject(plan);
  });

  it.each([
    ['a/b.svg', true],
    ['a/b.SVG?x=1', true],
    ['a/b.svg#frag', true],
    ['a/b.svg.png', false],
    ['a/svg.jpg', false],
  ])('%s is an SVG: %s', (url, svg) => expect(isSvgUrl(url)).toBe(svg));
});

describe('legibility helpers', () => {
  it.each([
    ['white', true],
    ['black', false],
    ['#fff', true],
    ['#ffffff', true],
    ['#000', false],
    ['#969696', false],
    ['#989898', true],
    ['rgb(200, 200, 200)', true],
    ['rgba(20 20 20 / 0.5)', false],
    ['rgba(255,255,255,0.1)', true],
    ['', false],
    ['#12', false],
    ['tomato', false],
  ])('isLightColor(%j) = %s', (c, light) => expect(isLightColor(c)).toBe(light));

  it.each([
    ['off', true, null, { filter: 'drop-shadow(0 1px 2px rgba(0,0,0,0.3))' }],
    ['off', false, null, {}],
    ['shadow', false, null, { filter: 'drop-shadow(0 1px 3px rgba(0,0,0,0.78)) drop-shadow(0 0 5px rgba(0,0,0,0.5))' }],
    ['scrim', true, null, { background: 'rgba(0,0,0,0.26)', borderRadius: 7 }],
    ['scrim', false, undefined, { background: 'rgba(255,255,255,0.40)', borderRadius: 7 }],
    ['scrim', true, '#ff0000', { background: 'rgba(51, 0, 0, 0.26)', borderRadius: 7 }],
    ['scrim', false, '#00f', { background: 'rgba(204, 204, 255, 0.4)', borderRadius: 7 }],
    ['bold', true, null, {}],
  ])('legibilityStyle(%s, light %s, tint %s)', (mode, light, tint, style) => {
    expect(legibilityStyle(mode, light, tint)).toEqual(style);
  });
});
