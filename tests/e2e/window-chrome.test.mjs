// The builder window's buttons on the simulated desktop: drawn at the frames
// the window model gives them, the minimise button sends the builder to the
// Dock, and the application's own Dock tile brings it back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sharedAppAndBrowser, openDesktop } from './lib.mjs';

const shared = sharedAppAndBrowser();

const mainModel = async (page) => {
  const snap = await page.evaluate(() => window.vkDesktop.call('sim:snapshot'));
  return snap.windows.find((w) => w.label === 'main');
};

test('the buttons sit where the model puts them, and a minimised builder comes back', async () => {
  const page = await openDesktop(shared.chrome.browser, shared.app);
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

  await page.click(`${frame} .vk-lights .min`);
  await page.waitForSelector(`${frame}.hidden`, { state: 'attached' });
  assert.equal((await mainModel(page)).minimized, true);

  await page.click('#dock-own');
  await page.waitForSelector(`${frame}:not(.hidden)`);
  const back = await mainModel(page);
  assert.equal(back.minimized, false);
  assert.equal(back.focused, true);
  await page.close();
});
