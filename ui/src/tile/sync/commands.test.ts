import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setSocketFactory } from '../../core';
import { enterShell, FakeNative, leaveShell } from '../../test/fakeSocket';
import { dockPinnedStems, pinFolderToDock, unpinFolderFromDock } from './commands';

let native: FakeNative;

beforeEach(() => {
  enterShell('main');
  native = new FakeNative();
  setSocketFactory(native.factory);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  setSocketFactory(null);
  leaveShell();
  vi.restoreAllMocks();
});

describe('Dock command wrappers in the shell', () => {
  it('send the tile image as one binary frame ahead of its request', async () => {
    native.handler = (cmd) => (cmd === 'pin_folder_to_dock' ? '/tiles/Work.app' : null);
    const png = Uint8Array.of(137, 80, 78, 71, 1, 2, 3);
    expect(await pinFolderToDock('f_1', 'Work', png, false)).toBe('/tiles/Work.app');
    const sent = native.sockets[0].sent;
    const frame = sent.find((m) => m instanceof Uint8Array) as Uint8Array;
    expect(Array.from(frame.subarray(frame.length - png.length))).toEqual(Array.from(png));
    const req = sent.find((m) => !(m instanceof Uint8Array) && (m as { cmd?: string }).cmd === 'pin_folder_to_dock') as {
      args: Record<string, unknown>;
    };
    expect(req.args).toEqual({ id: 'f_1', name: 'Work', png: { $bytes: png.length }, restart: false });
  });

  it('log native errors and answer neutral values', async () => {
    native.handler = () => {
      throw new Error('could not remove the tile from the Dock: defaults export failed');
    };
    expect(await pinFolderToDock('f_1', 'Work', Uint8Array.of(1))).toBeNull();
    expect(console.error).toHaveBeenCalledWith('pin_folder_to_dock failed', expect.any(Error));
    expect(await unpinFolderFromDock('f_1', false)).toBe(false);
    expect(console.error).toHaveBeenCalledWith('unpin_folder_from_dock failed', expect.any(Error));
    expect(await dockPinnedStems()).toBeNull();
  });

  it('tell an empty Dock from an unreadable one', async () => {
    native.handler = () => [];
    expect(await dockPinnedStems()).toEqual([]);
    native.handler = () => ['f-1', 'Safari'];
    expect(await dockPinnedStems()).toEqual(['f-1', 'Safari']);
  });
});
