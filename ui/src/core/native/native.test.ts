import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { render, act, cleanup } from '@testing-library/react';
import { createElement } from 'react';
import { fetchAppList, guessAppCategory, queueIconFetch, onIconReady, _resetIconQueue, cachedIcon } from './appList';
import { edgeColorFromPixels } from './edgeColor';
import * as w from './wrappers';
import { enterShell, FakeNative } from '../../test/fakeSocket';
import { setSocketFactory } from '../shell';

function shellWith(handler: (cmd: string, args: Record<string, unknown>) => unknown) {
  const native = new FakeNative();
  native.handler = handler;
  setSocketFactory(native.factory);
  enterShell('main');
  return native;
}

beforeEach(() => {
  _resetIconQueue();
  w._resetWrapperState();
});
afterEach(() => {
  cleanup();
  setSocketFactory(null);
  vi.useRealTimers();
});

describe('category guess', () => {
  it.each([
    [{ label: 'Arc' }, 'Browsers'],
    [{ label: 'Apple TV' }, 'Media'],
    [{ label: 'Mail' }, 'Communication'],
    [{ label: 'Numbers' }, 'Productivity'],
    [{ label: 'Calculator' }, 'Utilities'],
    [{ label: 'Notes', bundleId: 'com.google.Chrome' }, 'Browsers'],
    [{ label: 'ChatGPT' }, 'AI'],
    [{ label: 'Visual Studio Code', bundleId: 'com.microsoft.VSCode' }, 'Developer'],
    [{ label: 'Search', bundleId: 'company.thebrowser.Browser' }, 'Browsers'],
    [{ label: 'Cinema 4D' }, 'Design'],
    [{ label: 'Microsoft Edge' }, 'Browsers'],
  ])('%o is %s', (app, want) => expect(guessAppCategory(app)).toBe(want));
});

describe('outside the shell', () => {
  it('answers neutral values without touching the bridge', async () => {
    const factory = vi.fn();
    setSocketFactory(factory);
    expect(await w.permissionScreenRecording()).toBeNull();
    expect(await fetchAppList()).toEqual({ kind: 'outside' });
    expect(await w.getApplicationIcon('/A.app')).toBeNull();
    expect(await w.loadDesktopWallpaper()).toBeNull();
    expect(await w.isSystemDefaultWallpaper()).toBe(false);
    expect(await w.getAutostart()).toBeNull();
    expect(await w.checkForUpdate()).toBeNull();
    expect(await w.downloadPendingUpdate()).toEqual({ kind: 'unavailable' });
    expect((await w.installDownloadedUpdate()).ok).toBe(false);
    expect(await w.getAppVersion()).toBe('1.0.0-dev');
    expect(await w.getAppVersion()).toBe('1.0.0-dev');
    const un = await w.onTrayAction(() => undefined);
    un();
    const h = vi.fn();
    expect(await w.registerAppShortcut('Ctrl+Alt+N', h)).toBe(false);
    expect(w.runShortcutHandler('Ctrl+Alt+N')).toBe(true);
    await w.unregisterAllShortcuts();
    expect(w.runShortcutHandler('Ctrl+Alt+N')).toBe(false);
    expect(factory).not.toHaveBeenCalled();
  });
});

describe('inside the shell', () => {
  it('swallows errors into the neutral value', async () => {
    shellWith(() => {
      throw new Error('boom');
    });
    expect(await w.requestScreenRecording()).toBeNull();
    expect(await w.getAppVersion()).toBe('1.0.0-dev');
    expect(await w.isSystemDefaultWallpaper()).toBe(false);
  });

  it('takes a captured wallpaper\'s plain path as it stands', async () => {
    shellWith(() => 'file:///tmp/home %41/T/vellumkite-wallpaper-1.png');
    expect(await w.loadDesktopWallpaper()).toBe(`/file?path=${encodeURIComponent('/tmp/home %41/T/vellumkite-wallpaper-1.png')}`);
  });

  it('turns wallpaper answers into file URLs, falling back to the stored wallpaper', async () => {
    const native = shellWith((cmd) => {
      if (cmd === 'capture_desktop_wallpaper') throw new Error('no capture');
      return 'file:///Users/me/Pictures/My%20Wall.heic';
    });
    expect(await w.loadDesktopWallpaper()).toBe('/file?path=%2FUsers%2Fme%2FPictures%2FMy%20Wall.heic');
    expect(native.calls.map((c) => c.cmd)).toEqual(['capture_desktop_wallpaper', 'get_desktop_wallpaper']);
    expect(w.wallpaperPathToUrl('/tmp/100%bad')).toBe('/file?path=%2Ftmp%2F100%25bad');
    // A capture's path is plain: "%41" stays "%41".
    expect(w.wallpaperPathToUrl('file:///tmp/a %41 b/w.png', false)).toBe(`/file?path=${encodeURIComponent('/tmp/a %41 b/w.png')}`);
    expect(w.wallpaperPathToUrl('')).toBeNull();
  });

  it('maps the application list, drops entries without an id and keeps an empty list empty', async () => {
    let list: unknown = [
      { id: 'com.a', label: 'A', path: '/A.app', bundle_id: 'com.a' },
      { label: 'No id', path: '/C.app' },
      { id: 'path:/B.app', label: 'B', path: '/B.app' },
    ];
    shellWith((cmd) => (cmd === 'list_applications' ? list : 'QUJD'));
    expect(await fetchAppList()).toMatchObject({
      kind: 'listed',
      apps: [
        { id: 'com.a', label: 'A' },
        { id: 'path:/B.app', label: 'B' },
      ],
    });
    list = [];
    expect(await fetchAppList()).toEqual({ kind: 'listed', apps: [] });
  });

  it('passes tray actions on only for the four known ids', async () => {
    const native = shellWith((cmd) => (cmd === 'plugin:event|listen' ? 1 : null));
    const seen: string[] = [];
    await w.onTrayAction((id) => seen.push(id));
    for (const p of ['open', 'quit', 'new', 42, 'settings', 'share']) native.emit('vellumkite://tray-action', p);
    expect(seen).toEqual(['open', 'new', 'settings', 'share']);
  });

  it('rejects a slow update check with UpdateCheckTimeout', async () => {
    vi.useFakeTimers();
    shellWith((cmd) => (cmd === 'plugin:updater|check' ? new Promise(() => undefined) : null));
    const p = w.checkForUpdate();
    const caught = p.catch((e) => e);
    await vi.advanceTimersByTimeAsync(6000);
    const e = await caught;
    expect(e.name).toBe('UpdateCheckTimeout');
    expect(e.message).toBe('update check timed out');
  });

  it('passes a failed update check on as UpdateCheckFailed with the updater\'s reason', async () => {
    shellWith((cmd) => {
      if (cmd === 'plugin:updater|check') throw new Error('connection refused');
      return null;
    });
    const e = await w.checkForUpdate().catch((x) => x);
    expect(e).toBeInstanceOf(w.UpdateCheckFailed);
    expect(e.message).toBe('connection refused');
  });

  it('answers the reason of a refused download and of a failed install', async () => {
    let installFails = true;
    shellWith((cmd) => {
      if (cmd === 'plugin:updater|check') return { rid: 4, currentVersion: '1', version: '2.0.0', date: null, body: null };
      if (cmd === 'plugin:event|listen') return 1;
      if (cmd === 'plugin:updater|download') throw new Error('the update was refused: signature mismatch');
      if (cmd === 'plugin:updater|install' && installFails) throw new Error('disk full');
      return null;
    });
    await w.checkForUpdate();
    expect(await w.downloadPendingUpdate()).toEqual({ kind: 'failed', reason: 'the update was refused: signature mismatch' });
    expect(await w.installDownloadedUpdate()).toEqual({ ok: false, reason: 'disk full' });
    installFails = false;
    expect(await w.installDownloadedUpdate()).toEqual({ ok: true });
  });

  it('reports download progress from the updater events', async () => {
    const native = shellWith((cmd) => {
      if (cmd === 'plugin:updater|check') return { rid: 9, currentVersion: '1', version: '2.0.0', date: null, body: 'notes' };
      if (cmd === 'plugin:event|listen') return 3;
      if (cmd === 'plugin:updater|download') {
        native.emit('shell://updater-download', { event: 'Started', data: { contentLength: 1000 } });
        native.emit('shell://updater-download', { event: 'Progress', data: { chunkLength: 333 } });
        native.emit('shell://updater-download', { event: 'Progress', data: { chunkLength: 2000 } });
        native.emit('shell://updater-download', { event: 'Finished' });
      }
      return null;
    });
    expect(await w.checkForUpdate()).toEqual({ version: '2.0.0', notes: 'notes' });
    const seen: unknown[] = [];
    expect(await w.downloadPendingUpdate((p) => seen.push({ ...p }))).toEqual({ kind: 'done' });
    expect(seen).toEqual([
      { phase: 'downloading', pct: null, downloaded: 0, total: null },
      { phase: 'downloading', pct: 0, downloaded: 0, total: 1000 },
      { phase: 'downloading', pct: 33, downloaded: 333, total: 1000 },
      { phase: 'downloading', pct: 100, downloaded: 2333, total: 1000 },
      { phase: 'downloading', pct: 100, downloaded: 1000, total: 1000 },
    ]);
  });
});

describe('icon queue', () => {
  function iconShell() {
    const resolvers: ((v: unknown) => void)[] = [];
    const native = shellWith((cmd, args) => {
      if (cmd === 'get_application_icon') return new Promise((r) => resolvers.push(() => r(`b64:${args.path}`)));
      if (cmd === 'list_applications') return Array.from({ length: 50 }, (_, i) => ({ id: `a${i}`, label: `A${i}`, path: `/A${i}.app` }));
      return null;
    });
    const flush = async () => {
      for (let i = 0; i < 5; i++) await Promise.resolve();
    };
    return { native, resolvers, flush };
  }

  it('queues the first 40 of 50 apps and keeps 8 in flight, in order', async () => {
    const { native, resolvers, flush } = iconShell();
    const list = await fetchAppList();
    expect(list.kind === 'listed' && list.apps).toHaveLength(50);
    await flush();
    const icons = () => native.callsOf('get_application_icon').map((c) => c.args.path);
    expect(icons()).toEqual(Array.from({ length: 8 }, (_, i) => `/A${i}.app`));
    resolvers[0](null);
    await flush();
    await flush();
    expect(icons()).toHaveLength(9);
    expect(icons()[8]).toBe('/A8.app');
    while (icons().length < 40 || resolvers.length < 40) {
      resolvers.forEach((r) => r(null));
      await flush();
      await flush();
      if (icons().length >= 40 && resolvers.length >= 40) break;
    }
    resolvers.forEach((r) => r(null));
    await flush();
    expect(icons()).toHaveLength(40);
    expect(cachedIcon('/A0.app')).toBe('data:image/png;base64,b64:/A0.app');
  });

  it('fetches a path once for two waiting components and again after a failure', async () => {
    let fail = true;
    const native = shellWith((cmd, args) => {
      if (cmd !== 'get_application_icon') return null;
      if (fail) throw new Error('no icon');
      return `x${args.path}`;
    });
    const a = vi.fn();
    const b = vi.fn();
    onIconReady('/P.app', a);
    onIconReady('/P.app', b);
    queueIconFetch('/P.app');
    queueIconFetch('/P.app');
    await new Promise((r) => setTimeout(r, 0));
    expect(native.callsOf('get_application_icon')).toHaveLength(1);
    expect(a).not.toHaveBeenCalled();
    fail = false;
    queueIconFetch('/P.app');
    await new Promise((r) => setTimeout(r, 0));
    expect(a).toHaveBeenCalledWith('data:image/png;base64,x/P.app');
    expect(b).toHaveBeenCalledTimes(1);
    queueIconFetch('/P.app');
    queueIconFetch('');
    await new Promise((r) => setTimeout(r, 0));
    expect(native.callsOf('get_application_icon')).toHaveLength(2);
  });

  it('shows a placeholder until the icon arrives', async () => {
    shellWith((cmd) => (cmd === 'get_application_icon' ? 'QUJD' : null));
    expect((await fetchAppList()).kind).toBe('failed');
    const { toAppEntry } = await import('./appList');
    const entry = toAppEntry({ id: 'x', label: 'X', path: '/X.app' });
    expect(entry).toMatchObject({ id: 'x', label: 'X', bg: 'transparent', fullBleedIcon: true, cat: 'Utilities' });
    const Icon = entry.icon!;
    const { container } = render(createElement(Icon, { size: 40 }));
    expect(container.querySelector('.app-icon-skeleton')).not.toBeNull();
    await act(async () => {
      await new Promise((r) => setTimeout(r, 0));
    });
    const img = container.querySelector('img')!;
    expect(img.getAttribute('src')).toBe('data:image/png;base64,QUJD');
    expect(img.getAttribute('alt')).toBe('X');
  });
});

describe('edge colour', () => {
  const px = (fill: (x: number, y: number) => [number, number, number, number]) => {
    const d = new Uint8ClampedArray(28 * 28 * 4);
    for (let y = 0; y < 28; y++) for (let x = 0; x < 28; x++) d.set(fill(x, y), (y * 28 + x) * 4);
    return d;
  };
  it.each([
    ['ring colour', px((x, y) => (x === 2 || y === 25 ? [10, 20, 30, 255] : [200, 200, 200, 255])), 'rgb(105,110,115)'],
    ['transparent ring uses all pixels', px((x, y) => (x > 5 && x < 20 && y > 5 && y < 20 ? [0, 100, 200, 255] : [0, 0, 0, 0])), 'rgb(0,100,200)'],
    ['fully transparent', px(() => [9, 9, 9, 100]), 'rgb(128,128,128)'],
  ])('%s', (_n, data, want) => expect(edgeColorFromPixels(data)).toBe(want));
});
