import { afterEach, expect, it, vi } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import { RemovalPuff } from './RemovalPuff';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it('draws each particle\'s way once: a redraw during the puff leaves the particles on course', () => {
  const puffs = [{ id: 1, x: 100, y: 100, color: '#ff0000' }];
  const random = vi.spyOn(Math, 'random');
  const view = render(<RemovalPuff puffs={puffs} />);
  const drawn = random.mock.calls.length;
  expect(drawn).toBeGreaterThan(0);
  view.rerender(<RemovalPuff puffs={[...puffs]} />);
  view.rerender(<RemovalPuff puffs={[...puffs, { id: 2, x: 10, y: 10, color: '#00ff00' }]} />);
  // Only the second puff draws ways of its own.
  expect(random.mock.calls.length).toBe(2 * drawn);
});
