import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { enterShell, FakeNative } from '../../test/fakeSocket';
import { setSocketFactory } from '../shell';
import { _resetStore, useAppStore } from '../store/useAppStore';
import { APP_LIST_RETRY_MS, _resetIconQueue, fetchAppList } from './appList';
import { mountPersistedStore, _resetPersistedStore } from '../boot';
import { PERSIST_KEY, _resetPersistence } from '../persist/persist';

const st = () => useAppStore.getState();
let native: FakeNative;
let answer: () => unknown;

beforeEach(() => {
  _resetStore();
  _resetIconQueue();
  answer = () => [];
  native = new FakeNative();
  native.handler = (cmd) => (cmd === 'list_applications' ? answer() : null);
  setSocketFactory(native.factory);
  enterShell('main');
});
afterEach(() => {
  _resetPersistedStore();
  _resetPersistence();
  vi.useRealTimers();
  _resetIconQueue();
  setSocketFactory(null);
});

const apps = [{ id: 'com.a', label: 'Alpha', path: '/Applications/Alpha.app', bundle_id: 'com.a' }];

describe('loading the installed applications', () => {
  it('keeps a failure apart from running outside the shell', async () => {
    answer = () => {
      throw new Error('tool failed');
    };
    expect(await fetchAppList()).toEqual({ kind: 'failed', error: 'tool failed' });
    answer = () => ({ not: 'a list' });
    expect((await fetchAppList()).kind).toBe('failed');
    answer = () => apps;
    const ok = await fetchAppList();
    expect(ok.kind === 'listed' && ok.apps.map((a) => a.label)).toEqual(['Alpha']);
  });

  it('is pending only while the command runs', async () => {
    answer = () => apps;
    const p = st().loadNativeApps();
    expect(st().nativeAppsLoad).toBe('pending');
    await p;
    expect(st().nativeAppsLoad).toBe('loaded');
    expect(st().nativeApps?.map((a) => a.id)).toEqual(['com.a']);
  });

  it('counts a failed first load as loaded (empty list) and retries it until it answers', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    answer = () => {
      throw new Error('boom');
    };
    await st().loadNativeApps();
    // Not null: what waits for the list (the Dock synchronisation) runs.
    expect(st().nativeApps).toEqual([]);
    expect(st().nativeAppsLoad).toBe('failed');
    expect(native.callsOf('list_applications')).toHaveLength(1);

    await vi.advanceTimersByTimeAsync(APP_LIST_RETRY_MS[0]);
    expect(native.callsOf('list_applications')).toHaveLength(2);
    expect(st().nativeAppsLoad).toBe('failed');

    answer = () => apps;
    await vi.advanceTimersByTimeAsync(APP_LIST_RETRY_MS[1]);
    expect(native.callsOf('list_applications')).toHaveLength(3);
    expect(st().nativeAppsLoad).toBe('loaded');
    expect(st().nativeApps?.map((a) => a.id)).toEqual(['com.a']);

    // Loaded: no further retries.
    await vi.advanceTimersByTimeAsync(120_000);
    expect(native.callsOf('list_applications')).toHaveLength(3);
  });

  it('keeps a listed list when a later load fails, and a manual retry replaces the pending one', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    answer = () => apps;
    await st().loadNativeApps();
    answer = () => {
      throw new Error('boom');
    };
    await st().loadNativeApps();
    expect(st().nativeApps?.map((a) => a.id)).toEqual(['com.a']);
    expect(st().nativeAppsLoad).toBe('failed');
    answer = () => apps;
    await st().loadNativeApps();
    expect(st().nativeAppsLoad).toBe('loaded');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(native.callsOf('list_applications')).toHaveLength(3);
  });

  it('lets the newest of two overlapping loads decide', async () => {
    let release: (v: unknown) => void = () => {};
    answer = () => new Promise((r) => (release = r));
    const first = st().loadNativeApps();
    await new Promise((r) => setTimeout(r, 0));
    const hold = release;
    answer = () => apps;
    await st().loadNativeApps();
    hold(new Error('late failure') as unknown);
    await first;
    expect(st().nativeAppsLoad).toBe('loaded');
    expect(st().nativeApps?.map((a) => a.id)).toEqual(['com.a']);
  });
});

describe('waiting for a folder\'s icons', () => {
  it('fetches the icons nobody asked for yet and answers once they are in, or how many are missing at the bound', async () => {
    const { toAppEntry } = await import('./appList');
    const { waitForAppIcons } = await import('./AppIcon');
    const slow = new Map<string, () => void>();
    native.handler = (cmd, args) => {
      if (cmd !== 'get_application_icon') return null;
      const path = String(args.path);
      if (path.includes('Never')) return new Promise(() => undefined);
      return new Promise((r) => slow.set(path, () => r('iVBORw0KGgo=')));
    };
    const a = toAppEntry({ id: 'a', label: 'A', path: '/Applications/A.app' });
    const b = toAppEntry({ id: 'b', label: 'B', path: '/Applications/B.app' });
    const plain = { id: 'demo', label: 'Demo', bg: '#fff', cat: 'Utilities' };
    let done: number | null = null;
    const waiting = waitForAppIcons([a, b, plain], 5000).then((n) => (done = n));
    await vi.waitFor(() => expect(slow.size).toBe(2));
    slow.get('/Applications/A.app')!();
    await new Promise((r) => setTimeout(r, 20));
    expect(done).toBeNull();
    slow.get('/Applications/B.app')!();
    await waiting;
    expect(done).toBe(0);
    // Cached now: nothing to wait for.
    expect(await waitForAppIcons([a, b], 5000)).toBe(0);

    const never = toAppEntry({ id: 'n', label: 'N', path: '/Applications/Never.app' });
    const t0 = Date.now();
    expect(await waitForAppIcons([a, never], 120)).toBe(1);
    expect(Date.now() - t0).toBeGreaterThanOrEqual(100);
  });
});

describe('icons of stored folders', () => {
  // The stored library: one folder holding Alpha, saved without its icon.
  const stored = JSON.stringify({
    state: { folders: [{ id: 'f1', name: 'Kit', apps: [{ id: 'com.a', label: 'Alpha', bg: 'transparent', cat: 'x' }] }], onboardingComplete: true },
    version: 6,
  });
  const withStoreFile = () => {
    const base = native.handler;
    native.handler = (cmd, args) => {
      if (cmd === 'plugin:store|load') return 1;
      if (cmd === 'plugin:store|get') return args.key === PERSIST_KEY ? [stored, true] : [null, false];
      if (cmd.startsWith('plugin:store|') || cmd.startsWith('persist_backup')) return null;
      return base!(cmd, args);
    };
  };
  const iconOf = () => st().folders.find((f) => f.id === 'f1')?.apps[0]?.icon;

  it('come back when the application list is there before the stored state is read', async () => {
    answer = () => apps;
    withStoreFile();
    await st().loadNativeApps();
    expect(st().folders).toHaveLength(0);
    await mountPersistedStore('main').hydrated;
    expect(typeof iconOf()).toBe('function');
  });

  it('come back when the stored state is read before the list', async () => {
    answer = () => apps;
    withStoreFile();
    await mountPersistedStore('main').hydrated;
    expect(iconOf()).toBeUndefined();
    await st().loadNativeApps();
    expect(typeof iconOf()).toBe('function');
  });
});
