import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { useAppStore, _resetStore, selectActivePreset, PREVIEW_BLUE_WALLPAPER } from './useAppStore';
import { _resetFreestyleCounter, applyAppRenames } from './draft';
import { registerPresetLookup, type StylePreset } from './presetSeam';
import { WINDOW_SCALE, type AppItem } from './model';
import { repairStoredState } from './repair';

const app = (id: string): AppItem => ({ id, label: id.toUpperCase(), bg: '#000', cat: 'Utilities' });
const st = () => useAppStore.getState();

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-01-01T00:00:00Z'));
  _resetStore();
  _resetFreestyleCounter();
  useAppStore.setState({ locale: 'en', themePref: 'light' });
});
afterEach(() => {
  vi.useRealTimers();
});

function blankWith(...ids: string[]) {
  st().startBlank();
  for (const id of ids) st().addAppToDraft(app(id));
}

describe('new folders and ids', () => {
  it('gives every folder an id of "f_" and 8 base-36 characters', () => {
    for (let i = 0; i < 200; i++) {
      st().startBlank();
      expect(st().draftFolder!.id).toMatch(/^f_[0-9a-z]{8}$/);
    }
  });

  it('starts a blank draft with the defaults and cycles freestyle labels', () => {
    st().startBlank();
    const d = st().draftFolder!;
    expect(d).toMatchObject({
      name: 'New folder', apps: [], inDock: false, style: 'ios', bgColor: 'white', bgOpacity: 0.85, corners: 'med',
      popupColor: 'white', popupOpacity: 0.55, fontColor: 'auto', frostGlass: true, surfaceTexture: 'glass',
      titleAlign: 'left', gridCols: 'auto', gridColsAutoCount: null, gridColsPreferred: null, showAppLabels: true,
      appTileSize: 'medium', appTileGap: 'normal', freestyleLabel: 'freestyle.madeByYou',
      tileDesign: { contentType: 'icon', icon: 'compass', text: '' },
    });
    st().startBlank();
    expect(st().draftFolder!.freestyleLabel).toBe('freestyle.yourCreation');
    expect(st().editingId).toBe('new');
  });
});

describe('when the draft gains and loses applications', () => {
  it('enters the library first with inDock false on its first app and leaves it with its last', () => {
    useAppStore.setState({ folders: [{ ...st().folders[0], id: 'old', name: 'Old', apps: [app('z')] } as never] });
    st().startBlank();
    st().updateDraft({ inDock: true });
    st().addAppToDraft(app('a'));
    const d = st().draftFolder!;
    expect(st().folders.map((f) => f.id)).toEqual([d.id, 'old']);
    expect(st().folders[0].inDock).toBe(false);
    expect(st().editingId).toBe(d.id);
    st().removeAppFromDraft('a');
    expect(st().folders.map((f) => f.id)).toEqual(['old']);
  });

  it('ignores duplicate ids and keeps the library in step with the draft', () => {
    blankWith('a', 'b', 'a');
    expect(st().draftFolder!.apps.map((a) => a.id)).toEqual(['a', 'b']);
    expect(st().folders[0]).toBe(st().draftFolder);
  });

  it('drops an empty draft from the library when the editor closes', () => {
    blankWith('a');
    const id = st().draftFolder!.id;
    st().removeAppFromDraft('a');
    useAppStore.setState({ folders: [{ ...st().draftFolder! }] });
    st().setEditingId(null);
    expect(st().folders.some((f) => f.id === id)).toBe(false);
    expect(st().draftFolder).toBeNull();
  });
});

describe('undo', () => {
  it('turns a burst of changes 100 ms apart into one step', () => {
    blankWith('a');
    vi.advanceTimersByTime(1000);
    const before = st().draftFolder!;
    for (let i = 0; i < 10; i++) {
      st().updateDraft({ bgOpacity: i / 10 });
      vi.advanceTimersByTime(100);
    }
    st().undoDraft();
    expect(st().draftFolder!.bgOpacity).toBe(before.bgOpacity);
    expect(st().draftHistory.length).toBe(1);
  });

  it.each<[string, () => void, boolean]>([
    // how the pin changes outside the edit history, inDock after the undo
    ['pinned from the library', () => st().pinFolder(st().draftFolder!.id), true],
    ['unpinned from the library', () => st().unpinFolder(st().draftFolder!.id), false],
    ['taken out of the Dock', () => st().clearInDock([st().draftFolder!.id]), false],
  ])('an undo keeps the Dock as it is when the folder was %s after the edit', (_, change, inDock) => {
    blankWith('a');
    const id = st().draftFolder!.id;
    if (inDock) st().unpinFolder(id);
    else st().pinFolder(id);
    vi.advanceTimersByTime(1000);
    st().updateDraft({ bgColor: 'red' });
    change();
    st().undoDraft();
    expect(st().draftFolder!.bgColor).toBe('white');
    expect(st().draftFolder!.inDock).toBe(inDock);
    expect(st().folders.find((f) => f.id === id)!.inDock).toBe(inDock);
  });

  it('a pinned folder emptied and given an app again (by undo or by adding one) is still pinned in the library', () => {
    for (const refill of [() => st().undoDraft(), () => st().addAppToDraft(app('b'))]) {
      blankWith('a');
      const id = st().draftFolder!.id;
      st().pinDraftToDock();
      vi.advanceTimersByTime(1000);
      st().removeAppFromDraft('a');
      expect(st().folders.some((f) => f.id === id)).toBe(false);
      refill();
      expect(st().folders.find((f) => f.id === id)!.inDock).toBe(true);
      // A new folder's first app still leaves it out of the Dock.
      st().startBlank();
      st().addAppToDraft(app('c'));
      expect(st().folders[0].inDock).toBe(false);
    }
  });

  it('an undo keeps where the popup put the folder, and still takes back a pin made in the editor', () => {
    blankWith('a');
    const id = st().draftFolder!.id;
    vi.advanceTimersByTime(1000);
    st().updateDraft({ bgColor: 'red' });
    st().patchOpenDraft(id, { detached: true, floatPos: { x: 10, y: 20 } });
    st().undoDraft();
    expect(st().draftFolder).toMatchObject({ bgColor: 'white', detached: true, floatPos: { x: 10, y: 20 } });
    // "Pin to dock" is an edit of its own: undone, the folder leaves the Dock again.
    vi.advanceTimersByTime(1000);
    st().pinDraftToDock();
    expect(st().draftFolder!.inDock).toBe(true);
    st().undoDraft();
    expect(st().draftFolder!.inDock).toBe(false);
  });

  it('needs two undos for two changes 500 ms apart and keeps at most five steps', () => {
    blankWith('a');
    vi.advanceTimersByTime(1000);
    st().updateDraft({ bgColor: 'red' });
    vi.advanceTimersByTime(500);
    st().updateDraft({ bgColor: 'blue' });
    st().undoDraft();
    expect(st().draftFolder!.bgColor).toBe('red');
    st().undoDraft();
    expect(st().draftFolder!.bgColor).toBe('white');
    for (let i = 0; i < 8; i++) {
      vi.advanceTimersByTime(500);
      st().updateDraft({ bgOpacity: i / 10 });
    }
    expect(st().draftHistory.length).toBe(5);
  });

  it.each<[string, () => void]>([
    ['an effect preset', () => st().applyPresetToDraft({
      id: 'fx1', group: 'Atmosphere', style: 'ios', popupColor: 'blue', popupOpacity: 0.4,
      snapshot: { bgFx: { variant: 'aurora', color1: '#ff0000' } },
    })],
    ['a custom colour', () => st().updateDraft({ bgColorHex: '#123456' })],
    ['a layout that hides labels', () => st().updateDraft({ hideAppLabels: true, gridRows: '2' })],
  ])('restores the snapshot whole, removing keys that %s added', (_name, edit) => {
    blankWith('a');
    vi.advanceTimersByTime(1000);
    const before = st().draftFolder!;
    edit();
    expect(st().draftFolder).not.toEqual(before);
    st().undoDraft();
    expect(st().draftFolder).toEqual(before);
    expect(st().folders.find((f) => f.id === before.id)).toEqual(before);
  });

  it('makes one step of a gesture however long it pauses, and a new step after it', () => {
    blankWith('a');
    vi.advanceTimersByTime(1000);
    const before = st().draftFolder!.bgOpacity;
    const steps = st().draftHistory.length;
    st().beginDraftGesture();
    for (let i = 1; i <= 4; i++) {
      st().updateDraft({ bgOpacity: i / 10 });
      vi.advanceTimersByTime(900);
    }
    st().endDraftGesture();
    expect(st().draftHistory.length).toBe(steps + 1);
    vi.advanceTimersByTime(500);
    st().updateDraft({ bgColor: 'red' });
    expect(st().draftHistory.length).toBe(steps + 2);
    st().undoDraft();
    st().undoDraft();
    expect(st().draftFolder!.bgOpacity).toBe(before);
  });

  it.each([0, 50, 399])('begins a gesture with its own step %i ms after a burst of typing', (gap) => {
    blankWith('a');
    vi.advanceTimersByTime(1000);
    st().updateDraft({ bgColor: 'red' });
    for (const name of ['H', 'He', 'Hel']) {
      vi.advanceTimersByTime(60);
      st().updateDraft({ name });
    }
    const typed = st().draftFolder!;
    vi.advanceTimersByTime(gap);
    st().beginDraftGesture();
    st().updateDraft({ bgOpacity: 0.3 });
    vi.advanceTimersByTime(900);
    st().updateDraft({ bgOpacity: 0.2 });
    st().endDraftGesture();
    st().undoDraft();
    expect(st().draftFolder).toEqual(typed);
  });

  it('records again at once after an undo', () => {
    blankWith('a');
    vi.advanceTimersByTime(1000);
    st().updateDraft({ bgColor: 'red' });
    st().undoDraft();
    expect(st().draftHistAt).toBe(0);
    st().updateDraft({ bgColor: 'green' });
    expect(st().draftHistory.length).toBeGreaterThan(0);
  });
});

describe('style edits and presets', () => {
  const preset: StylePreset = {
    id: 'p1', group: 'Color Glass', style: 'round', popupColor: 'blue', popupOpacity: 0.4, glossyOn: true,
    snapshot: { surfaceTexture: 'noise', showAppLabels: false },
  };

  it('counts style edits, not renames, and clears the preset link on a style edit', () => {
    blankWith('a');
    st().applyPresetToDraft(preset);
    const count = st().styleEditCount;
    st().updateDraft({ name: 'Work' });
    expect(st().styleEditCount).toBe(count);
    expect(st().draftFolder!.presetId).toBe('p1');
    st().updateDraft({ popupOpacity: 0.2 });
    expect(st().draftFolder!.presetId).toBe('p1');
    st().updateDraft({ bgColor: 'red' });
    expect(st().styleEditCount).toBe(count + 2);
    expect(st().draftFolder!.presetId).toBeNull();
  });

  it('keeps the link of an effect preset', () => {
    blankWith('a');
    st().applyPresetToDraft({ ...preset, id: 'fx', group: 'Atmosphere' });
    st().updateDraft({ bgColor: 'red' });
    expect(st().draftFolder!.presetId).toBe('fx');
  });

  it('applies a preset over the style reset, round as ios with round icons, keeping the layout', () => {
    blankWith('a');
    st().updateDraft({ corners: 'sharp', appTileSize: 'large', glowOn: true });
    st().applyPresetToDraft(preset);
    const d = st().draftFolder!;
    expect(d).toMatchObject({
      style: 'ios', roundIcons: true, bgColor: 'blue', popupColor: 'blue', bgOpacity: 0.4, popupOpacity: 0.4,
      glossyOn: true, depthLift: false, stackDepth: 3, corners: 'med', surfaceTexture: 'noise', presetId: 'p1',
      fromGroup: 'Color Glass', appTileSize: 'large', showAppLabels: true,
    });
    expect('glowOn' in d).toBe(false);
    st().applyPresetToDraft({ ...preset, forceStructure: true });
    expect(st().draftFolder!.showAppLabels).toBe(false);
    st().applyPresetToDraft(preset, false);
    expect(st().draftFolder!.appTileSize).toBe('medium');
  });

  it.each([
    ['Atmosphere', 'ap-zpzf8o1', 'custom', 'black', 0.45],
    ['Special', 'other', 'custom', 'grey', 0],
    ['Textures', 'tex', 'ios', 'blue', 0.4],
  ])('gives %s presets their effect look', (group, id, style, popupColor, popupOpacity) => {
    blankWith('a');
    st().applyPresetToDraft({ ...preset, id, group });
    expect(st().draftFolder).toMatchObject({ style, popupColor, popupOpacity });
  });

  it('starts a folder from a preset and finds the active preset through the catalogue seam', () => {
    registerPresetLookup((id) => (id === 'p1' ? preset : null));
    st().startFolderFromPreset(preset);
    expect(st().draftFolder!.presetId).toBe('p1');
    expect(selectActivePreset(st())).toBe(preset);
    registerPresetLookup(() => null);
  });

  it('remembers the picked preset, starts a new draft from it and closes the modal a frame later', () => {
    st().openPresetModal();
    st().pickPreset(preset);
    expect(st().pendingPreset).toBe(preset);
    expect(st().editingId).toBe('new');
    expect(st().draftFolder).toMatchObject({ style: 'round', popupColor: 'blue', popupOpacity: 0.4, glossyOn: true });
    expect(st().presetModalOpen).toBe(true);
    vi.runAllTimers();
    expect(st().presetModalOpen).toBe(false);
  });

  it('turns a blank white draft black with a dark theme and leaves a preset draft alone', () => {
    st().startBlank();
    st().setThemePref('dark');
    expect(st().draftFolder).toMatchObject({ bgColor: 'black', popupColor: 'black' });
    st().pickPreset({ ...preset, popupColor: 'white', style: 'ios' });
    st().updateDraft({ presetId: 'p1' });
    st().setThemePref('light');
    expect(st().draftFolder!.bgColor).toBe('white');
  });
});

describe('labels and duplicates', () => {
  it('clears hideAppLabels whenever showAppLabels is set, in the draft and the library', () => {
    blankWith('a');
    st().updateDraft({ hideAppLabels: true });
    st().updateDraft({ showAppLabels: true });
    expect('hideAppLabels' in st().draftFolder!).toBe(false);
    st().updateDraft({ hideAppLabels: true, showAppLabels: false });
    expect(st().draftFolder!.hideAppLabels).toBe(true);
    const id = st().draftFolder!.id;
    st().updateFolder(id, { showAppLabels: false });
    expect(st().folders.find((f) => f.id === id)!.hideAppLabels).toBeUndefined();
  });

  it('gives a duplicate neither the shortcut nor the floating window of the original', () => {
    blankWith('a');
    const id = st().draftFolder!.id;
    st().updateFolder(id, { shortcut: 'Cmd+Shift+1', detached: true, floatPos: { x: 10, y: 20 }, inDock: true });
    st().duplicateFolder(id);
    const [copy, original] = st().folders;
    expect(original).toMatchObject({ id, shortcut: 'Cmd+Shift+1', detached: true, floatPos: { x: 10, y: 20 } });
    expect(copy.id).not.toBe(id);
    expect(copy).toMatchObject({ name: original.name, inDock: false });
    expect('shortcut' in copy || 'detached' in copy || 'floatPos' in copy).toBe(false);
  });
});

describe('publishing', () => {
  it('publishes pinned folders and the pinned draft, and refuses empty folders', () => {
    blankWith('a');
    const id = st().draftFolder!.id;
    st().pinDraftToDock();
    expect(st().publishedFolders[id].inDock).toBe(true);
    expect(st().folders[0].inDock).toBe(true);
    expect(st().dockPushSeq).toBe(1);
    st().updateDraft({ name: 'Later' });
    expect(st().publishedFolders[id].name).toBe('New folder');
    st().requestDockPush();
    expect(st().publishedFolders[id].name).toBe('Later');
    st().unpinFolder(id);
    expect(st().publishedFolders[id]).toBeUndefined();
    st().startBlank();
    st().pinDraftToDock();
    expect(st().dockPushSeq).toBe(2);
  });

  it('pins a folder with a toast and deletes it with one', async () => {
    blankWith('a');
    const id = st().draftFolder!.id;
    st().setEditingId(null);
    st().pinFolder(id);
    await Promise.resolve();
    expect(st().toasts.map((t) => t.text)).toEqual(['Pinned “New folder” to your Dock']);
    st().deleteFolder(id);
    await Promise.resolve();
    expect(st().publishedFolders).toEqual({});
    expect(st().toasts.map((t) => t.text)).toContain('Deleted “New folder”');
    vi.advanceTimersByTime(3500);
    expect(st().toasts).toEqual([]);
  });

  it('unpins a pinned folder with a toast, and one that is not pinned without', async () => {
    blankWith('a');
    const id = st().draftFolder!.id;
    st().setEditingId(null);
    st().pinFolder(id);
    await Promise.resolve();
    st().unpinFolder(id);
    await Promise.resolve();
    st().unpinFolder(id);
    await Promise.resolve();
    expect(st().toasts.map((t) => t.text)).toEqual(['Pinned “New folder” to your Dock', 'Unpinned “New folder” from your Dock']);
  });

  it('updateFolder leaves the open draft alone until the next draft change', () => {
    blankWith('a');
    const id = st().draftFolder!.id;
    st().updateFolder(id, { name: 'Outside' });
    expect(st().draftFolder!.name).toBe('New folder');
    st().updateDraft({ bgColor: 'red' });
    expect(st().folders[0].name).toBe('New folder');
  });
});

describe('grid columns through the app list', () => {
  it('narrows the grid when an app leaves the first row and widens with expandCols', () => {
    blankWith('a', 'b', 'c', 'd', 'e', 'f', 'g');
    st().updateDraft({ gridColsAutoCount: 4 });
    st().removeAppFromDraft('b');
    expect(st().draftFolder!.gridColsAutoCount).toBe(3);
    st().insertAppAtPosition(app('x'), 0, { expandCols: true });
    expect(st().draftFolder!.gridColsAutoCount).toBe(4);
    st().reorderDraftApps(0, 0, { switchToAutoPreferred: 5 });
    expect(st().draftFolder).toMatchObject({ gridCols: 'auto', gridColsAutoCount: 3, gridColsPreferred: 5 });
  });

  it('grows fixed rows when an added app needs one more', () => {
    blankWith('a', 'b', 'c');
    st().updateDraft({ gridCols: '3', gridRows: '1' });
    st().addAppToDraft(app('d'));
    expect(st().draftFolder!.gridRows).toBe('2');
  });
});

describe('the popup viewed from the Dock', () => {
  it('changes the store at the first opening only: later ones notify no listener', () => {
    const listener = vi.fn();
    const off = useAppStore.subscribe(listener);
    st().markDockPopupViewed();
    expect(st().dockPopupViewed).toBe(true);
    expect(listener).toHaveBeenCalledTimes(1);
    st().markDockPopupViewed();
    st().markDockPopupViewed();
    expect(listener).toHaveBeenCalledTimes(1);
    off();
  });
});

describe('settings', () => {
  it.each([
    ['setPopoverSize', 83, 'popoverSize', 85],
    ['setPopoverSize', 72, 'popoverSize', 75],
    ['setPopoverSize', 300, 'popoverSize', 175],
    ['setParallaxStrength', -5, 'parallaxStrength', 0],
    ['setPreviewZoom', 103, 'previewZoom', 105],
  ] as const)('%s(%i) stores %s = %i', (action, v, field, want) => {
    (st()[action] as (v: number) => void)(v);
    expect(st()[field]).toBe(want);
  });

  it('stores and repairs every position of the window-scale slider as it is', () => {
    for (let v: number = WINDOW_SCALE.min; v <= WINDOW_SCALE.max; v += WINDOW_SCALE.step) {
      st().setPopoverSize(v);
      expect(st().popoverSize).toBe(v);
      expect(repairStoredState({ popoverSize: v }, 'en').state.popoverSize).toBe(v);
    }
  });

  it('renames default-named folders with the language and leaves other names', () => {
    blankWith('a');
    st().setEditingId(null);
    blankWith('b');
    st().updateDraft({ name: 'Work' });
    st().setLocale('de');
    expect(st().folders.map((f) => f.name).sort()).toEqual(['Neuer Ordner', 'Work']);
  });

  it('sets the blue preview wallpaper when Screen Recording is not available', async () => {
    useAppStore.setState({ wallpaperUrl: '/file?path=x' });
    expect(useAppStore.getState().wallpaperLuma).toBe(168);
    await st().loadWallpaper();
    expect(st()).toMatchObject({ wallpaperUrl: PREVIEW_BLUE_WALLPAPER, wallpaperLuma: 161 });
  });

  it('falls back to the demonstration apps and re-attaches icons outside the shell', async () => {
    useAppStore.setState({ folders: [{ id: 'f', name: 'x', apps: [{ id: 'safari', label: 'Safari', bg: '#000', cat: 'Browsers' }] } as never] });
    await st().loadNativeApps();
    expect(st().nativeApps).toBeNull();
    expect(typeof st().folders[0].apps[0].icon).toBe('function');
  });

  it('stores renames only when they differ from the listed label', () => {
    st().renameApp('safari', '  Web  ');
    expect(st().appRenames).toEqual({ safari: 'Web' });
    st().renameApp('safari', 'Safari');
    expect(st().appRenames).toEqual({});
    const apps = [app('a'), app('b')];
    expect(applyAppRenames(apps, {})).toBe(apps);
    expect(applyAppRenames(apps, { z: 'Z' })).toBe(apps);
    const renamed = applyAppRenames(apps, { a: 'Alpha' });
    expect(renamed[0].label).toBe('Alpha');
    expect(renamed[1]).toBe(apps[1]);
  });

  it('keeps six recent tile icons, newest first', () => {
    for (const id of ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'c']) st().addRecentTileIcon(id);
    expect(st().tileIconRecents).toEqual(['c', 'g', 'f', 'e', 'd', 'b']);
  });
});

describe('updates outside the shell', () => {
  it('simulates the download in 14 steps and stops when cancelled', async () => {
    st().openUpdateModal();
    st().startUpdateDownload();
    await vi.advanceTimersByTimeAsync(110 * 13);
    expect(st().updatePhase).toBe('downloading');
    await vi.advanceTimersByTimeAsync(110);
    expect(st().updatePhase).toBe('ready');
    expect(st().updateProgress).toMatchObject({ pct: 100 });
    st().startUpdateDownload();
    await vi.advanceTimersByTimeAsync(330);
    st().cancelUpdateDownload();
    await vi.advanceTimersByTimeAsync(2000);
    expect(st().updateProgress).toBeNull();
  });

  it('skips the changelog version when no update is known', () => {
    st().skipUpdate();
    st().skipUpdate();
    expect(st().skippedUpdateVersions).toEqual(['1.0.18']);
  });
});
