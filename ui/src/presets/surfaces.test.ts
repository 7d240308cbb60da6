import { describe, expect, it } from 'vitest';
import { SURFACE_TEXTURES, surfaceTextureStrength } from './surfaces';

describe('surfaceTextureStrength', () => {
  it.each([
    // strength, grain, sheen
    [0, 0.1, 0.45],
    [50, 0.26, 0.725],
    [100, 0.42, 1],
    [-40, 0.1, 0.45],
    [150, 0.42, 1],
    [300, 0.42, 1],
    [undefined, 0.26, 0.725],
    [Number.NaN, 0.26, 0.725],
  ])('strength %s gives grain %d and sheen %d', (strength, grain, sheen) => {
    const o = surfaceTextureStrength(strength);
    expect(o.grainOpacity).toBeCloseTo(grain, 10);
    expect(o.sheenOpacity).toBeCloseTo(sheen, 10);
  });

  it('gives only frost a sheen of its own', () => {
    expect(Object.keys(SURFACE_TEXTURES).sort()).toEqual(['frost', 'glass', 'noise', 'sparkles']);
    expect(SURFACE_TEXTURES.frost.size).toBe('cover');
    expect(SURFACE_TEXTURES.frost.background).toMatch(/^linear-gradient\(180deg.*radial-gradient\(ellipse 140% 80% at 20% -10%/);
    for (const id of ['glass', 'noise', 'sparkles'] as const) expect(SURFACE_TEXTURES[id].background).toBe('none');
  });
});
