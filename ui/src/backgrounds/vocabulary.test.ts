import { describe, expect, it } from 'vitest';
import {
  FX_VARIANTS,
  fxAngle,
  fxColor,
  fxFamily,
  fxIntensity,
  fxScaleBoost,
  fxScaleFactor,
  fxScaleUnit,
  fxSpeedFactor,
  hexToRgbUnit,
  rgbaOf,
} from './vocabulary';

describe('the variant table', () => {
  it('offers 26 variants with their colour counts matching their defaults', () => {
    expect(FX_VARIANTS).toHaveLength(26);
    for (const v of FX_VARIANTS) expect(v.defaultColors, v.id).toHaveLength(v.colors);
  });
  it.each([
    ['aurora', 'css'], ['glclouds', 'webgl'], ['thunderstorm', 'scene'], ['shootingstars', 'scene'],
    ['waves', 'canvas'], ['snow', 'snow'], ['fog', 'fog'], ['embers', 'particles'], ['none', null], ['lasers', null], [undefined, null],
  ])('%s is drawn by %s', (v, fam) => {
    expect(fxFamily(v)).toBe(fam);
  });
});

describe('reading a record', () => {
  it.each([
    ['speed 200', { speed: 200 }, 2],
    ['speed 10', { speed: 10 }, 0.1],
    ['no speed', {}, 1],
    ['speed far above', { speed: 10_000 }, 2],
    ['speed below', { speed: -5 }, 0.1],
    ['speed not a number', { speed: 'fast' }, 1],
    ['speed NaN', { speed: NaN }, 1],
  ])('fxSpeedFactor: %s', (_n, fx, f) => {
    expect(fxSpeedFactor(fx as never)).toBeCloseTo(f, 10);
  });

  it.each([
    [{ intensity: 10_000 }, 100],
    [{ intensity: -3 }, 0],
    [{ intensity: Infinity }, 50],
    [{ intensity: '90' }, 50],
    [{}, 50],
    [null, 50],
  ])('fxIntensity(%j) = %s', (fx, v) => {
    expect(fxIntensity(fx as never)).toBe(v);
  });

  it.each([
    [{ scale: 0 }, 0.5, 0.5],
    [{ scale: 50 }, 1, 1],
    [{}, 1, 1],
    [{ scale: 100 }, 1.8, 1.4],
    [{ scale: 1e9 }, 1.8, 1.4],
  ])('fxScaleFactor(%j) = %s (snow) / %s (fog)', (fx, snow, fog) => {
    expect(fxScaleFactor(fx)).toBeCloseTo(snow, 10);
    expect(fxScaleFactor(fx, 1.4)).toBeCloseTo(fog, 10);
  });

  it('counts a missing size as 0 for the boost and the unit', () => {
    expect(fxScaleBoost({})).toBe(1);
    expect(fxScaleUnit({})).toBe(0);
    expect(fxScaleBoost({ scale: 100 })).toBeCloseTo(2.6, 10);
    expect(fxScaleUnit({ scale: 250 })).toBe(1);
  });

  it.each([
    ['own colour', { variant: 'tide', color1: '#123456' }, 1, '#123456'],
    ['variant default', { variant: 'tide' }, 2, '#28c2c2'],
    ['unparsable falls back to the default', { variant: 'tide', color1: 'url(javascript:x)' }, 1, '#022f4a'],
    ['not a colour at all', { variant: 'waves', color2: 42 }, 2, '#e55256'],
    ['unknown variant', { variant: 'lasers' }, 1, '#ffffff'],
    ['third colour of a two-colour variant', { variant: 'tide' }, 3, '#ffffff'],
    ['n other than 1 or 2 reads colour 3', { variant: 'aurora' }, 7, '#7b6cf6'],
    ['no record', undefined, 1, '#ffffff'],
  ])('fxColor: %s', (_n, fx, n, c) => {
    expect(fxColor(fx as never, n)).toBe(c);
  });

  it.each([
    [{ variant: 'aurora' }, 120],
    [{ variant: 'aurora', angle: 30 }, 30],
    [{ variant: 'aurora', angle: NaN }, 120],
    [{ variant: 'mesh' }, 0],
    [undefined, 0],
  ])('fxAngle(%j) = %s', (fx, a) => {
    expect(fxAngle(fx as never)).toBe(a);
  });

  it('turns hex colours into unit RGB and rgba() text', () => {
    expect(hexToRgbUnit('#fff')).toEqual([1, 1, 1]);
    expect(hexToRgbUnit('#ff8000').map((c) => Math.round(c * 255))).toEqual([255, 128, 0]);
    // An effect colour has no alpha: anything but "#rgb" and "#rrggbb" reads as black.
    expect(hexToRgbUnit('#ff800080')).toEqual([0, 0, 0]);
    expect(hexToRgbUnit('ff8000')).toEqual([0, 0, 0]);
    expect(rgbaOf('#28d8a8', 0.3)).toBe('rgba(40,216,168,0.3)');
  });
});
