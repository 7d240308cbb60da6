import { StrictMode } from 'react';
import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { render, screen, fireEvent, act, cleanup } from '@testing-library/react';
import MainWindowRoot from './MainWindowRoot';
import { PERSIST_KEY, _resetPersistedStore, _resetPersistence, _resetStore, _resetWrapperState, setSocketFactory, useAppStore } from '../core';
import { _resetBootOnce } from './root/boot';
import { _resetFolderShortcutSync } from './root/effects';
import { enterShell, FakeNative } from '../test/fakeSocket';

// The root's own behaviour, with the plain stand-in for the workspace and
// without the Dock synchronisation (each has its own tests).
const failing = vi.hoisted(() => ({ on: false }));
vi.mock('./workspace', async () => {
  const { StandInBuilder } = await import('../test/StandInBuilder');
  return {
    BuilderShell: () => {
      if (failing.on) throw new Error('cannot draw this folder');
      return StandInBuilder();
    },
  };
});
vi.mock('../tile/sync', () => ({ DockSync: () => null }));

const wait = (ms: number) => act(async () => void (await new Promise((r) => setTimeout(r, ms))));

beforeEach(() => {
  _resetStore();
  _resetBootOnce();
  _resetWrapperState();
  _resetFolderShortcutSync();
  _resetPersistedStore();
  _resetPersistence();
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  setSocketFactory(null);
});

const stored = (state: Record<string, unknown>) => JSON.stringify({ state, version: 6 });
const WORK = { id: 'f_stored01', name: 'Work', inDock: true, shortcut: 'Ctrl+Alt+4', apps: [{ id: 'mail', label: 'Mail', bg: '#000', cat: 'Communication' }] };

describe('when the builder starts outside the shell', () => {
  it('loads the stored library, adds folders, saves them and follows the language', async () => {
    localStorage.setItem(PERSIST_KEY, stored({ folders: [WORK], locale: 'en', onboardingComplete: true }));
    render(<MainWindowRoot />);
    await wait(20);
    expect(useAppStore.getState()._hasHydrated).toBe(true);
    // The workspace loads on its own; wait for it rather than for a fixed time.
    expect(await screen.findByText('Work')).toBeTruthy();
    fireEvent.click(screen.getByText('New folder'));
    expect(screen.getAllByText('New folder').length).toBe(2);
    expect(useAppStore.getState().pendingNameEdit).toBe(true);
    await wait(0);
    const saved = JSON.parse(localStorage.getItem(PERSIST_KEY) as string);
    expect(saved.state.folders.map((f: { name: string }) => f.name)).toEqual(['New folder', 'Work']);
    fireEvent.change(document.querySelector('[data-locale-select]') as HTMLSelectElement, { target: { value: 'de' } });
    expect(screen.getByText('Meine Ordner')).toBeTruthy();
    expect(document.documentElement.lang).toBe('de');
    fireEvent.change(document.querySelector('[data-locale-select]') as HTMLSelectElement, { target: { value: 'he' } });
    expect(document.documentElement.dir).toBe('rtl');
  });

  it('brings the sidebar tab back after a restart', async () => {
    localStorage.setItem(PERSIST_KEY, stored({ folders: [WORK], onboardingComplete: true, creatorMode: true, styleTab: 'mine' }));
    render(<MainWindowRoot />);
    await vi.waitFor(() => expect(useAppStore.getState()._hasHydrated).toBe(true));
    expect(useAppStore.getState().styleTab).toBe('mine');
    act(() => useAppStore.getState().setStyleTab('packs'));
    await vi.waitFor(() => expect(JSON.parse(localStorage.getItem(PERSIST_KEY) as string).state.styleTab).toBe('packs'));
  });

  it('shows the toast of a deleted folder', async () => {
    localStorage.setItem(PERSIST_KEY, stored({ folders: [WORK], locale: 'en', onboardingComplete: true }));
    render(<MainWindowRoot />);
    expect(await screen.findByText('Work')).toBeTruthy();
    act(() => useAppStore.getState().deleteFolder(WORK.id));
    const toast = await screen.findByText('Deleted “Work”');
    expect(toast.closest('[role="status"]')).toBeTruthy();
  });

  it('matches the application shortcuts on the page\'s own key presses by physical key', async () => {
    localStorage.setItem(PERSIST_KEY, stored({ folders: [], onboardingComplete: true }));
    render(<MainWindowRoot />);
    await wait(20);
    // Ctrl+Option+N: the character is composed, the code is not.
    const e = new KeyboardEvent('keydown', { key: '˜', code: 'KeyN', ctrlKey: true, altKey: true, cancelable: true });
    window.dispatchEvent(e);
    expect(useAppStore.getState().editingId).toBe('new');
    expect(e.defaultPrevented).toBe(true);
  });
});

describe('when the workspace cannot be drawn', () => {
  it('shows the notice with "Reload" and the folder list, and a folder opens in a workspace drawn again', async () => {
    localStorage.setItem(PERSIST_KEY, stored({ folders: [WORK, { ...WORK, id: 'f_other', name: 'Other' }], onboardingComplete: true }));
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    failing.on = true;
    render(<MainWindowRoot />);
    expect(await screen.findByText('Reload')).toBeTruthy();
    expect(logged.mock.calls.some((c) => String(c[0]).startsWith('[vk] render error in builder'))).toBe(true);
    failing.on = false;
    fireEvent.click(screen.getByText('Other'));
    expect(useAppStore.getState().editingId).toBe('f_other');
    expect(await screen.findByText('New folder')).toBeTruthy();
    expect(screen.queryByText('Reload')).toBeNull();
    logged.mockRestore();
  });
});

describe('when the builder mounts twice inside the shell', () => {
  let native: FakeNative;
  let listenId = 0;

  beforeEach(() => {
    native = new FakeNative();
    native.handler = (cmd, args) => {
      if (cmd === 'plugin:store|load') return 1;
      if (cmd === 'plugin:store|get') {
        return args.key === PERSIST_KEY ? [stored({ folders: [WORK], onboardingComplete: true, locale: 'en' }), true] : null;
      }
      if (cmd === 'plugin:event|listen') return ++listenId;
      if (cmd === 'list_applications') return [];
      if (cmd === 'plugin:autostart|is_enabled') return false;
      return null;
    };
    setSocketFactory(native.factory);
    enterShell('main');
  });

  const active = (event: string) =>
    native.calls.filter((c) => c.cmd === 'plugin:event|listen' && c.args.event === event).length -
    native.calls.filter((c) => c.cmd === 'plugin:event|unlisten' && c.args.event === event).length;

  it('loads the glass renderer once the builder has started and the page is idle', async () => {
    const { glassRenderer } = await import('../glass');
    const preload = vi.spyOn(glassRenderer, 'preload').mockImplementation(() => undefined);
    render(
      <StrictMode>
        <MainWindowRoot />
      </StrictMode>,
    );
    await vi.waitFor(() => expect(preload).toHaveBeenCalled(), { timeout: 5000 });
    await wait(50);
    expect(preload).toHaveBeenCalledTimes(1);
    preload.mockRestore();
  });

  it('tells the native side the hover items again when a title changes, not when only the look does', async () => {
    render(<MainWindowRoot />);
    const hover = () => native.callsOf('set_hover_open');
    await vi.waitFor(() => expect(hover().length).toBeGreaterThan(0), { timeout: 10_000, interval: 20 });
    await wait(50);
    const before = hover().length;
    act(() => useAppStore.getState().setEditingId('f_stored01'));
    act(() => useAppStore.getState().updateDraft({ bgOpacity: 0.4 }));
    await wait(50);
    expect(hover()).toHaveLength(before);
    act(() => useAppStore.getState().updateDraft({ name: 'Play' }));
    await vi.waitFor(() => expect(hover()).toHaveLength(before + 1), { timeout: 10_000, interval: 20 });
    expect(hover()[before].args).toEqual({ enabled: false, items: [{ id: 'f_stored01', label: 'Play' }] });
  });

  it('starts the boot once, keeps one listener per event and relays a dock click once', async () => {
    render(
      <StrictMode>
        <MainWindowRoot />
      </StrictMode>,
    );
    const booted = () => {
      expect(useAppStore.getState()._hasHydrated).toBe(true);
      expect(native.callsOf('list_applications')).toHaveLength(1);
      // The stored library is meaningful: the native backup is never read in its place.
      expect(native.callsOf('persist_backup_read')).toHaveLength(0);
      expect(native.callsOf('plugin:window|show')).toHaveLength(1);
      expect(native.callsOf('plugin:updater|check')).toHaveLength(1);
      for (const ev of ['vellumkite://dock-clicked', 'vellumkite://popup-ready', 'vk-folder-patch', 'vellumkite://tray-action']) {
        expect(active(ev)).toBe(1);
      }
      // Tile titles reach the native side as {id, label}.
      const hover = native.callsOf('set_hover_open');
      expect(hover[hover.length - 1].args).toEqual({ enabled: false, items: [{ id: 'f_stored01', label: 'Work' }] });
      expect(native.callsOf('set_tray_labels')[0].args).toMatchObject({ open: 'Open Vellumkite', quit: 'Quit' });
      // The folder's shortcut is registered in the stored form.
      const regs = native.callsOf('plugin:global-shortcut|register').flatMap((c) => c.args.shortcuts as string[]);
      expect(regs).toEqual(expect.arrayContaining(['Ctrl+Alt+T', 'Ctrl+Alt+N', 'Ctrl+Alt+4']));
      expect(native.callsOf('plugin:global-shortcut|unregister_all')).toHaveLength(0);
    };
    // Polled until the boot is done (a loaded machine takes its time), then
    // checked again a moment later: a second boot or listener would show by then.
    await vi.waitFor(booted, { timeout: 10_000, interval: 20 });
    await wait(100);
    booted();

    await act(async () => {
      native.emit('vellumkite://dock-clicked', 'f_stored01');
      await new Promise((r) => setTimeout(r, 20));
    });
    const folderData = () => native.callsOf('plugin:event|emit').filter((c) => c.args.event === 'vellumkite://folder-data');
    await vi.waitFor(() => expect(folderData().length).toBeGreaterThan(0), { timeout: 10_000, interval: 20 });
    await wait(50);
    const sent = folderData();
    expect(sent).toHaveLength(1);
    expect((sent[0].args.payload as { folder: { name: string } }).folder.name).toBe('Work');

    // A popup edit comes back and lands in the library; a bad one does not.
    await act(async () => {
      native.emit('vk-folder-patch', { id: 'f_stored01', patch: { name: 'Renamed' } });
      native.emit('vk-folder-patch', { id: 'f_stored01', patch: { inDock: false } });
      await new Promise((r) => setTimeout(r, 20));
    });
    await vi.waitFor(() => expect(useAppStore.getState().folders[0]).toMatchObject({ name: 'Renamed', inDock: true }), { timeout: 10_000 });
  });
});
