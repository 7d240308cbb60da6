import { Profiler, StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _configureAnalytics, _resetStore, playTick, useAppStore } from '../../core';
import { SettingsView } from './SettingsView';

vi.mock('../../core', async (importOriginal) => ({ ...(await importOriginal<object>()), playTick: vi.fn() }));

const st = () => useAppStore.getState();

beforeEach(() => {
  vi.mocked(playTick).mockClear();
  _resetStore();
  useAppStore.setState({ locale: 'en' });
});
afterEach(cleanup);

function open(section?: string) {
  const onBack = vi.fn();
  const view = render(<SettingsView onBack={onBack} />);
  if (section) fireEvent.click(view.container.querySelector(`[data-settings-section="${section}"]`)!);
  return { ...view, onBack };
}

describe('SettingsView', () => {
  it('lists the four sections in their groups and opens on General', () => {
    const { container } = open();
    expect([...container.querySelectorAll('[data-settings-section]')].map((b) => b.textContent)).toEqual(['General', 'Appearance', 'Folder Popup', 'Shortcuts']);
    expect(container.querySelector('[data-settings-view]')!.getAttribute('data-settings-section-open')).toBe('general');
  });

  it('goes back with Command-[ and with the close button', () => {
    const { container, onBack } = open();
    fireEvent.keyDown(window, { key: '[', metaKey: true });
    fireEvent.click(container.querySelector('[data-settings-close]')!);
    expect(onBack).toHaveBeenCalledTimes(2);
  });

  it('"From the tray" stores the tray placement and pushes the Dock again', () => {
    const { container } = open('popup');
    const seq = st().dockPushSeq;
    fireEvent.click(container.querySelector('[data-preview-card="place-tray"]')!);
    expect(st().folderPlacement).toBe('tray');
    expect(st().dockPushSeq).toBe(seq + 1);
  });

  it('"Always on top" is stored and pushes the Dock again', () => {
    const { getByText } = open('popup');
    const seq = st().dockPushSeq;
    fireEvent.click(getByText('Always on top'));
    expect(st().folderAlwaysOnTop).toBe(true);
    expect(st().dockPushSeq).toBe(seq + 1);
  });

  it.each([
    ['general', 'Launch at login', 'launchAtLogin', true],
    ['general', 'Auto updates', 'updateMode', 'manual'],
    ['general', 'Show menu-bar icon', 'showMenuBarIcon', false],
    ['general', 'Share anonymous usage data', 'shareAnalytics', false],
    ['appearance', 'App sounds', 'soundEnabled', false],
    ['appearance', 'Reduce transparency', 'reduceTransparency', true],
    ['appearance', 'Reduce motion', 'reduceMotion', true],
    ['popup', 'Close after launch', 'closeAfterLaunch', false],
    ['popup', 'Close on mouse leave', 'closeOnMouseLeave', true],
    ['popup', 'Hover icon zoom', 'hoverIconZoom', false],
  ])('%s: the "%s" card toggles %s', (section, label, key, want) => {
    const { getByText } = open(section);
    fireEvent.click(getByText(label));
    expect(st()[key as keyof ReturnType<typeof st>]).toBe(want);
  });

  it('writes the segmented controls and sliders', () => {
    const { getByText, container } = open('popup');
    fireEvent.click(getByText('All'));
    fireEvent.click(getByText('Windows'));
    fireEvent.click(getByText('Fast'));
    const [scale] = [...container.querySelectorAll('input[type="range"]')] as HTMLInputElement[];
    expect(scale.step).toBe('5');
    fireEvent.change(scale, { target: { value: '100' } });
    expect(st()).toMatchObject({ parallaxDirection: 'all', dockGlassMode: 'windows', swipeSpeed: 'fast', popoverSize: 100 });
  });

  it('turns a stored "slow" swipe into "medium" when it opens', () => {
    useAppStore.setState({ swipeSpeed: 'slow' });
    open();
    expect(st().swipeSpeed).toBe('medium');
  });

  it('ticks (no pitch of its own) for a new accent and dims the swatches while matching the system accent, with none marked', () => {
    const { container, getByText } = open('appearance');
    const swatches = container.querySelector<HTMLElement>('[data-accent-swatches]')!;
    vi.mocked(playTick).mockClear();
    fireEvent.click(container.querySelector('[data-accent="purple"]')!);
    expect(st().accentColor).toBe('purple');
    expect(vi.mocked(playTick).mock.calls).toEqual([[]]);
    fireEvent.click(getByText('Match system accent').querySelector('[role="switch"]')!);
    expect(st().matchSystemAccent).toBe(true);
    expect(swatches.style.opacity).toBe('0.4');
    expect(swatches.style.pointerEvents).toBe('none');
    expect(container.querySelectorAll('[data-accent][aria-checked="true"]')).toHaveLength(0);
  });

  it('offers "Reset to defaults" only when a shortcut differs from its default', () => {
    const { container, getByText } = open('keyboard');
    const card = container.querySelector('[data-settings-pane="keyboard"] [data-settings-card]')!;
    fireEvent.contextMenu(card, { clientX: 40, clientY: 40 });
    expect((getByText('Reset to defaults') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.pointerDown(document.body);
    act(() => st().setShortcut('openApp', 'Ctrl+Alt+K'));
    fireEvent.contextMenu(card, { clientX: 40, clientY: 40 });
    expect((getByText('Reset to defaults') as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(getByText('Reset to defaults'));
    expect(st().shortcuts.openApp).toBe('Ctrl+Alt+T');
  });

  it('chooses a language from the menu, which closes on Escape', () => {
    const { container } = open();
    fireEvent.click(container.querySelector('[data-language-button]')!);
    const menu = document.getElementById('vk-language-menu')!;
    expect(menu.querySelector('[aria-selected="true"]')!.textContent).toContain('English');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(document.getElementById('vk-language-menu')).toBeNull();
    fireEvent.click(container.querySelector('[data-language-button]')!);
    fireEvent.click([...document.querySelectorAll('#vk-language-menu [role="option"]')].find((o) => o.textContent?.includes('Deutsch'))!);
    expect(st().locale).toBe('de');
    expect(container.querySelector('[data-settings-section="general"]')!.textContent).toBe('Allgemein');
  });

  it.each([
    // locale, the menu's side held, its distance from the window's side
    ['en', 'right', `${1024 - 508}px`],
    ['he', 'left', '400px'],
  ])('opens the language menu at least as wide as the language button, its end on the button\'s end (%s)', (locale, side, at) => {
    useAppStore.setState({ locale: locale as 'en' | 'he' });
    const { container } = open();
    const button = container.querySelector<HTMLElement>('[data-language-button]')!;
    button.getBoundingClientRect = () => ({ top: 100, bottom: 126, left: 400, right: 508, width: 108, height: 26, x: 400, y: 100, toJSON: () => ({}) });
    fireEvent.click(button);
    const menu = document.getElementById('vk-language-menu')!;
    expect(menu.style.minWidth).toBe('108px');
    // A menu wider than the button grows away from the held side.
    expect(menu.style[side as 'left' | 'right']).toBe(at);
    expect(menu.style[side === 'left' ? 'right' : 'left']).toBe('');
  });

  it('says in a toast when an About link cannot be opened', () => {
    const spy = vi.spyOn(window, 'open').mockImplementation(() => {
      throw new Error('no browser');
    });
    const { container } = open();
    fireEvent.click(container.querySelector('[data-about-link="Privacy Policy"]')!);
    return vi.waitFor(() => {
      expect(st().toasts.map((t) => t.text)).toEqual([expect.stringMatching(/^Couldn’t open .*privacy \(no browser\)$/)]);
      spy.mockRestore();
    });
  });

  it('shows the failed update check whole (a second line if need be) and says why in its tooltip', async () => {
    useAppStore.setState({ checkForUpdatesNow: () => Promise.reject(new Error('connection refused')) });
    const { container } = open();
    fireEvent.click(container.querySelector('[data-update-button="idle"]')!);
    const button = await vi.waitFor(
      () => {
        const el = container.querySelector<HTMLElement>('[data-update-button="error"]');
        if (!el) throw new Error('no error label yet');
        return el;
      },
      { timeout: 5000 },
    );
    expect(button.title).toBe('connection refused');
    // Never cut: the button grows a line rather than spilling or ending in "…".
    expect(button.querySelector('span:last-child')!.getAttribute('style')).not.toContain('text-overflow');
    expect(button.style.height).toBe('');
    expect(button.style.minHeight).toBe('38px');
  });

  it('checks for updates when mounted under StrictMode', async () => {
    const check = vi.fn(() => Promise.resolve(false));
    useAppStore.setState({ checkForUpdatesNow: check });
    const { container } = render(
      <StrictMode>
        <SettingsView onBack={() => undefined} />
      </StrictMode>,
    );
    fireEvent.click(container.querySelector('[data-update-button="idle"]')!);
    expect(check).toHaveBeenCalledTimes(1);
    expect(container.querySelector('[data-update-button="checking"]')).not.toBeNull();
  });
});

describe('a settings view kept mounted while closed', () => {
  const view = (shown: boolean, onBack = vi.fn(), onRender = vi.fn()) => (
    <Profiler id="settings" onRender={onRender}>
      <SettingsView onBack={onBack} shown={shown} />
    </Profiler>
  );
  const pane = (c: HTMLElement, id: string) => c.querySelector<HTMLElement>(`[data-settings-pane="${id}"]`);

  it('keeps a section once shown and shows it again, the others skipped', () => {
    const { container } = render(view(true));
    fireEvent.click(container.querySelector('[data-settings-section="appearance"]')!);
    const appearance = pane(container, 'appearance');
    fireEvent.click(container.querySelector('[data-settings-section="general"]')!);
    expect(pane(container, 'appearance')).toBe(appearance);
    expect(appearance!.style.contentVisibility).toBe('hidden');
    expect(pane(container, 'general')!.style.contentVisibility).toBe('');
    fireEvent.click(container.querySelector('[data-settings-section="appearance"]')!);
    expect(pane(container, 'appearance')).toBe(appearance);
    expect(appearance!.style.contentVisibility).toBe('');
    // The shortcuts' key recorder is never left mounted out of sight.
    fireEvent.click(container.querySelector('[data-settings-section="keyboard"]')!);
    fireEvent.click(container.querySelector('[data-settings-section="general"]')!);
    expect(pane(container, 'keyboard')).toBeNull();
  });

  it('goes back to General when closed, closes its language menu and ignores Command-[', () => {
    const onBack = vi.fn();
    const { container, rerender } = render(view(true, onBack));
    fireEvent.click(container.querySelector('[data-language-button]')!);
    expect(document.querySelector('#vk-language-menu')).not.toBeNull();
    rerender(view(false, onBack));
    expect(document.querySelector('#vk-language-menu')).toBeNull();
    fireEvent.keyDown(window, { key: '[', metaKey: true });
    expect(onBack).not.toHaveBeenCalled();

    rerender(view(true, onBack));
    fireEvent.click(container.querySelector('[data-settings-section="popup"]')!);
    rerender(view(false, onBack));
    const root = container.querySelector('[data-settings-view]')!;
    expect(root.getAttribute('data-settings-section-open')).toBe('general');
    expect(root.hasAttribute('data-settings-hidden')).toBe(true);
    rerender(view(true, onBack));
    expect(root.hasAttribute('data-settings-hidden')).toBe(false);
    fireEvent.keyDown(window, { key: '[', metaKey: true });
    expect(onBack).toHaveBeenCalledTimes(1);
  });

  it('draws the other sections but the shortcuts out of sight once the page is idle after it shows', () => {
    const idle: (() => void)[] = [];
    vi.stubGlobal('requestIdleCallback', (fn: () => void) => idle.push(fn));
    vi.stubGlobal('cancelIdleCallback', () => undefined);
    const { container, unmount } = render(view(true));
    try {
      expect(pane(container, 'appearance')).toBeNull();
      act(() => idle.forEach((fn) => fn()));
      expect(['general', 'appearance', 'popup'].map((id) => pane(container, id)?.style.contentVisibility)).toEqual(['', 'hidden', 'hidden']);
      expect(pane(container, 'keyboard')).toBeNull();
    } finally {
      unmount();
      vi.unstubAllGlobals();
    }
  });

  it('draws nothing again for store changes its sections do not show', () => {
    const onRender = vi.fn();
    const { container } = render(view(true, vi.fn(), onRender));
    for (const id of ['appearance', 'popup', 'general']) fireEvent.click(container.querySelector(`[data-settings-section="${id}"]`)!);
    onRender.mockClear();
    act(() => st().setPreviewZoom(120));
    act(() => useAppStore.setState({ draftFolder: null, windowResizeInFlight: true }));
    expect(onRender).not.toHaveBeenCalled();
  });
});

describe('when the settings open', () => {
  it('read no layout while they are drawn: the body is measured by its observer, after the frame\'s layout', () => {
    const reads: string[] = [];
    const watched: [object, string][] = [
      ...['scrollTop', 'scrollHeight', 'clientHeight', 'clientWidth'].map((k) => [Element.prototype, k] as [object, string]),
      ...['offsetHeight', 'offsetWidth'].map((k) => [HTMLElement.prototype, k] as [object, string]),
    ];
    const real = watched.map(([proto, key]) => Object.getOwnPropertyDescriptor(proto, key)!);
    watched.forEach(([proto, key], i) =>
      Object.defineProperty(proto, key, {
        ...real[i],
        get(this: Element) {
          reads.push(key);
          return real[i].get!.call(this) as number;
        },
      }),
    );
    const restore = () => watched.forEach(([proto, key], i) => Object.defineProperty(proto, key, real[i]));
    const rect = vi.spyOn(Element.prototype, 'getBoundingClientRect');
    try {
      const { container } = open();
      expect(container.querySelector('[data-settings-header]')).not.toBeNull();
      expect(reads).toEqual([]);
      expect(rect).not.toHaveBeenCalled();
    } finally {
      restore();
      rect.mockRestore();
    }
  });
});


describe('About links', () => {
  const sent: string[] = [];
  beforeEach(() => {
    sent.length = 0;
    useAppStore.setState({ _hasHydrated: true, shareAnalytics: true });
    _configureAnalytics({ appKey: 'key', host: 'https://events.example' }, async (_url, init) => {
      sent.push(init.body as string);
    });
  });
  afterEach(() => _configureAnalytics(null));

  it('count each click as a footer link click with the address opened', () => {
    const open_ = vi.spyOn(window, 'open').mockImplementation(() => null);
    const { container } = open();
    fireEvent.click(container.querySelector('[data-about-link="Website"]')!);
    const events = sent.map((b) => JSON.parse(b) as { eventName: string; props: { href?: string } });
    expect(events).toHaveLength(1);
    expect(events[0].eventName).toBe('footer_link_clicked');
    expect(events[0].props.href).toMatch(/^https:\/\//);
    open_.mockRestore();
  });
});
