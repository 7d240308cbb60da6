import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('lottie-web/build/player/lottie_light', () => ({
  default: { loadAnimation: () => ({ setSpeed() {}, goToAndStop() {}, goToAndPlay() {}, destroy() {} }) },
}));

import { DEMO_APP_LIST, _resetStore, useAppStore, type AppItem } from '../../core';
import { enterShell, leaveShell } from '../../test/fakeSocket';
import { AppPicker } from './AppPicker';

const apps = DEMO_APP_LIST as AppItem[];
// The first render loads the animation libraries; a busy machine needs longer than the default.
vi.setConfig({ testTimeout: 20_000 });

/** The picker over a folder kept in local state, as the workspace keeps the draft. */
function Harness({ initial = [] as string[], list = apps, onToggleSpy = (_id: string) => {}, onClearSpy = () => {}, loading = false }) {
  const [ids, setIds] = useState<string[]>(initial);
  return (
    <AppPicker
      allApps={list}
      selectedIds={ids}
      loading={loading}
      onToggle={(id) => {
        onToggleSpy(id);
        setIds((cur) => (cur.includes(id) ? cur.filter((x) => x !== id) : [...cur, id]));
      }}
      onClear={() => {
        onClearSpy();
        setIds([]);
      }}
      onCollapse={() => {}}
    />
  );
}

const row = (id: string) => document.querySelector(`[data-app-id="${id}"]`) as HTMLElement | null;
const shownIds = () => [...document.querySelectorAll<HTMLElement>('[data-app-id]')].map((e) => e.dataset.appId);
const openSearch = () => fireEvent.click(screen.getByRole('button', { name: 'Search apps' }));
const searchField = () => screen.getByRole('textbox', { name: 'Search apps' }) as HTMLInputElement;

beforeEach(() => {
  _resetStore();
});
afterEach(() => {
  cleanup();
  leaveShell();
});

describe('AppPicker', () => {
  it('lists by category with headers and adds an app by click', async () => {
    const spy = vi.fn();
    render(<Harness onToggleSpy={spy} />);
    expect(document.querySelector('[data-apps-picker]')).not.toBeNull();
    expect([...document.querySelectorAll('[data-picker-group]')].map((h) => h.textContent)).toContain('Browsers');
    fireEvent.click(row('slack')!);
    expect(spy).toHaveBeenCalledWith('slack');
    await waitFor(() => expect(shownIds()).not.toContain('slack'));
    expect(screen.getByText('Added 1')).toBeTruthy();
  });

  it('adds all missing apps in list order from the add menu, then disables the item', async () => {
    const spy = vi.fn();
    render(<Harness initial={['safari', 'mail', 'youtube']} onToggleSpy={spy} />);
    const header = screen.getByText('App picker').parentElement!;
    fireEvent.mouseEnter(header);
    fireEvent.click(screen.getByRole('button', { name: 'Add apps' }));
    const menu = document.getElementById('vk-add-menu')!;
    expect(menu).not.toBeNull();
    fireEvent.click(screen.getByRole('menuitem', { name: 'Add all apps' }));
    expect(spy.mock.calls.map((c) => c[0])).toEqual(apps.filter((a) => !['safari', 'mail', 'youtube'].includes(a.id)).map((a) => a.id));
    expect(document.getElementById('vk-add-menu')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Add apps' }));
    expect(screen.getByRole('menuitem', { name: 'Add all apps' }).getAttribute('aria-disabled')).toBe('true');
  });

  it('keeps "Add all apps" enabled when uninstalled apps fill the count', () => {
    const initial = apps.slice(2).map((a) => a.id).concat(['gone.1', 'gone.2']);
    render(<Harness initial={initial} />);
    fireEvent.mouseEnter(screen.getByText('App picker').parentElement!);
    fireEvent.click(screen.getByRole('button', { name: 'Add apps' }));
    expect(screen.getByRole('menuitem', { name: 'Add all apps' }).getAttribute('aria-disabled')).toBeNull();
  });

  it('Enter in the search adds the first shown app and never removes one', async () => {
    const spy = vi.fn();
    render(<Harness initial={['arc', 'calc']} onToggleSpy={spy} />);
    openSearch();
    fireEvent.change(searchField(), { target: { value: 'a' } });
    fireEvent.keyDown(searchField(), { key: 'Enter' });
    expect(spy).toHaveBeenCalledTimes(1);
    expect(['arc', 'calc']).not.toContain(spy.mock.calls[0][0]);
    expect(spy.mock.calls[0][0]).toBe('chatgpt');
    // The search closed and its query is gone.
    expect(screen.queryByRole('textbox', { name: 'Search apps' })).toBeNull();

    // A query that matches only apps in the folder: Enter does nothing.
    openSearch();
    fireEvent.change(searchField(), { target: { value: 'calculator' } });
    fireEvent.keyDown(searchField(), { key: 'Enter' });
    expect(spy).toHaveBeenCalledTimes(1);
  });

  it('closes the search on Escape in the field, a press outside the picker or the window losing focus, not on a press inside', () => {
    render(
      <>
        <Harness />
        <p data-testid="elsewhere" />
      </>,
    );
    const searchShown = () => screen.queryByRole('textbox', { name: 'Search apps' }) !== null;
    openSearch();
    fireEvent.change(searchField(), { target: { value: 'sla' } });
    fireEvent.pointerDown(row('slack')!);
    expect(searchShown()).toBe(true);
    expect(searchField().value).toBe('sla');

    const closers: [string, () => void][] = [
      ['Escape in the field', () => fireEvent.keyDown(searchField(), { key: 'Escape' })],
      ['a press outside', () => fireEvent.pointerDown(screen.getByTestId('elsewhere'))],
      ['the window losing focus', () => fireEvent.blur(window)],
    ];
    for (const [what, close] of closers) {
      if (!searchShown()) openSearch();
      fireEvent.change(searchField(), { target: { value: 'sla' } });
      close();
      expect([what, searchShown()]).toEqual([what, false]);
      openSearch();
      expect([what, searchField().value]).toEqual([what, '']);
    }
  });

  it.each([
    ['one', ['slack'], 'slack', 'Already in this folder', '“slack” is already added'],
    ['many', ['cursor', 'github', 'terminal', 'vscode'], 'dev', 'Already in this folder', '“dev” and others are already added'],
  ])('says when the query matches only added apps (%s)', (_n, initial, q, title, sub) => {
    render(<Harness initial={initial} />);
    openSearch();
    fireEvent.change(searchField(), { target: { value: q } });
    expect(screen.getByText(title)).toBeTruthy();
    expect(screen.getByText(sub)).toBeTruthy();
  });

  it('says when every app is in the folder, when there are none, and when nothing matches', () => {
    const { unmount } = render(<Harness initial={apps.map((a) => a.id)} />);
    expect(screen.getByText('All apps are already in this folder')).toBeTruthy();
    unmount();
    const r = render(<Harness list={[]} />);
    expect(screen.getByText('No apps available')).toBeTruthy();
    r.unmount();
    render(<Harness />);
    openSearch();
    fireEvent.change(searchField(), { target: { value: 'zzz' } });
    expect(screen.getByText('No apps match “zzz”')).toBeTruthy();
  });

  it.each([
    ['en', 1, 'Clear 1 app?'],
    ['en', 3, 'Clear 3 apps?'],
    ['ru', 2, null],
    ['ru', 5, null],
  ])('asks to clear in %s with %s apps in the right plural form', (locale, n, text) => {
    useAppStore.setState({ locale: locale as never });
    render(<Harness initial={apps.slice(0, n).map((a) => a.id)} />);
    fireEvent.click(document.querySelector('[data-selection-pill] button[aria-label]')!);
    const dialog = document.querySelector('[data-clear-confirm]') as HTMLElement;
    expect(dialog).not.toBeNull();
    if (text) expect(dialog.textContent).toContain(text);
    else {
      const ru = { 2: 'приложения', 5: 'приложений' } as Record<number, string>;
      expect(dialog.textContent).toContain(`${n} ${ru[n]}`);
    }
  });

  it('Enter confirms the clear only when focus is on the confirmation; Escape cancels anywhere', async () => {
    const cleared = vi.fn();
    const other = document.createElement('input');
    document.body.appendChild(other);
    render(<Harness initial={['safari', 'slack']} onClearSpy={cleared} />);
    fireEvent.click(screen.getByRole('button', { name: 'Clear selection' }));
    const dialog = document.querySelector('[data-clear-confirm]') as HTMLElement;
    expect(document.activeElement).toBe(dialog);

    // Typing in another field: Enter must not empty the folder.
    other.focus();
    fireEvent.keyDown(other, { key: 'Enter' });
    expect(cleared).not.toHaveBeenCalled();
    expect(document.querySelector('[data-clear-confirm]')).not.toBeNull();

    fireEvent.keyDown(other, { key: 'Escape' });
    expect(document.querySelector('[data-clear-confirm]')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Clear selection' }));
    const again = document.querySelector('[data-clear-confirm]') as HTMLElement;
    fireEvent.keyDown(again, { key: 'Enter' });
    expect(cleared).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(screen.queryByText(/Added/)).toBeNull());
    other.remove();
  });

  it('the confirmation closes by itself when the folder becomes empty', () => {
    const { rerender } = render(<AppPicker allApps={apps} selectedIds={['safari']} onToggle={() => {}} onClear={() => {}} onCollapse={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Clear selection' }));
    expect(document.querySelector('[data-clear-confirm]')).not.toBeNull();
    rerender(<AppPicker allApps={apps} selectedIds={[]} onToggle={() => {}} onClear={() => {}} onCollapse={() => {}} />);
    expect(document.querySelector('[data-clear-confirm]')).toBeNull();
  });

  it('shows loading only while asked, and a failed load as an error with a retry', async () => {
    const { rerender } = render(<Harness loading />);
    expect(document.querySelector('[data-picker-loading]')).not.toBeNull();
    expect(shownIds()).toEqual([]);
    rerender(<Harness />);
    expect(document.querySelector('[data-picker-loading]')).toBeNull();

    enterShell('main');
    const load = vi.fn(async () => {});
    act(() => useAppStore.setState({ nativeApps: [], nativeAppsLoad: 'failed', loadNativeApps: load }));
    // Even if the workspace still says "loading", a failed load is not shown as one.
    rerender(<Harness loading />);
    expect(document.querySelector('[data-picker-loading]')).toBeNull();
    expect(screen.getByText('Couldn’t list your apps')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('switches between rows and cards and sorts from its menu', () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Switch to cards view' }));
    expect(useAppStore.getState().appsViewMode).toBe('cards');
    expect(document.querySelector('.vk-picker-card')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Sort apps' }));
    fireEvent.click(screen.getByRole('menuitemradio', { name: /Z → A/ }));
    expect(useAppStore.getState().appsSortMode).toBe('za');
    expect(shownIds()[0]).toBe('youtube');
  });

  it('draws only the rows near the view of a long list, and adds from it', () => {
    const many: AppItem[] = Array.from({ length: 300 }, (_, i) => ({ id: `app${i}`, label: `App ${String(i).padStart(3, '0')}`, bg: '#123456', cat: 'Utilities' }));
    const spy = vi.fn();
    render(<Harness list={many} onToggleSpy={spy} />);
    expect(document.querySelector('[data-picker-long]')).not.toBeNull();
    const drawn = shownIds();
    expect(drawn.length).toBeGreaterThan(5);
    expect(drawn.length).toBeLessThan(60);
    expect(drawn[0]).toBe('app0');
    fireEvent.click(row('app0')!);
    expect(spy).toHaveBeenCalledWith('app0');
  });

  it('renames an app from its context menu', () => {
    render(<Harness />);
    fireEvent.contextMenu(row('slack')!, { clientX: 30, clientY: 40 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Rename application' }));
    expect(useAppStore.getState().renamingAppId).toBe('slack');
  });
});
