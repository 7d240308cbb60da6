import { beforeEach, describe, expect, it, vi } from 'vitest';

const win = {
  scaleFactor: vi.fn(async () => 2),
  innerSize: vi.fn(async () => ({ width: 1800, height: 1400 })),
  outerPosition: vi.fn(async () => ({ x: 600, y: 100 })),
  currentMonitor: vi.fn(async () => ({ name: 'small', size: { width: 2000, height: 1600 }, position: { x: 0, y: 0 }, scaleFactor: 2 })),
  setPosition: vi.fn(async () => undefined),
};
const setWindowSizeAnimated = vi.fn(async () => undefined);

vi.mock('../../core', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core')>()),
  currentWindow: () => win,
  setWindowSizeAnimated: (...a: unknown[]) => setWindowSizeAnimated(...(a as [])),
}));

const { resizeForCreatorMode } = await import('./EditorPage');
const { useAppStore } = await import('../../core');

beforeEach(() => {
  vi.clearAllMocks();
});

describe('Creator-mode resize of the window', () => {
  it('keeps a 900-point window on a 1,000-point monitor fully on screen', async () => {
    await resizeForCreatorMode(true);
    // Logical: inner 900 at x 300; widened to the monitor's 1,000 and moved to its left edge.
    expect(win.setPosition).toHaveBeenCalledWith(0, 50);
    expect(setWindowSizeAnimated).toHaveBeenCalledWith(1000, 700, 1000);
    expect(useAppStore.getState().windowResizeInFlight).toBe(false);
  });

  it('skips only the clamp when the monitor cannot be read', async () => {
    win.currentMonitor.mockRejectedValueOnce(new Error('no monitor'));
    await resizeForCreatorMode(true);
    expect(win.setPosition).not.toHaveBeenCalled();
    expect(setWindowSizeAnimated).toHaveBeenCalledWith(1158, 700, 1080);
  });

  it('falls back to fixed sizes when the window cannot be measured', async () => {
    win.innerSize.mockRejectedValueOnce(new Error('gone'));
    await resizeForCreatorMode(false);
    expect(setWindowSizeAnimated).toHaveBeenCalledWith(822, 700, 822);
    expect(useAppStore.getState().windowResizeInFlight).toBe(false);
  });
});
