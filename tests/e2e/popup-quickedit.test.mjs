// The popup's context menu and quick edit as a user drives them in the
// desktop page: a right click on a pinned folder's card shows the native
// menu; "Quick edit" puts a remove button on each application; a drag puts
// the first application third, in the popup and in the builder that has the
// folder open; "Detach" turns into "Return to place"; the last application
// cannot be removed.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import {
  testRig, windowFrame, windowBridge, sleep, seedStore, popupWindow, nextSecond, until, builderReady, pinToDock, pixelsNear,
} from './lib.mjs';
import { folderRecord } from './popup-fixtures.mjs';

const FOUR = [
  ['com.apple.Safari', 'Safari'],
  ['com.apple.calculator', 'Calculator'],
  ['com.apple.Notes', 'Notes'],
  ['com.apple.TextEdit', 'TextEdit'],
];
const ID = 'f_four0001';

const rig = testRig();
const home = rig.home('quickedit');
let app;
let page;
let main;
let popup;

const log = () => app.stderr().split('\n').filter((l) => /^\[(dock-click|popup|relay)/.test(l)).slice(-40).join('\n');

async function reveals() {
  return popup.evaluate(() => Number(document.querySelector('[data-popup-root]')?.getAttribute('data-reveals') ?? 0));
}

async function openPopup() {
  await nextSecond();
  const n = await reveals();
  const tile = await page.waitForSelector('#dock-sim-tiles .sim-tile[data-title="Four"]', { timeout: 10000 });
  const box = await tile.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await until('the popup revealed', async () => {
    if ((await reveals()) <= n) return null;
    const p = await popupWindow(page);
    return p.visible && p.alpha === 1;
  }, { timeout: 15000 }).catch((e) => assert.fail(`${e.message}\n${log()}`));
  await popup.waitForSelector('[data-popup-card]:not([data-loading])', { timeout: 10000 });
}

// The order of the applications on the popup's card.
const popupOrder = () => popup.$$eval('[data-popup-card] [data-app-cell]', (els) => els.map((e) => e.getAttribute('data-app-id')));
// ...and on the builder's preview.
const builderOrder = () => main.$$eval('[data-popup-card] [data-preview-grid] [data-app-id]', (els) => els.map((e) => e.getAttribute('data-app-id')));

// Right-clicks the card and answers the menu's items by id with their texts.
async function openMenu() {
  const card = await popup.$('[data-popup-card]');
  const b = await card.boundingBox();
  await page.mouse.click(b.x + b.width / 2, b.y + 12, { button: 'right' });
  await page.waitForSelector('.vk-native-menu', { timeout: 5000 });
  return page.$$eval('.vk-native-menu > .item', (els) => Object.fromEntries(els.map((e) => [e.dataset.menuItem || e.textContent.trim(), e.textContent.trim()])));
}

async function choose(id) {
  await page.click(`.vk-native-menu [data-menu-item="${id}"]`);
  await page.waitForSelector('.vk-native-menu', { state: 'detached' });
}

before(async () => {
  seedStore(home, [folderRecord(ID, 'Four', FOUR, { gridCols: '4' })], { closeOnMouseLeave: false });
  app = await rig.start({ home });
  page = await rig.open();
  main = await builderReady(page);
  popup = await windowFrame(page, 'popup');
  await pinToDock(page, [{ id: ID, name: 'Four' }], { restart: false });
});

test('a right click shows the menu; "Edit in Studio" opens the folder in the builder', async () => {
  await openPopup();
  const items = await openMenu();
  assert.equal(items.pin, 'Detach');
  assert.equal(items['quick-edit'], 'Quick edit');
  assert.equal(items['edit-in-builder'], 'Edit in Studio');
  assert.equal(items.close, 'Close folder');
  assert.equal(items['on-top'], undefined, 'no "Always on top" while attached');
  await choose('edit-in-builder');
  await until('the builder to show the folder', async () => (await builderOrder().catch(() => [])).join() === FOUR.map(([id]) => id).join());
  await until('the popup to hide', async () => !(await popupWindow(page)).visible);
});

test('quick edit: remove buttons on each app; dragging the first onto the right half of the third makes it third, in the builder too', async () => {
  await openPopup();
  await openMenu();
  await choose('quick-edit');
  await popup.waitForSelector('[data-quick-edit]');
  const labels = await popup.$$eval('[data-quick-edit-remove]', (els) => els.map((e) => e.getAttribute('aria-label')));
  assert.deepEqual(labels, FOUR.map(([, label]) => `Remove ${label}`));

  const cells = await popup.$$('[data-popup-card] [data-app-cell]');
  const first = await cells[0].boundingBox();
  const third = await cells[2].boundingBox();
  await page.mouse.move(first.x + first.width / 2, first.y + first.height / 2);
  await page.mouse.down();
  await page.mouse.move(third.x + third.width * 0.8, third.y + third.height / 2, { steps: 8 });
  await popup.waitForSelector('[data-quick-edit-bar][data-insert="3"]', { timeout: 5000 });
  await page.mouse.up();

  const want = ['com.apple.calculator', 'com.apple.Notes', 'com.apple.Safari', 'com.apple.TextEdit'];
  await until('the popup to show the new order', async () => (await popupOrder()).join() === want.join());
  await until('the builder to show the new order', async () => (await builderOrder()).join() === want.join())
    .catch((e) => assert.fail(`${e.message}\n${log()}`));
});

test('after "Detach" the menu offers "Return to place" and "Always on top"', async () => {
  if (!(await popupWindow(page)).visible) await openPopup();
  await openMenu();
  await choose('pin');
  // The main page stores the change and sends the folder again.
  await until('the popup page to know it is detached', () =>
    popup.evaluate(() => document.querySelector('[data-popup-card]') !== null));
  await sleep(300);
  const items = await openMenu();
  assert.equal(items.pin, 'Return to place');
  // A check item, checked: a detached folder stays on top unless told otherwise.
  assert.equal(items['on-top'], '✓Always on top');
  await choose('pin');
});

// The menu pops up at the pointer (200 points higher for a folder placed by
// the Dock); the system keeps it on the screen, below the menu bar, wherever
// the card was dragged.
test('a detached card dragged to the top of the screen gets its whole menu on the screen', async () => {
  if (!(await popupWindow(page)).visible) await openPopup();
  await openMenu();
  await choose('pin');
  await until('the card to be detached', async () => {
    const items = await openMenu();
    await page.keyboard.press('Escape');
    await page.waitForSelector('.vk-native-menu', { state: 'detached' });
    return items.pin === 'Return to place';
  });
  const card = await (await popup.$('[data-popup-card]')).boundingBox();
  await page.mouse.move(card.x + 20, card.y + 10);
  await page.mouse.down();
  await page.mouse.move(card.x + 20, 40, { steps: 10 });
  await page.mouse.up();
  await until('the card near the top of the screen', async () => (await popupWindow(page)).y < 80);

  await openMenu();
  const { menu, screen, bar } = await page.evaluate(() => {
    const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
    return { menu: box(document.querySelector('.vk-native-menu')), screen: box(document.getElementById('screen')), bar: box(document.getElementById('menubar')) };
  });
  assert.ok(menu.top >= bar.bottom && menu.bottom <= screen.bottom && menu.left >= screen.left && menu.right <= screen.right,
    `menu ${JSON.stringify(menu)} off the screen ${JSON.stringify(screen)} (menu bar to ${bar.bottom})`);
  // Its first item is in reach: the card returns to its place.
  await choose('pin');
  await until('the card back by the Dock', async () => (await popupWindow(page)).y > 200);
});

test('the last application cannot be removed', async () => {
  if (!(await popupWindow(page)).visible) await openPopup();
  if (!(await popup.$('[data-quick-edit]'))) {
    await openMenu();
    await choose('quick-edit');
    await popup.waitForSelector('[data-quick-edit]');
  }
  for (let left = 4; left > 1; left--) {
    const remove = await popup.waitForSelector('[data-quick-edit-remove]');
    const b = await remove.boundingBox();
    await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
    await until(`${left - 1} apps left`, async () => (await popupOrder()).length === left - 1);
  }
  await until('no remove button on the last app', async () => (await popup.$$eval('[data-quick-edit-remove]', (els) => els.length)) === 0);
  assert.equal((await popupOrder()).length, 1);
  await until('the builder to keep one app', async () => (await builderOrder()).length === 1);
});

// Right to left the cells run from the card's right edge: each remove button
// stands on its own application, and a click on it removes that one (the
// buttons were laid out left to right, so the one over Safari removed TextEdit).
// The popup page keeps its own store: an accent picked in the settings must
// reach it too (quick edit's "Done" kept the accent the page loaded with).
test('an accent picked in the settings colours the popup\u2019s "Done" in quick edit', async () => {
  // The test before leaves the popup open in quick edit.
  await (await windowBridge(page, 'main')).call('hide_folder_popup');
  await until('the popup hidden', async () => !(await popupWindow(page)).visible);
  await main.click('[data-preview-band]', { position: { x: 40, y: 120 } });
  await page.keyboard.press('Meta+Comma');
  await main.click('[data-settings-section="appearance"]');
  await main.click('[data-accent="green"]');
  await main.click('[data-settings-close]');
  await main.waitForSelector('[data-settings-view]', { state: 'hidden' });
  await openPopup();
  await openMenu();
  await choose('quick-edit');
  const done = await popup.waitForSelector('[data-quick-edit-done]');
  await until('"Done" drawn in green', async () => {
    const b = await done.boundingBox();
    const clip = { x: Math.round(b.x), y: Math.round(b.y), width: Math.round(b.width), height: Math.round(b.height) };
    // The pill is the accent but for its text and rounded ends.
    return (await pixelsNear(page, clip, [132, 204, 22], 30)) > clip.width * clip.height * 0.4;
  });
});

test('quick edit in Hebrew: each remove button sits on its app and removes it', async () => {
  const heHome = rig.home('quickedit-he');
  const RTL = 'f_rtl00001';
  seedStore(heHome, [folderRecord(RTL, 'Rtl', FOUR, { gridCols: '4' })], { closeOnMouseLeave: false, locale: 'he' });
  await rig.start({ home: heHome });
  const hePage = await rig.open();
  await builderReady(hePage);
  const hePopup = await windowFrame(hePage, 'popup');
  await pinToDock(hePage, [{ id: RTL, name: 'Rtl' }], { restart: false });
  await nextSecond();
  const tile = await hePage.waitForSelector('#dock-sim-tiles .sim-tile[data-title="Rtl"]', { timeout: 10000 });
  const t = await tile.boundingBox();
  await hePage.mouse.click(t.x + t.width / 2, t.y + t.height / 2);
  await until('the popup shown', async () => (await popupWindow(hePage))?.visible === true && (await popupWindow(hePage)).alpha === 1, { timeout: 15000 });
  const card = await (await hePopup.waitForSelector('[data-popup-card]:not([data-loading])')).boundingBox();
  await hePage.mouse.click(card.x + card.width / 2, card.y + 12, { button: 'right' });
  await hePage.click('.vk-native-menu [data-menu-item="quick-edit"]');
  await hePopup.waitForSelector('[data-quick-edit-remove]');
  // Which application's cell lies under each button.
  const pairs = await until('the remove buttons placed', () => hePopup.evaluate(() => {
    const cells = [...document.querySelectorAll('[data-popup-card] [data-app-cell]')].map((c) => ({ id: c.getAttribute('data-app-id'), r: c.getBoundingClientRect() }));
    const out = [...document.querySelectorAll('[data-quick-edit-remove]')].map((b) => {
      const r = b.getBoundingClientRect();
      const x = r.left + r.width / 2;
      const y = r.bottom + 6;
      return { button: b.getAttribute('aria-label'), over: cells.find((c) => x >= c.r.left && x <= c.r.right && y >= c.r.top && y <= c.r.bottom)?.id ?? null };
    });
    return out.length === 4 && out.every((p) => p.over) ? out : null;
  }));
  const label = Object.fromEntries(FOUR);
  assert.ok(pairs.every((p) => p.button.includes(label[p.over])), `each button names the app under it: ${JSON.stringify(pairs)}`);
  const overSafari = (await hePopup.$$('[data-quick-edit-remove]'))[pairs.findIndex((p) => p.over === 'com.apple.Safari')];
  const b = await overSafari.boundingBox();
  await hePage.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
  await until('Safari removed, the others kept', async () => {
    const ids = await hePopup.$$eval('[data-popup-card] [data-app-cell]', (els) => els.map((e) => e.getAttribute('data-app-id')));
    return ids.length === 3 && !ids.includes('com.apple.Safari');
  });
});
