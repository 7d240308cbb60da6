// The folder card as a user sees it: a folder whose own glass is off still
// carries its colour in the popup over the page's glass.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp, launchBrowser, openDesktop, windowFrame, callFrom, windowTokens, seedStore, until, builderReady } from './lib.mjs';
import { THREE, folderRecord, RED_PNG } from './popup-fixtures.mjs';

const home = mkdtempSync(join(tmpdir(), 'vk-e2e-card-'));
// Magenta at full opacity, the folder's own glass off.
const MAGENTA = [0xe0, 0x24, 0x5e];
const OFF = folderRecord('f_off00001', 'Glass off', THREE, { liquidGlass: false, bgColor: 'red', bgColorHex: '#e0245e', bgOpacity: 1 });
let app;
let chrome;
let page;

before(async () => {
  seedStore(home, [OFF]);
  app = await startApp({ home });
  chrome = await launchBrowser();
  page = await openDesktop(chrome.browser, app);
  await builderReady(page);
  const tokens = await windowTokens(page);
  const main = await windowFrame(page, 'main');
  const pinned = await callFrom(main, tokens.main, 'pin_folder_to_dock', { id: OFF.id, name: OFF.name, png: RED_PNG, restart: false });
  assert.ok(pinned.ok, JSON.stringify(pinned));
  await callFrom(main, tokens.main, 'restart_dock');
});

after(async () => {
  await page?.close();
  await chrome?.close();
  await app?.stop();
  rmSync(home, { recursive: true, force: true });
});

/** The mean colour of a rectangle of the desktop page as drawn (a screenshot decoded by the browser). */
async function meanColour(clip) {
  const png = await page.screenshot({ clip });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += d[i + k];
    return sum.map((v) => Math.round(v / (d.length / 4)));
  }, png.toString('base64'));
}

test('a popup whose folder has its glass off carries the folder\u2019s colour', async () => {
  // The Dock may be restarted once more by the builder's own synchronisation: wait for a tile that stays.
  const t = await until('the folder\u2019s tile in the Dock', async () => {
    const tile = await page.$(`#dock-sim-tiles .sim-tile[data-title="${OFF.name}"]`);
    return (await tile?.boundingBox()) ?? null;
  }, { timeout: 15000, every: 200 });
  await page.mouse.click(t.x + t.width / 2, t.y + t.height / 2);
  await page.waitForSelector('.vk-frame[data-window="popup"]:not(.hidden)', { timeout: 10000 });
  const popup = await windowFrame(page, 'popup');
  await popup.waitForSelector('[data-popup-card] [data-app-cell]', { timeout: 10000 });
  // A strip of the card between its title and its icons, away from the rim.
  const colour = await until('the card drawn in the folder\u2019s colour', async () => {
    const frame = await (await page.$('.vk-frame[data-window="popup"] iframe')).boundingBox();
    const card = await popup.$eval('[data-popup-card]', (el) => {
      const r = el.getBoundingClientRect();
      const title = el.querySelector('[data-popup-title]')?.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, titleBottom: title ? title.bottom : r.y + 30 };
    });
    const clip = { x: frame.x + card.x + card.w * 0.25, y: frame.y + card.titleBottom + 1, width: card.w * 0.5, height: 4 };
    const c = await meanColour(clip);
    return MAGENTA.every((v, k) => Math.abs(c[k] - v) < 48) ? c : null;
  }, { timeout: 15000, every: 250 }).catch((e) => {
    throw new Error(`${e.message}; want about ${MAGENTA.join(', ')}`);
  });
  assert.ok(colour[0] > 150 && colour[1] < 90, `the card reads magenta: ${colour.join(', ')}`);
});
