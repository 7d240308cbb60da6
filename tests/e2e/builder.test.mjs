// The builder's workspace in the desktop page, used as a person would: fill a
// folder from the picker, rearrange it by dragging in the preview card, rename
// it from its title, undo, find it in the library in Creator mode, and find it
// all again after a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { testRig, sleep, storeFile as storeFileOf, seedStore, until } from './lib.mjs';
import { folderRecord, THREE } from './popup-fixtures.mjs';

const rig = testRig();
const home = rig.home('builder');
const storeFile = storeFileOf(home);

// Waits until the saved document holds `text` (the page saves a moment after a change).
async function saved(text) {
  for (let i = 0; i < 100; i++) {
    try {
      if (readFileSync(storeFile, 'utf8').includes(text)) return;
    } catch { /* not written yet */ }
    await sleep(50);
  }
  assert.fail(`the store never saved ${text}`);
}

// The app ids in the preview card, in the order drawn.
const cardOrder = (frame) =>
  frame.$$eval('[data-popup-card] [data-preview-grid] [data-app-id]', (els) => els.map((e) => e.getAttribute('data-app-id')));

async function waitOrder(frame, want) {
  let got;
  for (let i = 0; i < 50; i++) {
    got = await cardOrder(frame);
    if (JSON.stringify(got) === JSON.stringify(want)) return;
    await sleep(50);
  }
  assert.deepEqual(got, want);
}

const centre = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });

const t0 = Date.now();
const mark = (what) => process.env.VK_E2E_TRACE && console.log(`${Date.now() - t0} ms ${what}`);

test('a folder made in the workspace is filled, rearranged, renamed, listed and kept across a restart', async () => {
  await rig.start({ home });
  let { page, frame } = await rig.openBuilder();

  // The workspace: sidebar, preview band with the empty card, picker collapsed.
  await frame.waitForSelector('[data-sidebar]');
  await frame.waitForSelector('[data-preview-band] [data-popup-card]');
  assert.equal(await cardOrder(frame).then((o) => o.length), 0);

  mark('workspace');
  // Open the picker, search for an application and add it with a click.
  await frame.click('[data-show-picker]');
  const picker = frame.locator('[data-apps-picker]');
  await picker.waitFor();
  await picker.locator('button[title="Search apps"]').click();
  await frame.locator('.vk-header-search-input').type('calc');
  const calc = picker.locator('[data-app-id]', { hasText: 'Calculator' }).first();
  await calc.click();
  await frame.waitForSelector('[data-popup-card] [data-preview-grid] [data-app-id]');
  const first = await cardOrder(frame);
  assert.equal(first.length, 1);

  // Two more, by their names.
  for (const name of ['Notes', 'Terminal']) {
    await frame.locator('.vk-header-search-input').fill('');
    await frame.locator('.vk-header-search-input').type(name.toLowerCase());
    await picker.locator('[data-app-id]', { hasText: name }).first().click();
  }
  for (let i = 0; i < 50 && (await cardOrder(frame)).length < 3; i++) await sleep(50);
  const [a, b, c] = await cardOrder(frame);
  assert.ok(a && b && c, 'three apps in the card');

  mark('filled');
  // Drag the first tile behind the last one with the mouse.
  const from = centre(await frame.locator(`[data-popup-card] [data-app-id="${a}"]`).boundingBox());
  const toBox = await frame.locator(`[data-popup-card] [data-app-id="${c}"]`).boundingBox();
  const to = { x: toBox.x + toBox.width * 0.85, y: toBox.y + toBox.height * 0.3 };
  await page.mouse.move(from.x, from.y - 8);
  await page.mouse.down();
  await page.mouse.move(from.x + 10, from.y - 8, { steps: 3 });
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await frame.waitForSelector('[data-insertion-bar]');
  await page.mouse.up();
  await waitOrder(frame, [b, c, a]);

  mark('dragged');
  // Rename from the title; Enter ends the edit.
  await frame.click('[data-popup-card] [data-folder-title]');
  const input = frame.locator('[data-folder-title-input]');
  await input.waitFor();
  await input.fill('Work tools');
  await page.keyboard.press('Enter');
  await frame.waitForSelector('[data-folder-title]:has-text("Work tools")');
  assert.equal(await frame.textContent('[data-cover-name]'), 'Work tools');

  // Undo with Cmd+Z (focus on the page, not in a field): the name comes back.
  await sleep(450);
  await frame.click('[data-preview-band]', { position: { x: 40, y: 120 } });
  await page.keyboard.press('Meta+KeyZ');
  await frame.waitForSelector('[data-folder-title]:not(:has-text("Work tools"))');
  await waitOrder(frame, [b, c, a]);

  // Rename for good.
  await frame.click('[data-popup-card] [data-folder-title]');
  await frame.locator('[data-folder-title-input]').fill('Studio kit');
  await page.keyboard.press('Enter');
  await frame.waitForSelector('[data-folder-title]:has-text("Studio kit")');

  mark('renamed');
  // Creator mode shows the library: the folder is under "Today".
  await frame.click('button[aria-label="Creator mode"]');
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  const today = frame.locator('[data-my-folders] [data-age-group="today"]');
  await today.waitFor();
  assert.match(await today.textContent(), /Today/);
  assert.equal(await today.locator('[data-my-folder-name]').first().textContent(), 'Studio kit');

  await saved('Studio kit');
  await saved('\\"creatorMode\\":true');
  await rig.restart(page);

  mark('saved');
  // After a restart: Creator mode, the library and the folder as it was left.
  ({ page, frame } = await rig.openBuilder());
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  const card = frame.locator('[data-my-folders] [data-age-group="today"] [data-my-folder]').first();
  await card.waitFor({ timeout: 10000 });
  assert.equal(await card.locator('[data-my-folder-name]').textContent(), 'Studio kit');
  await card.click();
  await frame.waitForSelector('[data-folder-title]:has-text("Studio kit")');
  await waitOrder(frame, [b, c, a]);
  await page.close();
});

// A long name (folder names take up to 30 characters) is cut with an
// ellipsis on its card: the cards keep to their two columns in the sidebar.
test('My folders keeps its two columns inside the sidebar with a long folder name', async () => {
  const longHome = rig.home('long-name');
  seedStore(longHome, [
    folderRecord('f_long0001', 'Productivity & Communication', THREE, { inDock: false }),
    folderRecord('f_short001', 'Short', THREE, { inDock: false }),
  ], { creatorMode: true, styleTab: 'mine' });
  await rig.start({ home: longHome });
  const { page, frame } = await rig.openBuilder();
  await frame.waitForSelector('[data-my-folder="f_long0001"]');
  const outside = await until('the cards laid out', () => frame.evaluate(() => {
    const list = document.querySelector('[data-my-folder="f_long0001"]').parentElement.getBoundingClientRect();
    const side = document.querySelector('[data-sidebar]').getBoundingClientRect();
    if (list.width === 0) return null;
    return [...document.querySelectorAll('[data-my-folder]')]
      .filter((c) => { const r = c.getBoundingClientRect(); return r.left < side.left - 0.5 || r.right > side.right + 0.5 || r.width > list.width / 2; })
      .map((c) => c.getAttribute('data-my-folder'));
  }));
  assert.deepEqual(outside, []);
  await page.close();
});
