// The simulated desktop as a Mac behaves: a global shortcut fires while a
// window's page has the keys, and the desktop's own controls stay under the
// tray popup. Real pointer and key events in the desktop page.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, seedStore, until, builderReady, popupWindow, clickDesktop } from './lib.mjs';
import { folderRecord } from './popup-fixtures.mjs';

const APPS = [['com.apple.Safari', 'Safari'], ['com.apple.calculator', 'Calculator'], ['com.apple.Notes', 'Notes']];

const rig = testRig();
const home = rig.home('desktop-keys');
let page;
let main;

before(async () => {
  seedStore(home, [folderRecord('f_tray0001', 'Tray', APPS, { inDock: true })], {
    locale: 'en',
    creatorMode: true,
    folderPlacement: 'tray',
    lastPinnedFolderId: 'f_tray0001',
  });
  await rig.start({ home });
  page = await rig.open();
  main = await builderReady(page);
});

const builderShown = () => page.evaluate(() => {
  const f = document.querySelector('.vk-frame[data-window="main"]');
  return !!f && !f.classList.contains('hidden');
});

test('the "Open Vellumkite" shortcut fires while the builder\'s own page has the keys', async () => {
  await until('the builder on screen', builderShown);
  await main.click('[data-preview-band]', { position: { x: 40, y: 120 } });
  assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'IFRAME');
  await page.keyboard.press('Control+Alt+KeyT');
  await until('the builder put away', async () => !(await builderShown()));
});

test('the desktop\'s "Accent" menu and "Open Vellumkite" button lie under the tray popup', async () => {
  await page.click('[data-status-item]');
  await until('the tray popup', async () => (await popupWindow(page))?.visible === true);
  const covered = await until('the popup drawn over the desktop controls', () => page.evaluate(() => {
    const popup = document.querySelector('.vk-frame[data-window="popup"]').getBoundingClientRect();
    const out = [];
    for (const id of ['vk-accent', 'launch-app']) {
      const r = document.getElementById(id)?.getBoundingClientRect();
      if (!r) return null;
      const x0 = Math.max(r.left, popup.left), x1 = Math.min(r.right, popup.right);
      const y0 = Math.max(r.top, popup.top), y1 = Math.min(r.bottom, popup.bottom);
      if (x0 >= x1 || y0 >= y1) continue;
      const hit = document.elementFromPoint((x0 + x1) / 2, (y0 + y1) / 2);
      out.push([id, !!hit?.closest('.vk-frame[data-window="popup"]')]);
    }
    return out.length > 0 && out.every(([, over]) => over) ? out : null;
  }));
  assert.ok(covered.length > 0);
  await clickDesktop(page);
  await until('the popup hidden', async () => (await popupWindow(page))?.visible === false);
});
