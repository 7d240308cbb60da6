import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from '@testing-library/react';
import { LiquidGlass } from './LiquidGlass';
import { glassRenderer, type GlassInstance } from './renderer';

afterEach(() => vi.restoreAllMocks());

function withContext(ctx: object | null) {
  return vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => ctx as never);
}

describe('LiquidGlass', () => {
  it('draws into a canvas behind the content and registers it once, reading props live', () => {
    withContext({ clearRect() {}, drawImage() {} });
    const register = vi.spyOn(glassRenderer, 'register').mockImplementation(() => {});
    const unregister = vi.spyOn(glassRenderer, 'unregister').mockImplementation(() => {});
    const motion = { current: { scale: 1.1, shiftX: 0.02 } };
    const { container, rerender, unmount } = render(
      <LiquidGlass wallpaperUrl="a.jpg" radius={12} fitSelf freezeTime pixelRatioOverride={4} bgMotionRef={motion} />,
    );
    const canvas = container.querySelector('canvas')!;
    expect(canvas.getAttribute('aria-hidden')).toBe('true');
    expect(canvas.getAttribute('data-glass-fit')).toBe('self');
    expect(canvas.dataset.glassFreeze).toBe('1');
    expect(canvas.dataset.glassPr).toBe('4');
    expect(canvas.style.position).toBe('absolute');
    expect(canvas.style.zIndex).toBe('-1');
    expect(canvas.style.pointerEvents).toBe('none');

    expect(register).toHaveBeenCalledTimes(1);
    const inst = register.mock.calls[0][0] as GlassInstance;
    expect(inst.canvas).toBe(canvas);
    expect(inst.params()).toMatchObject({ wallpaperUrl: 'a.jpg', radius: 12, bgScale: 1.1, bgShiftX: 0.02, bgShiftY: 0, matte: 0 });
    motion.current.shiftX = 0.05;
    expect(inst.params().bgShiftX).toBe(0.05);

    rerender(<LiquidGlass wallpaperUrl="b.jpg" radius={20} />);
    expect(register).toHaveBeenCalledTimes(1);
    expect(inst.params()).toMatchObject({ wallpaperUrl: 'b.jpg', radius: 20, bgScale: 1 });
    expect(canvas.hasAttribute('data-glass-fit')).toBe(false);

    unmount();
    expect(unregister).toHaveBeenCalledWith(inst);
  });

  it('does not register without a 2-D context', () => {
    withContext(null);
    const register = vi.spyOn(glassRenderer, 'register').mockImplementation(() => {});
    render(<LiquidGlass wallpaperUrl="a.jpg" />);
    expect(register).not.toHaveBeenCalled();
  });
});
