import { describe, expect, it, vi, afterEach } from 'vitest';
import { CREATOR_TOUR, SIMPLE_TOUR, currentTour, movedEnough, pinHint, placePinHint, placeTip, usableAnchor, type Rect } from './tips';
import { cyclic, demoSets, demoSource, orderDemoApps, runPhases } from './demo';

const rect = (left: number, top: number, width: number, height: number): Rect => ({ left, top, width, height, right: left + width, bottom: top + height });
const WIN = { w: 1000, h: 700 };
const WINDOW_BOUNDS = rect(0, 8, 1000, 692);
const tip = (anchor: string) => SIMPLE_TOUR.find((t) => t.anchor === anchor)!;

describe('tip placement', () => {
  it('puts "presets" right of its anchor, tail at a quarter of its height and 30 px higher', () => {
    const p = placeTip(tip('presets'), rect(8, 100, 250, 400), WINDOW_BOUNDS, WIN.w, WIN.h, false);
    expect(p).toEqual({ side: 'right', left: 266, top: 100 + 100 - 21 - 30, bottom: null, width: 232, tailShift: 0 });
  });

  it('opens "presets" to the left in right-to-left, while "more" keeps its side', () => {
    const presets = placeTip(tip('presets'), rect(742, 100, 250, 400), WINDOW_BOUNDS, WIN.w, WIN.h, true);
    expect([presets.side, presets.left]).toEqual(['left', 742 - 8 - 232]);
    const more = placeTip(tip('more'), rect(900, 20, 30, 30), WINDOW_BOUNDS, WIN.w, WIN.h, true);
    expect([more.side, more.left]).toEqual(['left', 900 - 32 - 232]);
    expect(more.top).toBe(16); // 35 - 21 - 2 = 12, clamped to the bounds' top (8) + 8
  });

  it('stands "preview" above its anchor with the tail nudged to the start, mirrored in right-to-left', () => {
    const a = rect(450, 300, 100, 100);
    const ltr = placeTip(tip('preview'), a, WINDOW_BOUNDS, WIN.w, WIN.h, false);
    expect(ltr).toMatchObject({ side: 'above', left: 500 - 14 - 116, top: null, bottom: 700 - 300 + 8, tailShift: 0 });
    const rtl = placeTip(tip('preview'), a, WINDOW_BOUNDS, WIN.w, WIN.h, true);
    expect(rtl).toMatchObject({ left: 500 + 14 - 116, tailShift: 0 });
    // The tail (at the tip's centre plus its shift) points at the anchor's centre plus the nudge, once.
    const tailX = (p: { left: number; width: number; tailShift: number }) => p.left + p.width / 2 + p.tailShift;
    expect([tailX(ltr), tailX(rtl)]).toEqual([500 - 14, 500 + 14]);
  });

  it('keeps a tip inside the band and moves its tail by the clamping', () => {
    const band = rect(270, 8, 720, 400);
    const p = placeTip(tip('apppicker'), rect(280, 420, 60, 40), band, WIN.w, WIN.h, false);
    // Centred it would start at 310 - 12 - 116 = 182; the band starts at 270 + 8.
    expect(p.left).toBe(278);
    expect(p.tailShift).toBe(182 - 278);
    expect(p.left + 116 + p.tailShift).toBe(310 - 12);
    const side = placeTip(tip('cover'), rect(10, 600, 240, 80), band, WIN.w, WIN.h, false);
    expect(side.top).toBe(band.bottom - 96);
    expect(side.tailShift).toBe(640 - 21 - (band.bottom - 96));
    expect(side.width).toBe(196);
  });

  it('takes an anchor only when it is not empty and at least partly in the window', () => {
    expect(usableAnchor(rect(10, 10, 0, 20), 1000, 700)).toBe(false);
    expect(usableAnchor(rect(10, -50, 20, 20), 1000, 700)).toBe(false);
    expect(usableAnchor(rect(990, 690, 20, 20), 1000, 700)).toBe(true);
    expect(usableAnchor(rect(1000, 10, 20, 20), 1000, 700)).toBe(false);
  });

  it('replaces a position only when it moved by half a pixel or more', () => {
    const p = placeTip(tip('cover'), rect(10, 300, 240, 80), WINDOW_BOUNDS, WIN.w, WIN.h, false);
    expect(movedEnough(p, { ...p, left: p.left + 0.4 })).toBe(false);
    expect(movedEnough(p, { ...p, top: p.top! + 0.5 })).toBe(true);
    expect(movedEnough(null, p)).toBe(true);
  });
});

describe('tours and hints', () => {
  it.each([
    [{ previewTipsDone: false, creatorTipsDone: false, creatorMode: true }, 'simple'],
    [{ previewTipsDone: true, creatorTipsDone: false, creatorMode: true }, 'creator'],
    [{ previewTipsDone: true, creatorTipsDone: false, creatorMode: false }, null],
    [{ previewTipsDone: true, creatorTipsDone: true, creatorMode: true }, null],
  ])('%o runs the %s tour', (s, want) => expect(currentTour(s)).toBe(want));

  it('has the five tips of the simple tour and the one of the creator tour', () => {
    expect(SIMPLE_TOUR.map((t) => t.anchor)).toEqual(['presets', 'preview', 'apppicker', 'more', 'cover']);
    expect(CREATOR_TOUR).toEqual([{ anchor: 'customize', key: 'tips.customize', place: 'left' }]);
  });

  const base = { previewTipsDone: true, pinReadyHintDone: false, colorPanelHintDone: false, refreshHintDone: false, appCount: 3, inDock: false, dockTileStale: false };
  it.each([
    ['three apps: none', base, null],
    ['a fourth app: pin ready', { ...base, appCount: 4 }, 'pinReady'],
    ['during the tour: none', { ...base, appCount: 4, previewTipsDone: false }, null],
    ['pin hint done: colour panel', { ...base, appCount: 4, pinReadyHintDone: true }, 'colorPanel'],
    ['a stale pinned tile: refresh', { ...base, pinReadyHintDone: true, colorPanelHintDone: true, inDock: true, dockTileStale: true }, 'refresh'],
    ['stale but not in the Dock: none', { ...base, pinReadyHintDone: true, colorPanelHintDone: true, dockTileStale: true }, null],
    ['refresh before the colour hint with three apps', { ...base, pinReadyHintDone: true, inDock: undefined, dockTileStale: true }, 'refresh'],
  ])('%s', (_, s, want) => expect(pinHint(s)).toBe(want));

  it('places the colour-panel hint above the preview, kept 124 px from the window sides', () => {
    expect(placePinHint('colorPanel', rect(20, 300, 60, 60), 1000, 700, 80)).toEqual({ left: 124 - 116, top: 300 - 8 - 80, side: 'above', tailShift: 0 });
    expect(placePinHint('pinReady', rect(900, 100, 40, 20), 1000, 700, 80)).toEqual({ left: 760, top: 70, side: 'right', tailShift: 40 - 21 });
  });

  // The tail's middle (21 px below its rest place plus the shift) meets the pin button's middle whatever the hint's height.
  it.each([64, 84, 120])('points the tail of a %i px hint at the middle of the pin button', (height) => {
    const a = rect(200, 300, 40, 30);
    const p = placePinHint('refresh', a, 1000, 700, height);
    expect(p.top + 21 + p.tailShift).toBe(a.top + a.height / 2);
  });
});

describe('welcome demonstration', () => {
  afterEach(() => vi.useRealTimers());
  const app = (label: string) => ({ label });

  it('orders the apps by the demo list, others after in their order', () => {
    const apps = ['Zed', 'Notes', 'Safari', 'App Store', 'Alpha', 'mail'].map(app);
    expect(orderDemoApps(apps).map((a) => a.label)).toEqual(['Safari', 'mail', 'Notes', 'App Store', 'Zed', 'Alpha']);
  });

  it('uses the installed apps only when there are four, else the built-in lists', () => {
    const builtIn = ['A', 'B', 'C', 'D'].map(app);
    expect(demoSource([app('x'), app('y'), app('z')], builtIn)).toBe(builtIn);
    expect(demoSource(null, [], builtIn)).toBe(builtIn);
    const four = ['1', '2', '3', '4'].map(app);
    expect(demoSource(four, builtIn)).toBe(four);
  });

  it('takes its sets cyclically', () => {
    const s = demoSets([0, 1, 2, 3, 4, 5]);
    expect(s).toEqual({ folder: [0, 1, 2, 3], floating: [0, 1, 2, 3, 4, 5], dock: [4, 5, 0, 1], popup: [0, 1, 2, 3, 2, 3] });
    expect(cyclic([], 0, 3)).toEqual([]);
  });

  it('runs the phases of step 2 at 900 and 2000 ms, and cancels them', async () => {
    vi.useFakeTimers();
    const seen: number[] = [];
    const cancel = runPhases(1, false, (p) => seen.push(p));
    await vi.advanceTimersByTimeAsync(899);
    expect(seen).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(seen).toEqual([1]);
    cancel();
    await vi.advanceTimersByTimeAsync(5000);
    expect(seen).toEqual([1]);
  });

  it('reaches the end state at once with reduced motion', () => {
    const seen: number[] = [];
    runPhases(2, true, (p) => seen.push(p));
    expect(seen).toEqual([2]);
  });
});
