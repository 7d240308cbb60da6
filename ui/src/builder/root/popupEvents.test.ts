import { describe, it, expect, beforeEach, vi } from 'vitest';
import { _resetStore, newFolderRecord, useAppStore, type AppItem } from '../../core';
import { applyPopupEvent, checkFolderPatch, patchStoreDraft, MAX_IMAGE_CHARS } from './popupEvents';

const Icon = () => null;
const app = (id: string): AppItem => ({ id, label: id, bg: '#000', cat: 'Utilities', icon: Icon });
const st = () => useAppStore.getState();

function deps() {
  return {
    getState: () => useAppStore.getState(),
    setDockPopupViewed: vi.fn(() => useAppStore.setState({ dockPopupViewed: true })),
    revealBuilder: vi.fn(),
    warn: vi.fn(),
    patchDraft: patchStoreDraft,
  };
}

beforeEach(() => {
  _resetStore();
  useAppStore.setState({
    locale: 'en',
    folders: [newFolderRecord('en', { id: 'f_a', name: 'A', apps: [app('mail'), app('notes')], floatOnTop: false })],
  });
});

describe('folder patches from the popup', () => {
  it.each([
    ['a rename', { name: 'Work' }, true],
    ['a move', { floatPos: { x: 10, y: -20 } }, true],
    ['a style value', { corners: 'sharp', bgOpacity: 0.5, textWeight: 'medium' }, true],
    ['a picture as data URL', { bgImage: 'data:image/png;base64,AAAA' }, true],
    ['a picture from the native file route', { popupBgImage: '/file?path=%2Ftmp%2Fa.png' }, true],
    ['clearing a picture', { bgImage: null }, true],
    ['the identity', { id: 'f_b' }, false],
    ['the Dock state', { inDock: true }, false],
    ['an unknown key', { evil: 1 }, false],
    ['a prototype key', JSON.parse('{"__proto__": {"x": 1}}'), false],
    ['a name of the wrong type', { name: 42 }, false],
    ['an overlong name', { name: 'x'.repeat(300) }, false],
    ['a non-finite number', { bgOpacity: Number.NaN }, false],
    ['an opacity out of range', { popupOpacity: 4 }, false],
    ['an unknown enum value', { style: 'wobbly' }, false],
    ['a script URL as picture', { bgImage: 'javascript:alert(1)' }, false],
    ['a remote picture', { popupBgImage: 'https://example.com/a.png' }, false],
    ['a picture beyond the size cap', { bgImage: `data:image/png;base64,${'A'.repeat(MAX_IMAGE_CHARS)}` }, false],
    ['an app without a label', { apps: [{ id: 'mail' }] }, false],
    ['an app with extra keys', { apps: [{ id: 'mail', label: 'Mail', run: 'rm -rf' }] }, false],
    ['a position with a string', { floatPos: { x: '1', y: 2 } }, false],
    ['a nested effect value', { bgFx: { variant: 'aurora', deep: { a: 1 } } }, false],
    ['a valid effect', { bgFx: { variant: 'aurora', speed: 2, color1: '#fff' } }, true],
    ['an empty patch', {}, false],
    ['not an object', [1, 2], false],
  ])('%s', (_name, patch, accepted) => {
    expect(checkFolderPatch(patch).ok).toBe(accepted);
  });

  it('applies a valid patch and keeps the app records (with their icons) the builder holds', () => {
    const d = deps();
    const ok = applyPopupEvent('vk-folder-patch', { id: 'f_a', patch: { name: 'Work', apps: [{ id: 'notes', label: 'notes', bg: '#000', cat: 'Utilities' }] } }, d);
    expect(ok).toBe(true);
    const f = st().folders[0];
    expect(f.name).toBe('Work');
    expect(f.apps.map((a) => a.id)).toEqual(['notes']);
    expect(f.apps[0].icon).toBe(Icon);
  });

  it('applies the valid keys of a patch, names the others in a warning, and reports it applied', () => {
    const d = deps();
    expect(applyPopupEvent('vk-folder-patch', { id: 'f_a', patch: { name: 'Ok', inDock: true, bgOpacity: 'half', corners: 'sharp' } }, d)).toBe(true);
    const f = st().folders[0];
    expect([f.name, f.inDock, f.bgOpacity, f.corners]).toEqual(['Ok', false, 0.85, 'sharp']);
    expect(d.warn).toHaveBeenCalledTimes(1);
    expect(d.warn.mock.calls[0][0]).toBe('[relay] vk-folder-patch: ignored "inDock", "bgOpacity"');
  });

  it('drops a patch with nothing usable, or for an unknown folder, and leaves the library as it was', () => {
    const d = deps();
    const before = st().folders;
    expect(applyPopupEvent('vk-folder-patch', { id: 'f_a', patch: { inDock: true } }, d)).toBe(false);
    expect(applyPopupEvent('vk-folder-patch', { id: 'f_zz', patch: { name: 'Ok' } }, d)).toBe(false);
    expect(st().folders).toBe(before);
    expect(d.warn).toHaveBeenCalledTimes(2);
    expect(d.warn.mock.calls[0][0]).toMatch(/^\[relay\] dropped vk-folder-patch/);
  });
});

describe('popup edits of the folder open in the builder', () => {
  const openDraft = () => {
    useAppStore.setState({ draftFolder: { ...st().folders[0] }, editingId: 'f_a' });
  };

  it.each([
    ['a rename', 'vk-folder-patch', { id: 'f_a', patch: { name: 'Work' } }, (f: { name: string }) => f.name === 'Work'],
    ['a reorder', 'vk-folder-patch', { id: 'f_a', patch: { apps: [{ id: 'notes', label: 'notes' }, { id: 'mail', label: 'mail' }] } },
      (f: { apps: AppItem[] }) => f.apps.map((a) => a.id).join() === 'notes,mail'],
    ['a detach', 'vk-popup-pin', { folderId: 'f_a', action: 'unpin' }, (f: { detached?: boolean }) => f.detached === true],
    ['a move', 'vk-popup-float', { folderId: 'f_a', floatPos: { x: 5, y: 6 } }, (f: { floatPos?: { x: number } }) => f.floatPos?.x === 5],
  ] as [string, string, unknown, (f: never) => boolean][])('%s reaches the draft too and survives its next edit', (_n, name, payload, check) => {
    openDraft();
    expect(applyPopupEvent(name, payload, deps())).toBe(true);
    expect(check(st().draftFolder! as never)).toBe(true);
    st().updateDraft({ bgOpacity: 0.4 });
    expect(check(st().folders.find((f) => f.id === 'f_a')! as never)).toBe(true);
  });

  it('leaves a draft of another folder alone', () => {
    useAppStore.setState({ draftFolder: newFolderRecord('en', { id: 'f_other', name: 'Other', apps: [app('mail')] }) });
    applyPopupEvent('vk-folder-patch', { id: 'f_a', patch: { name: 'Work' } }, deps());
    expect(st().draftFolder!.name).toBe('Other');
  });

  it('never empties a folder, and cuts a long name to 30 characters as the builder does', () => {
    const d = deps();
    expect(applyPopupEvent('vk-folder-patch', { id: 'f_a', patch: { apps: [] } }, d)).toBe(false);
    expect(applyPopupEvent('vk-folder-patch', { id: 'f_a', patch: { apps: [], name: 'Kept' } }, d)).toBe(true);
    expect(st().folders[0].apps).toHaveLength(2);
    expect(st().folders[0].name).toBe('Kept');
    const long = '👩‍👩‍👧'.repeat(5) + 'x'.repeat(40);
    expect(applyPopupEvent('vk-folder-patch', { id: 'f_a', patch: { name: long } }, d)).toBe(true);
    expect(st().folders[0].name).toBe('👩‍👩‍👧'.repeat(5) + 'x'.repeat(25));
  });
});

describe('the other popup events', () => {
  it.each([
    ['vk-settings-patch', { popoverSize: 130 }, true, () => st().popoverSize === 130],
    ['vk-settings-patch', { popoverSize: 'big' }, false, () => st().popoverSize === 100],
    ['vk-settings-patch', { popoverSize: Infinity }, false, () => st().popoverSize === 100],
    ['vk-settings-patch', { folderTourDone: true }, true, () => st().folderTourDone],
    ['vk-settings-patch', { folderTourDone: 'yes' }, false, () => !st().folderTourDone],
    ['vk-settings-patch', { themePref: 'dark' }, false, () => st().themePref !== 'dark'],
    ['vk-popup-pin', { folderId: 'f_a', action: 'unpin' }, true, () => st().folders[0].detached === true && st().folders[0].floatOnTop === false],
    ['vk-popup-pin', { folderId: 'f_a', action: 'repin' }, true, () => st().folders[0].detached === false],
    ['vk-popup-pin', { folderId: 'f_zz', action: 'unpin' }, false, () => st().folders[0].detached === undefined],
    ['vk-popup-float', { folderId: 'f_a', floatPos: { x: 10.4, y: 20.6 } }, true, () => st().folders[0].floatPos?.x === 10 && st().folders[0].floatPos?.y === 21],
    ['vk-popup-float', { folderId: 'f_a', floatOnTop: true }, true, () => st().folders[0].floatOnTop === true],
    ['vk-popup-float', { folderId: 'f_a', floatOnTop: 'yes' }, false, () => st().folders[0].floatOnTop === false],
    ['vk-popup-float', { folderId: 'f_a', floatPos: { x: 1e9, y: 0 } }, false, () => st().folders[0].floatPos === undefined],
    ['vk-popup-float', { folderId: 'f_a' }, false, () => st().folders[0].floatPos === undefined],
    ['vk-popup-placement', { placement: 'tray' }, true, () => st().folderPlacement === 'tray'],
    ['vk-popup-placement', { placement: 'moon' }, false, () => st().folderPlacement === 'dock'],
    ['vk-popup-viewed', { folderId: 'f_a' }, true, () => st().dockPopupViewed],
    ['vk-popup-viewed', 'f_a', false, () => !st().dockPopupViewed],
    ['vk-popup-nav', { target: 'settings' }, true, () => st().navRequest === 'settings'],
    ['vk-popup-nav', { target: 'editor', folderId: 'f_a' }, true, () => st().editingId === 'f_a' && st().navRequest === 'folders'],
    ['vk-popup-nav', { target: 'elsewhere' }, false, () => st().navRequest === null],
    ['vk-popup-nav', { target: 'editor', folderId: 'f_zz' }, false, () => st().editingId === null],
    ['vk-popup-nav', 'settings', false, () => st().navRequest === null],
    ['vk-settings-patch', { popoverSize: 120, folderTourDone: 'yes' }, true, () => st().popoverSize === 120 && !st().folderTourDone],
    ['vk-settings-patch', { popoverSize: 'big', folderTourDone: true }, true, () => st().popoverSize === 100 && st().folderTourDone],
    ['vk-popup-float', { folderId: 'f_a', floatPos: { x: 7, y: 8 }, floatOnTop: 'yes' }, true, () => st().folders[0].floatPos?.x === 7 && st().folders[0].floatOnTop === false],
    ['vk-popup-float', { folderId: 'f_a', floatPos: { x: 'a', y: 8 }, floatOnTop: true }, true, () => st().folders[0].floatPos === undefined && st().folders[0].floatOnTop === true],
    ['vk-unknown', {}, false, () => true],
  ] as [string, unknown, boolean, () => boolean][])('%s %j', (name, payload, accepted, check) => {
    const d = deps();
    expect(applyPopupEvent(name, payload, d)).toBe(accepted);
    expect(check()).toBe(true);
    if (!accepted) expect(d.warn).toHaveBeenCalled();
    // Every navigation request reveals the builder, followed or not.
    if (name === 'vk-popup-nav') expect(d.revealBuilder).toHaveBeenCalledTimes(1);
  });
});
