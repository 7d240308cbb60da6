// The builder page root in the desktop page, for a user whose library holds
// one folder in the Dock with a shortcut and whose language is German: the
// status-bar menu speaks German, a click on the folder's Dock tile sends the
// folder to the popup page, and the folder's shortcut typed on the desktop
// opens its popup.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  testRig, windowBridge, sleep, writeStoredState, waitPopup as waitPopupOf, recordEvents, pinToDock, twoFrames, clickDesktop,
} from './lib.mjs';
import { NEW_FOLDER_LOOK } from './popup-fixtures.mjs';

const FOLDER = 'f_root0001';
const NAME = 'Werkzeug';

const rig = testRig();
const home = rig.home('root');
let app;
let page;
let popup;

// The library as an earlier run saved it.
function seedLibrary() {
  writeStoredState(home, {
    locale: 'de',
    onboardingComplete: true,
    folders: [{
      ...NEW_FOLDER_LOOK,
      id: FOLDER, createdAt: 1, name: NAME, inDock: true, shortcut: 'Alt+Ctrl+4',
      apps: [{ id: 'com.apple.mail', label: 'Mail', bg: '#1E88E5', cat: 'Communication' }],
    }],
  });
}

const waitPopup = (visible) => waitPopupOf(page, visible, { detail: () => app.stderr().slice(-3000) });

// The folder-data events that reached the popup page so far.
const folderData = () => popup.evaluate(() => window.vkSeen.filter((e) => e.event === 'vellumkite://folder-data'));

async function waitFolderData(count) {
  for (let i = 0; i < 250; i++) {
    const seen = await folderData();
    if (seen.length >= count) return seen;
    await sleep(20);
  }
  assert.fail(`the popup page got no folder data\n${app.stderr().split('\n').filter((l) => /relay|dock-click|popup/.test(l)).join('\n')}`);
}

before(async () => {
  seedLibrary();
  app = await rig.start({ home });
  page = await rig.open();
  // The builder shows itself once the stored library has loaded.
  await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 10000 });
  const popupPage = await windowBridge(page, 'popup');
  popup = popupPage.frame;
  // The popup page's own connection records the events that reach it.
  await recordEvents(popup, popupPage.token);
  // The folder's tile, as a pin from the builder leaves it.
  await pinToDock(page, [{ id: FOLDER, name: NAME }]);
  await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${NAME}"]`, { timeout: 10000 });
  await twoFrames(page);
  await sleep(200);
});

test('the status-bar menu speaks the stored language', async () => {
  const item = await page.waitForSelector('[data-status-item]', { timeout: 10000 });
  // The labels arrive a moment after the page has read the stored language.
  for (let i = 0; i < 100; i++) {
    await item.click();
    const open = await page.waitForSelector('#vk-status-menu [data-entry="open"]');
    const text = await open.textContent();
    await page.keyboard.press('Escape');
    await page.mouse.click(720, 450);
    if (text !== 'Open Vellumkite') {
      assert.equal(text, 'Vellumkite öffnen');
      return;
    }
    await sleep(50);
  }
  assert.fail('the status-bar menu kept the built-in English labels');
});

test('the builder gives the application its own Dock icon', async () => {
  const file = join(home, 'Users/me/Library/Application Support/com.vellumkite.app/dock-icon.png');
  for (let i = 0; i < 250 && !existsSync(file); i++) await sleep(20);
  const png = readFileSync(file);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.equal(png.readUInt32BE(16), 512);
  const shown = await page.evaluate(() => window.vkDesktop.call('sim:dock-icon'));
  assert.equal(shown, `data:image/png;base64,${png.toString('base64')}`);
});

test('a click on the folder\'s Dock tile sends the folder to the popup page', async () => {
  const before = (await folderData()).length;
  await page.click(`#dock-sim-tiles .sim-tile[data-title="${NAME}"]`);
  await waitPopup(true);
  const seen = await waitFolderData(before + 1);
  const p = seen.at(-1).payload;
  assert.equal(p.folder.id, FOLDER);
  assert.equal(p.folder.name, NAME);
  assert.deepEqual(p.folder.apps.map((a) => a.id), ['com.apple.mail']);
  assert.equal(p.settings.locale, 'de');
  assert.equal(Object.keys(p.settings).length, 23);
  assert.ok(['blue', 'green', 'orange', 'red', 'purple'].includes(p.settings.accentColor));
  assert.ok(['wallpaper', 'windows'].includes(p.glassMode));
  // Nothing changed since: the main page sends nothing more on its own.
  await sleep(400);
  assert.equal((await folderData()).length, seen.length);
});

test('the folder\'s shortcut typed on the desktop opens its popup', async () => {
  // A press on the empty desktop hides the popup.
  await clickDesktop(page);
  await waitPopup(false);
  // Well after the last opening: a quick re-open of the same folder counts as a toggle.
  await sleep(1600);
  const before = (await folderData()).length;
  await page.keyboard.press('Control+Alt+Digit4');
  await waitPopup(true);
  const seen = await waitFolderData(before + 1);
  assert.equal(seen.at(-1).payload.folder.id, FOLDER);
});
