import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { setSocketFactory } from '../shell';
import { enterShell, FakeNative } from '../../test/fakeSocket';
import { _resetDockIcon, bytesToBase64, logoColorOf, setAppDockIcon } from './dockIcon';

let native: FakeNative;
beforeEach(() => {
  _resetDockIcon();
  native = new FakeNative();
  setSocketFactory(native.factory);
  enterShell('main');
});
afterEach(() => {
  setSocketFactory(null);
  vi.unstubAllGlobals();
});

describe('own Dock icon', () => {
  it.each([
    ['blue', 'blue'], ['green', 'green'], ['orange', 'yellow'], ['red', 'red'], ['purple', 'purple'],
    ['pink', 'green'], [null, 'green'], ['constructor', 'green'],
  ])('accent %s has the %s logo', (accent, color) => expect(logoColorOf(accent)).toBe(color));

  it('encodes Base64 with padding across slices', () => {
    const bytes = new Uint8Array(70_000).map((_, i) => i % 251);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
    expect(bytesToBase64(new Uint8Array([1]))).toBe('AQ==');
  });

  it('sends a URL once, and fetches again after a failed fetch', async () => {
    const png = 'data:image/png;base64,iVBORw0K';
    await setAppDockIcon(png);
    await setAppDockIcon(png);
    expect(native.callsOf('set_dock_icon').map((c) => c.args)).toEqual([{ pngBase64: 'iVBORw0K' }]);

    const fetchMock = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValue({
      ok: true,
      arrayBuffer: async () => new Uint8Array([1, 2, 3]).buffer,
    });
    vi.stubGlobal('fetch', fetchMock);
    await setAppDockIcon('/assets/logo.png');
    await setAppDockIcon('/assets/logo.png');
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(native.callsOf('set_dock_icon').map((c) => c.args.pngBase64)).toEqual(['iVBORw0K', 'AQID']);
  });
});
