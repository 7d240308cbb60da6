import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newFolderRecord, type FolderRecord } from '../../core';
import { CardSurface } from './CardSurface';
import { surfacePlan, type SurfaceContext } from './surface';
import { SurfaceTexture } from './textures';

const folder = (over: Partial<FolderRecord> = {}) =>
  newFolderRecord('en', { id: 'f_card', bgColor: 'blue', bgOpacity: 0.5, frostGlass: false, ...over });

function draw(f: FolderRecord, c: Partial<SurfaceContext> = {}, knownEffect?: (v: string) => boolean) {
  const plan = surfacePlan(f, { theme: 'light', reduceTransparency: false, nativeGlass: true, wallpaperUrl: 'wall.png', knownEffect, ...c });
  const r = render(
    <CardSurface folder={f} plan={plan} style={{ width: 200 }} data-popup-card="">
      <div data-content="" />
    </CardSurface>,
  );
  return r.container.querySelector('[data-popup-card]') as HTMLElement;
}

const z = (el: Element | null) => Number((el as HTMLElement).style.zIndex);

beforeEach(() => {
  // The glass pane is a plain canvas here: no 2-D context, nothing registered.
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('CardSurface', () => {
  it('keeps a gradient meant behind the glass behind the pane', () => {
    const card = draw(folder({ tileGradient: 'lagoon' }), { nativeGlass: false, reduceTransparency: true });
    const pane = card.querySelector('[data-card-glass] canvas');
    const tint = card.querySelector('[data-card-tint="under"]');
    expect(z(tint)).toBeLessThan(z(pane));
  });

  it('colours a glass-off card over the page\u2019s glass', () => {
    const card = draw(folder({ liquidGlass: false }));
    const pane = card.querySelector('[data-card-glass] canvas');
    const tint = card.querySelector('[data-card-tint="over"]') as HTMLElement;
    expect(z(tint)).toBeGreaterThan(z(pane));
    expect(tint.style.backgroundImage).toContain('107, 204, 246');
    expect(card.style.backgroundColor).not.toBe('transparent');
  });

  it('mounts a drawn effect behind the content and its front layer over it, overhanging by 2 px', () => {
    const card = draw(folder({ bgFx: { variant: 'snow' } }), {}, () => true);
    const order = Array.from(card.children).map((el) => (el as HTMLElement).dataset.cardFx ?? ((el as HTMLElement).dataset.content !== undefined ? 'content' : null));
    expect(order.filter(Boolean)).toEqual(['back', 'content', 'front']);
    const front = card.querySelector('[data-card-fx="front"]') as HTMLElement;
    expect([front.style.inset, front.style.pointerEvents]).toEqual(['-2px', 'none']);
    expect(z(front)).toBeGreaterThan(z(card.querySelector('[data-card-fx="back"]')));
  });

  it('mounts no effect layer for a variant this build does not draw', () => {
    expect(draw(folder({ bgFx: { variant: 'lasers' } })).querySelector('[data-card-fx]')).toBeNull();
  });
});

describe('the frost texture', () => {
  it.each([
    // strength, grain opacity, sheen opacity
    [0, 0.1, 0.45],
    [50, 0.26, 0.725],
    [100, 0.42, 1],
  ])('at strength %i draws its grain at %d and its sheen, 12 px beyond the card, at %d', (strength, grain, sheen) => {
    const { container } = render(<SurfaceTexture texture="frost" strength={strength} borderRadius={20} />);
    const g = container.querySelector<HTMLElement>('[data-texture-grain]')!;
    const s = container.querySelector<HTMLElement>('[data-texture-sheen]')!;
    expect(Number(g.style.opacity)).toBeCloseTo(grain, 6);
    expect(Number(s.style.opacity)).toBeCloseTo(sheen, 6);
    expect(s.style.inset).toBe('-12px');
    expect(s.style.background).toContain('radial-gradient');
  });

  it('draws no sheen for a texture without one', () => {
    const { container } = render(<SurfaceTexture texture="shine" strength={50} />);
    expect(container.querySelector('[data-texture-grain]')).not.toBeNull();
    expect(container.querySelector('[data-texture-sheen]')).toBeNull();
  });
});
