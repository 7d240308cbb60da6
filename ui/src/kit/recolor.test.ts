import { afterEach, describe, expect, it, vi } from 'vitest';
import { ALL_ANIMATIONS } from './animations';
import { parseIconColor, recolorAnimation, resolveIconColor, type LottieData } from './recolor';

const fill = (rgb: number[], opacity: number | object = 100) => ({ ty: 'fl', c: { a: 0, k: rgb }, o: typeof opacity === 'number' ? { a: 0, k: opacity } : opacity });
const strokeItem = (rgb: number[], opacity = 100) => ({ ty: 'st', c: { a: 0, k: rgb }, o: { a: 0, k: opacity }, w: { a: 0, k: 2 } });
const anim = (layers: unknown[], assets: unknown[] = []): LottieData => ({ v: '5.7.4', layers, assets });
const layer = (shapes: unknown[], extra: object = {}) => ({ ty: 4, shapes, ...extra });

type Item = { ty: string; c: { a?: number; k: unknown }; o: { a?: number; k: unknown } };
const firstItem = (a: LottieData, l = 0): Item => ((a.layers as { shapes: Item[] }[])[l].shapes[0]);

describe('parseIconColor', () => {
  it.each([
    ['#ff8000', [1, 128 / 255, 0]],
    ['#FFFFFF', [1, 1, 1]],
    ['rgb(255, 0, 51)', [1, 0, 51 / 255]],
    ['rgba(0,255,0,0.4)', [0, 1, 0]],
    ['rgb(255)', [1, 0, 0]],
    ['rgb(10 20 30 / 50%)', [10 / 255, 20 / 255, 30 / 255]],
    ['hsl(120, 50%, 50%)', [0, 0, 0]],
    ['#fff', [0, 0, 0]],
    ['', [0, 0, 0]],
    ['red', [0, 0, 0]],
  ])('%s', (input, rgb) => {
    const got = parseIconColor(input);
    got.forEach((v, i) => expect(v).toBeCloseTo(rgb[i], 6));
  });
});

describe('resolveIconColor', () => {
  afterEach(() => {
    document.documentElement.removeAttribute('style');
  });

  it('prefers the literal colour', () => {
    document.documentElement.style.setProperty('--text-primary', '#111111');
    expect(resolveIconColor('--text-primary', '#abcdef')).toBe('#abcdef');
  });

  it('reads the variable and follows one indirection', () => {
    document.documentElement.style.setProperty('--brand-primary', '#3b9eff');
    document.documentElement.style.setProperty('--icon-tint', 'var(--brand-primary)');
    expect(resolveIconColor('--icon-tint')).toBe('#3b9eff');
    expect(parseIconColor(resolveIconColor('--icon-tint'))).toEqual([59 / 255, 158 / 255, 1]);
  });

  it('reads the computed style again only when the document element or the style sheets changed', () => {
    const reads = vi.spyOn(window, 'getComputedStyle');
    document.documentElement.style.setProperty('--icon-tint', '#102030');
    expect(resolveIconColor('--icon-tint')).toBe('#102030');
    expect(resolveIconColor('--icon-tint')).toBe('#102030');
    expect(reads).toHaveBeenCalledTimes(1);
    document.documentElement.setAttribute('data-theme', 'dark');
    expect(resolveIconColor('--icon-tint')).toBe('#102030');
    const sheet = document.createElement('style');
    sheet.textContent = ':root { --icon-tint: #405060 !important; }';
    document.head.appendChild(sheet);
    expect(resolveIconColor('--icon-tint')).toBe('#405060');
    expect(reads).toHaveBeenCalledTimes(3);
    sheet.remove();
    document.documentElement.removeAttribute('data-theme');
    reads.mockRestore();
  });

  it('gives an empty string for an unset variable (black)', () => {
    expect(resolveIconColor('--not-set')).toBe('');
    expect(parseIconColor(resolveIconColor('--not-set'))).toEqual([0, 0, 0]);
  });
});

describe('recolorAnimation', () => {
  const red: [number, number, number] = [1, 0, 0];

  it.each([
    ['a white fill at opacity 100 becomes 30', fill([1, 1, 1, 1], 100), 30],
    ['a black fill keeps 100', fill([0, 0, 0, 1], 100), 100],
    ['a mid grey stroke at 100 becomes 65', strokeItem([0.5, 0.5, 0.5]), 65],
    ['a light stroke at 80 is rounded', strokeItem([0.9, 0.8, 0.7], 80), Math.round(80 * (1 - 0.8 * 0.7))],
  ])('%s', (_name, item, opacity) => {
    const out = recolorAnimation(anim([layer([item])]), red);
    const got = firstItem(out);
    expect((got.c.k as number[]).slice(0, 3)).toEqual(red);
    expect(got.o.k).toBe(opacity);
  });

  it('keeps the alpha, and 1 when the colour has none', () => {
    const out = recolorAnimation(anim([layer([fill([0, 0, 0, 0.4]), fill([0, 0, 0])])]), red);
    const shapes = (out.layers as { shapes: Item[] }[])[0].shapes;
    expect(shapes[0].c.k).toEqual([1, 0, 0, 0.4]);
    expect(shapes[1].c.k).toEqual([1, 0, 0, 1]);
  });

  it('leaves animated colours alone, and an animated opacity unscaled', () => {
    const animatedColour = { ty: 'fl', c: { a: 1, k: [{ t: 0, s: [1, 1, 1, 1] }] }, o: { a: 0, k: 100 } };
    const animatedOpacity = fill([1, 1, 1, 1], { a: 1, k: [{ t: 0, s: [100] }] });
    const out = recolorAnimation(anim([layer([animatedColour, animatedOpacity])]), red);
    const shapes = (out.layers as { shapes: Item[] }[])[0].shapes;
    expect(shapes[0]).toEqual(animatedColour);
    expect(shapes[1].c.k).toEqual([1, 0, 0, 1]);
    expect(shapes[1].o).toEqual({ a: 1, k: [{ t: 0, s: [100] }] });
  });

  it('walks nested groups and the layers of assets, but not track mattes', () => {
    const nested = { ty: 'gr', it: [{ ty: 'gr', it: [fill([0, 0, 0, 1])] }] };
    const data = anim(
      [layer([nested]), layer([fill([0, 0, 0, 1])], { td: 1 })],
      [{ id: 'comp_0', layers: [layer([strokeItem([0, 0, 0, 1])])] }],
    );
    const out = recolorAnimation(data, red) as unknown as {
      layers: { shapes: { it: { it: Item[] }[] }[] & Item[] }[];
      assets: { layers: { shapes: Item[] }[] }[];
    };
    expect(out.layers[0].shapes[0].it[0].it[0].c.k).toEqual([1, 0, 0, 1]);
    expect((out.layers[1].shapes as Item[])[0].c.k).toEqual([0, 0, 0, 1]);
    expect(out.assets[0].layers[0].shapes[0].c.k).toEqual([1, 0, 0, 1]);
  });

  it('does not change its input', () => {
    const data = anim([layer([fill([1, 1, 1, 1])])]);
    const before = JSON.stringify(data);
    recolorAnimation(data, red);
    expect(JSON.stringify(data)).toBe(before);
  });
});

describe('the drawn animations', () => {
  const colours = (node: unknown, out: unknown[] = []): unknown[] => {
    if (Array.isArray(node)) node.forEach((n) => colours(n, out));
    else if (node && typeof node === 'object') {
      const o = node as Record<string, unknown>;
      if ((o.ty === 'st' || o.ty === 'fl') && o.c) out.push(o.c);
      Object.values(o).forEach((v) => colours(v, out));
    }
    return out;
  };

  it.each(Object.entries(ALL_ANIMATIONS))('%s has only static colours, all of which recolour', (_name, data) => {
    const found = colours(data);
    expect(found.length).toBeGreaterThan(0);
    for (const c of found) expect((c as { a: number }).a).toBe(0);
    const out = recolorAnimation(data, [0.2, 0.4, 0.6]);
    for (const c of colours(out)) expect(((c as { k: number[] }).k).slice(0, 3)).toEqual([0.2, 0.4, 0.6]);
    expect(JSON.stringify(data)).not.toMatch(/"x":\s*"/); // no expressions
  });
});
