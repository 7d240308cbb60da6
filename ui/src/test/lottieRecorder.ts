// lottie-web needs a real canvas; under test its light player is replaced by
// a recorder: each player drawn is kept in `players`, with the config it was
// made from, and draws a drawing with an element id, as the SVG renderer does.
//
//   vi.mock('lottie-web/build/player/lottie_light', () => import('<path>/test/lottieRecorder').then((m) => m.lottieModule));
import { act, cleanup } from '@testing-library/react';
import { afterEach, beforeEach, vi } from 'vitest';

export interface RecordedPlayer {
  config: {
    animationData: { layers: { shapes: { it: { ty: string; c?: { k: number[] } }[] }[] }[] };
    autoplay: boolean;
    loop: boolean;
    renderer: string;
    container: HTMLElement;
  };
  isLoaded: boolean;
  setSpeed: ReturnType<typeof vi.fn>;
  goToAndStop: ReturnType<typeof vi.fn>;
  goToAndPlay: ReturnType<typeof vi.fn>;
  destroy: ReturnType<typeof vi.fn>;
}

export const players: RecordedPlayer[] = [];

export const lottieModule = {
  default: {
    loadAnimation(config: RecordedPlayer['config']) {
      config.container.innerHTML = `<svg><mask id="__lottie_element_${players.length + 1}"></mask><path d="M0 0"></path></svg>`;
      const p = { config, isLoaded: true, setSpeed: vi.fn(), goToAndStop: vi.fn(), goToAndPlay: vi.fn(), destroy: vi.fn() };
      players.push(p);
      return p;
    },
  },
};

/** Lets the player's lazy load and the effects after it run. */
export const flush = () =>
  act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });

/** Call at the top of a test file: no players kept between tests, icons in red, the page emptied after each. */
export function recordPlayers(): void {
  beforeEach(() => {
    players.length = 0;
    document.documentElement.style.setProperty('--text-primary', '#ff0000');
  });
  afterEach(() => {
    cleanup();
    document.documentElement.removeAttribute('style');
    document.documentElement.removeAttribute('data-theme');
  });
}
