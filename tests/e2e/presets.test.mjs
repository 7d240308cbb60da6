// The preset gallery as a person uses it: the sidebar's groups, a Themes
// preset marked in the brand colour and stepping through its layouts, the
// snow of "First Frost" in the preview and in the pinned folder's popup
// (paused while the popup is hidden), the fog of "Haze" on both sides of the
// icons, and the new-folder modal's layouts.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, windowFrame, until, nextSecond, sleep, meanColour } from './lib.mjs';

const rig = testRig();
let page;
let frame;

before(async () => {
  await rig.start();
  ({ page, frame } = await rig.openBuilder());
});

const card = (id) => `[data-preset-card="${id}"]`;
const cover = () => frame.textContent('[data-draft-cover]');

/** The first two app cells of the preview card: their boxes say which layout is shown. */
const cellBoxes = () =>
  frame.$$eval('[data-popup-card] [data-preview-grid] [data-app-id]', (els) =>
    els.slice(0, 2).map((e) => {
      const r = e.getBoundingClientRect();
      return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];
    }),
  );
const layoutOf = ([[, , w, h]]) => (w > 2.5 * h ? 'list' : h > w * 1.1 ? 'icons' : 'tiles');

/**
 * Cell boxes once they have stopped moving: the same over 700 ms, longer than
 * the preview's longest motion (its 0.5 s layout animation), with the page
 * drawing frames between the looks. Two equal looks a moment apart are not
 * enough on a loaded machine: a stalled page or an ease's last sub-pixel
 * steps read the same twice before the cells have landed.
 */
async function settledBoxes(differentFrom = null) {
  let last = null;
  let since = 0;
  return until('the preview to settle', async () => {
    await frame.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const now = await cellBoxes();
    const key = JSON.stringify(now);
    if (key !== last) {
      last = key;
      since = Date.now();
      return null;
    }
    const done = now.length === 2 && key !== JSON.stringify(differentFrom) && Date.now() - since >= 700;
    return done ? now : null;
  }, { every: 100 });
}

/** Clicks and waits until the preview's cells have moved and settled. */
async function clickAndSettle(selector, before) {
  await frame.click(selector);
  return settledBoxes(before);
}

/**
 * The active card as drawn: a band of its padding (above the icon, inside the
 * border) is tinted with the brand colour, and markedly closer to it than the
 * same band of a card beside it (the pointer stays on the clicked card).
 */
async function activeCardDrawnInBrand(id) {
  const other = await frame.$eval(card(id), (el) => {
    const cards = [...el.parentElement.querySelectorAll('[data-preset-card]')];
    return cards.find((c) => c !== el && !c.hasAttribute('data-active'))?.dataset.presetCard;
  });
  assert.ok(other, 'a card beside the active one');
  const hex = (await frame.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--brand-primary'))).trim();
  const brand = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const band = async (cardId) => {
    const b = await frame.locator(card(cardId)).boundingBox();
    return meanColour(page, { x: b.x + 12, y: b.y + 2, width: b.width - 24, height: 4 });
  };
  const distance = (c) => Math.hypot(...c.map((v, k) => v - brand[k]));
  await until('the active card tinted with the brand colour', async () => {
    const [active, plain] = [await band(id), await band(other)];
    return distance(active) < distance(plain) - 20 ? true : null;
  });
}

test('the sidebar lists the preset groups in order', async () => {
  await frame.waitForSelector('[data-preset-group]');
  const heads = await frame.$$eval('[data-preset-group]', (els) => els.map((e) => e.firstElementChild.textContent));
  assert.deepEqual(heads, ['Color Glass', 'Themes', 'Atmosphere', 'Cosmic', 'Candy', 'Textures']);
});

test('a Themes preset styles the draft and further clicks walk its layouts', async () => {
  await frame.click('[data-show-picker]');
  const picker = frame.locator('[data-apps-picker]');
  await picker.waitFor();
  for (let i = 0; i < 4; i++) await picker.locator('[data-app-id]').nth(i).click();
  await until('four apps in the preview', async () => (await frame.$$('[data-popup-card] [data-preview-grid] [data-app-id]')).length === 4);

  await frame.click(card('pop'));
  await until('the cover naming Tomato', async () => /Tomato/.test(await cover()));
  await until('the card marked active', async () => (await frame.$(`${card('pop')}[data-active]`)) !== null);
  await activeCardDrawnInBrand('pop');
  let boxes = await settledBoxes();
  assert.equal(layoutOf(boxes), 'icons');
  const start = boxes;
  const seen = [];
  for (let i = 0; i < 4; i++) {
    boxes = await clickAndSettle(card('pop'), boxes);
    seen.push(boxes);
  }
  assert.deepEqual(seen.map(layoutOf), ['list', 'tiles', 'tiles', 'icons']);
  assert.notDeepEqual(seen[2], seen[1], 'tight tiles differ from tiles');
  assert.deepEqual(seen[3], start, 'back to the first layout');
});

test('"First Frost" snows in the preview, with flakes over the icons', async () => {
  await frame.click(card('seed-first-frost'));
  await until('the cover naming First Frost', async () => /First Frost/.test(await cover()));
  const counts = await until('snow on both layers of the preview card', async () => {
    const back = (await frame.$$('[data-popup-card] [data-card-fx="back"] [data-fx-snow="back"] > div')).length;
    const front = (await frame.$$('[data-popup-card] [data-card-fx="front"] [data-fx-snow="front"] > div')).length;
    return back > 0 && front > 0 ? { back, front } : null;
  });
  assert.ok(counts.back > counts.front);
  await until('a front flake over the icons', () => flakeOverIcons(frame, '[data-preview-grid]'));
});

test('the pinned "First Frost" folder snows in its popup, and stops while the popup is hidden', async () => {
  await frame.click('[data-pin-state="pin"]');
  const tile = page.locator('#dock-sim-tiles .sim-tile[data-kind="tile"]').first();
  await tile.waitFor({ timeout: 30000 });
  await until('the pinned state', async () => (await frame.getAttribute('[data-pin-state]', 'data-pin-state')) === 'pinned', { timeout: 30000 });
  await nextSecond();
  await tile.click();
  await page.waitForSelector('.vk-frame[data-window="popup"]:not(.hidden)', { timeout: 10000 });
  const popup = await windowFrame(page, 'popup');
  await until('snow in the popup card', async () => (await popup.$$('[data-popup-card] [data-fx-snow="front"] > div')).length > 0 && (await popup.$$('[data-popup-card] [data-fx-snow="back"] > div')).length > 0, { timeout: 15000 });
  await until('a front flake over the popup\u2019s icons', () => flakeOverIcons(popup, '[data-app-cell]'));
  const running = () => popup.evaluate(() => document.getAnimations().filter((a) => a.playState === 'running').length);
  assert.ok((await running()) > 0, 'the snow plays while the popup is shown');

  await nextSecond();
  await tile.click();
  await page.waitForSelector('.vk-frame[data-window="popup"].hidden', { state: 'attached', timeout: 10000 });
  await until('every animation of the hidden popup paused', async () => (await running()) === 0, { timeout: 5000 });

  // A click within a second of a hide counts as another toggle-off.
  await sleep(1000);
  await nextSecond();
  await tile.click();
  await page.waitForSelector('.vk-frame[data-window="popup"]:not(.hidden)', { timeout: 10000 });
  await until('the snow playing again', async () => (await running()) > 0, { timeout: 5000 });
  await nextSecond();
  await tile.click();
});

test('"Haze" shows fog behind and in front of the icons', async () => {
  await frame.click(card('ap-zpzf8o1'));
  await until('the cover naming Haze', async () => /Haze/.test(await cover()));
  const urls = await until('fog on both layers', async () => {
    const back = await frame.$$eval('[data-card-fx="back"] [data-fx-fog="back"] [data-fx-fog-image]', (els) => els.map((e) => e.dataset.fxFogImage));
    const front = await frame.$$eval('[data-card-fx="front"] [data-fx-fog="front"] [data-fx-fog-image]', (els) => els.map((e) => e.dataset.fxFogImage));
    return back.length > 0 && front.length > 0 ? [...new Set([...back, ...front])] : null;
  });
  // The fog pictures themselves load.
  for (const u of urls) {
    const ok = await frame.evaluate(async (u) => {
      const img = new Image();
      img.src = u;
      await img.decode();
      return img.naturalWidth > 0;
    }, u);
    assert.ok(ok, `${u} loads`);
  }
});

test('the "+" button opens the presets modal and a layout there starts a new folder', async () => {
  await frame.click('button[title="Create a new folder"]');
  await frame.waitForSelector('[data-presets-modal] [data-layout-preset]');
  const labels = await frame.$$eval('[data-layout-preset]', (els) => els.map((e) => e.textContent.trim()));
  assert.deepEqual(labels, ['Classic', 'Dense', 'Round', 'Stack']);
  await frame.click('[data-layout-preset="cards"]');
  await frame.waitForSelector('[data-presets-modal]', { state: 'detached' });
  await until('a new, empty folder', async () => (await frame.$$('[data-popup-card] [data-preview-grid] [data-app-id]')).length === 0);
  assert.doesNotMatch(await cover(), /Haze/);
});

/** True when a front-layer flake overlaps one of the card's app cells. */
function flakeOverIcons(f, cellSelector) {
  return f.evaluate((cellSelector) => {
    const cells = [...document.querySelectorAll(`[data-popup-card] ${cellSelector}`)].map((e) => e.getBoundingClientRect());
    const flakes = [...document.querySelectorAll('[data-popup-card] [data-fx-snow="front"] > div > div')].map((e) => e.getBoundingClientRect());
    return flakes.some((fl) => fl.width > 0 && cells.some((c) => fl.left < c.right && fl.right > c.left && fl.top < c.bottom && fl.bottom > c.top));
  }, cellSelector);
}
