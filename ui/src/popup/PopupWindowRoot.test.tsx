import { StrictMode, useEffect } from 'react';
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FakeNative } from '../test/fakeSocket';
import { startPopupPage, type PopupPage } from '../test/popupPage';
import { setSocketFactory } from '../core/shell';
import type { FolderRecord } from '../core';

// The card itself is drawn elsewhere; here it only measures and offers a
// launch. As the real card, the card shown measures again for another folder
// and for each folder received (`measureKey`), even one equal to the folder
// shown; a card kept hidden measures nothing.
vi.mock('./view/FolderPopupView', () => ({
  FolderPopupView: (props: {
    folder: FolderRecord;
    active?: boolean;
    measureKey?: unknown;
    onMeasure?: (w: number, h: number, r: number) => void;
    onLaunchApp: (a: unknown) => void;
  }) => {
    useEffect(() => {
      if (props.active !== false) props.onMeasure?.(100 * props.folder.apps.length, 200, 22);
    }, [props.folder, props.measureKey, props.active]); // eslint-disable-line react-hooks/exhaustive-deps
    return (
      <div data-popup-card="" data-folder-id={props.folder.id} data-apps={props.folder.apps.length}>
        <button data-launch="" onClick={() => props.onLaunchApp(props.folder.apps[0])} />
      </div>
    );
  },
}));

const { default: PopupWindowRoot, _resetPopupRoot } = await import('./PopupWindowRoot');
const { useAppStore, _resetStore } = await import('../core');
const { send } = await import('./rootEffects');
const { folderPatch } = await import('./root/events');
const { _resetPersistence } = await import('../core');

const app = (id: string) => ({ id, label: id.toUpperCase(), bg: '#333', cat: 'x' });
const folder = (id: string, n: number) =>
  ({ id, name: id, apps: Array.from({ length: n }, (_, i) => app(`${id}.a${i}`)), inDock: true, folderTourDone: true }) as unknown as FolderRecord;
const frame = (w: number) => ({ x: 10, y: 500, w, h: 200, sw: 1440, sh: 900, glass: false, backdrop: false });

let native: FakeNative;
let flushFrames: PopupPage['flushFrames'];
let settle: PopupPage['settle'];
const emitted = (event: string) => native.callsOf('plugin:event|emit').filter((c) => c.args.event === event);

beforeEach(() => {
  _resetPopupRoot();
  _resetStore();
  _resetPersistence();
  ({ native, flushFrames, settle } = startPopupPage((cmd, args) => {
    if (cmd === 'launch_app' && args.bundleId === 'bad.a0') throw new Error('open -b bad.a0 failed');
    return null;
  }));
});

afterEach(() => {
  cleanup();
  setSocketFactory(null);
  vi.unstubAllGlobals();
  document.documentElement.removeAttribute('dir');
  document.documentElement.removeAttribute('lang');
});

describe('PopupWindowRoot', () => {
  it('starts once however often it mounts, asks for the folder once, and never sets the builder window appearance', async () => {
    const first = render(
      <StrictMode>
        <PopupWindowRoot />
      </StrictMode>,
    );
    await settle();
    first.unmount();
    render(
      <StrictMode>
        <PopupWindowRoot />
      </StrictMode>,
    );
    await settle();
    await settle();
    expect(emitted('vellumkite://popup-ready')).toHaveLength(1);
    expect(native.callsOf('list_applications')).toHaveLength(1);
    expect(native.callsOf('plugin:store|load')).toHaveLength(1);
    act(() => useAppStore.setState({ themePref: 'dark' }));
    await settle();
    expect(native.callsOf('set_window_appearance')).toHaveLength(0);
  });

  it('sets the document direction and language from the language it is sent', async () => {
    render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 2), settings: { locale: 'he' } }));
    await settle();
    expect(document.documentElement.dir).toBe('rtl');
    expect(document.documentElement.lang).toBe('he');
  });

  it('reveals only on a frame that answers the latest present, never on the previous opening\\u2019s frame', async () => {
    render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 3), settings: {} }));
    await settle();
    const presents = native.callsOf('present_popup');
    expect(presents.at(-1)?.args).toMatchObject({ width: 300, height: 200, radius: 22, placement: 'dock' });
    await act(async () => native.emit('vellumkite://popup-frame', frame(300)));
    await flushFrames();
    await settle();
    expect(native.callsOf('reveal_popup')).toHaveLength(1);

    // Another folder: nothing is revealed until its own frame arrives.
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_b', 2), settings: {} }));
    await settle();
    await flushFrames(4);
    await settle();
    expect(native.callsOf('reveal_popup')).toHaveLength(1);
    expect(native.callsOf('present_popup').at(-1)?.args).toMatchObject({ width: 200 });
    await act(async () => native.emit('vellumkite://popup-frame', frame(200)));
    await flushFrames();
    await settle();
    expect(native.callsOf('reveal_popup')).toHaveLength(2);
  });

  it('presents the same folder again when it is sent again', async () => {
    render(<PopupWindowRoot />);
    await settle();
    const f = folder('f_a', 2);
    await act(async () => native.emit('vellumkite://folder-data', { folder: f, settings: {} }));
    await settle();
    const n = native.callsOf('present_popup').length;
    await act(async () => native.emit('vellumkite://folder-data', { folder: { ...f }, settings: {} }));
    await settle();
    expect(native.callsOf('present_popup')).toHaveLength(n + 1);
  });

  it('draws, measures and presents another folder while its data arrives, once and at its own size', async () => {
    render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 3), settings: { appRenames: {} } }));
    await settle();
    const before = native.callsOf('present_popup').length;
    const widths = () => native.callsOf('present_popup').slice(before).map((c) => c.args.width);
    // As in the browser: the event comes from the socket, not from a test's act().
    const actEnv = (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT;
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
    try {
      native.emit('vellumkite://folder-data', { folder: folder('f_b', 2), settings: { appRenames: { 'f_b.a0': 'Mine' }, swipeSpeed: 2 } });
      expect(widths()).toEqual([200]);
      await new Promise((r) => setTimeout(r, 20));
    } finally {
      (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = actEnv;
    }
    // No measurement of the previous folder's card is presented after it.
    expect(widths()).toEqual([200]);
  });

  it('settings relayed unchanged with every opening neither re-read nor save the stored state', async () => {
    render(<PopupWindowRoot />);
    await settle();
    const settings = { appRenames: { 'f_a.a0': 'Mine' }, locale: 'en', swipeSpeed: 2 };
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 3), settings }));
    await settle();
    await settle();
    const storeCalls = () => native.calls.filter((c) => c.cmd.startsWith('plugin:store|')).length;
    const before = storeCalls();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_b', 2), settings: structuredClone(settings) }));
    await settle();
    await settle();
    expect(storeCalls()).toBe(before);
    expect(useAppStore.getState().appRenames).toEqual({ 'f_a.a0': 'Mine' });
  });

  it('a refused launch names the app in a notice, keeps the popup open and usable', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const view = render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('bad', 1), settings: { closeAfterLaunch: true } }));
    await settle();
    await act(async () => view.container.querySelector<HTMLButtonElement>('[data-launch]')!.click());
    await settle();
    expect(native.callsOf('launch_app').at(-1)?.args).toEqual({ bundleId: 'bad.a0' });
    expect(warn).toHaveBeenCalledWith('[launch] launch_app failed for', 'bad.a0', expect.anything());
    expect(view.container.querySelector('[data-popup-card]')).not.toBeNull();
    expect(native.callsOf('hide_folder_popup')).toHaveLength(0);
    const label = folder('bad', 1).apps[0].label;
    expect(view.container.querySelector('[data-launch-notice]')?.textContent).toBe(`Couldn’t open ${label}`);
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('ok', 1), settings: { closeAfterLaunch: true } }));
    await settle();
    await act(async () => view.container.querySelector<HTMLButtonElement>('[data-launch]')!.click());
    await settle();
    expect(native.callsOf('hide_folder_popup')).toHaveLength(1);
    // The hide names the folder shown, so that a newer opening by the Dock stays.
    expect(native.callsOf('hide_folder_popup').map((c) => c.args)).toEqual([{ id: 'ok' }]);
    expect(native.callsOf('launch_app').at(-1)?.args).toEqual({ bundleId: 'ok.a0' });
    warn.mockRestore();
  });

  it('sends the native window flags once, then only their changes', async () => {
    render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 1), settings: {} }));
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_b', 1), settings: {} }));
    await settle();
    expect(native.callsOf('set_popup_detached')).toHaveLength(1);
    expect(native.callsOf('set_popup_on_top')).toEqual([{ cmd: 'set_popup_on_top', args: { on: false } }]);
    expect(emitted('vk-popup-viewed').map((c) => c.args.payload)).toEqual([{ folderId: 'f_a' }, { folderId: 'f_b' }]);
  });

  it.each([
    ['no folder', { settings: {} }],
    ['a folder without an id', { folder: { name: 'x', apps: [] }, settings: {} }],
    ['a folder that is not a record', { folder: 'f_b', settings: {} }],
  ])('keeps the folder shown when a payload brings %s', async (_what, payload) => {
    useAppStore.setState({ folders: [folder('f_lib', 4)] });
    const view = render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 1), settings: {} }));
    await settle();
    const flagsBefore = native.callsOf('set_popup_detached').length;
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    await act(async () => native.emit('vellumkite://folder-data', payload));
    await settle();
    expect(view.container.querySelector('[data-popup-card]')?.getAttribute('data-folder-id')).toBe('f_a');
    expect(native.callsOf('set_popup_detached')).toHaveLength(flagsBefore);
  });

  it('a folder sent before the main page took the latest change made here is not shown; its answer is', async () => {
    const view = render(<PopupWindowRoot />);
    await settle();
    const shown = () => view.container.querySelector('[data-popup-card]')?.getAttribute('data-apps');
    const data = async (n: number, edit?: number) => {
      await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', n), settings: {}, ...(edit ? { edit } : {}) }));
      await settle();
    };
    await data(4);
    // Two apps removed in a row: the first change's answer arrives after the second was sent.
    send(folderPatch('f_a', { apps: [] }));
    send(folderPatch('f_a', { apps: [] }));
    expect(emitted('vk-folder-patch').map((c) => (c.args.payload as { edit: number }).edit)).toEqual([1, 2]);
    await data(3, 1);
    expect(shown()).toBe('4');
    await data(2, 2);
    expect(shown()).toBe('2');
    // Another folder, and a main page that took none of these changes, are shown as sent.
    send(folderPatch('f_a', { apps: [] }));
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_b', 5), settings: {}, edit: 1 }));
    await settle();
    expect(shown()).toBe('5');
    await data(6);
    expect(shown()).toBe('6');
  });

  it('closing the popup from its menu names the folder shown, whichever item closes it', async () => {
    render(<PopupWindowRoot />);
    await settle();
    await act(async () => native.emit('vellumkite://folder-data', { folder: folder('f_a', 2), settings: {} }));
    await settle();
    for (const item of ['close', 'place-tray']) {
      await act(async () => native.emit('shell://menu', item));
      await settle();
    }
    expect(native.callsOf('hide_folder_popup').map((c) => c.args)).toEqual([{ id: 'f_a' }, { id: 'f_a' }]);
  });
});

