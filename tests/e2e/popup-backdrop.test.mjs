// The live backdrop behind the popup: with the glass over the windows behind
// it, a capture of the screen is loaded by the popup page from its plain
// path, even when that path holds "%41" and spaces (nothing is decoded that
// was never encoded).
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, windowFrame, seedStore, popupWindow, pinToDock, until } from './lib.mjs';
import { THREE, folderRecord } from './popup-fixtures.mjs';

// The temporary folder (and so every capture) lies under this home.
const rig = testRig();
const home = rig.home('backdrop', { prefix: 'vk e2e %41 backdrop-' });
let app;
let page;
// Files the pages asked for and did not get (a path decoded once too often).
const missing = [];

before(async () => {
  seedStore(home, [folderRecord('f_live0001', 'Live', THREE)], { dockGlassMode: 'windows' });
  app = await rig.start({ home });
  page = await rig.open();
  page.on('response', (r) => {
    if (new URL(r.url()).pathname === '/file' && r.status() !== 200) missing.push(`${r.status()} ${r.url()}`);
  });
});

test('the popup page loads the capture behind it from a path with "%41" and spaces', async () => {
  const popup = await windowFrame(page, 'popup');
  await page.evaluate(() => window.vkDesktop.call('sim:screen-recording', { granted: true }));
  const main = await pinToDock(page, [{ id: 'f_live0001', name: 'Live' }]);
  await page.waitForSelector('#dock-sim-tiles .sim-tile[data-title="Live"]', { timeout: 10000 });
  // The builder turns the capture on once it has read the stored settings;
  // a popup opened before that shows the wallpaper.
  await until('the builder turning the capture on', () => app.stderr().includes('[popup-backdrop] mode windows'), { timeout: 20000, every: 20 });
  // Opened as a folder shortcut does: the road from the popup controller on
  // is the tile click's.
  const opened = await main.call('open_folder_popup', { id: 'f_live0001' });
  assert.ok('ok' in opened, JSON.stringify(opened));
  await popup.waitForFunction(() => Number(document.querySelector('[data-popup-root]')?.getAttribute('data-backdrop-seq')) > 0,
    null, { timeout: 20000 }).catch(() => {
    assert.fail(`no backdrop loaded\n${app.stderr().split('\n').filter((l) => /popup|dock-click|capture|screen|backdrop/i.test(l)).join('\n')}`);
  });
  // And the popup is revealed over it.
  await until('the popup revealed', async () => {
    const w = await popupWindow(page);
    return w.visible && w.alpha === 1;
  }, { timeout: 20000, every: 50 }).catch(() => assert.fail(`the popup was not revealed\n${app.stderr()}`));
  assert.deepEqual(missing, [], 'every wallpaper and capture file loads');
});
