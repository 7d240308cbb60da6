// The builder in Hebrew as a user works in it: the toast after a delete is
// drawn inside the window and its Undo brings the folder back; an app dragged
// in the preview card follows the pointer and lands where the row reads; the
// welcome's mirrored scene shows its pictures the right way round; the
// settings' language menu stays clear of the window's buttons.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, seedStore, until, writeStoredState, windowFrame } from './lib.mjs';
import { folderRecord, THREE } from './popup-fixtures.mjs';

const rig = testRig();

async function builderIn(name, folders) {
  const home = rig.home(name);
  seedStore(home, folders, { locale: 'he', creatorMode: true, styleTab: 'mine' });
  await rig.start({ home });
  return rig.openBuilder();
}

test('right to left: the toast after a delete lies in the window and its Undo works', async () => {
  const { page, frame } = await builderIn('rtl-toast', [
    folderRecord('f_one00001', 'One', THREE, { inDock: false }),
    folderRecord('f_two00001', 'Two', THREE, { inDock: false }),
  ]);
  const card = await (await frame.waitForSelector('[data-my-folder="f_two00001"]')).boundingBox();
  await page.mouse.click(card.x + card.width / 2, card.y + card.height / 2, { button: 'right' });
  const del = frame.locator('[role="menuitem"]').last();
  await del.waitFor();
  await del.click();
  await frame.waitForSelector('[data-my-folder="f_two00001"]', { state: 'detached' });
  const pill = await frame.waitForSelector('[data-toast]');
  const width = await frame.evaluate(() => innerWidth);
  await until('the toast in the window', async () => {
    const r = await pill.evaluate((e) => { const q = e.getBoundingClientRect(); return { left: q.left, right: q.right }; });
    return r.left >= 0 && r.right <= width;
  });
  const undo = await (await pill.$('button')).boundingBox();
  await page.mouse.click(undo.x + undo.width / 2, undo.y + undo.height / 2);
  await frame.waitForSelector('[data-my-folder="f_two00001"]', { timeout: 5000 });
  await page.close();
});

test('right to left: an app dragged in the preview follows the pointer and lands at the row\'s far end', async () => {
  const { page, frame } = await builderIn('rtl-drag', [folderRecord('f_one00001', 'One', THREE, { inDock: false })]);
  await frame.click('[data-my-folder="f_one00001"]');
  const cell = (id) => `[data-popup-card] [data-preview-grid] [data-app-id="${id}"]`;
  const order = () => frame.$$eval('[data-popup-card] [data-preview-grid] [data-app-id]', (els) => els.map((e) => e.getAttribute('data-app-id')));
  await frame.waitForSelector(cell('com.apple.Notes'));
  // The card settles before its cells are measured.
  const box = async (id) => (await frame.$(cell(id))).boundingBox();
  await until('the card at rest', async () => {
    const a = await box('com.apple.Notes');
    await page.waitForTimeout(150);
    const b = await box('com.apple.Notes');
    return a.x === b.x && a.y === b.y;
  });
  assert.deepEqual(await order(), ['com.apple.Safari', 'com.apple.calculator', 'com.apple.Notes']);
  const first = await box('com.apple.Safari');
  const last = await box('com.apple.Notes');
  // Drawn right to left, the row ends at its left: past the outer half of its last tile.
  assert.ok(last.x < first.x, 'the row runs from the right');
  const to = { x: last.x + last.width * 0.2, y: last.y + last.height * 0.3 };
  await page.mouse.move(first.x + first.width / 2, first.y + first.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 15 });
  const frameBox = await (await page.$('.vk-frame[data-window="main"] iframe')).boundingBox();
  const ghost = await until('the ghost drawn', () => frame.$eval('[data-drag-ghost] [style*="translate"]', (e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
  }).catch(() => null));
  assert.ok(Math.abs(ghost.x - (to.x - frameBox.x)) < 12, `the ghost under the pointer (${ghost.x} against ${to.x - frameBox.x})`);
  await page.mouse.up();
  await until('Safari last', async () => (await order()).join() === 'com.apple.calculator,com.apple.Notes,com.apple.Safari');
  await page.close();
});

test('right to left: the welcome scene shows its app icons and logo the right way round', async () => {
  const home = rig.home('rtl-welcome');
  writeStoredState(home, { locale: 'he', onboardingComplete: false, previewTipsDone: false });
  await rig.start({ home });
  const page = await rig.open();
  await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 30000 });
  const frame = await windowFrame(page, 'main');
  await frame.waitForSelector('[data-ob-scene] img, [data-ob-scene] svg', { timeout: 20000 });
  // Each picture's net horizontal scale over its ancestors: negative reads backwards.
  const pictures = await until('the scene drawn', () => frame.evaluate(() => {
    const scene = document.querySelector('[data-ob-scene]');
    const pics = [...scene.querySelectorAll('img, svg, canvas')].filter((e) => e.getBoundingClientRect().width >= 20);
    const sign = (el) => {
      let s = 1;
      for (let e = el; e; e = e.parentElement) {
        const t = getComputedStyle(e).transform;
        if (t && t !== 'none' && new DOMMatrix(t).a < 0) s = -s;
      }
      return s;
    };
    const out = pics.map((p) => ({ tag: p.tagName, mirrored: sign(p) < 0 }));
    return out.length >= 4 ? out : null;
  }));
  assert.deepEqual(pictures.filter((p) => p.mirrored), []);
  await page.close();
});

// Right to left the language row ends by the window's buttons, which are
// drawn over the page: the menu opened at the top clamp lay under them, and a
// click on the left of its first item minimised the window.
test('right to left: the language menu opens below the window buttons and its first item takes a click', async () => {
  const { page, frame } = await builderIn('rtl-language', [folderRecord('f_one00001', 'One', THREE, { inDock: false })]);
  await frame.click('[data-preview-band]', { position: { x: 40, y: 120 } });
  await page.keyboard.press('Meta+Comma');
  await frame.waitForSelector('[data-settings-view]', { state: 'visible' });
  await frame.click('[data-language-button]');
  const first = frame.locator('#vk-language-menu [role="option"]').first();
  await first.waitFor();
  // Every point along the item's middle line reaches the page, none the buttons.
  const b = await until('the first item clear of the window buttons', async () => {
    const box = await first.boundingBox();
    const blocked = await page.evaluate(({ x0, x1, y }) => {
      const out = [];
      for (let x = Math.ceil(x0) + 2; x < x1 - 2; x += 4) if (document.elementFromPoint(x, y)?.tagName !== 'IFRAME') out.push(x);
      return out;
    }, { x0: box.x, x1: box.x + box.width, y: box.y + box.height / 2 });
    return blocked.length === 0 ? box : null;
  });
  await page.mouse.click(b.x + 6, b.y + b.height / 2);
  await until('English chosen', () => frame.evaluate(() => document.documentElement.dir === 'ltr'));
  await page.close();
});
