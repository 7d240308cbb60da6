import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useStageSize } from './stageEffects';

// jsdom lays nothing out and has no ResizeObserver: the stage's box and the
// observer's notices are given by hand.
let notify: (() => void) | null = null;
class FakeResizeObserver {
  constructor(cb: () => void) {
    notify = cb;
  }
  observe() {}
  disconnect() {}
}

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  notify = null;
});

function stage(width: number, height: number) {
  const el = document.createElement('div');
  const box = { width, height };
  el.getBoundingClientRect = () => ({ ...box, x: 0, y: 0, top: 0, left: 0, right: box.width, bottom: box.height, toJSON: () => box });
  return { el, resize: (w: number, h: number) => Object.assign(box, { width: w, height: h }) };
}

const frame = () => act(() => new Promise<void>((r) => requestAnimationFrame(() => r())));

describe('useStageSize when the editor is hidden under the settings', () => {
  it('keeps the last size while the stage measures nothing, and follows it again once shown', async () => {
    vi.stubGlobal('ResizeObserver', FakeResizeObserver);
    const { el, resize } = stage(640, 360);
    const { result } = renderHook(() => useStageSize({ current: el }, 'light'));
    expect(result.current).toEqual({ w: 640, h: 360 });

    resize(0, 0);
    act(() => notify!());
    await frame();
    expect(result.current).toEqual({ w: 640, h: 360 });

    resize(700, 360);
    act(() => notify!());
    await frame();
    expect(result.current).toEqual({ w: 700, h: 360 });
  });
});
