// Shared by the end-to-end tests and the benchmarks: folder records and a
// stand-in for the main page's relay (the store file is written by lib.mjs).

// A 2 x 2 red PNG, the picture of a pinned tile.
export const RED_PNG = [137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 0,
  114, 182, 13, 36, 0, 0, 0, 17, 73, 68, 65, 84, 120, 156, 99, 248, 207, 192, 240, 31, 132, 25, 96, 12, 0, 71, 202,
  7, 249, 103, 89, 110, 183, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130];

export const THREE = [
  ['com.apple.Safari', 'Safari'],
  ['com.apple.calculator', 'Calculator'],
  ['com.apple.Notes', 'Notes'],
];

// The look of a folder new in the builder (its draft's defaults).
export const NEW_FOLDER_LOOK = {
  inDock: false, style: 'ios', bgColor: 'white', bgOpacity: 0.85, corners: 'med',
  tileDesign: { contentType: 'icon', icon: 'folder', text: '' },
  popupColor: 'white', popupOpacity: 0.55, fontColor: 'auto', frostGlass: true, surfaceTexture: 'glass',
  titleAlign: 'left', gridCols: 'auto', gridColsAutoCount: null, gridColsPreferred: null,
  showAppLabels: true, appTileSize: 'medium', appTileGap: 'normal',
};

// A folder in the Dock with `apps` ([id, label] pairs), grey glass over blue.
export function folderRecord(id, name, apps, extra = {}) {
  return {
    ...NEW_FOLDER_LOOK,
    id, createdAt: Date.now(), name, inDock: true,
    apps: apps.map(([appId, label]) => ({ id: appId, label, bg: '#4a7bd0', cat: 'Utilities' })),
    bgColor: 'blue', bgOpacity: 1, popupColor: 'grey', popupOpacity: 0.35, frostGlass: false, titleAlign: 'center',
    ...extra,
  };
}

// Answers each tile click with the folder as the main page's relay would
// (VK_TEST_RELAY=1, for a front end whose main page does not relay yet).
export async function testRelay(main, token, folders, settings = {}) {
  const byId = Object.fromEntries(folders.map((f) => [f.id, f]));
  await main.evaluate(({ token, byId, settings }) => {
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${token}`);
    let id = 100;
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.event !== 'vellumkite://dock-clicked' || !byId[msg.payload]) return;
      ws.send(JSON.stringify({ id: id++, cmd: 'plugin:event|emit', args: { event: 'vellumkite://folder-data',
        payload: { folder: byId[msg.payload], wallpaperUrl: null, glassMode: 'wallpaper',
          settings: { folderTourDone: true, ...settings }, popupCrop: null } } }));
    };
    window.vkTestRelay = ws;
    return new Promise((r) => { ws.onopen = r; });
  }, { token, byId, settings });
}
