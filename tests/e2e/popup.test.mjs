// The popup road in the desktop page as a user drives it: a click on a
// folder's Dock tile opens its card above the tile over glass, sized to the
// card; a click on an application launches it and hides the popup; with
// "close on mouse leave" the popup closes after the pointer leaves it, also
// after its context menu was dismissed without a choice; a folder of 30
// applications pages with the wheel and the dots.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import {
  testRig, windowFrame, sleep, seedStore, popupWindow as popupWindowOf, waitPopup, nextSecond, pinToDock, twoFrames, until,
} from './lib.mjs';
import { THREE, folderRecord, testRelay } from './popup-fixtures.mjs';

// Thirty applications under ids the machine does not know (no icons).
const THIRTY = Array.from({ length: 30 }, (_, i) => [`com.example.app${i}`, `App ${i + 1}`]);

const FOLDERS = [
  folderRecord('f_three001', 'Three', THREE),
  folderRecord('f_many0001', 'Many', THIRTY, { gridCols: '4' }),
];

const rig = testRig();
const home = rig.home('popup');
let app;
let page;
let popup;

const log = () => app.stderr().split('\n').filter((l) => /^\[(dock-click|popup)/.test(l)).join('\n');

const popupWindow = () => popupWindowOf(page);

async function waitFor(check, what, tries = 150) {
  for (let i = 0; i < tries; i++) {
    const v = await check();
    if (v) return v;
    await sleep(20);
  }
  assert.fail(`${what}\n${log()}`);
}

async function tileOf(title) {
  return page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${title}"]`, { timeout: 10000 });
}

async function clickTile(title) {
  const tile = await tileOf(title);
  const box = await tile.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  return box;
}

// The popup window's place in the desktop page.
async function popupOrigin() {
  const frame = await page.$('.vk-frame[data-window="popup"] iframe');
  const box = await frame.boundingBox();
  return { x: box.x, y: box.y };
}

// The popup page's count of reveals (each opening reveals once more).
async function reveals() {
  return popup.evaluate(() => Number(document.querySelector('[data-popup-root]')?.getAttribute('data-reveals') ?? 0));
}

// Waits for the page's next reveal and the window at alpha 1.
async function revealed(before) {
  return waitFor(async () => {
    if ((await reveals()) <= before) return null;
    const p = await popupWindow();
    return p.visible && p.alpha === 1 ? p : null;
  }, 'the popup was never revealed');
}

// Clicks a folder's tile in a second of its own and waits for the reveal;
// answers the tile's box and the popup window shown.
async function openFromTile(title) {
  await nextSecond();
  const n = await reveals();
  const tile = await clickTile(title);
  return { tile, shown: await revealed(n) };
}

const hidden = () => waitPopup(page, false, { detail: log });

before(async () => {
  seedStore(home, FOLDERS, { closeOnMouseLeave: true });
  app = await rig.start({ home });
  page = await rig.open();
  popup = await windowFrame(page, 'popup');
  const main = await pinToDock(page, FOLDERS, { restart: false });
  if (process.env.VK_TEST_RELAY === '1') await testRelay(main.frame, main.token, FOLDERS, { closeOnMouseLeave: true });
  await tileOf('Three');
  await tileOf('Many');
  await twoFrames(page);
  await sleep(300);
});

test('a tile click reveals the card above the tile, sized to it, with the names and icons over glass; a click launches', async () => {
  const { tile, shown } = await openFromTile('Three');
  // Above the tile, centred on it.
  assert.ok(shown.y + shown.h < tile.y, `popup bottom ${shown.y + shown.h}, tile top ${tile.y}`);
  assert.ok(Math.abs(shown.x + shown.w / 2 - (tile.x + tile.width / 2)) <= 1, `popup ${shown.x}+${shown.w}/2, tile ${tile.x}`);

  const card = await popup.waitForSelector('[data-popup-card]:not([data-loading])', { timeout: 5000 });
  await popup.waitForFunction(() => document.querySelector('[data-popup-card]')?.getAttribute('data-folder-id') === 'f_three001');
  const box = await popup.evaluate(() => {
    const r = document.querySelector('[data-popup-card]').getBoundingClientRect();
    return { w: r.width, h: r.height };
  });
  assert.ok(Math.abs(box.w - shown.w) <= 1 && Math.abs(box.h - shown.h) <= 1,
    `window ${shown.w} x ${shown.h}, card ${box.w} x ${box.h}`);

  // The three names, and three icons that loaded.
  await popup.waitForFunction(() => {
    const imgs = [...document.querySelectorAll('[data-popup-card] [data-app-cell] img')];
    return imgs.length >= 3 && imgs.every((i) => i.complete && i.naturalWidth > 0);
  }, null, { timeout: 10000 });
  const names = await card.evaluate((el) => [...el.querySelectorAll('[data-app-cell]')].map((c) => c.textContent.trim()));
  assert.deepEqual(names, THREE.map(([, label]) => label));
  // Glass: the page's own glass canvas lies under the content.
  assert.ok(await popup.$('[data-popup-card] [data-card-glass] canvas'), 'a glass canvas in the card');
  // ...that the glass renderer has drawn the wallpaper into.
  await popup.waitForFunction(() => {
    const c = document.querySelector('[data-popup-card] [data-card-glass] canvas');
    if (!c || !c.width || !c.height) return false;
    const d = c.getContext('2d')?.getImageData(0, 0, c.width, c.height).data;
    if (!d) return false;
    for (let i = 3; i < d.length; i += 4 * 97) if (d[i] > 0) return true;
    return false;
  }, null, { timeout: 10000 });

  // A click on Calculator launches it and hides the popup.
  const origin = await popupOrigin();
  const cell = await popup.$('[data-app-cell][data-app-id="com.apple.calculator"]');
  const c = await cell.boundingBox();
  await page.mouse.move(origin.x + 4, origin.y + 4);
  await page.mouse.click(c.x + c.width / 2, c.y + c.height / 2);
  await hidden();
  await page.waitForSelector('#sim-launched [data-opened="bundle com.apple.calculator"]', { timeout: 5000 });
  const launches = await page.evaluate(() => window.vkDesktop.call('sim:launches'));
  assert.ok(launches.lines.includes('bundle com.apple.calculator'), JSON.stringify(launches));
});

test('with close on mouse leave, the popup closes after the pointer leaves the card', async () => {
  const { shown } = await openFromTile('Three');
  const origin = await popupOrigin();
  // In, then out after the 600 ms grace that follows a reveal.
  await page.mouse.move(origin.x + shown.w / 2, origin.y + shown.h / 2, { steps: 4 });
  await sleep(700);
  await page.mouse.move(origin.x + shown.w / 2, origin.y - 60, { steps: 4 });
  await hidden();
});

test('thirty applications page with the wheel and the dots', async () => {
  const { shown } = await openFromTile('Many');
  await popup.waitForFunction(() => document.querySelector('[data-popup-card]')?.getAttribute('data-folder-id') === 'f_many0001');
  await popup.waitForSelector('[data-popup-card]:not([data-loading]) [data-pager-dots]');
  const dots = await popup.$$('[data-pager-dots] button');
  assert.equal(dots.length, 2);
  const current = () => popup.evaluate(() =>
    [...document.querySelectorAll('[data-pager-dots] button')].findIndex((b) => b.getAttribute('aria-current') === 'page'));
  assert.equal(await current(), 0);

  const origin = await popupOrigin();
  await page.mouse.move(origin.x + shown.w / 2, origin.y + shown.h / 2, { steps: 3 });
  await page.mouse.wheel(0, 60);
  await waitFor(async () => (await current()) === 1, 'the wheel did not turn the page');
  // ...and did not move the screen under the popup.
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0);

  const first = await dots[0].boundingBox();
  await page.mouse.click(first.x + first.width / 2, first.y + first.height / 2);
  await waitFor(async () => (await current()) === 0, 'the first dot did not turn back');
  // The card's first page shows App 1 and not App 16.
  const visible = await popup.evaluate(() => {
    const page0 = document.querySelector('[data-pager-page="0"]');
    return [...page0.querySelectorAll('[data-app-cell]')].map((c) => c.textContent.trim());
  });
  assert.equal(visible[0], 'App 1');
  assert.equal(visible.length, 15);
});

// The pointer leaves the open card for another folder's tile: the card's
// close on mouse leave may come after the Dock opened the other folder, and
// must not take that opening with it.
test('a click on another folder\'s tile while a card is open opens that folder', async () => {
  assert.equal((await popupWindow()).visible, true, 'the thirty-application card is still open');
  await openFromTile('Three');
  const names = await popup.evaluate(() => [...document.querySelectorAll('[data-popup-card] [aria-label]')].map((e) => e.getAttribute('aria-label')));
  assert.deepEqual(names.filter((n) => ['Safari', 'Calculator', 'Notes', 'App 1'].includes(n)), ['Safari', 'Calculator', 'Notes']);
});

// How many native resources the popup's page holds in the shell's table.
const held = () => page.evaluate(() => window.vkDesktop.call('sim:resources', { window: 'popup' }));

// A menu on the desktop (its submenus are menus inside it).
const MENU = '#screen > .vk-native-menu';

// Right-clicks at (x, y) and waits for the menu it pops up (a new one).
async function rightClick(x, y) {
  await page.evaluate((sel) => document.querySelectorAll(sel).forEach((m) => { m.dataset.seen = '1'; }), MENU);
  await page.mouse.click(x, y, { button: 'right' });
  await page.waitForSelector(`${MENU}:not([data-seen])`, { timeout: 5000 });
}

// Closes a popup that an earlier test left open: in, then out of its card.
async function closeLeftOpen() {
  const p = await popupWindow();
  if (!p.visible) return;
  const origin = await popupOrigin();
  await page.mouse.move(origin.x + p.w / 2, origin.y + p.h / 2, { steps: 4 });
  await sleep(700);
  await page.mouse.move(origin.x + p.w / 2, origin.y - 60, { steps: 4 });
  await hidden();
}

// Opens "Three" afresh (after closing a card an earlier test left open) and
// moves the pointer to the middle of its card; answers the native resources
// the popup's page held before, the card window's origin and that middle.
async function openThreeAndEnter() {
  await closeLeftOpen();
  const base = await held();
  const { shown } = await openFromTile('Three');
  const origin = await popupOrigin();
  const mid = { x: origin.x + shown.w / 2, y: origin.y + shown.h / 2 };
  await page.mouse.move(mid.x, mid.y, { steps: 4 });
  return { base, origin, mid };
}

test('a context menu dismissed without a choice leaves the mouse-leave close working, and is freed', async () => {
  const { base, origin, mid } = await openThreeAndEnter();
  await sleep(700);

  await rightClick(mid.x, mid.y);
  assert.equal(await held(), base + 1);
  // Escape goes to the menu, not to the popup (which Escape would close).
  await page.keyboard.press('Escape');
  await page.waitForSelector(MENU, { state: 'detached' });
  assert.equal((await popupWindow()).visible, true, 'Escape closed the menu only');
  await until('the dismissed menu freed', async () => (await held()) === base);

  await page.mouse.move(mid.x, origin.y - 60, { steps: 4 });
  await hidden();
});

test('many right-clicks in the popup do not grow the native table', async () => {
  const { base, mid } = await openThreeAndEnter();
  // Each right click replaces the menu before it; a press on the desktop
  // takes the last one away.
  for (let i = 0; i < 12; i++) await rightClick(mid.x + (i % 3) * 4, mid.y);
  assert.equal(await page.locator(MENU).count(), 1);
  await until('one menu held while one shows', async () => (await held()) === base + 1);
  await page.mouse.click(60, 400);
  await page.waitForSelector(MENU, { state: 'detached' });
  await until('every menu freed', async () => (await held()) === base);
});
