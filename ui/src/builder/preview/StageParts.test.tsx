import { cleanup, render } from '@testing-library/react';
import { motionValue } from 'framer-motion';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { StageCard } from './StageParts';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const card = (layoutKey: string, colour: string) => (
  <StageCard
    lifted={false}
    look={{ z: 2, scale: 1, brightness: 1, blur: 0 }}
    active={false}
    followX={motionValue(0)}
    followY={motionValue(0)}
    rotX={motionValue(0)}
    rotY={motionValue(0)}
    scale={1}
    natural={{ w: 300, h: 200 }}
    frame={null}
    layoutKey={layoutKey}
  >
    <div data-card-body="" style={{ background: colour }} />
  </StageCard>
);

describe('the card in the stage', () => {
  it('measures itself for its layout animation only when what places it changes, not for a new look', () => {
    const measure = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect');
    const { rerender } = render(card('640 360 0', 'red'));
    measure.mockClear();
    for (const colour of ['blue', 'green', 'white']) rerender(card('640 360 0', colour));
    expect(measure).not.toHaveBeenCalled();
    rerender(card('700 360 0', 'white'));
    expect(measure).toHaveBeenCalled();
  });
});
