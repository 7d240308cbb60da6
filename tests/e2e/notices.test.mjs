// What the user is told, and how the simulated desktop answers keys and
// clicks as a Mac does: a pin that fails says why and never looks pinned, a
// deleted folder is named in a toast, a popup shown from its tile closes on
// Escape typed on the desktop, the share sheet closes on Escape and on a
// press outside it, "New Folder…" brings a closed builder back, and a denied
// Screen Recording prompt stays answered after a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  testRig, builderReady, seedStore, sleep, waitPopup, until as untilOf, pixelsNear,
} from './lib.mjs';
import { folderRecord, THREE } from './popup-fixtures.mjs';

const rig = testRig();
const home = rig.home('notices');

const until = (what, fn, timeout = 15000) => untilOf(what, fn, { timeout });
const PINNED = folderRecord('f_pinned01', 'Docked', THREE);
const LOOSE = folderRecord('f_loose001', 'Loose', THREE.slice(0, 2), { inDock: false });
const SPARE = folderRecord('f_spare001', 'Spare', THREE.slice(1), { inDock: false });

// Makes every tile-icon conversion of the simulated tools fail with `text`.
function failIconutil(text) {
  mkdirSync(join(home, '.sim', 'fail'), { recursive: true });
  writeFileSync(join(home, '.sim', 'fail', 'iconutil'), `1\n${text}\n`);
}
const healIconutil = () => rmSync(join(home, '.sim', 'fail', 'iconutil'), { force: true });

// A toast's kind and message (its action button, such as "Undo", apart).
const toasts = (frame) => frame.$$eval('[data-toast]', (els) => els.map((e) => ({
  kind: e.getAttribute('data-toast'), text: (e.querySelector('[data-toast-text]') ?? e).textContent,
})));

async function openFromLibrary(frame, name) {
  if (!(await frame.$('[data-my-folders]'))) {
    await frame.click('button[aria-label="Creator mode"]');
    await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  }
  const card = frame.locator('[data-my-folders] [data-my-folder]', { hasText: name }).first();
  await card.waitFor({ timeout: 10000 });
  await card.click();
  await frame.waitForSelector(`[data-folder-title]:has-text("${name}")`);
  return card;
}

const dockTitles = (page) => page.$$eval('#dock-sim-tiles .sim-tile[data-kind="tile"]', (els) => els.map((e) => e.dataset.title));

test('notices and the simulated desktop, as a user meets them', { timeout: 300000 }, async (t) => {
  seedStore(home, [PINNED, LOOSE, SPARE]);
  await rig.start({ home });
  let page = await rig.open();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  let frame;

  await t.test('the Screen Recording prompt is answered with "Deny"', async () => {
    await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 15000 });
    const deny = page.locator('#display-dialog[data-kind="screen-recording-request"] [data-action="deny"]');
    await deny.waitFor({ timeout: 15000 });
    await deny.click();
    await until('the answer remembered', async () => (await page.evaluate(() => window.vkDesktop.call('sim:screens'))).answered === true);
    frame = await builderReady(page);
  });

  await t.test('a pin that fails says why in a warning toast and never looks pinned', async () => {
    // The folder already in the Dock gets its tile at start.
    await until('the seeded tile in the Dock', async () => (await dockTitles(page)).includes('Docked'), 30000);
    failIconutil('iconutil: the disk is full');
    const card = await openFromLibrary(frame, 'Loose');
    assert.equal(await frame.getAttribute('[data-pin-state]', 'data-pin-state'), 'pin');
    await frame.click('[data-pin-state="pin"]');
    const warning = frame.locator('[data-toast="warning"]').first();
    await warning.waitFor({ timeout: 30000 });
    const text = await warning.textContent();
    // The reason is the native side's.
    assert.match(text, /^Couldn’t pin “Loose” to your Dock \(iconutil failed\) — it will be tried again$/);
    // The toast slides and fades in (280 ms): its glyph is looked at until drawn.
    await until('the orange warning glyph drawn', async () =>
      (await pixelsNear(page, await warning.locator('[data-toast-glyph]').boundingBox(), [0xff, 0x9f, 0x0a])) > 20);
    // Never the pinned look: not in the cover card, not in the library.
    for (let i = 0; i < 10; i++) {
      assert.equal(await frame.getAttribute('[data-pin-state]', 'data-pin-state'), 'pin');
      assert.equal(await card.getAttribute('data-in-dock'), null);
      assert.ok(!(await frame.textContent('[data-draft-cover]')).includes('Pinned!'));
      await sleep(200);
    }
    assert.ok(!(await dockTitles(page)).includes('Loose'));
    assert.ok(!(await toasts(frame)).some((x) => x.text.includes('Pinned “Loose”')));
    // Mended, a click on the pin tries again at once and the tile comes.
    healIconutil();
    await frame.click('[data-pin-state="pin"]');
    await until('the tile in the Dock', async () => (await dockTitles(page)).includes('Loose'), 30000);
    await until('the pinned look', async () => (await frame.getAttribute('[data-pin-state]', 'data-pin-state')) === 'pinned');
  });

  await t.test('deleting a folder names it in a toast', async () => {
    const card = frame.locator('[data-my-folders] [data-my-folder]', { hasText: 'Spare' }).first();
    await card.click({ button: 'right' });
    await frame.locator('text=Delete').last().click();
    const ok = await until('the deletion toast', async () => (await toasts(frame)).find((x) => x.text === 'Deleted “Spare”'));
    assert.equal(ok.kind, 'success');
    assert.ok(await frame.locator('[data-toast="success"]', { hasText: 'Deleted “Spare”' }).isVisible());
  });

  await t.test('a popup opened from its tile closes on Escape typed on the desktop', async () => {
    const tile = page.locator('#dock-sim-tiles .sim-tile[data-kind="tile"][data-title="Docked"]');
    await tile.click();
    await waitPopup(page, true, { tries: 500 });
    await page.keyboard.press('Escape');
    await waitPopup(page, false, { tries: 500 });
  });

  await t.test('the share sheet closes on Escape and on a press outside it', async () => {
    await page.mouse.click(300, 400);
    const item = page.locator('[data-status-item]').first();
    const openShare = async () => {
      // The same status-bar action within 700 ms of the last is taken as a
      // repeat and ignored: a person choosing it again is slower than that.
      await sleep(800);
      await item.click({ button: 'right' });
      await page.locator('#vk-status-menu [data-entry="share"]').click();
      await page.locator('#vk-share-picker').waitFor({ timeout: 10000 });
    };
    await openShare();
    await page.keyboard.press('Escape');
    await page.locator('#vk-share-picker').waitFor({ state: 'detached', timeout: 10000 });
    await openShare();
    await page.mouse.click(300, 400);
    await page.locator('#vk-share-picker').waitFor({ state: 'detached', timeout: 10000 });
    // A press into the builder's page is outside the sheet too.
    await openShare();
    await frame.locator('[data-sidebar]').click({ position: { x: 120, y: 300 } });
    await page.locator('#vk-share-picker').waitFor({ state: 'detached', timeout: 10000 });
    // Dismissed for the native side too: the next share opens a new sheet.
    await openShare();
    await page.keyboard.press('Escape');
    await page.locator('#vk-share-picker').waitFor({ state: 'detached', timeout: 10000 });
  });

  await t.test('the status-bar menu stays on the screen', async () => {
    const item = page.locator('[data-status-item]').first();
    await item.click({ button: 'right' });
    const menu = page.locator('#vk-status-menu');
    await menu.waitFor();
    const box = await menu.boundingBox();
    const screen = await page.locator('#screen').boundingBox();
    assert.ok(box.x >= screen.x && box.x + box.width <= screen.x + screen.width, JSON.stringify({ box, screen }));
    await page.keyboard.press('Escape');
    await page.mouse.click(300, 400);
  });

  await t.test('"New Folder…" from the status bar brings a closed builder back with the new folder', async () => {
    await page.evaluate(() => window.vkDesktop.call('sim:window-close', { label: 'main' }));
    await page.waitForSelector('.vk-frame[data-window="main"].hidden', { state: 'attached', timeout: 10000 });
    await page.locator('[data-status-item]').first().click({ button: 'right' });
    await page.locator('#vk-status-menu [data-entry="new"]').click();
    await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 10000 });
    await frame.waitForSelector('[data-folder-title-input], [data-folder-title]:has-text("New folder")', { timeout: 10000 });
  });

  await t.test('"New Folder…" while the settings are shown leaves them for the new folder\u2019s name', async () => {
    await frame.click('[data-preview-band]', { position: { x: 40, y: 120 } });
    await page.keyboard.press('Meta+Comma');
    await frame.waitForSelector('[data-settings-view]', { state: 'visible', timeout: 10000 });
    // The same entry within 700 ms of the last is taken for a repeat.
    await sleep(800);
    await page.locator('[data-status-item]').first().click({ button: 'right' });
    await page.locator('#vk-status-menu [data-entry="new"]').click();
    await frame.waitForSelector('[data-settings-view]', { state: 'hidden', timeout: 10000 });
    // The name field has the keys: what the user types names the folder.
    const input = frame.locator('[data-folder-title-input]');
    await input.waitFor({ timeout: 10000 });
    await until('the name field focused', () => frame.evaluate(() => document.activeElement?.hasAttribute('data-folder-title-input')));
    await page.keyboard.type('Games');
    await until('the name typed', async () => (await input.inputValue()).includes('Games'));
  });

  await t.test('after a restart the denied prompt does not come back', async () => {
    await rig.restart(page);
    page = await rig.open();
    await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 15000 });
    // The first run showed it a moment after start; watch for 15 s here.
    for (let i = 0; i < 60; i++) {
      assert.equal(await page.$('#display-dialog[data-kind="screen-recording-request"]'), null, 'the prompt came back');
      await sleep(250);
    }
    const screens = await page.evaluate(() => window.vkDesktop.call('sim:screens'));
    assert.equal(screens.answered, true);
    assert.equal(screens.granted, false);
  });
});
