import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import {
  DEFAULT_SHORTCUTS,
  _resetStore,
  _resetWrapperState,
  isAppShortcut,
  newFolderRecord,
  registerAppShortcut,
  runShortcutHandler,
  unregisterAppShortcuts,
  useAppStore,
  type AppItem,
  type FolderRecord,
} from '../../core';
import { renderHook } from '@testing-library/react';
import { FakeNative, enterShell } from '../../test/fakeSocket';
import { useShortcuts } from './effects';
import { globalShortcut, setSocketFactory } from '../../core/shell';
import { _resetBootOnce, afterHydration, armPermissionPrompts, periodicUpdateCheck, whenHydrated } from './boot';
import { createFolderShortcutSync } from './folderShortcuts';
import { folderShortcutEntries, hoverItems, widenedWidth } from './nativeSync';
import { createTrayActionGuard, handleTrayClick, runTrayAction, type TrayDeps } from './tray';

const app = (id: string): AppItem => ({ id, label: id, bg: '#000', cat: 'Utilities' });
const folder = (id: string, over: Partial<FolderRecord> = {}) =>
  newFolderRecord('en', { id, name: id, apps: [app('mail')], ...over });
const st = () => useAppStore.getState();

beforeEach(() => {
  _resetStore();
  _resetBootOnce();
  _resetWrapperState();
  useAppStore.setState({ locale: 'en' });
});
afterEach(() => vi.useRealTimers());

describe('status-bar actions', () => {
  function deps(): TrayDeps & { opened: string[]; shown: number; shared: number; revealed: number } {
    const d = {
      opened: [] as string[],
      shown: 0,
      shared: 0,
      revealed: 0,
      revealBuilder: () => void d.revealed++,
      getState: () => useAppStore.getState(),
      openFolderPopup: (id: string) => d.opened.push(id),
      showWindow: () => void d.shown++,
      shareSheet: () => void d.shared++,
    };
    return d;
  }

  it('acts once for the same action within 700 ms, again after it, and for a different action at once', () => {
    let now = 1000;
    const guard = createTrayActionGuard(() => now);
    expect(guard('settings')).toBe(true);
    now += 699;
    expect(guard('settings')).toBe(false);
    expect(guard('open')).toBe(true);
    now += 1;
    expect(guard('open')).toBe(false);
    now += 700;
    expect(guard('open')).toBe(true);
    expect(guard('settings')).toBe(true);
  });

  it('runs the actions', () => {
    const d = deps();
    useAppStore.setState({ navRequest: 'settings' });
    runTrayAction('new', d);
    expect(st().editingId).toBe('new');
    expect(st().pendingNameEdit).toBe(true);
    // ...in the editor, also when the settings were asked for.
    expect(st().navRequest).toBe('folders');
    // The draft is made in the builder, which comes forward to show it.
    expect(d.revealed).toBe(1);
    runTrayAction('settings', d);
    expect(st().navRequest).toBe('settings');
    runTrayAction('open', d);
    expect(st().navRequest).toBe('folders');
    runTrayAction('share', d);
    expect(d.shared).toBe(1);
  });

  it('opens the last pinned folder, else the first in the Dock, in tray placement', () => {
    useAppStore.setState({
      folderPlacement: 'tray',
      folders: [folder('f_a'), folder('f_b', { inDock: true }), folder('f_c', { inDock: true })],
    });
    const d = deps();
    handleTrayClick(d);
    useAppStore.setState({ lastPinnedFolderId: 'f_c' });
    handleTrayClick(d);
    useAppStore.setState({ lastPinnedFolderId: 'f_deleted' });
    handleTrayClick(d);
    expect(d.opened).toEqual(['f_b', 'f_c', 'f_b']);
    expect(d.shown).toBe(0);
  });

  it('opens the builder on the folder list in tray placement without a folder in the Dock, and just shows it otherwise', () => {
    useAppStore.setState({ folderPlacement: 'tray', folders: [folder('f_a')] });
    const d = deps();
    handleTrayClick(d);
    expect(d.opened).toEqual([]);
    expect(st().navRequest).toBe('folders');
    expect(d.shown).toBe(1);
    useAppStore.setState({ folderPlacement: 'dock', navRequest: null, folders: [folder('f_a', { inDock: true })] });
    handleTrayClick(d);
    expect(d.shown).toBe(2);
    expect(st().navRequest).toBeNull();
  });
});

describe('tile titles', () => {
  it('lists Dock folders in library order as {id, label}, the draft replacing its entry in place', () => {
    const items = hoverItems({
      folders: [folder('f_a', { inDock: true, name: 'A' }), folder('f_b'), folder('f_c', { inDock: true, name: '' })],
      draftFolder: folder('f_a', { inDock: true, name: 'A edited' }),
    });
    expect(items).toEqual([
      { id: 'f_a', label: 'A edited' },
      { id: 'f_c', label: 'Folder' },
    ]);
    expect(hoverItems({ folders: [], draftFolder: folder('f_d', { inDock: true, name: 'D' }) })).toEqual([{ id: 'f_d', label: 'D' }]);
  });
});

describe('folder shortcuts', () => {
  function setup(appAccels: string[] = []) {
    const registered = new Map<string, () => void>();
    const opened: string[] = [];
    const logs: string[] = [];
    const sync = createFolderShortcutSync({
      register: async (a, cb) => {
        if (a === 'Ctrl+Alt+X') throw new Error('refused');
        registered.set(a, cb);
      },
      unregister: async (a) => void registered.delete(a),
      isAppShortcut: (a) => appAccels.includes(a),
      openFolder: (id) => opened.push(id),
      log: (_l, t) => logs.push(t),
    });
    const press = (a: string) => registered.get(a)?.();
    return { sync, registered, opened, logs, press };
  }

  it('lets the first folder in library order win an accelerator', async () => {
    const h = setup();
    await h.sync.sync(folderShortcutEntries({
      folders: [folder('f_a', { shortcut: 'Ctrl+Alt+4' }), folder('f_b', { shortcut: 'Alt+Ctrl+4' }), folder('f_c', { shortcut: '' })],
      draftFolder: null,
    }));
    h.press('Ctrl+Alt+4');
    expect(h.opened).toEqual(['f_a']);
    expect([...h.registered.keys()]).toEqual(['Ctrl+Alt+4']);
    expect(h.logs.some((l) => l.includes('f_b'))).toBe(true);
  });

  it('logs a clash with an application shortcut and leaves that one registered', async () => {
    const h = setup(['Ctrl+Alt+N']);
    h.registered.set('Ctrl+Alt+N', () => h.opened.push('app'));
    await h.sync.sync([{ id: 'f_a', shortcut: 'Ctrl+Alt+N' }, { id: 'f_b', shortcut: 'Ctrl+Alt+B' }]);
    h.press('Ctrl+Alt+N');
    h.press('Ctrl+Alt+B');
    expect(h.opened).toEqual(['app', 'f_b']);
    expect(h.logs.some((l) => /clashes with an application shortcut/.test(l))).toBe(true);
  });

  it('logs a refused registration and keeps the others', async () => {
    const h = setup();
    await h.sync.sync([{ id: 'f_a', shortcut: 'Ctrl+Alt+X' }, { id: 'f_b', shortcut: 'Ctrl+Alt+Y' }]);
    expect([...h.registered.keys()]).toEqual(['Ctrl+Alt+Y']);
    expect(h.logs).toContain('[folder-shortcut] register failed Ctrl+Alt+X');
  });

  it('never overlaps two syncs and runs only the newest waiting list', async () => {
    const calls: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const sync = createFolderShortcutSync({
      register: async (a) => {
        calls.push(`+${a}`);
        if (a === 'Ctrl+Alt+1') await gate;
      },
      unregister: async (a) => void calls.push(`-${a}`),
      isAppShortcut: () => false,
      openFolder: () => undefined,
      log: () => undefined,
    });
    const first = sync.sync([{ id: 'f_a', shortcut: 'Ctrl+Alt+1' }]);
    void sync.sync([{ id: 'f_a', shortcut: 'Ctrl+Alt+2' }]);
    void sync.sync([{ id: 'f_a', shortcut: 'Ctrl+Alt+3' }]);
    release();
    await first;
    expect(calls.filter((c) => c.startsWith('+'))).toEqual(['+Ctrl+Alt+1', '+Ctrl+Alt+3']);
    expect([...sync.registered().keys()]).toEqual(['Ctrl+Alt+3']);
  });

  it('re-registering the application shortcuts leaves the folder shortcuts alone', async () => {
    const native = new FakeNative();
    native.handler = () => null;
    setSocketFactory(native.factory);
    enterShell('main');
    try {
      // A folder's shortcut, registered natively as the main page does.
      const sync = createFolderShortcutSync({
        register: (a, onPressed) => globalShortcut.register(a, () => onPressed()),
        unregister: (a) => globalShortcut.unregister(a),
        isAppShortcut,
        openFolder: () => undefined,
        log: () => undefined,
      });
      await sync.sync([{ id: 'f_a', shortcut: 'Ctrl+Alt+4' }]);
      await registerAppShortcut('Ctrl+Alt+T', () => undefined);
      const before = native.callsOf('plugin:global-shortcut|unregister').length;
      // The application shortcuts change: the old ones go, the new ones come.
      await unregisterAppShortcuts();
      await registerAppShortcut('Ctrl+Alt+Y', () => undefined);
      const gone = native
        .callsOf('plugin:global-shortcut|unregister')
        .slice(before)
        .flatMap((c) => c.args.shortcuts as string[]);
      expect(gone).toEqual(['Ctrl+Alt+T']);
      expect(native.callsOf('plugin:global-shortcut|unregister_all')).toHaveLength(0);
      expect([...sync.registered().keys()]).toEqual(['Ctrl+Alt+4']);
      expect([isAppShortcut('Alt+Ctrl+T'), isAppShortcut('Ctrl+Alt+Y'), isAppShortcut('Ctrl+Alt+4')]).toEqual([false, true, false]);
    } finally {
      setSocketFactory(null);
    }
  });
});

describe('the show-or-hide shortcut', () => {
  it.each([
    // visible, focused: what happens
    [true, true, 'hides'],
    [true, false, 'reveals'],
    [false, false, 'reveals'],
    [false, true, 'reveals'],
  ] as const)('builder visible %s and focused %s: it %s the builder', async (visible, focused, want) => {
    const native = new FakeNative();
    native.handler = (cmd) => (cmd === 'plugin:window|is_visible' ? visible : cmd === 'plugin:window|is_focused' ? focused : null);
    setSocketFactory(native.factory);
    enterShell('main');
    const hook = renderHook(() => useShortcuts());
    try {
      await vi.waitFor(() => expect(isAppShortcut(DEFAULT_SHORTCUTS.openApp)).toBe(true));
      runShortcutHandler(DEFAULT_SHORTCUTS.openApp);
      await vi.waitFor(() => expect(native.callsOf('plugin:window|hide').length + native.callsOf('reveal_builder').length).toBe(1));
      if (want === 'hides') expect(native.callsOf('plugin:window|hide')[0].args).toMatchObject({ label: 'main' });
      else expect(native.callsOf('reveal_builder')).toHaveLength(1);
    } finally {
      hook.unmount();
      await unregisterAppShortcuts();
      setSocketFactory(null);
    }
  });
});

describe('after the stored state is read', () => {
  it('resets a stored legacy shortcut only once hydration brings it in', async () => {
    // At mount the store holds defaults; the stored document arrives later.
    const off = whenHydrated(useAppStore, () => afterHydration(useAppStore));
    useAppStore.setState({ shortcuts: { ...DEFAULT_SHORTCUTS, newFolder: 'Shift+Cmd+N', openApp: 'Cmd+Ctrl+J' } });
    expect(st().shortcuts.newFolder).toBe('Shift+Cmd+N');
    useAppStore.setState({ _hasHydrated: true });
    expect(st().shortcuts.newFolder).toBe(DEFAULT_SHORTCUTS.newFolder);
    expect(st().shortcuts.openApp).toBe('Ctrl+Cmd+J');
    off();
  });

  it('acts on hydration that completes long after the start', () => {
    vi.useFakeTimers();
    const cb = vi.fn();
    whenHydrated(useAppStore, cb);
    vi.advanceTimersByTime(5000);
    expect(cb).not.toHaveBeenCalled();
    useAppStore.setState({ _hasHydrated: true });
    expect(cb).toHaveBeenCalledTimes(1);
    useAppStore.setState({ _hasHydrated: true, locale: 'de' });
    expect(cb).toHaveBeenCalledTimes(1);
  });
});

describe('permission prompts', () => {
  it('prompts 1.2 s and 2.8 s after hydration, once, and never restarts a cancelled timer', () => {
    vi.useFakeTimers();
    const ax = vi.fn();
    const sr = vi.fn();
    armPermissionPrompts(useAppStore, { promptAccessibility: ax, checkScreenRecording: sr });
    vi.advanceTimersByTime(10_000);
    expect(ax).not.toHaveBeenCalled();
    useAppStore.setState({ _hasHydrated: true });
    vi.advanceTimersByTime(1199);
    expect(ax).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(ax).toHaveBeenCalledTimes(1);
    // Wallpaper switched off during the Screen Recording delay: cancelled for good.
    useAppStore.setState({ useUserWallpaper: false });
    useAppStore.setState({ useUserWallpaper: true });
    vi.advanceTimersByTime(10_000);
    expect(sr).not.toHaveBeenCalled();
    expect(ax).toHaveBeenCalledTimes(1);
  });

  it('waits while onboarding runs', () => {
    vi.useFakeTimers();
    const ax = vi.fn();
    const sr = vi.fn();
    useAppStore.setState({ onboardingActive: true, _hasHydrated: true });
    armPermissionPrompts(useAppStore, { promptAccessibility: ax, checkScreenRecording: sr });
    vi.advanceTimersByTime(5000);
    expect(ax).not.toHaveBeenCalled();
    useAppStore.setState({ onboardingActive: false });
    vi.advanceTimersByTime(2800);
    expect(ax).toHaveBeenCalledTimes(1);
    expect(sr).toHaveBeenCalledTimes(1);
  });
});

describe('Creator-mode widening', () => {
  it.each([
    [822, 1440, 1080],
    [822, 1000, 1000],
    [822, 800, null],
    [1200, 1440, null],
    [822, null, 1080],
  ])('from %i on a monitor of %s points: %s', (cur, mon, want) => {
    expect(widenedWidth(cur, mon)).toBe(want);
  });
});

describe('periodic update check', () => {
  it.each([
    ['announces a new version', {}, { version: '2.0.0', notes: 'n' }, ['2.0.0'], '2.0.0'],
    ['skips a skipped version', { skippedUpdateVersions: ['2.0.0'] }, { version: '2.0.0', notes: null }, [], null],
    ['finds nothing', {}, null, [], null],
    ['does not check in manual mode', { updateMode: 'manual' }, { version: '2.0.0', notes: null }, [], null],
    ['keeps an update already known', { availableUpdateVersion: '1.9.0' }, { version: '2.0.0', notes: null }, [], '1.9.0'],
  ] as const)('%s', async (_n, state, found, announced, stored) => {
    useAppStore.setState(state as never);
    const seen: string[] = [];
    await periodicUpdateCheck(useAppStore, (v) => seen.push(v), async () => found);
    expect(seen).toEqual(announced);
    expect(st().availableUpdateVersion).toBe(stored);
    expect(st().updateModalOpen).toBe(false);
  });
});
