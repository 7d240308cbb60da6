import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// lottie-web needs a real canvas; the player is replaced by a recorder here.
const players: { goToAndPlay: ReturnType<typeof vi.fn>; destroy: ReturnType<typeof vi.fn> }[] = [];

vi.mock('lottie-web/build/player/lottie_light', () => ({
  default: {
    loadAnimation(config: { container: HTMLElement }) {
      config.container.innerHTML = `<svg><mask id="__lottie_element_${players.length + 1}"></mask><path d="M0 0"></path></svg>`;
      const p = { isLoaded: true, setSpeed: vi.fn(), goToAndStop: vi.fn(), goToAndPlay: vi.fn(), destroy: vi.fn() };
      players.push(p);
      return p;
    },
  },
}));

import { ANIM_GRID } from '../../kit/animations';
import { StyleButton } from './StyleButton';

const flush = () =>
  act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });

beforeEach(() => {
  players.length = 0;
  document.documentElement.style.setProperty('--text-primary', '#ff0000');
});
afterEach(() => {
  cleanup();
  document.documentElement.removeAttribute('style');
});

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
