// The main road from the builder as a person walks it: make a folder, fill it
// from the picker, pin it, find its baked tile in the Dock, open its popup
// from the tile and launch an application, restyle it and refresh the tile,
// take the tile out of the Dock by hand, and find everything as it was left
// after a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  testRig, windowFrame, sleep, until as untilOf, dataDir as dataDirOf, storeFile as storeFileOf,
} from './lib.mjs';

const rig = testRig();
const home = rig.home('road');
const dataDir = dataDirOf(home);
const storeFile = storeFileOf(home);
const tileDir = join(dataDir, 'PinnedDock');

const t0 = Date.now();
const step = (what) => process.env.VK_E2E_TRACE && console.log(`${((Date.now() - t0) / 1000).toFixed(1)} s  ${what}`);

const until = (what, fn, timeout = 10000) => untilOf(what, fn, { timeout });

// Our tiles in the simulated Dock.
const ourTiles = (page) => page.locator('#dock-sim-tiles .sim-tile[data-kind="tile"]');

// The tile's picture as the Dock draws it: its colour count on a 64 x 64 sample.
async function tilePicture(page, tile) {
  return tile.evaluate(async (el) => {
    const m = /url\("?(.*?)"?\)$/.exec(getComputedStyle(el).backgroundImage);
    if (!m) return null;
    const img = new Image();
    img.src = m[1];
    await img.decode();
    const c = document.createElement('canvas');
    c.width = c.height = 64;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0, 64, 64);
    const d = ctx.getImageData(0, 0, 64, 64).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4) if (d[i + 3] > 16) colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    return { src: m[1], colours: colours.size, width: img.naturalWidth };
  });
}

const pinState = (frame) => frame.getAttribute('[data-pin-state]', 'data-pin-state');

const dockTiles = (page) => page.$$eval('#dock-sim-tiles .sim-tile[data-kind="tile"]', (els) => els.map((e) => e.dataset.title));
const bakeLines = (logs) => logs.filter((l) => /^\[dock-bake\] ok bytes=\d+ glassLayer=true icons=\d+ waited=\d+ms encoder=\w+$/.test(l));

// Each step is a subtest of its own, so that a run tells exactly which steps
// of the road pass; a step that needs an earlier one fails with it.
test('the main road from the builder to the Dock and back', { timeout: 300000 }, async (t) => {
  await rig.start({ home });
  let { page, frame, logs } = await rig.openBuilder();
  let apps = [];
  let tile = ourTiles(page).first();
  let firstPicture = null;

  await t.test('a new folder gets three applications from the picker', async () => {
    await frame.waitForSelector('[data-preview-band] [data-popup-card]');
    await frame.click('[data-show-picker]');
    const picker = frame.locator('[data-apps-picker]');
    await picker.waitFor();
    await picker.locator('button[title="Search apps"]').click();
    const search = frame.locator('.vk-header-search-input');
    for (const name of ['Calculator', 'Notes', 'Terminal']) {
      await search.fill('');
      await search.type(name.toLowerCase());
      await picker.locator('[data-app-id]', { hasText: name }).first().click();
    }
    const cardApps = () => frame.$$eval('[data-popup-card] [data-preview-grid] [data-app-id]', (els) => els.map((e) => e.getAttribute('data-app-id')));
    apps = await until('three apps in the card', async () => ((await cardApps()).length === 3 ? cardApps() : null));
    step(`filled ${apps.join(', ')}`);
  });

  await t.test('"Pin to dock" puts the baked picture into the Dock', async () => {
    assert.equal(await pinState(frame), 'pin');
    await frame.click('[data-pin-state="pin"]');
    await tile.waitFor({ timeout: 20000 });
    await until('the bake log line', () => bakeLines(logs)[0], 15000);
    step(bakeLines(logs)[0]);
    assert.ok(!logs.some((l) => l.includes('falling back to 2D reconstruction')), 'the bake itself made the tile');
    // The shipped page encodes in its worker, which the content-security policy lets start.
    assert.match(bakeLines(logs)[0], / encoder=worker$/);
    assert.deepEqual(logs.filter((l) => /Content Security Policy/i.test(l)), []);
    firstPicture = await tilePicture(page, tile);
    assert.ok(firstPicture && firstPicture.colours > 40, `the tile shows a picture, not a flat colour (${firstPicture?.colours} colours)`);
    await until('the pinned state', async () => (await pinState(frame)) === 'pinned');
    assert.equal(readdirSync(tileDir).filter((n) => n.endsWith('.app')).length, 1);
  });

  await t.test('a click on the tile opens the popup above it with the three applications', async () => {
    await tile.click();
    await page.waitForSelector('.vk-frame[data-window="popup"]:not(.hidden)', { timeout: 10000 });
    const popup = await windowFrame(page, 'popup');
    const cells = () => popup.$$eval('[data-popup-card] [data-app-cell]', (els) => els.map((e) => e.getAttribute('data-app-id')));
    const shown = await until('three apps in the popup', async () => ((await cells()).length === 3 ? cells() : null));
    assert.deepEqual([...shown].sort(), [...apps].sort());
    const tileBox = await tile.boundingBox();
    const popupEl = page.locator('.vk-frame[data-window="popup"]');
    const box = await until('the popup placed above the tile', async () => {
      const b = await popupEl.boundingBox();
      return b && b.height > 40 && b.y + b.height <= tileBox.y + 4 ? b : null;
    });
    assert.ok(box.x < tileBox.x + tileBox.width && box.x + box.width > tileBox.x, 'the popup stands over its tile');
    step('popup open');
  });

  await t.test('a click on an application in the popup launches it', async () => {
    const popup = await windowFrame(page, 'popup');
    // The first opening shows the folder tips: read them to the end, as a person would.
    for (let i = 0; i < 6 && (await popup.$('[data-folder-tour] [data-tour-button]')); i++) {
      const tb = await popup.locator('[data-folder-tour] [data-tour-button]').boundingBox();
      await page.mouse.click(tb.x + tb.width / 2, tb.y + tb.height / 2);
      await sleep(400);
    }
    const first = popup.locator('[data-popup-card] [data-app-cell] button').first();
    const label = await first.getAttribute('aria-label');
    const id = await first.getAttribute('data-app-id');
    const b = await first.boundingBox();
    await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
    try {
      await page.waitForSelector('#sim-launched .launched', { timeout: 10000 });
    } catch (e) {
      console.log(logs.filter((l) => /launch|popup|hide/i.test(l)).slice(-15).join('\n'));
      const opened = join(home, '.sim/opened.log');
      console.log('opened.log:', existsSync(opened) ? readFileSync(opened, 'utf8') : '(none)');
      console.log('popup visible:', await page.isVisible('.vk-frame[data-window="popup"]:not(.hidden)'));
      throw e;
    }
    const launched = await page.textContent('#sim-launched .launched');
    assert.ok(launched.includes(label) || launched.includes(id), `${launched} names ${label}`);
    assert.ok(readFileSync(join(home, '.sim/opened.log'), 'utf8').includes(id));
    step(`launched ${label}`);
  });

  await t.test('a change to the folder offers "Refresh", and a refresh rebuilds the tile', async () => {
    // The customise panel's colours are not part of the build yet: the name,
    // which the tile carries too, stands for the change.
    const before = bakeLines(logs).length;
    await frame.click('[data-popup-card] [data-folder-title]');
    await frame.locator('[data-folder-title-input]').fill('Road kit');
    await page.keyboard.press('Enter');
    await until('the refresh offer', async () => (await pinState(frame)) === 'refresh');
    await frame.click('[data-pin-state="refresh"]');
    await until('a second bake', () => bakeLines(logs).length > before, 15000);
    await until('the renamed tile in the Dock', async () => (await dockTiles(page)).includes('Road kit'), 15000);
    await until('the pinned state', async () => (await pinState(frame)) === 'pinned');
    tile = ourTiles(page).first();
    step('refreshed');
  });

  await t.test('a tile removed from the Dock by hand takes the folder out of the Dock after two checks', async () => {
    await tile.click({ button: 'right' });
    await page.click('.dock-menu .item:has-text("Remove from Dock")');
    await until('the tile gone from the Dock', async () => (await dockTiles(page)).length === 0);
    step('removed by hand');
    // Quiet time after the last Dock restart, then two checks 4 s apart.
    await until('the folder out of the Dock in the builder', async () => (await pinState(frame)) === 'pin', 40000);
    assert.ok(logs.some((l) => l.includes('tile removed externally')));
    await until('the bundle removed', async () => readdirSync(tileDir).filter((n) => n.endsWith('.app')).length === 0);
    step('watchdog took it out');
  });

  await t.test('after a restart the folder and the Dock are as they were left', async () => {
    await until('the saved name', async () => existsSync(storeFile) && readFileSync(storeFile, 'utf8').includes('Road kit'));
    await rig.restart(page);
    ({ page, frame, logs } = await rig.openBuilder());
    await sleep(2500);
    assert.deepEqual(await dockTiles(page), []);
    assert.ok(!logs.some((l) => l.includes('FLOOD GUARD')));
    await frame.click('button[aria-label="Creator mode"]');
    await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
    const card = frame.locator('[data-my-folders] [data-my-folder]').first();
    await card.waitFor({ timeout: 10000 });
    assert.equal(await card.locator('[data-my-folder-name]').textContent(), 'Road kit');
    await card.click();
    await frame.waitForSelector('[data-folder-title]:has-text("Road kit")');
    assert.equal(await pinState(frame), 'pin');
    step('restarted');
  });

  await t.test('a tile pinned before a restart is still in the Dock after it, its folder still pinned', async () => {
    await frame.click('[data-pin-state="pin"]');
    await until('the tile back in the Dock', async () => (await dockTiles(page)).includes('Road kit'), 20000);
    await until('the pinned state', async () => (await pinState(frame)) === 'pinned');
    await until('the saved pin', async () => /"inDock":\s*true/.test(readFileSync(storeFile, 'utf8').replace(/\\"/g, '"')));
    await rig.restart(page);
    ({ page, frame, logs } = await rig.openBuilder());
    assert.deepEqual(await dockTiles(page), ['Road kit']);
    await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")').catch(() => {});
    const card = frame.locator('[data-my-folders] [data-my-folder]').first();
    await card.waitFor({ timeout: 10000 });
    await card.click();
    // A page of a new run (another origin, so other local storage) has no
    // tile records of its own: the tile is taken as it stands, never refused
    // as a flood nor taken out of the Dock; nobody knows what it shows, so
    // the builder offers to refresh it.
    await until('the adopted tile offered for a refresh', async () => (await pinState(frame)) === 'refresh');
    await sleep(8000);
    assert.deepEqual(await dockTiles(page), ['Road kit']);
    assert.equal(await pinState(frame), 'refresh');
    assert.ok(!logs.some((l) => l.includes('FLOOD GUARD') || l.includes('removed externally')));
    step('kept across a restart');
  });
});
