import { describe, expect, it, vi } from 'vitest';
import { bandBox, parseCrop, parseFrame, type PopupFrame } from './band';
import { backdropPath, backdropUrl } from './backdrop';
import { FlagSender, defaultPopupSettings, mergeNativeApps, moveToInsertion, readFolderData } from './intake';
import { lumaSourceRect, measureLuma, meanLuma } from './luma';
import { CLOSE_DELAY_MS, LeaveCloser, RevealGate, type RevealTimers } from './reveal';
import { PresentKey, effectivePlacement, parseSafeZone, popupScale, type PresentContext } from './sizing';
import { newFolderRecord, type FolderRecord } from '../../core';
import { renderHook } from '@testing-library/react';
import { pagerDotsHeight, popupCardHeight, popupMetrics, popupPaging } from '../layout';
import { usePopupScale } from '../rootEffects';

const ctx = (over: Partial<PresentContext> = {}): PresentContext => ({
  placement: 'dock',
  inDock: true,
  detached: false,
  floatPos: null,
  safe: null,
  ...over,
});

describe('sizing', () => {
  it.each([
    // popoverSize, safe zone, computed card, scale
    [150, { w: 800, h: 600 }, [400, 600], 1.0],
    [100, null, [400, 600], 1],
    [100, { w: 1000, h: 1000 }, [400, 600], 1],
    [100, { w: 200, h: 200 }, [4000, 6000], 0.3],
    [100, { w: 800, h: 600 }, [0, 600], 1],
    [125, { w: 1000, h: 1000 }, [400, 400], 1.25],
  ])('popoverSize %d, safe %j, card %j: scale %d', (size, safe, [cw, ch], want) => {
    expect(popupScale(size, safe, cw, ch)).toBeCloseTo(want, 3);
  });

  it('places a folder outside the Dock in the centre', () => {
    expect(effectivePlacement('dock', false)).toBe('center');
    expect(effectivePlacement('dock', true)).toBe('dock');
    expect(effectivePlacement('tray', false)).toBe('tray');
  });

  it('presents a size once until it changes or the key is forgotten', () => {
    const k = new PresentKey();
    expect(k.next({ w: 300.2, h: 200, r: 22 }, ctx())).toEqual({
      width: 300.2, height: 200, radius: 22, placement: 'dock', floatX: null, floatY: null,
    });
    expect(k.next({ w: 300.4, h: 200.1, r: 22 }, ctx())).toBeNull();
    expect(k.next({ w: 300, h: 200, r: 22 }, ctx({ inDock: false }))?.placement).toBe('center');
    k.forget();
    expect(k.next({ w: 300, h: 200, r: 22 }, ctx({ inDock: false }))).not.toBeNull();
  });

  it('presents a detached folder at its floating place whatever the placement', () => {
    const args = new PresentKey().next({ w: 300, h: 200, r: 22 }, ctx({ placement: 'tray', detached: true, floatPos: { x: 100, y: 80 } }));
    expect(args).toMatchObject({ floatX: 100, floatY: 80, placement: 'tray' });
  });

  it('never presents a window larger than the safe zone, even when the fit bottoms out', () => {
    const args = new PresentKey().next({ w: 2400, h: 1500, r: 22 }, ctx({ safe: { w: 1200, h: 700 } }));
    expect(args).toMatchObject({ width: 1200, height: 700 });
  });

  it.each([
    [[1416, 798], { w: 1416, h: 798 }],
    [[0, 798], null],
    ['x', null],
    [null, null],
  ])('safe zone answer %j', (answer, want) => {
    expect(parseSafeZone(answer)).toEqual(want);
  });
});

const frame = (over: Partial<PopupFrame> = {}): PopupFrame => ({
  x: 100, y: 500, w: 300, h: 200, sw: 1440, sh: 900, glass: false, backdrop: false, ...over,
});

describe('band element', () => {
  const crop = { bw: 800, bh: 500, px: 250, py: 100, pw: 300 };
  it('keeps crop parity over the wallpaper once the card is measured', () => {
    const b = bandBox('wallpaper', crop, { w: 450, h: 300 }, frame());
    // k = 450 / 300 = 1.5
    expect(b).toEqual({
      mode: 'crop-parity',
      left: `calc(50% - ${225 + 375}px)`,
      top: `calc(50% - ${150 + 150}px)`,
      width: 1200,
      height: 750,
    });
  });
  it.each([
    ['windows', crop, { w: 450, h: 300 }],
    ['wallpaper', null, { w: 450, h: 300 }],
    ['wallpaper', crop, null],
  ] as const)('lays the screen plane in mode %s', (mode, c, card) => {
    expect(bandBox(mode, c, card, frame())).toEqual({ mode: 'screen-plane', left: -100, top: -500, width: 1440, height: 900 });
  });
  it('covers the window before the first frame', () => {
    expect(bandBox('windows', null, null, null)).toMatchObject({ left: 0, top: 0, width: '100%', height: '100%' });
  });
  it('keeps a crop only with a positive popup width', () => {
    expect(parseCrop({ ...crop, pw: 0 })).toBeNull();
    expect(parseCrop(null)).toBeNull();
    expect(parseCrop(crop)).toEqual(crop);
    expect(parseFrame({ x: 1 })).toBeNull();
    expect(parseFrame({ ...frame(), glass: 1 })?.glass).toBe(false);
  });
});

describe('backdrop path', () => {
  // The native side sends the plain path after "file://"; nothing is decoded.
  it.each([
    ['file:///tmp/vk/backdrop-1.png', '/tmp/vk/backdrop-1.png'],
    ['file:///tmp/50% off/%41 shot.png', '/tmp/50% off/%41 shot.png'],
    ['file:///tmp/with space/a b.png', '/tmp/with space/a b.png'],
    ['/plain/path%2F.png', '/plain/path%2F.png'],
    ['file://', null],
    ['', null],
    [42, null],
  ])('%j → %j', (payload, path) => {
    expect(backdropPath(payload)).toBe(path);
  });
  it('encodes the path once for the page-loadable URL', () => {
    expect(backdropUrl('file:///tmp/50% off/%41 a.png')).toBe(`/file?path=${encodeURIComponent('/tmp/50% off/%41 a.png')}`);
    expect(new URL(`http://h${backdropUrl('file:///t/%41 b.png')}`).searchParams.get('path')).toBe('/t/%41 b.png');
  });
});

describe('luma', () => {
  it('samples the popup region of a capture', () => {
    expect(lumaSourceRect(2880, 1800, 'windows', frame(), null)).toEqual({ sx: 200, sy: 1000, sw: 600, sh: 400 });
  });
  it('clamps the region into the image', () => {
    const r = lumaSourceRect(1440, 900, 'windows', frame({ x: 1500, y: -20, w: 300 }), null);
    expect(r.sx).toBe(1439);
    expect(r.sy).toBe(0);
    expect(r.sw).toBe(1);
  });
  it('samples the card area of the band crop, else the whole image', () => {
    const crop = { bw: 800, bh: 500, px: 200, py: 100, pw: 400 };
    expect(lumaSourceRect(1600, 1000, 'wallpaper', frame(), crop)).toEqual({ sx: 400, sy: 200, sw: 800, sh: 600 });
    expect(lumaSourceRect(1600, 1000, 'wallpaper', null, null)).toEqual({ sx: 0, sy: 0, sw: 1600, sh: 1000 });
  });
  it('averages the pixels', () => {
    expect(meanLuma([255, 255, 255, 255, 0, 0, 0, 255])).toBeCloseTo(127.5);
    expect(meanLuma([])).toBeNull();
  });
  it('answers null when the image cannot be read', async () => {
    const deps = { loadImage: vi.fn().mockRejectedValue(new Error('tainted')), sample: vi.fn() };
    expect(await measureLuma('/x.png', 'windows', frame(), null, deps)).toBeNull();
    const ok = { loadImage: vi.fn().mockResolvedValue({ width: 10, height: 10, source: {} }), sample: () => new Uint8ClampedArray([10, 10, 10, 255]) };
    expect(await measureLuma('/x.png', 'windows', frame(), null, ok)).toBeCloseTo(10);
  });
});

/** Hand-driven animation frames and timers. */
function fakeTimers() {
  let now = 0;
  let nextId = 1;
  const rafs = new Map<number, () => void>();
  const timeouts = new Map<number, { at: number; cb: () => void }>();
  const timers: RevealTimers = {
    raf: (cb) => { const id = nextId++; rafs.set(id, cb); return id; },
    cancelRaf: (id) => { rafs.delete(id as number); },
    setTimeout: (cb, ms) => { const id = nextId++; timeouts.set(id, { at: now + ms, cb }); return id; },
    clearTimeout: (id) => { timeouts.delete(id as number); },
    now: () => now,
  };
  const t = {
    timers,
    frame() {
      const due = [...rafs.entries()];
      rafs.clear();
      for (const [, cb] of due) cb();
    },
    advance(ms: number) {
      const end = now + ms;
      for (;;) {
        const next = [...timeouts.entries()].sort((a, b) => a[1].at - b[1].at)[0];
        if (!next || next[1].at > end) break;
        timeouts.delete(next[0]);
        now = next[1].at;
        next[1].cb();
      }
      now = end;
    },
    /** One animation frame, then the tasks that follow its painting. */
    painted() {
      t.frame();
      t.advance(0);
    },
  };
  return t;
}

describe('reveal', () => {
  const opened = () => {
    const t = fakeTimers();
    const reveal = vi.fn();
    const gate = new RevealGate(t.timers, reveal);
    gate.folderData();
    return { t, reveal, gate };
  };

  it('reveals once the frame answering the present has come and what the page drew has been painted', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    expect(gate.frameArrived(frame())).toBe(true);
    t.advance(100);
    expect(reveal).not.toHaveBeenCalled();
    // The frame's callbacks run before it is painted: not yet.
    t.frame();
    expect(reveal).not.toHaveBeenCalled();
    t.advance(0);
    expect(reveal).toHaveBeenCalledTimes(1);
  });

  it('a frame that finds the window where the card was painted reveals at once; one that moves it waits for the painting', () => {
    const { t, reveal, gate } = opened();
    // The native side's own frame places the window before the page presents.
    expect(gate.frameArrived(frame({ x: 40 }))).toBe(false);
    t.painted();
    gate.presented();
    expect(gate.frameArrived(frame({ x: 40 }))).toBe(true);
    expect(reveal).toHaveBeenCalledTimes(1);

    gate.folderData();
    t.painted();
    gate.presented();
    gate.frameArrived(frame({ x: 80 }));
    expect(reveal).toHaveBeenCalledTimes(1);
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(2);
  });

  it('a change drawn after a frame began waits for the frame after it', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    t.frame();
    // Drawn after that frame's callbacks: not in its painting.
    gate.frameArrived(frame({ x: 80 }));
    t.advance(0);
    expect(reveal).not.toHaveBeenCalled();
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(1);
  });

  it('forgets the frame of the previous opening on new folder data and waits for the next present', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    gate.frameArrived(frame({ w: 500 }));
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(1);
    // Another folder: its frame has not come yet.
    gate.folderData();
    expect(gate.currentFrame()).toBeNull();
    // The native side's own frame (reopening) and a late frame of the last present do not count.
    expect(gate.frameArrived(frame({ w: 500 }))).toBe(false);
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(1);
    gate.presented();
    expect(gate.frameArrived(frame({ w: 320 }))).toBe(true);
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(2);
    expect(reveal.mock.calls[1][0].w).toBe(320);
  });

  it('a present made while the window is hidden waits for no frame: the frame of the next opening reveals nothing', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    gate.frameArrived(frame({ w: 300 }));
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(1);
    // Hidden (quick edit ended by the hide), the card is measured again: a present no frame answers.
    gate.visibility(false);
    gate.presented();
    // A present on its way as the window hid is answered by no frame either.
    gate.visibility(true);
    gate.presented();
    gate.visibility(false);
    // Another folder's tile: the native side places the window at that folder's size before its data comes.
    expect(gate.frameArrived(frame({ w: 200 }))).toBe(false);
    gate.visibility(true);
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(1);
    // Its data, its present, its frame: revealed.
    gate.folderData();
    gate.presented();
    expect(gate.frameArrived(frame({ w: 200 }))).toBe(true);
    t.painted();
    expect(reveal).toHaveBeenCalledTimes(2);
  });

  it('a present on the way leaves only its own frame to count', () => {
    const { gate } = opened();
    gate.presented();
    gate.presented();
    expect(gate.frameArrived(frame({ w: 1 }))).toBe(false);
    expect(gate.frameArrived(frame({ w: 2 }))).toBe(true);
  });

  it('new folder data cancels a pending reveal', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    gate.frameArrived(frame());
    t.frame();
    gate.folderData();
    t.advance(0);
    t.painted();
    expect(reveal).not.toHaveBeenCalled();
  });

  it('waits for a backdrop on its way at most 350 ms, and reveals as soon as it loads', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    gate.frameArrived(frame({ backdrop: true }));
    t.painted();
    t.advance(340);
    expect(reveal).not.toHaveBeenCalled();
    t.advance(20);
    expect(reveal).toHaveBeenCalledTimes(1);

    gate.folderData();
    gate.presented();
    gate.frameArrived(frame({ backdrop: true }));
    t.painted();
    t.advance(50);
    gate.backdropLoaded();
    t.advance(16);
    expect(reveal).toHaveBeenCalledTimes(2);
  });

  it('a backdrop that loaded before the painting reveals at once', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    gate.frameArrived(frame({ backdrop: true }));
    t.frame();
    gate.backdropLoaded();
    t.advance(0);
    expect(reveal).toHaveBeenCalledTimes(1);
  });

  it('stops watching when the page goes away', () => {
    const { t, reveal, gate } = opened();
    gate.presented();
    gate.frameArrived(frame());
    gate.dispose();
    t.painted();
    expect(reveal).not.toHaveBeenCalled();
  });
});

/** A closer over hand-driven timers, its card revealed (and entered, unless told otherwise). */
function revealedCloser(entered = true) {
  const t = fakeTimers();
  const close = vi.fn();
  const c = new LeaveCloser(t.timers, close);
  c.revealed();
  if (entered) c.enter();
  const leave = (over: Partial<Parameters<LeaveCloser['leave']>[0]> = {}) =>
    c.leave({ quickEdit: false, detached: false, menuOpen: false, ...over });
  return { t, close, c, leave };
}

describe('close on mouse leave', () => {
  it.each([
    // entered, ms after reveal, state, closes
    [true, 700, {}, true],
    [true, 400, {}, false],
    [false, 700, {}, false],
    [true, 700, { quickEdit: true }, false],
    [true, 700, { detached: true }, false],
    [true, 700, { menuOpen: true }, false],
  ])('entered %s, leaving %d ms after the reveal with %j: closes %s', (entered, after, over, closes) => {
    const { t, close, leave } = revealedCloser(entered);
    t.advance(after);
    leave(over);
    t.advance(CLOSE_DELAY_MS - 1);
    expect(close).not.toHaveBeenCalled();
    t.advance(1);
    expect(close).toHaveBeenCalledTimes(closes ? 1 : 0);
  });

  it('a reveal while the pointer rests on the card keeps the entry', () => {
    const { t, close, c, leave } = revealedCloser();
    t.advance(100);
    c.revealed(true);
    t.advance(700);
    leave();
    t.advance(CLOSE_DELAY_MS);
    expect(close).toHaveBeenCalledTimes(1);
  });

  it('a new opening forgets the last one: a leave before its reveal closes nothing', () => {
    const { t, close, c, leave } = revealedCloser();
    t.advance(5000);
    // Reopened at once by the native side, before the page reveals again.
    c.opening();
    leave();
    t.advance(CLOSE_DELAY_MS * 2);
    expect(close).not.toHaveBeenCalled();
  });

  it('a hide forgets the entry and the close on its way: a leave after it closes nothing', () => {
    const { t, close, c, leave } = revealedCloser();
    t.advance(700);
    // Left, then hidden (a launch) before the close fell due.
    leave();
    c.hidden();
    t.advance(CLOSE_DELAY_MS * 2);
    // The pointer moving on to the Dock reports a late leave.
    leave();
    t.advance(CLOSE_DELAY_MS * 2);
    expect(close).not.toHaveBeenCalled();
  });

  it('re-entering cancels the close; a reveal forgets the entry', () => {
    const { t, close, c, leave } = revealedCloser();
    t.advance(700);
    leave();
    t.advance(100);
    c.enter();
    t.advance(500);
    expect(close).not.toHaveBeenCalled();
    c.revealed();
    t.advance(700);
    leave();
    t.advance(300);
    expect(close).not.toHaveBeenCalled();
  });
});

const folder = (over: Partial<FolderRecord> = {}) =>
  ({ id: 'f_1', name: 'Work', apps: [{ id: 'a', label: 'A', bg: '#111', cat: 'x' }], inDock: true, ...over }) as FolderRecord;

describe('folder-data intake', () => {
  const prev = { settings: defaultPopupSettings(false), crop: null };

  it('reads the folder, the store settings and the page settings', () => {
    const i = readFolderData(
      {
        folder: folder(),
        wallpaperUrl: '/file?path=%2Fw.jpg',
        glassMode: 'windows',
        settings: { locale: 'he', themePref: 'dark', accentColor: 'purple', popoverSize: 125, closeOnMouseLeave: true, folderPlacement: 'tray', parallaxStrength: 'lots' },
        popupCrop: null,
      },
      prev,
    );
    expect(i.folder?.id).toBe('f_1');
    expect(i.glassMode).toBe('windows');
    expect(i.storePatch).toEqual({ locale: 'he', themePref: 'dark', accentColor: 'purple', wallpaperUrl: '/file?path=%2Fw.jpg' });
    expect(i.settings).toMatchObject({ popoverSize: 125, closeOnMouseLeave: true, folderPlacement: 'tray', parallaxStrength: 100 });
    expect(i.viewed).toBe(true);
  });

  it('shows a damaged folder repaired: bad application entries and wrong layout numbers never reach the view', () => {
    const f = readFolderData({ folder: { ...folder(), apps: [null, { id: 'a', label: 'A' }, 7], gridCols: 1e9, name: 5 } }, prev).folder;
    expect(f?.apps).toEqual([{ id: 'a', label: 'A' }]);
    expect(f?.gridCols).toBe('10');
    expect(f?.name).toBe('New folder');
  });

  it('takes the payload itself as the folder when it has no folder key', () => {
    expect(readFolderData(folder({ id: 'f_2' }), prev).folder?.id).toBe('f_2');
    expect(readFolderData({ wallpaperUrl: 'x' }, prev).folder).toBeNull();
  });

  it('keeps the earlier crop when a payload brings none', () => {
    const crop = { bw: 800, bh: 500, px: 1, py: 2, pw: 300 };
    const first = readFolderData({ folder: folder(), popupCrop: crop }, prev);
    expect(first.cropReceived).toBe(true);
    const second = readFolderData({ folder: folder(), popupCrop: null }, { settings: first.settings, crop: first.crop });
    expect(second.crop).toEqual(crop);
    expect(second.cropReceived).toBe(false);
  });

  it('sends the native flags only when they change, all of them the first time', () => {
    const s = new FlagSender();
    const detached = readFolderData({ folder: folder({ detached: true, floatPos: { x: 5, y: 6 } }), settings: {} }, prev);
    expect(detached.floatPos).toEqual({ x: 5, y: 6 });
    expect(detached.viewed).toBe(false);
    expect(s.changes(detached.flags)).toEqual({ detached: true, keepOnTop: false, onTop: true });
    expect(s.changes(detached.flags)).toEqual({});
    const back = readFolderData({ folder: folder(), settings: { folderAlwaysOnTop: true } }, prev);
    expect(s.changes(back.flags)).toEqual({ detached: false, keepOnTop: true, onTop: false });
  });

  it('merges the installed applications and the renames', () => {
    const Icon = () => null;
    const f = folder({ apps: [{ id: 'a', label: 'A', bg: '#111', cat: 'x' }, { id: 'b', label: 'B', bg: '#222', cat: 'x' }] });
    const merged = mergeNativeApps(f, [{ id: 'a', label: 'Alpha', bg: '#fff', icon: Icon, cat: 'x' }], { b: 'Bee' });
    expect(merged.apps.map((a) => [a.label, a.bg, a.icon])).toEqual([['Alpha', '#fff', Icon], ['Bee', '#222', undefined]]);
    expect(mergeNativeApps(f, [], { a: 'x' })).toBe(f);
  });

  it.each([
    [[0, 1, 2, 3], 0, 3, [1, 2, 0, 3]],
    [[0, 1, 2, 3], 3, 0, [3, 0, 1, 2]],
    [[0, 1, 2, 3], 1, 9, [0, 2, 3, 1]],
    [[0, 1, 2, 3], 2, 2, [0, 1, 2, 3]],
  ])('moveToInsertion(%j, %d, %d)', (list, from, insert, want) => {
    expect(moveToInsertion(list, from, insert)).toEqual(want);
  });
});

describe('the popup scale', () => {
  it('fits a paged card with its page dots into the safe zone', () => {
    const apps = Array.from({ length: 50 }, (_, i) => ({ id: `a${i}`, label: `App ${i}`, bg: '#000', cat: 'Utilities' }));
    const folder = newFolderRecord('en', { apps, gridCols: '6', gridRows: '6' });
    const paging = popupPaging(folder, apps.length);
    expect(paging.pageCount).toBeGreaterThan(1);
    const grid = popupCardHeight(folder, paging.displayRows, paging.cols);
    const drawn = grid + pagerDotsHeight(popupMetrics(folder));
    const safe = { w: 5000, h: Math.round(grid * 1.2) };
    const scale = renderHook(() => usePopupScale(folder, 150, safe)).result.current;
    expect(scale * drawn).toBeLessThanOrEqual(safe.h + 0.01);
    // Without its dots the card takes the whole height.
    const bare = { ...folder, hidePagination: true };
    expect(renderHook(() => usePopupScale(bare, 150, safe)).result.current * grid).toBeCloseTo(safe.h, 3);
  });
});
