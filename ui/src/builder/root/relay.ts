// The folder the popup page shows: which folder, with which wallpaper, glass
// mode, popup settings and crop, and when it has to be sent again. The store
// changes many times a second; a payload equal to the last one sent is never
// sent twice.

import type { AppState, BakeFramePopup, FolderRecord } from '../../core';
import { previewBackgroundUrl } from '../../core';
import { editNumber } from '../../popup/root/echo';

/** The store settings that travel with the folder, under these keys. */
const RELAY_SETTING_KEYS = [
  'showPopupHeader',
  'appRenames',
  'swipeSpeed',
  'closeAfterLaunch',
  'closeOnMouseLeave',
  'hoverIconZoom',
  'reduceMotion',
  'reduceTransparency',
  'folderAlwaysOnTop',
  'popoverSize',
  'parallaxStrength',
  'parallaxDirection',
  'parallaxInvert',
  'previewBgBlur',
  'previewBgTint',
  'previewBgOffsetX',
  'previewLightDirX',
  'previewLightDirY',
  'folderPlacement',
  'themePref',
  'accentColor',
  'locale',
  'folderTourDone',
] as const satisfies readonly (keyof AppState)[];

type RelaySettings = Pick<AppState, (typeof RELAY_SETTING_KEYS)[number]>;

export interface FolderDataPayload {
  folder: FolderRecord;
  /** The number of the popup's last change taken here; absent before the first. */
  edit?: number;
  wallpaperUrl: string | null;
  glassMode: 'wallpaper' | 'windows';
  settings: RelaySettings;
  popupCrop: BakeFramePopup | null;
}

const FOLDER_DATA_EVENT = 'vellumkite://folder-data';

type RelayState = Pick<
  AppState,
  'folders' | 'draftFolder' | 'publishedFolders' | 'previewBgMode' | 'wallpaperUrl' | 'dockGlassMode' | 'popupBakeFrame' | '_hasHydrated'
> &
  RelaySettings;

/**
 * The folder to show for `id`: its published snapshot (what the Dock tile
 * shows), with applications, detached state and floating position from the
 * live library; the live folder or the draft when nothing is published.
 */
export function resolveRelayFolder(s: RelayState, id: string): FolderRecord | null {
  const draft = s.draftFolder && s.draftFolder.id === id ? s.draftFolder : null;
  const inLibrary = s.folders.find((f) => f.id === id) ?? null;
  const published = Object.prototype.hasOwnProperty.call(s.publishedFolders, id) ? s.publishedFolders[id] : null;
  const snapshot = published ?? draft ?? inLibrary;
  const live = inLibrary ?? draft;
  if (!snapshot) return null;
  if (!live || live === snapshot) return snapshot;
  const folder: FolderRecord = { ...snapshot, apps: live.apps };
  for (const k of ['detached', 'floatPos', 'floatOnTop'] as const) {
    if (live[k] === undefined) delete folder[k];
    else (folder as unknown as Record<string, unknown>)[k] = live[k];
  }
  return folder;
}

function relaySettings(s: RelaySettings): RelaySettings {
  const out = {} as Record<string, unknown>;
  for (const k of RELAY_SETTING_KEYS) out[k] = s[k];
  return out as unknown as RelaySettings;
}

/** The payload for a folder, passed through JSON (icon components drop out). */
function folderDataPayload(s: RelayState, folder: FolderRecord, edit: number | null): { payload: FolderDataPayload; key: string } {
  const folderJson = JSON.stringify(folder);
  const wallpaperUrl = previewBackgroundUrl(s);
  const settings = relaySettings(s);
  const settingsJson = JSON.stringify(settings);
  const crop = s.popupBakeFrame ?? null;
  const cropJson = JSON.stringify(crop);
  const key = [folderJson, wallpaperUrl ?? '', s.dockGlassMode, settingsJson, cropJson, edit ?? ''].join('|');
  const payload: FolderDataPayload = {
    folder: JSON.parse(folderJson) as FolderRecord,
    wallpaperUrl,
    glassMode: s.dockGlassMode,
    settings: JSON.parse(settingsJson) as RelaySettings,
    popupCrop: JSON.parse(cropJson) as BakeFramePopup | null,
  };
  if (edit !== null) payload.edit = edit;
  return { payload, key };
}

interface RelayDeps {
  emit(event: string, payload: FolderDataPayload): void;
  hidePopup(): void;
  log(text: string): void;
  warn(text: string, id: string): void;
}

interface Relay {
  /** After every store change: sends when the payload differs from the last one sent. */
  run(s: RelayState): void;
  /** A Dock tile (or shortcut) opened a folder: it is sent even when unchanged. */
  dockClicked(id: string, s: RelayState): void;
  /** The popup page asks for the folder again. */
  popupReady(s: RelayState): void;
  /**
   * An event from the popup, before it is applied: a numbered change is
   * answered with its number in every folder sent from now on.
   */
  popupEvent(payload: unknown): void;
  clickedId(): string | null;
}

export function createRelay(deps: RelayDeps): Relay {
  let clicked: string | null = null;
  let lastKey = '';
  let edit: number | null = null;
  // The click being answered, named in the line of the send it brings: one
  // console line a click (the console is slow to write to while it is watched).
  let clickNote: string | null = null;

  // What the payload is made of; when none of it changed since the last send
  // (most store changes), not even the key is computed.
  let lastInputs: unknown[] = [];
  const inputsOf = (s: RelayState): unknown[] => [
    clicked,
    edit,
    s._hasHydrated,
    s.folders,
    s.draftFolder,
    s.publishedFolders,
    s.previewBgMode,
    s.wallpaperUrl,
    s.dockGlassMode,
    s.popupBakeFrame,
    ...RELAY_SETTING_KEYS.map((k) => s[k]),
  ];

  const run = (s: RelayState) => {
    if (clicked === null) return;
    const inputs = inputsOf(s);
    if (lastKey !== '' && inputs.length === lastInputs.length && inputs.every((v, i) => Object.is(v, lastInputs[i]))) return;
    lastInputs = inputs;
    const folder = resolveRelayFolder(s, clicked);
    // A click that came before the library was read (the one that started
    // the program) waits for it: the read brings the folder.
    if (!folder && !s._hasHydrated) return;
    if (!folder) {
      deps.warn('[relay] dock-clicked id not resolvable — hiding popup', clicked);
      deps.hidePopup();
      // Hidden once is enough: a deleted folder must not hide the popup again
      // on every later change of the store.
      clicked = null;
      lastKey = '';
      return;
    }
    const { payload, key } = folderDataPayload(s, folder, edit);
    if (key === lastKey) return;
    lastKey = key;
    const yn = (v: unknown) => (v ? 'yes' : 'null');
    const note = clickNote ? `${clickNote}, ` : '';
    clickNote = null;
    deps.log(`[relay] ${note}folder-data → popup wp=${yn(payload.wallpaperUrl)} mode=${payload.glassMode} crop=${yn(payload.popupCrop)}`);
    deps.emit(FOLDER_DATA_EVENT, payload);
  };

  return {
    run,
    dockClicked(id, s) {
      clicked = id;
      lastKey = '';
      clickNote = `dock-clicked id=${id}`;
      run(s);
      // Not sent (a folder that cannot be found): the click has its own line.
      if (clickNote) deps.log(`[relay] ${clickNote}`);
      clickNote = null;
    },
    popupReady(s) {
      deps.log('[relay] popup-ready → re-push');
      lastKey = '';
      run(s);
    },
    popupEvent(payload) {
      const n = editNumber(payload);
      if (n !== null) edit = n;
    },
    clickedId: () => clicked,
  };
}
