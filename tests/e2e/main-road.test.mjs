// The main road in the desktop page: a folder pinned through the bridge gets
// a Dock tile; a click on the tile opens the popup above it, a quick second
// click changes nothing, a press elsewhere hides it, and a later click on the
// open popup's tile closes it.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import {
  testRig, windowBridge, sleep, seedStore, popupWindow as popupWindowOf, waitPopup as waitPopupOf, recordEvents,
  nextSecond, pinToDock, twoFrames, clickDesktop, until,
} from './lib.mjs';
import { folderRecord, THREE } from './popup-fixtures.mjs';

const FOLDER = 'f_road0001';
// The primary screen's visible frame ends 78 points above its bottom; the
// popup stands 10 points above that.
const POPUP_BOTTOM = 900 - 78 - 10;

let app;
let page;
let main;
let tile;

// The program's popup log, for failure messages.
const log = () => app.stderr().split('\n').filter((l) => /^\[(dock-click|popup)/.test(l)).join('\n');

const popupWindow = () => popupWindowOf(page);

async function dockClicks() {
  return main.frame.evaluate(() => window.vkSeen.filter((e) => e.event === 'vellumkite://dock-clicked'));
}

// A press and release at the tile's centre, at once (no wait for the tile's
// hover animation to settle: the tests time their clicks).
async function clickTile() {
  const box = await tile.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

async function tileCentre() {
  const box = await tile.boundingBox();
  return { x: box.x + box.width / 2, top: box.y };
}

// Waits until the popup reports `visible`.
const waitPopup = (visible) => waitPopupOf(page, visible, { tries: 100, detail: log });

const rig = testRig();
const home = rig.home('road');

before(async () => {
  // The builder's library holds both folders the tests open: the page relays
  // only folders it knows and hides the popup for any other.
  seedStore(home, [folderRecord(FOLDER, 'Road', THREE), folderRecord('f_other001', 'Other', THREE.slice(0, 1))]);
  app = await rig.start({ home });
  page = await rig.open();
  main = await windowBridge(page, 'main');
  // The builder page's own connection records the events that reach it.
  await recordEvents(main.frame, main.token);
  await pinToDock(page, [{ id: FOLDER, name: 'Road' }]);
  // A locator, not a handle: the Dock is drawn again whenever it restarts.
  tile = page.locator('#dock-sim-tiles .sim-tile[data-title="Road"]');
  await tile.waitFor({ timeout: 10000 });
  // The builder's Dock synchronisation pins the library's folders too; let
  // it finish (both tiles in place) before measuring where tiles sit.
  await page.locator('#dock-sim-tiles .sim-tile[data-title="Other"]').waitFor({ timeout: 20000 });
  await sleep(1500);
  // Let the page report the tiles' frames for the Accessibility lookup.
  await twoFrames(page);
  await sleep(200);
});

test('without a recent press the popup is anchored at the tile that Accessibility reports', async () => {
  await page.evaluate(() => window.vkDesktop.call('sim:ax-trust', { trusted: true }));
  const hover = await main.call('set_hover_open', { enabled: false, items: [[FOLDER, 'Road']] });
  assert.ok('ok' in hover, JSON.stringify(hover));
  // The mouse rests elsewhere (AppKit y: 450 from the bottom).
  await page.evaluate(() => window.vkDesktop.call('sim:mouse', { x: 200, y: 450 }));
  const opened = await main.call('open_folder_popup', { id: FOLDER });
  assert.ok('ok' in opened, JSON.stringify(opened));
  const popup = await waitPopup(true);
  const centre = await tileCentre();
  assert.ok(Math.abs(popup.x + popup.w / 2 - centre.x) <= 1, `popup ${popup.x}+${popup.w}/2, tile ${centre.x}`);
  assert.equal(popup.y + popup.h, POPUP_BOTTOM);
  assert.ok(await main.call('hide_folder_popup'));
  await waitPopup(false);
  await page.evaluate(() => window.vkDesktop.call('sim:ax-trust', { trusted: false }));
});

test('a click on the tile opens the popup above it; a quick second click changes nothing; a press elsewhere hides it', async () => {
  const centre = await tileCentre();
  const box = await tile.boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  // Late in a second, so that the second click below falls into the next one
  // (another click-file text) within 700 ms. The checks of the first click
  // come only after the second, so that they take none of that time. On a
  // machine too busy to click twice within 700 ms the program rightly takes
  // the two clicks as an open and a close ("toggle-off" in its log): then the
  // double click is made again, as a person whose double click came out too
  // slow would do; a program that never debounces still fails below.
  const count = (re) => (app.stderr().match(re) || []).length;
  const debouncedRe = new RegExp(`\\[dock-click\\] debounce same-gesture close re-fire \\(gap \\d+ms\\) id=${FOLDER}`, 'g');
  const toggledOffRe = new RegExp(`\\[dock-click\\] toggle-off id=${FOLDER}`, 'g');
  let before;
  let apart;
  for (let attempt = 1; ; attempt++) {
    before = (await dockClicks()).length;
    const [debounced0, toggledOff0] = [count(debouncedRe), count(toggledOffRe)];
    await nextSecond();
    await sleep(550);
    const t0 = Date.now();
    await page.mouse.click(at.x, at.y);
    await nextSecond();
    await page.mouse.click(at.x, at.y);
    apart = Date.now() - t0;
    if (attempt === 3) break;
    await until('the second click handled', () => count(debouncedRe) > debounced0 || count(toggledOffRe) > toggledOff0, { timeout: 5000 })
      .catch((e) => assert.fail(`${e.message} (clicks ${apart} ms apart)\n${log()}`));
    if (count(debouncedRe) > debounced0) break;
    await waitPopup(false);
  }

  await main.frame.waitForFunction((n) => window.vkSeen.filter((e) => e.event === 'vellumkite://dock-clicked').length > n,
    before, { timeout: 5000 });
  const shown = await waitPopup(true);
  assert.equal(shown.focused, true);
  assert.ok(Math.abs(shown.x + shown.w / 2 - centre.x) <= 1, `popup ${shown.x}+${shown.w}/2, tile ${centre.x}`);
  assert.equal(shown.y + shown.h, POPUP_BOTTOM);
  assert.ok(shown.y + shown.h < centre.top, 'the popup stands above the tile');

  // Long enough for a wrong close to show.
  await sleep(400);
  const debounced = new RegExp(`\\[dock-click\\] debounce same-gesture close re-fire \\(gap \\d+ms\\) id=${FOLDER}`);
  await until('the second click debounced', () => debounced.test(app.stderr()), { timeout: 5000 }).catch((e) => assert.fail(`${e.message} (clicks ${apart} ms apart)\n${log()}`));
  const still = await popupWindow();
  assert.deepEqual({ x: still.x, y: still.y, visible: still.visible, focused: still.focused },
    { x: shown.x, y: shown.y, visible: true, focused: true });
  const clicks = await dockClicks();
  assert.equal(clicks.length, before + 1);
  assert.equal(clicks.at(-1).payload, FOLDER);

  // The press recorder saw the press on the tile: a click handed over now
  // (another folder, the mouse moved away without a press) is anchored there.
  await page.evaluate(() => window.vkDesktop.call('sim:mouse', { x: 200, y: 450 }));
  assert.ok(await main.call('open_folder_popup', { id: 'f_other001' }));
  await main.frame.waitForFunction(() => window.vkSeen.some((e) => e.event === 'vellumkite://dock-clicked' && e.payload === 'f_other001'),
    null, { timeout: 5000 });
  const other = await popupWindow();
  assert.ok(Math.abs(other.x + other.w / 2 - centre.x) <= 1, `popup ${other.x}+${other.w}/2, tile ${centre.x}`);

  // A press on the desktop takes the focus: the popup hides.
  await clickDesktop(page);
  const hidden = await waitPopup(false);
  assert.equal(hidden.focused, false);
});

test('a click on the tile of the open popup after the debounce closes it', async () => {
  await nextSecond();
  const t0 = Date.now();
  await clickTile();
  await waitPopup(true);
  // Well past the 700 ms of one gesture (the program times its clicks when
  // their click file arrives, which a busy machine delays unevenly), and a
  // new click-file text.
  await sleep(Math.max(0, 1500 - (Date.now() - t0)));
  await nextSecond();
  await clickTile();
  await waitPopup(false);
  assert.match(app.stderr(), new RegExp(`\\[dock-click\\] toggle-off id=${FOLDER}`));
});
