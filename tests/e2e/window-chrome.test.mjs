// The builder window's buttons on the simulated desktop: drawn at the frames
// the window model gives them; the builder cannot be minimised, so its
// minimise button is drawn disabled and a click on it leaves the window. And
// the window moved by a drag of its sidebar's header, as by a title bar.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, seedStore, until, pixelsNear } from './lib.mjs';
import { folderRecord, THREE } from './popup-fixtures.mjs';

const rig = testRig();

const mainModel = async (page) => {
  const snap = await page.evaluate(() => window.vkDesktop.call('sim:snapshot'));
  return snap.windows.find((w) => w.label === 'main');
};

test('the buttons sit where the model puts them, and the minimise button does nothing', async () => {
  await rig.start();
  const page = await rig.open();
  const frame = '.vk-frame[data-window="main"]';
  await page.waitForSelector(`${frame}:not(.hidden)`);
  const model = await mainModel(page);
  assert.deepEqual(model.buttons.map((b) => [b.kind, b.x, b.y]),
    [['close', 20, 20], ['minimize', 40, 20], ['zoom', 60, 20]]);
  // Each drawn button's box is its frame, measured from the window's corner.
  const drawn = await page.evaluate((sel) => {
    const win = document.querySelector(sel).getBoundingClientRect();
    return ['.close', '.min', '.zoom'].map((s) => {
      const r = document.querySelector(`${sel} .vk-lights ${s}`).getBoundingClientRect();
      return [r.left - win.left, r.top - win.top, r.width, r.height];
    });
  }, frame);
  assert.deepEqual(drawn, model.buttons.map((b) => [b.x, b.y, b.w, b.h]));

  // Drawn grey, as the zoom button, and a click on it changes nothing.
  const colour = (sel) => page.$eval(`${frame} .vk-lights ${sel}`, (e) => getComputedStyle(e, '::after').backgroundColor);
  assert.equal(await colour('.min'), await colour('.zoom'));
  assert.notEqual(await colour('.min'), await colour('.close'));
  await page.click(`${frame} .vk-lights .min`);
  // The desktop's calls share one connection, in order: a minimise asked for
  // by the click would be in the model this answers.
  const after = await mainModel(page);
  assert.equal(after.minimized, false);
  assert.equal(after.visible, true);
  assert.equal(await page.locator(`${frame}:not(.hidden)`).count(), 1);
  await page.close();
});

// The window's buttons stay at the top left in every language; the builder's
// preview band puts its Creator mode switch at its top right, which in a
// right-to-left layout is not the window's corner.
test('in a right-to-left language the Creator mode switch is clear of the window buttons and works', async () => {
  const home = rig.home('rtl');
  seedStore(home, [], { locale: 'he' });
  await rig.start({ home });
  const { page, frame } = await rig.openBuilder();
  const win = await mainModel(page);
  const sw = await (await frame.waitForSelector('[data-tip-anchor="more"]')).boundingBox();
  for (const b of win.buttons) {
    const box = { x: win.x + b.x, y: win.y + b.y, w: b.w, h: b.h };
    const apart = sw.x >= box.x + box.w || sw.x + sw.width <= box.x || sw.y >= box.y + box.h || sw.y + sw.height <= box.y;
    assert.ok(apart, `the switch ${JSON.stringify(sw)} covers the ${b.kind} button ${JSON.stringify(box)}`);
  }
  await page.mouse.click(sw.x + sw.width / 2, sw.y + sw.height / 2);
  await until('Creator mode on', async () => (await frame.$('[data-customize-column][aria-hidden="false"]')) !== null);
  await page.close();
});

// The preview shows the folder's tile inside its own frame in both
// directions (right to left it was drawn off to the left, under the card).
test('the preview draws the folder\'s tile inside its frame, left to right and right to left', async () => {
  for (const locale of ['en', 'he']) {
    const home = rig.home(`tile-${locale}`);
    seedStore(home, [folderRecord('f_red00001', 'Red', THREE, { bgColor: 'red', bgOpacity: 1 })], { locale, creatorMode: true });
    await rig.start({ home });
    const { page, frame } = await rig.openBuilder();
    await frame.locator('[data-sidebar] [role="tab"]').nth(1).click(); // "My folders"
    await frame.click('[data-my-folder="f_red00001"]');
    const icon = await frame.waitForSelector('[data-preview-band] [data-preview-icon]');
    await until(`${locale}: the tile drawn red in its frame`, async () => {
      const b = await icon.boundingBox();
      // The frame's end half, clear of the card beside it: the tile's plate is red there.
      const clip = { x: Math.round(b.x + b.width * 0.5), y: Math.round(b.y + b.height * 0.1), width: Math.round(b.width * 0.4), height: Math.round(b.height * 0.8) };
      return (await pixelsNear(page, clip, [239, 105, 99], 50)) > clip.width * clip.height * 0.2;
    });
    await page.close();
  }
});

test('a drag of the sidebar header moves the builder window with the pointer, never above the menu bar', async () => {
  await rig.start();
  const { page, frame } = await rig.openBuilder();
  const before = await mainModel(page);
  // An empty spot of the header, between its two buttons.
  const head = await (await frame.waitForSelector('[data-sidebar] [data-drag-region]')).boundingBox();
  const at = { x: head.x + head.width * 0.6, y: head.y + head.height / 2 };
  const close = (win) => ({ x: win.x + win.buttons[0].x, y: win.y + win.buttons[0].y, width: win.buttons[0].w, height: win.buttons[0].h });
  const red = [255, 95, 87];
  assert.ok((await pixelsNear(page, close(before), red, 60)) > 20, 'the close button drawn red where the window starts');

  const drag = async (dx, dy) => {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    // The drag starts once the page has asked for it: moves before that are
    // caught up by the next one.
    await page.waitForTimeout(100);
    for (let i = 1; i <= 10; i++) await page.mouse.move(at.x + (dx * i) / 10, at.y + (dy * i) / 10);
    await page.mouse.up();
  };
  await drag(-150, 80);
  await until('the window moved with the pointer', async () => {
    const m = await mainModel(page);
    return m.x === before.x - 150 && m.y === before.y + 80;
  });
  const moved = await mainModel(page);
  assert.equal(moved.w, before.w);
  assert.ok((await pixelsNear(page, close(moved), red, 60)) > 20, 'the close button drawn red where the window went');

  // Dragged far up: the window's top stops at the menu bar.
  at.x -= 150;
  at.y += 80;
  await drag(0, -400);
  await until('the window at the menu bar', async () => (await mainModel(page)).y === 24);
  // A plain click on the header moves nothing.
  const top = await mainModel(page);
  const head2 = await frame.locator('[data-sidebar] [data-drag-region]').boundingBox();
  await page.mouse.click(head2.x + head2.width * 0.6, head2.y + head2.height / 2);
  await page.waitForTimeout(300);
  const still = await mainModel(page);
  assert.deepEqual([still.x, still.y], [top.x, top.y]);
  await page.close();
});

test('the builder window resizes from its edges and corners, never below its minimum size', async () => {
  await rig.start();
  const { page, frame } = await rig.openBuilder();
  const start = await mainModel(page);
  assert.ok(start.resizable && start.minSize, 'a resizable builder with a minimum size');
  const edge = async (name) => page.locator(`.vk-edges[data-edges-of="main"] .vk-edge.${name}`).boundingBox();
  const pull = async (name, dx, dy) => {
    const b = await edge(name);
    const at = { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    for (let i = 1; i <= 8; i++) await page.mouse.move(at.x + (dx * i) / 8, at.y + (dy * i) / 8);
    await page.mouse.up();
  };
  const frameOf = (m) => [m.x, m.y, m.w, m.h];

  // The bottom right corner: the top left corner stays.
  await pull('se', 60, 40);
  const want = [start.x, start.y, start.w + 60, start.h + 40];
  await until('the window grown from its corner', async () => JSON.stringify(frameOf(await mainModel(page))) === JSON.stringify(want));
  // The page is laid out at the new size.
  await until('the builder page at the new width', async () => (await frame.evaluate(() => innerWidth)) === start.w + 60);

  // The left edge pulled far to the right: the minimum width, the right edge in place.
  const grown = await mainModel(page);
  await pull('w', 2000, 0);
  await until('the window at its minimum width', async () => {
    const m = await mainModel(page);
    return m.w === grown.minSize.w && m.x + m.w === grown.x + grown.w && m.h === grown.h;
  });
  await page.close();
});
