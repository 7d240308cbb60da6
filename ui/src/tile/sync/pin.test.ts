import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { _resetStore, newFolderRecord, useAppStore, type AppItem, type FolderRecord } from '../../core';
import { dockPinnedStems, pinFolderToDock, restartDock, unpinFolderFromDock } from './commands';
import { bakeAndPinFolder, type PinSteps } from './pin';

const PNG = Uint8Array.of(137, 80, 78, 71);
const app = (id: string, label = id): AppItem => ({ id, label, bg: '#fff', cat: 'Utilities' });

function steps(over: Partial<PinSteps> = {}): PinSteps & { calls: string[] } {
  const calls: string[] = [];
  const s = {
    calls,
    icons: vi.fn(async () => 0),
    bake: vi.fn(async () => null),
    cover: vi.fn(async () => null),
    reconstruct: vi.fn(async () => null),
    letter: vi.fn(() => PNG),
    pin: vi.fn(async (id: string, name: string, png: Uint8Array, restart?: boolean) => {
      calls.push(`${id}:${name}:${png.length}:${restart}`);
      return { path: `/tiles/${name}.app` };
    }),
    ...over,
  };
  return s as unknown as PinSteps & { calls: string[] };
}

const folder = (extra: Partial<FolderRecord> = {}) =>
  newFolderRecord('en', { id: 'f_1', name: 'Work', apps: [app('a'), app('b')], inDock: true, ...extra });

beforeEach(() => {
  _resetStore();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'debug').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('bakeAndPinFolder', () => {
  it('pins the baked tile with the apps as the store knows them now', async () => {
    useAppStore.setState({ nativeApps: [app('a', 'Alpha'), app('b', 'Beta')], appRenames: { b: 'Bravo' } });
    const s = steps({ bake: vi.fn(async () => PNG) });
    expect(await bakeAndPinFolder(folder(), false, s)).toEqual({ kind: 'pinned', path: '/tiles/Work.app' });
    const [, apps] = (s.bake as ReturnType<typeof vi.fn>).mock.calls[0];
    expect((apps as AppItem[]).map((a) => a.label)).toEqual(['Alpha', 'Bravo']);
    expect(s.calls).toEqual(['f_1:Work:4:false']);
    expect(s.cover).not.toHaveBeenCalled();
  });

  it.each<[string, Partial<FolderRecord>, Partial<PinSteps>, string]>([
    ['the picture', { bgImage: 'data:image/png;base64,AA' }, { cover: vi.fn(async () => PNG) }, 'cover'],
    ['the 2-D reconstruction', {}, { reconstruct: vi.fn(async () => PNG) }, 'reconstruct'],
    ['the letter tile', { bgImage: 'x.png' }, {}, 'letter'],
  ])('falls back to %s', async (_n, extra, over, used) => {
    const s = steps(over);
    expect((await bakeAndPinFolder(folder(extra), true, s)).kind).toBe('pinned');
    expect(s[used as keyof PinSteps]).toHaveBeenCalled();
    expect(s.calls).toEqual(['f_1:Work:4:true']);
  });

  it('waits for the tile\'s app icons before baking, and calls a tile baked without some of them incomplete', async () => {
    const order: string[] = [];
    const many = Array.from({ length: 12 }, (_, i) => app(`a${i}`));
    const s = steps({
      icons: vi.fn(async (apps: readonly unknown[]) => {
        order.push(`icons:${apps.length}`);
        return 0;
      }),
      bake: vi.fn(async () => {
        order.push('bake');
        return PNG;
      }),
    });
    expect(await bakeAndPinFolder(folder({ apps: many }), false, s)).toEqual({ kind: 'pinned', path: '/tiles/Work.app' });
    expect(order).toEqual(['icons:9', 'bake']);
    const late = steps({ icons: vi.fn(async () => 2), bake: vi.fn(async () => PNG) });
    expect(await bakeAndPinFolder(folder(), false, late)).toEqual({ kind: 'pinned', path: '/tiles/Work.app', complete: false });
    expect(console.warn).toHaveBeenCalledWith('[pin] f_1: 2 app icon(s) still loading after 3000 ms');
  });

  it('names an unnamed folder "Folder" and refuses an empty one', async () => {
    const s = steps();
    await bakeAndPinFolder(folder({ name: '' }), false, s);
    expect(s.calls).toEqual(['f_1:Folder:4:false']);
    expect(await bakeAndPinFolder(folder({ apps: [] }), false, s)).toEqual({ kind: 'skipped' });
    expect(console.warn).toHaveBeenCalledWith('[pin] refusing to pin empty folder', 'f_1');
  });

  it('reports a refused pin as failed, with the reason the native side gave', async () => {
    const s = steps({ bake: vi.fn(async () => PNG), pin: vi.fn(async () => ({ error: 'Dock preferences are not writable' })) });
    expect(await bakeAndPinFolder(folder(), false, s)).toEqual({ kind: 'failed', reason: 'Dock preferences are not writable' });
    const none = steps({ letter: vi.fn(() => null) });
    expect(await bakeAndPinFolder(folder(), false, none)).toEqual({ kind: 'failed', reason: 'no tile image could be made' });
    expect(none.pin).not.toHaveBeenCalled();
  });
});

describe('wrappers outside the shell', () => {
  it('answer neutral values at once', async () => {
    expect(await pinFolderToDock('f_1', 'Work', PNG)).toBeNull();
    expect(await unpinFolderFromDock('f_1')).toBe(false);
    expect(await dockPinnedStems()).toBeNull();
    await expect(restartDock()).resolves.toBeUndefined();
  });
});
