// The builder window's buttons on the simulated desktop: drawn at the frames
// the window model gives them; the builder cannot be minimised, so its
// minimise button is drawn disabled and a click on it leaves the window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, seedStore, until } from './lib.mjs';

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
