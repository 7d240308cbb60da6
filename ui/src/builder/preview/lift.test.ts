import { describe, expect, it } from 'vitest';
import { easePointStep, liftedItemStyle } from './lift';

describe('liftedItemStyle', () => {
  it.each([
    ['nothing lifted', 0, null, { scale: 1, brightness: 1, blur: 0, z: 0 }],
    ['the lifted item', 2, 2, { scale: 1.06, brightness: 1, blur: 0, z: 20, lifted: true }],
    ['another item', 0, 2, { scale: 0.94, brightness: 0.72, blur: 0.8, z: -30 }],
  ] as const)('%s', (_, index, liftedIndex, look) => {
    expect(liftedItemStyle(index, liftedIndex)).toEqual(look);
  });
});

describe('easePointStep', () => {
  it.each([
    ['moves the factor of the way', { x: 0, y: 0 }, { x: 100, y: -50 }, 0.12, { x: 12, y: -6 }],
    ['uses the given factor', { x: 10, y: 10 }, { x: 20, y: 30 }, 0.5, { x: 15, y: 20 }],
    ['snaps when closer than 0.001', { x: 5, y: 5 }, { x: 5.0005, y: 5.0005 }, 0.12, { x: 5.0005, y: 5.0005 }],
    ['does not snap at 0.001 or more', { x: 0, y: 0 }, { x: 0.002, y: 0 }, 0.5, { x: 0.001, y: 0 }],
    ['stays on the target', { x: 3, y: 4 }, { x: 3, y: 4 }, 0.12, { x: 3, y: 4 }],
  ])('%s', (_, from, to, factor, next) => {
    const p = easePointStep(from, to, factor);
    expect(p.x).toBeCloseTo(next.x, 9);
    expect(p.y).toBeCloseTo(next.y, 9);
  });
});
