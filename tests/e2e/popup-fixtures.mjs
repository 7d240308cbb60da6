// Shared by the popup end-to-end test and the reveal benchmark: folder
// records, the seeded store file, and a stand-in for the main page's relay.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const THREE = [
  ['com.apple.Safari', 'Safari'],
  ['com.apple.calculator', 'Calculator'],
  ['com.apple.Notes', 'Notes'],
];
export function folderRecord(id, name, apps, extra = {}) {
  return {
    id, createdAt: Date.now(), name, inDock: true,
    apps: apps.map(([appId, label]) => ({ id: appId, label, bg: '#4a7bd0', cat: 'Utilities' })),
    style: 'ios', bgColor: 'blue', bgOpacity: 1, corners: 'med',
    tileDesign: { contentType: 'icon', icon: 'folder', text: '' },
    popupColor: 'grey', popupOpacity: 0.35, fontColor: 'auto', frostGlass: false, surfaceTexture: 'glass',
    titleAlign: 'center', gridCols: 'auto', gridColsAutoCount: null, gridColsPreferred: null,
    showAppLabels: true, appTileSize: 'medium', appTileGap: 'normal',
    ...extra,
  };
}

/** Writes the store file the page reads at start: the library and settings. */
export function seedStore(home, folders, settings = {}) {
  const dir = join(home, 'Users/me/Library/Application Support/com.vellumkite.app');
  mkdirSync(dir, { recursive: true });
  const state = { folders, onboardingComplete: true, folderTourDone: true, ...settings };
  writeFileSync(join(dir, 'persist.json'), JSON.stringify({ 'vellumkite-state': JSON.stringify({ state, version: 6 }) }));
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
