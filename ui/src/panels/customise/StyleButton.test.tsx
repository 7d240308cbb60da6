import { fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { flush, players, recordPlayers } from '../../test/lottieRecorder';

vi.mock('lottie-web/build/player/lottie_light', () => import('../../test/lottieRecorder').then((m) => m.lottieModule));

import { ANIM_GRID } from '../../kit/animations';
import { StyleButton } from './StyleButton';

recordPlayers();

describe('StyleButton when the draft is restyled', () => {
  it('swaps drawings without making players once each colour was drawn, and still plays on a click', async () => {
    const button = (active: boolean) => <StyleButton label="Stack" active={active} tick={0} onClick={() => {}} anim={ANIM_GRID} />;
    const { container, rerender } = render(button(false));
    await flush();
    rerender(button(true));
    await flush();
    expect(players).toHaveLength(2);

    // Every shuffle turns style buttons on and off.
    for (const active of [false, true, false, true, false]) {
      rerender(button(active));
      await flush();
      expect(container.querySelector('svg path')).not.toBeNull();
    }
    expect(players).toHaveLength(2);

    fireEvent.click(container.querySelector('button')!);
    await flush();
    expect(players).toHaveLength(3);
    expect(players[2].goToAndPlay).toHaveBeenCalledWith(0, true);
  });
});
