import { describe, it, expect, beforeEach, vi } from 'vitest';
import { _resetStore, newFolderRecord, useAppStore, type AppItem, type FolderRecord } from '../../core';
import { createRelay, resolveRelayFolder, type FolderDataPayload } from './relay';

const app = (id: string): AppItem => ({ id, label: id, bg: '#000', cat: 'Utilities' });
const folder = (id: string, over: Partial<FolderRecord> = {}) =>
  newFolderRecord('en', { id, name: id, apps: [app('mail')], ...over });
const st = () => useAppStore.getState();

function harness() {
  const sent: FolderDataPayload[] = [];
  const hidden: number[] = [];
  const warnings: string[] = [];
  const relay = createRelay({
    emit: (_e, p) => sent.push(p),
    hidePopup: () => hidden.push(1),
    log: () => undefined,
    warn: (t) => warnings.push(t),
  });
  const off = useAppStore.subscribe((s) => relay.run(s));
  return { relay, sent, hidden, warnings, off };
}

beforeEach(() => {
  _resetStore();
  useAppStore.setState({ locale: 'en', folders: [folder('f_a'), folder('f_b')], _hasHydrated: true });
});

describe('relay to the popup', () => {
  it('sends nothing before a dock click and nothing for changes that leave the payload alone', () => {
    const h = harness();
    st().setPreviewZoom(120);
    expect(h.sent).toHaveLength(0);
    h.relay.dockClicked('f_a', st());
    expect(h.sent).toHaveLength(1);
    // Neither touches the folder, wallpaper, glass mode, the 23 settings or the crop.
    st().setPreviewZoom(140);
    st().showToast('hello');
    st().setAppsViewMode('grid');
    expect(h.sent).toHaveLength(1);
    // A relayed setting does.
    st().setPopoverSize(150);
    expect(h.sent).toHaveLength(2);
    expect(h.sent[1].settings.popoverSize).toBe(150);
    expect(Object.keys(h.sent[1].settings)).toHaveLength(23);
    // The accent too: the popup's marks and buttons follow it.
    st().setAccentColor('green');
    expect(h.sent).toHaveLength(3);
    expect(h.sent[2].settings.accentColor).toBe('green');
    h.off();
  });

  it('answers the number of the popup\u2019s last change taken, also when that change left the folder alone', () => {
    const h = harness();
    h.relay.dockClicked('f_a', st());
    expect(h.sent[0].edit).toBeUndefined();
    h.relay.popupEvent({ id: 'f_a', patch: {}, edit: 1 });
    st().updateFolder('f_a', { name: 'Renamed' });
    expect(h.sent.map((p) => p.edit)).toEqual([undefined, 1]);
    // A change the store refused: only the number is new, and it is sent once.
    h.relay.popupEvent({ id: 'f_a', patch: {}, edit: 2 });
    h.relay.run(st());
    h.relay.run(st());
    expect(h.sent.map((p) => p.edit)).toEqual([undefined, 1, 2]);
    expect(h.sent[2].folder.name).toBe('Renamed');
    // Events without a number leave it as it is.
    h.relay.popupEvent({ folderId: 'f_a' });
    h.relay.run(st());
    expect(h.sent).toHaveLength(3);
    h.off();
  });

  it('sends again for a dock click on the same folder and on popup-ready', () => {
    const h = harness();
    h.relay.dockClicked('f_a', st());
    h.relay.dockClicked('f_a', st());
    h.relay.popupReady(st());
    expect(h.sent.map((p) => p.folder.id)).toEqual(['f_a', 'f_a', 'f_a']);
    h.off();
  });

  it('relays a folder that exists only as the draft', () => {
    const h = harness();
    st().startBlank();
    const id = st().draftFolder!.id;
    expect(st().folders.some((f) => f.id === id)).toBe(false);
    h.relay.dockClicked(id, st());
    expect(h.sent).toHaveLength(1);
    expect(h.sent[0].folder.id).toBe(id);
    expect(h.hidden).toHaveLength(0);
    h.off();
  });

  it('hides the popup once for an unknown or deleted folder and then forgets it', () => {
    const h = harness();
    h.relay.dockClicked('f_gone', st());
    expect(h.hidden).toHaveLength(1);
    expect(h.warnings).toEqual(['[relay] dock-clicked id not resolvable — hiding popup']);
    h.relay.dockClicked('f_b', st());
    st().deleteFolder('f_b', { silent: true });
    expect(h.hidden).toHaveLength(2);
    st().setPopoverSize(90);
    st().setPopoverSize(110);
    expect(h.hidden).toHaveLength(2);
    expect(h.relay.clickedId()).toBeNull();
    h.off();
  });

  it('holds a click that came before the library was read, and sends its folder once the read brings it', () => {
    useAppStore.setState({ folders: [], _hasHydrated: false });
    const h = harness();
    h.relay.dockClicked('f_a', st());
    expect(h.hidden).toHaveLength(0);
    expect(h.sent).toHaveLength(0);
    expect(h.relay.clickedId()).toBe('f_a');
    useAppStore.setState({ folders: [folder('f_a')], _hasHydrated: true });
    expect(h.sent.map((p) => p.folder.id)).toEqual(['f_a']);
    expect(h.hidden).toHaveLength(0);
    // A click on a folder the library read does not hold hides the popup then.
    useAppStore.setState({ _hasHydrated: false });
    h.relay.dockClicked('f_gone', st());
    expect(h.hidden).toHaveLength(0);
    useAppStore.setState({ _hasHydrated: true });
    expect(h.hidden).toHaveLength(1);
    h.off();
  });

  it('keeps the published look but takes apps, detached state and float position from the library', () => {
    const published = folder('f_a', { name: 'Published', bgColor: 'black' });
    useAppStore.setState({
      publishedFolders: { f_a: published },
      folders: [folder('f_a', { name: 'Live', apps: [app('x'), app('y')], detached: true, floatPos: { x: 3, y: 4 } })],
    });
    const f = resolveRelayFolder(st(), 'f_a')!;
    expect(f.name).toBe('Published');
    expect(f.bgColor).toBe('black');
    expect(f.apps.map((a) => a.id)).toEqual(['x', 'y']);
    expect(f.detached).toBe(true);
    expect(f.floatPos).toEqual({ x: 3, y: 4 });
  });

  it('sends the folder without icon components and the crop and wallpaper', () => {
    const h = harness();
    const Icon = () => null;
    useAppStore.setState({
      folders: [folder('f_a', { apps: [{ ...app('mail'), icon: Icon }] })],
      popupBakeFrame: { bw: 1, bh: 2, px: 3, py: 4, pw: 5 },
      dockGlassMode: 'windows',
    });
    h.relay.dockClicked('f_a', st());
    const p = h.sent[0];
    expect('icon' in p.folder.apps[0]).toBe(false);
    expect(p.popupCrop).toEqual({ bw: 1, bh: 2, px: 3, py: 4, pw: 5 });
    expect(p.glassMode).toBe('windows');
    expect(p.wallpaperUrl).toBe(st().wallpaperUrl);
    st().setPreviewBg('transparent');
    expect(h.sent[1].wallpaperUrl).toBeNull();
    h.off();
  });

  it('logs each send, in one line with the click that brought it', () => {
    const log = vi.fn();
    const relay = createRelay({ emit: () => undefined, hidePopup: () => undefined, log, warn: () => undefined });
    relay.dockClicked('f_a', st());
    expect(log.mock.calls.map((c) => c[0])).toEqual(['[relay] dock-clicked id=f_a, folder-data → popup wp=yes mode=wallpaper crop=null']);
    relay.popupReady(st());
    expect(log.mock.calls.map((c) => c[0]).slice(1)).toEqual(['[relay] popup-ready → re-push', '[relay] folder-data → popup wp=yes mode=wallpaper crop=null']);
    // A click on a folder that cannot be found is logged on its own, with the warning.
    relay.dockClicked('f_gone', st());
    expect(log.mock.calls.at(-1)?.[0]).toBe('[relay] dock-clicked id=f_gone');
  });
});
