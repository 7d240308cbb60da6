import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { flush, players, recordPlayers } from '../test/lottieRecorder';

vi.mock('lottie-web/build/player/lottie_light', () => import('../test/lottieRecorder').then((m) => m.lottieModule));

import { AnimatedIcon, prepareStills } from './AnimatedIcon';
import { ANIM_CHECK } from './animations';

const strokeColour = (n: number) => {
  const items = players[n].config.animationData.layers[0].shapes[0].it;
  return items.find((i) => i.ty === 'st')!.c!.k.slice(0, 3);
};

recordPlayers();

describe('AnimatedIcon', () => {
  it('draws with the SVG renderer, recoloured, stopped at frame 0 unless autoplaying', async () => {
    const { container } = render(<AnimatedIcon data={ANIM_CHECK} size={20} speed={0.75} />);
    await flush();
    expect(players).toHaveLength(1);
    expect(players[0].config.renderer).toBe('svg');
    expect(strokeColour(0)).toEqual([1, 0, 0]);
    expect(players[0].setSpeed).toHaveBeenCalledWith(0.75);
    expect(players[0].goToAndStop).toHaveBeenCalledWith(0, true);
    const box = container.firstChild as HTMLElement;
    expect(box.getAttribute('aria-hidden')).toBe('true');
    expect(box.style.width).toBe('20px');
  });

  it('recolours on a theme switch only when the resolved colour differs', async () => {
    render(<AnimatedIcon data={ANIM_CHECK} />);
    await flush();
    document.documentElement.setAttribute('data-theme', 'dark');
    await flush();
    expect(players).toHaveLength(1);
    document.documentElement.style.setProperty('--text-primary', 'rgb(0, 0, 255)');
    await flush();
    expect(players).toHaveLength(2);
    expect(players[0].destroy).toHaveBeenCalled();
    expect(strokeColour(1)).toEqual([0, 0, 1]);
  });

  it('reads the page\'s computed style once on mount, and again when its colour source changes', async () => {
    // A root the colours were not read for yet.
    document.documentElement.setAttribute('data-icon-probe', '');
    const read = vi.spyOn(window, 'getComputedStyle');
    const { rerender } = render(<AnimatedIcon data={ANIM_CHECK} />);
    await flush();
    expect(read).toHaveBeenCalledTimes(1);
    document.documentElement.style.setProperty('--icon-probe', 'rgb(0, 255, 0)');
    rerender(<AnimatedIcon data={ANIM_CHECK} colorVar="--icon-probe" />);
    await flush();
    expect(strokeColour(players.length - 1)).toEqual([0, 1, 0]);
    document.documentElement.style.removeProperty('--icon-probe');
    document.documentElement.removeAttribute('data-icon-probe');
    read.mockRestore();
  });

  it('a literal colour wins over the variable', async () => {
    render(<AnimatedIcon data={ANIM_CHECK} color="#00ff00" />);
    await flush();
    expect(strokeColour(0)).toEqual([0, 1, 0]);
  });

  it('plays from frame 0 on each increase of playToken, not on mount', async () => {
    const { rerender } = render(<AnimatedIcon data={ANIM_CHECK} playToken={3} />);
    await flush();
    expect(players[0].goToAndPlay).not.toHaveBeenCalled();
    rerender(<AnimatedIcon data={ANIM_CHECK} playToken={4} />);
    expect(players[0].goToAndPlay).toHaveBeenCalledWith(0, true);
    rerender(<AnimatedIcon data={ANIM_CHECK} playToken={4} />);
    expect(players[0].goToAndPlay).toHaveBeenCalledTimes(1);
  });

  it('plays a token raised before the player has loaded once it has', async () => {
    const { rerender } = render(<AnimatedIcon data={ANIM_CHECK} />);
    rerender(<AnimatedIcon data={ANIM_CHECK} playToken={1} />);
    await flush();
    expect(players[0].goToAndPlay).toHaveBeenCalledWith(0, true);
  });

  it('destroys the player when unmounted', async () => {
    const { unmount } = render(<AnimatedIcon data={ANIM_CHECK} autoplay loop />);
    await flush();
    expect(players[0].config.autoplay).toBe(true);
    expect(players[0].goToAndStop).not.toHaveBeenCalled();
    unmount();
    expect(players[0].destroy).toHaveBeenCalled();
  });
});

describe('AnimatedIcon replays', () => {
  it('plays the new drawing when data and playToken change together', async () => {
    const { ANIM_GRID, ANIM_LIST } = await import('./animations');
    const { rerender } = render(<AnimatedIcon data={ANIM_GRID} playToken={0} />);
    await flush();
    rerender(<AnimatedIcon data={ANIM_LIST} playToken={1} />);
    await flush();
    expect(players).toHaveLength(2);
    expect(players[0].goToAndPlay).not.toHaveBeenCalled();
    expect(players[1].goToAndPlay).toHaveBeenCalledWith(0, true);
  });
});

describe('AnimatedIcon at rest until played', () => {
  const box = (c: HTMLElement) => c.firstChild as HTMLElement;

  it('shows the still an earlier icon drew, ids its own, and makes the player on the first play; none in another colour or autoplaying', async () => {
    const first = render(<AnimatedIcon data={ANIM_CHECK} color="#123456" playerOnPlay />);
    await flush();
    expect(players).toHaveLength(1);
    first.unmount();

    const { container, rerender } = render(<AnimatedIcon data={ANIM_CHECK} color="#123456" playerOnPlay />);
    // In place at once, without a player.
    expect(box(container).querySelector('path')).not.toBeNull();
    const id = box(container).querySelector('mask')!.id;
    expect(id).toMatch(/^__lottie_element_1_s\d+$/);
    await flush();
    expect(players).toHaveLength(1);

    rerender(<AnimatedIcon data={ANIM_CHECK} color="#123456" playerOnPlay playToken={1} />);
    await flush();
    expect(players).toHaveLength(2);
    expect(players[1].goToAndPlay).toHaveBeenCalledWith(0, true);

    // No still in another colour, and none for an icon that plays by itself.
    render(<AnimatedIcon data={ANIM_CHECK} color="#654321" playerOnPlay />);
    render(<AnimatedIcon data={ANIM_CHECK} color="#123456" playerOnPlay autoplay />);
    await flush();
    expect(players).toHaveLength(4);
    expect(players[3].config.autoplay).toBe(true);
  });
});

describe('AnimatedIcon stills drawn ahead', () => {
  it('a view opened after its stills were prepared shows them at once and makes no player until played', async () => {
    const { ANIM_GLOBE } = await import('./animations');
    prepareStills([{ data: ANIM_GLOBE, color: '#abcdef' }]);
    await vi.waitFor(() => expect(players).toHaveLength(1));
    expect(players[0].goToAndStop).toHaveBeenCalledWith(0, true);
    expect(players[0].destroy).toHaveBeenCalled();

    const { container, rerender } = render(<AnimatedIcon data={ANIM_GLOBE} color="#abcdef" playerOnPlay />);
    expect((container.firstChild as HTMLElement).querySelector('path')).not.toBeNull();
    await flush();
    expect(players).toHaveLength(1);
    rerender(<AnimatedIcon data={ANIM_GLOBE} color="#abcdef" playerOnPlay playToken={1} />);
    await flush();
    expect(players).toHaveLength(2);
    expect(players[1].goToAndPlay).toHaveBeenCalledWith(0, true);

    // A still that exists is not drawn again.
    prepareStills([{ data: ANIM_GLOBE, color: '#abcdef' }]);
    await new Promise((r) => setTimeout(r, 100));
    expect(players).toHaveLength(2);
  });

  it('a view opened again takes back the stills of the one that closed rather than drawing them again, one icon each', async () => {
    const { ANIM_SHIELD } = await import('./animations');
    prepareStills([{ data: ANIM_SHIELD, color: '#0000aa' }]);
    await vi.waitFor(() => expect(players).toHaveLength(1));
    const two = () => (
      <>
        <AnimatedIcon data={ANIM_SHIELD} color="#0000aa" playerOnPlay />
        <AnimatedIcon data={ANIM_SHIELD} color="#0000aa" playerOnPlay />
      </>
    );
    const first = render(two());
    const drawn = [...first.container.querySelectorAll('svg')];
    expect(drawn).toHaveLength(2);
    first.unmount();

    const again = render(two());
    const back = [...again.container.querySelectorAll('svg')];
    // The very elements, not copies.
    expect(back.every((el) => drawn.includes(el))).toBe(true);
    expect(back[0]).not.toBe(back[1]);
    // A played icon's drawing belongs to its player: it is not kept.
    again.rerender(
      <>
        <AnimatedIcon data={ANIM_SHIELD} color="#0000aa" playerOnPlay playToken={1} />
        <AnimatedIcon data={ANIM_SHIELD} color="#0000aa" playerOnPlay />
      </>,
    );
    await flush();
    expect(players).toHaveLength(2);
    again.unmount();
    const third = render(two());
    expect(third.container.querySelectorAll('svg')).toHaveLength(2);
    expect(third.container.querySelectorAll('svg')[0]).not.toBe(players[1].config.container.firstChild);
  });
});

