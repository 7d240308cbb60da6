// Slips a person runs into in the builder and the popup, driven with real
// pointer and key events in the desktop page: Escape in the "New folder"
// modal, a folder with two pages opened again, undoing a delete from the
// toast, a library thumbnail's picture, the shortcut key cap left for the
// title, and the keys, crosses and title field of quick edit.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import {
  testRig, windowFrame, sleep, seedStore, popupWindow, nextSecond, until, builderReady, pinToDock, pixelsNear,
} from './lib.mjs';
import { folderRecord, RED_PNG } from './popup-fixtures.mjs';

const APPS = [
  ['com.apple.Safari', 'Safari'], ['com.apple.calculator', 'Calculator'], ['com.apple.Notes', 'Notes'],
  ['com.apple.TextEdit', 'TextEdit'], ['com.apple.Photos', 'Photos'], ['com.apple.Preview', 'Preview'],
  ['com.apple.reminders', 'Reminders'], ['com.apple.weather', 'Weather'], ['com.apple.Console', 'Console'],
  ['com.apple.Terminal', 'Terminal'],
];
const FOUR = folderRecord('f_four0001', 'Four', APPS.slice(0, 4), { gridCols: '4' });
// Ten apps, two pages of eight.
const PAGED = folderRecord('f_paged001', 'Paged', APPS, { gridCols: '4', gridRows: '2' });
const TWO = folderRecord('f_two00001', 'Two', APPS.slice(0, 2));
// Three apps on the first of two declared pages: the second is empty.
const SPARE = folderRecord('f_spare001', 'Spare', APPS.slice(0, 3), { pages: 2, inDock: false });
const DOOMED = folderRecord('f_doomed01', 'Doomed', APPS.slice(0, 3));
// A blue tile with a red background picture.
const PICTURED = folderRecord('f_pictur01', 'Pictured', APPS.slice(0, 3), {
  inDock: false, bgImage: `data:image/png;base64,${Buffer.from(RED_PNG).toString('base64')}`,
});

const rig = testRig();
const home = rig.home('faults');
let app;
let page;
let main;
let popup;

const log = () => app.stderr().split('\n').filter((l) => /^\[(dock-click|popup|relay)/.test(l)).slice(-40).join('\n');

before(async () => {
  seedStore(home, [FOUR, PAGED, TWO, SPARE, DOOMED, PICTURED], { closeOnMouseLeave: false, creatorMode: true });
  app = await rig.start({ home });
  page = await rig.open();
  main = await builderReady(page);
  popup = await windowFrame(page, 'popup');
  await pinToDock(page, [FOUR, PAGED, TWO, DOOMED].map(({ id, name }) => ({ id, name })), { restart: false });
});

const dockTile = (name) => page.$(`#dock-sim-tiles .sim-tile[data-title="${name}"]`);
const previewApps = () => main.$$eval('[data-popup-card] [data-preview-grid] [data-app-id]', (els) => els.length);
const cover = () => main.textContent('[data-draft-cover]').catch(() => null);
const sidebarTab = (name) => main.getByRole('tab', { name }).click();

test('Escape in the "New folder" modal closes the modal and keeps the folder being edited', async () => {
  await sidebarTab('Presets');
  await main.click('[data-preset-card="pop"]');
  await until('the cover naming Tomato', async () => /Tomato/.test((await cover()) ?? ''));
  await main.click('button[title="Create a new folder"]');
  await main.waitForSelector('[data-presets-modal] [data-layout-preset]');
  await page.keyboard.press('Escape');
  await main.waitForSelector('[data-presets-modal]', { state: 'detached' });
  assert.match((await cover()) ?? '(no draft)', /Tomato/);
});

test('a folder of two pages opened again shows its apps, not its empty second page', async () => {
  await sidebarTab('My folders');
  await main.click(`[data-my-folder="${SPARE.id}"]`);
  await until('the three apps in the preview', async () => (await previewApps()) === 3);
  // A page added slides in after about 0.9 s: look well past that.
  await sleep(1500);
  assert.equal(await previewApps(), 3);
  const dropHint = await main.$$eval('[data-popup-card] [data-preview-grid]', (els) => els.some((e) => /Drop apps here/.test(e.textContent)));
  assert.equal(dropHint, false, '"Drop apps here" is shown');
});

test('"Undo" on the delete toast brings the folder back to its place, with its Dock tile', async () => {
  await sidebarTab('My folders');
  const order = () => main.$$eval('[data-my-folders] [data-my-folder]', (els) => els.map((e) => e.getAttribute('data-my-folder')));
  await until('the doomed folder in the library', async () => (await order()).includes(DOOMED.id));
  await until('its Dock tile', () => dockTile('Doomed'));
  const before = await order();
  const card = await main.$(`[data-my-folder="${DOOMED.id}"]`);
  const b = await card.boundingBox();
  await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2, { button: 'right' });
  await main.locator('[data-card-action] [role="menuitem"]', { hasText: 'Delete' }).click();
  await until('the folder gone', async () => !(await order()).includes(DOOMED.id));
  const undo = main.locator('[data-toast-action]', { hasText: 'Undo' });
  await undo.click({ timeout: 3000 });
  await until('the folder back in its place', async () => JSON.stringify(await order()) === JSON.stringify(before));
  await until('its Dock tile back', () => dockTile('Doomed'), { timeout: 15000 });
});

test('a folder’s library thumbnail shows its background picture', async () => {
  await sidebarTab('My folders');
  const icon = await main.waitForSelector(`[data-my-folder="${PICTURED.id}"] > :first-child`);
  const b = await icon.boundingBox();
  const clip = { x: b.x, y: b.y, width: b.width, height: b.height };
  // The red picture shows between the app icons; the tile's own colour is blue.
  const red = () => pixelsNear(page, clip, [255, 0, 0], 60);
  await until('the thumbnail drawn over its picture', async () => (await red()) > 0.25 * clip.width * clip.height, { timeout: 5000 })
    .catch(async (e) => assert.fail(`${e.message}: ${await red()} red pixels of ${Math.round(clip.width * clip.height)}`));
});

test('the shortcut key cap stops listening once the user clicks the folder’s title and types', async () => {
  await sidebarTab('My folders');
  await main.click(`[data-my-folder="${SPARE.id}"]`);
  await until('the three apps in the preview', async () => (await previewApps()) === 3);
  const panel = main.locator('[data-customize-panel]');
  await panel.locator('[role="tab"]', { hasText: 'Popup' }).click();
  await panel.locator('[data-shortcut-add]').click();
  const cap = panel.locator('[data-shortcut-key]');
  await until('the proposed shortcut', async () => (await cap.textContent()) === '1');
  await cap.click();
  await until('the cap listening', async () => (await cap.textContent()) === '…');
  await main.click('[data-popup-card] [data-folder-title]');
  const input = main.locator('[data-folder-title-input]');
  await input.waitFor();
  await input.fill('');
  await page.keyboard.type('Games', { delay: 20 });
  await until('the title typed', async () => (await input.inputValue()) === 'Games');
  assert.equal(await cap.textContent(), '1', 'the key cap took a typed letter');
  await page.keyboard.press('Enter');
});

async function reveals() {
  return popup.evaluate(() => Number(document.querySelector('[data-popup-root]')?.getAttribute('data-reveals') ?? 0));
}

async function openPopup(name) {
  await nextSecond();
  const n = await reveals();
  const tile = await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`, { timeout: 10000 });
  const box = await tile.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await until(`the popup of ${name} revealed`, async () => {
    if ((await reveals()) <= n) return null;
    const p = await popupWindow(page);
    return p.visible && p.alpha === 1;
  }, { timeout: 15000 }).catch((e) => assert.fail(`${e.message}\n${log()}`));
  await popup.waitForSelector('[data-popup-card]:not([data-loading])', { timeout: 10000 });
}

// Window-page points of an element of the popup, as the desktop page draws them.
async function onPage(selector) {
  const el = await popup.waitForSelector(selector);
  const b = await el.boundingBox();
  return { x: b.x + b.width / 2, y: b.y + b.height / 2, b };
}

async function quickEdit() {
  const card = await popup.$('[data-popup-card]');
  const b = await card.boundingBox();
  await page.mouse.click(b.x + b.width / 2, b.y + 12, { button: 'right' });
  await page.click('.vk-native-menu [data-menu-item="quick-edit"]');
  await page.waitForSelector('.vk-native-menu', { state: 'detached' });
  await popup.waitForSelector('[data-quick-edit]');
}

// Ends quick edit with its Done button and hides the popup, as a test before left them or not.
async function reset() {
  if (await popup.$('[data-quick-edit-done]')) {
    const done = await onPage('[data-quick-edit-done]');
    await page.mouse.click(done.x, done.y);
    await popup.waitForSelector('[data-quick-edit]', { state: 'detached' });
  }
  if ((await popupWindow(page)).visible) {
    await popup.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
    await until('the popup hidden', async () => !(await popupWindow(page)).visible);
  }
}

test('quick edit: Escape ends it and leaves the popup open; arrows and Enter launch nothing', async () => {
  await reset();
  await openPopup('Four');
  await quickEdit();
  // A press on the card's lower padding gives the popup the keys and touches no app.
  const card = (await onPage('[data-popup-card]')).b;
  await page.mouse.click(card.x + 6, card.y + card.height - 6);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await popup.waitForSelector('[data-quick-edit]', { state: 'detached' });
  await sleep(400);
  assert.equal((await popupWindow(page)).visible, true, 'the popup stays open');
  assert.equal(await page.$('#sim-launched .launched'), null, 'no app launched');
});

test('quick edit on a later page offers no crosses, and the pager turns back', async () => {
  await reset();
  await openPopup('Paged');
  const dot = (n) => `[data-pager-dots] button[aria-label="Page ${n}"]`;
  let p = await onPage(dot(2));
  await page.mouse.click(p.x, p.y);
  await popup.waitForSelector(`${dot(2)}[aria-current="page"]`);
  await quickEdit();
  await sleep(300);
  assert.equal(await popup.$$eval('[data-quick-edit-remove]', (els) => els.length), 0, 'crosses over the second page');
  p = await onPage(dot(1));
  await page.mouse.click(p.x, p.y);
  await popup.waitForSelector(`${dot(1)}[aria-current="page"]`, { timeout: 5000 });
  await until('crosses on the first page', async () => (await popup.$$eval('[data-quick-edit-remove]', (els) => els.length)) === 8);
  await page.keyboard.press('Escape');
  await popup.waitForSelector('[data-quick-edit]', { state: 'detached' });
});

test('quick edit of a two-app popup leaves the title field room beside Done', async () => {
  await reset();
  await openPopup('Two');
  await quickEdit();
  const field = await popup.$eval('[data-quick-edit-name]', (e) => e.getBoundingClientRect().width);
  assert.ok(field >= 70, `the title field is ${field} px wide`);
  const done = await onPage('[data-quick-edit-done]');
  await page.mouse.click(done.x, done.y);
  await popup.waitForSelector('[data-quick-edit]', { state: 'detached' });
});
