import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { useAppStore, _resetStore, progressThrottle } from './useAppStore';
import { _resetWrapperState } from '../native/wrappers';
import { enterShell, FakeNative } from '../../test/fakeSocket';
import { setSocketFactory } from '../shell';
import { _resetIconQueue } from '../native/appList';

const st = () => useAppStore.getState();
let native: FakeNative;
let answers: Record<string, unknown>;

beforeEach(() => {
  _resetStore();
  _resetIconQueue();
  answers = {};
  native = new FakeNative();
  native.handler = (cmd) => {
    if (cmd in answers) {
      const a = answers[cmd];
      if (a instanceof Error) throw a;
      return a;
    }
    return null;
  };
  setSocketFactory(native.factory);
  enterShell('main');
});
afterEach(() => setSocketFactory(null));

describe('inside the shell', () => {
  it.each([
    [-1, 'blue'], [0, 'red'], [1, 'orange'], [2, 'orange'], [3, 'green'], [4, 'blue'], [5, 'purple'], [6, 'purple'], [9, 'blue'],
    [new Error('no accent'), 'blue'],
  ])('maps the system accent %s to %s', async (code, want) => {
    answers.get_system_accent = code;
    useAppStore.setState({ accentColor: 'green', matchSystemAccent: true });
    await st().syncSystemAccent();
    expect(st().accentColor).toBe(want);
  });

  it('does not ask for the system accent unless matching is on', async () => {
    answers.get_system_accent = 0;
    await st().syncSystemAccent();
    expect(native.callsOf('get_system_accent')).toHaveLength(0);
  });

  it('stores an empty application list as empty and keeps demo icons for stored apps', async () => {
    answers.list_applications = [];
    useAppStore.setState({ folders: [{ id: 'f', name: 'x', apps: [{ id: 'slack', label: 'Slack', bg: '#000', cat: 'Communication' }] } as never] });
    await st().loadNativeApps();
    expect(st().nativeApps).toEqual([]);
    expect(typeof st().folders[0].apps[0].icon).toBe('function');
  });

  it('keeps the previous list when listing fails', async () => {
    useAppStore.setState({ nativeApps: [] });
    answers.list_applications = new Error('boom');
    await st().loadNativeApps();
    expect(st().nativeApps).toEqual([]);
  });

  describe('desktop wallpaper', () => {
    const measured: string[] = [];
    let onMeasure: () => void = () => undefined;
    beforeEach(() => {
      measured.length = 0;
      onMeasure = () => undefined;
      // An image that loads at once; the canvas then gives no context (luma null).
      class LoadingImage {
        crossOrigin = '';
        onload: (() => void) | null = null;
        onerror: (() => void) | null = null;
        set src(url: string) {
          measured.push(url);
          onMeasure();
          queueMicrotask(() => this.onload?.());
        }
      }
      vi.stubGlobal('Image', LoadingImage);
      vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
      answers.permission_screen_recording = true;
      answers.capture_desktop_wallpaper = '/tmp/desk.png';
    });
    afterEach(() => {
      vi.unstubAllGlobals();
      vi.restoreAllMocks();
    });

    it('installs the desktop wallpaper while the option stays on', async () => {
      await st().loadWallpaper();
      expect(measured).toHaveLength(1);
      expect(st().wallpaperUrl).toContain('desk.png');
    });

    it.each([
      ['while the wallpaper is fetched', 'capture_desktop_wallpaper'],
      ['while its luma is measured', 'measure'],
    ])('installs nothing when the option is turned off %s', async (_when, step) => {
      const before = st().wallpaperUrl;
      const off = () => useAppStore.setState({ useUserWallpaper: false });
      if (step === 'measure') onMeasure = off;
      else {
        native.handler = (cmd) => {
          if (cmd === step) off();
          return cmd in answers ? answers[cmd] : null;
        };
      }
      await st().loadWallpaper();
      expect(st().wallpaperUrl).toBe(before);
      expect(st().wallpaperUrl ?? '').not.toContain('desk.png');
    });
  });

  it('passes login and menu-bar switches to the native side', async () => {
    st().setLaunchAtLogin(true);
    st().setShowMenuBarIcon(false);
    await new Promise((r) => setTimeout(r, 0));
    expect(native.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:autostart|enable', {}],
      ['set_tray_visible', { visible: false }],
    ]);
  });

  it('reports an update and stores its version and notes', async () => {
    answers['plugin:updater|check'] = { rid: 1, currentVersion: '1.0.18', version: '1.1.0', date: null, body: 'Fixes' };
    expect(await st().checkForUpdatesNow()).toBe(true);
    expect(st()).toMatchObject({ availableUpdateVersion: '1.1.0', availableUpdateNotes: 'Fixes' });
    answers['plugin:updater|check'] = null;
    expect(await st().checkForUpdatesNow()).toBe(false);
    expect(st().availableUpdateVersion).toBeNull();
  });
});

describe('updates inside the shell', () => {
  const found = { rid: 7, currentVersion: '1.0.18', version: '1.0.19', date: null, body: '- **Faster**: quicker' };
  const settle = async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
    await new Promise((r) => setTimeout(r, 0));
  };
  beforeEach(() => _resetWrapperState());

  it('a check that fails rejects instead of answering "no update"', async () => {
    answers['plugin:updater|check'] = new Error('connection refused');
    await expect(st().checkForUpdatesNow()).rejects.toThrow('connection refused');
  });

  it('a refused download shows an error with a retry and is never acted out as done', async () => {
    answers['plugin:updater|check'] = found;
    answers['plugin:event|listen'] = 1;
    answers['plugin:updater|download'] = new Error('the update was refused: signature does not verify');
    expect(await st().checkForUpdatesNow()).toBe(true);
    st().openUpdateModal();
    st().startUpdateDownload();
    await settle();
    await new Promise((r) => setTimeout(r, 400));
    expect(st().updatePhase).toBe('notes');
    expect(st().updateError).toBe('download');
    expect(st().updateProgress).toBeNull();
    expect(st().updateModalOpen).toBe(true);
    // Trying again clears the error while it runs.
    answers['plugin:updater|download'] = null;
    st().startUpdateDownload();
    expect(st().updateError).toBeNull();
    await settle();
    expect(st().updatePhase).toBe('ready');
  });

  it('"Install Update" after a Cancel follows the download still running instead of failing', async () => {
    answers['plugin:updater|check'] = found;
    answers['plugin:event|listen'] = 1;
    let finish: (v: null) => void = () => {};
    let running = false;
    native.handler = (cmd) => {
      if (cmd !== 'plugin:updater|download') return cmd in answers ? answers[cmd] : null;
      // The native side cannot stop a download and refuses a second one.
      if (running) throw new Error('the update is already downloading');
      running = true;
      return new Promise((r) => (finish = (v) => {
        running = false;
        r(v);
      }));
    };
    expect(await st().checkForUpdatesNow()).toBe(true);
    st().openUpdateModal();
    st().startUpdateDownload();
    await settle();
    st().cancelUpdateDownload();
    expect(st().updatePhase).toBe('notes');
    st().startUpdateDownload();
    await settle();
    expect(st()).toMatchObject({ updatePhase: 'downloading', updateError: null });
    finish(null);
    await settle();
    expect(st()).toMatchObject({ updatePhase: 'ready', updateError: null });
    expect(native.callsOf('plugin:updater|download')).toHaveLength(1);
  });

  it('a failed install says so and keeps the dialog ready to try again', async () => {
    answers['plugin:updater|check'] = found;
    answers['plugin:updater|install'] = new Error('disk full');
    await st().checkForUpdatesNow();
    useAppStore.setState({ updateModalOpen: true, updatePhase: 'ready' });
    await st().installUpdateNow();
    await new Promise((r) => setTimeout(r, 1500));
    expect(st()).toMatchObject({ updateModalOpen: true, updatePhase: 'ready', updateError: 'install' });
    expect(native.callsOf('plugin:process|restart')).toHaveLength(0);
  });
});

describe('progressThrottle', () => {
  afterEach(() => vi.useRealTimers());
  it('passes at most one report per 16 ms and the latest one after', async () => {
    vi.useFakeTimers();
    const sent: number[] = [];
    const p = progressThrottle<number>((n) => sent.push(n));
    for (let i = 0; i < 100; i++) p.report(i);
    expect(sent).toEqual([0]);
    await vi.advanceTimersByTimeAsync(16);
    expect(sent).toEqual([0, 99]);
    p.report(100);
    p.flush();
    expect(sent).toEqual([0, 99, 100]);
  });
});
