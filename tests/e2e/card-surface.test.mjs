// The folder card as a user sees it: a folder whose own glass is off still
// carries its colour in the popup over the page's glass; after a restart the
// library and the preview show the applications' icons; an app dropped on
// the first page of a three-page folder stays on that page; undo after the
// band's background changed still walks back through the earlier edits.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, seedStore, until, builderReady, sleep, pinToDock, windowFrame, meanColour as meanColourOf, pixelsNear } from './lib.mjs';
import { THREE, folderRecord } from './popup-fixtures.mjs';

const rig = testRig();
const home = rig.home('card');
// Magenta at full opacity, the folder's own glass off.
const MAGENTA = [0xe0, 0x24, 0x5e];
const OFF = folderRecord('f_off00001', 'Glass off', THREE, { liquidGlass: false, bgColor: 'red', bgColorHex: '#e0245e', bgOpacity: 1 });
// Twenty installed applications, four columns of two rows: three pages.
const INSTALLED = ['com.apple.Notes', 'com.apple.Photos', 'com.apple.Preview', 'com.apple.reminders', 'com.apple.systempreferences',
  'com.apple.TextEdit', 'com.apple.weather', 'com.apple.ActivityMonitor', 'com.apple.Console', 'com.apple.DiskUtility',
  'com.apple.Terminal', 'com.apple.Safari', 'com.figwork.desktop', 'com.slatechat.mac', 'com.ledgerly.books',
  'com.pixelwright.studio', 'com.nimbus.drive', 'com.keyfinder.app'];
const PAGES = folderRecord('f_pages001', 'Pages', [...INSTALLED.map((id) => [id, id.split('.').pop()]), ['com.example.a', 'A'], ['com.example.b', 'B']], {
  gridCols: '4', gridRows: '2', inDock: false,
});
// Light, see-through cards: their text is white over the blue band and dark
// over the light one, and the light band turns dark with the theme.
const SEE_THROUGH = { inDock: false, bgColor: 'white', bgOpacity: 0.85, popupColor: 'white', popupOpacity: 0.35 };
const EDITS = folderRecord('f_edits001', 'Sketches', THREE, SEE_THROUGH);
const EDITS_DARK = folderRecord('f_edits002', 'Drafts', THREE, SEE_THROUGH);
let page;
let builder;

before(async () => {
  seedStore(home, [OFF, PAGES, EDITS, EDITS_DARK], { creatorMode: true });
  await rig.start({ home });
  page = await rig.open();
  builder = await builderReady(page);
  await pinToDock(page, [OFF], { restart: false });
});

const meanColour = (clip) => meanColourOf(page, clip);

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

/** Loaded application pictures inside `selector` of the builder. */
const iconsIn = (selector) =>
  builder.$$eval(`${selector} img`, (imgs) => imgs.filter((i) => i.complete && i.naturalWidth > 0 && i.getBoundingClientRect().width > 0).length);

test('after a restart the library and the preview show the applications\u2019 icons, and a drop on page 1 stays there', async () => {
  // The store was read from an earlier run's file: this start is a restart.
  await builder.getByRole('tab', { name: 'My folders' }).click();
  const card = `[data-my-folder="${PAGES.id}"]`;
  await until('icons on the library card', async () => (await iconsIn(card)) >= 4, { timeout: 15000 });
  await builder.click(card);
  const grid = '[data-popup-card] [data-preview-grid]';
  await until('icons in the preview', async () => (await iconsIn(grid)) >= 8, { timeout: 15000 }).catch(async (e) => {
    if (process.env.VK_E2E_SHOTS) await page.screenshot({ path: `${process.env.VK_E2E_SHOTS}/preview-icons.png` });
    throw e;
  });
  assert.equal(await builder.getAttribute(grid, 'data-page'), '0');

  // Drag an app from the picker onto the left half of the first tile.
  await builder.click('[data-show-picker]');
  const picker = builder.locator('[data-apps-picker]');
  await picker.waitFor();
  // The band shrinks as the picker rises: wait until the card stands still.
  let last = null;
  await until('the card at rest above the picker', async () => {
    const b = await builder.locator('[data-popup-card]').boundingBox();
    const still = last && b && Math.abs(b.y - last.y) < 0.5 && Math.abs(b.height - last.height) < 0.5;
    last = b;
    return still;
  }, { timeout: 10000, every: 150 });
  const inFolder = new Set(PAGES.apps.map((a) => a.id));
  // One that shows in the picker's visible part, found where the pointer will press.
  const inFolderIds = [...inFolder];
  const found = await until('an app of the picker not in the folder', async () =>
    picker.evaluate((el, skip) => {
      const box = el.getBoundingClientRect();
      for (const e of el.querySelectorAll('[data-app-id]')) {
        const r = e.getBoundingClientRect();
        if (!(r.height > 0 && r.top >= box.top + 40 && r.bottom <= box.bottom - 60)) continue;
        const x = r.left + Math.min(40, r.width / 2);
        const y = r.top + r.height / 2;
        const id = document.elementFromPoint(x, y)?.closest('[data-app-id]')?.getAttribute('data-app-id');
        if (id && !skip.includes(id)) return { id, x, y };
      }
      return null;
    }, inFolderIds));
  const row = found.id;
  // The picker's point is in the builder's page; a locator's box is in the desktop page's already.
  const frameBox = await (await page.$('.vk-frame[data-window="main"] iframe')).boundingBox();
  const from = { x: frameBox.x + found.x - 1, y: frameBox.y + found.y - 1, width: 2, height: 2 };
  const to = await builder.locator(`${grid} [data-cell-index="0"]`).boundingBox();
  const at = (b, fx, fy) => [b.x + b.width * fx, b.y + b.height * fy];
  await page.mouse.move(...at(from, 0.5, 0.5));
  await page.mouse.down();
  for (let i = 1; i <= 12; i++) {
    const [x0, y0] = at(from, 0.5, 0.5);
    const [x1, y1] = at(to, 0.25, 0.5);
    await page.mouse.move(x0 + ((x1 - x0) * i) / 12, y0 + ((y1 - y0) * i) / 12);
  }
  await page.mouse.up();
  await until('the dropped app in the first page', async () =>
    (await builder.$$eval(`${grid} [data-app-id]`, (els) => els.map((e) => e.getAttribute('data-app-id')))).includes(row), { timeout: 10000 }).catch(async (e) => {
    if (process.env.VK_E2E_SHOTS) await page.screenshot({ path: `${process.env.VK_E2E_SHOTS}/drop.png` });
    throw e;
  });
  // Still on page 1, and no turn arrives late.
  await sleep(800);
  assert.equal(await builder.getAttribute(grid, 'data-page'), '0');
});

// Views of the builder that change the resolved text colour of a folder's
// card without editing the folder: the band's background, the theme.
const switcher = () => builder.locator('[data-bg-switcher]');
async function bandBackground(mode) {
  await switcher().locator('[data-bg-mode]').first().click();
  await switcher().locator(`[data-bg-mode="${mode}"]`).click();
  await until(`the band on "${mode}"`, async () => (await switcher().locator('[data-bg-mode][aria-pressed="true"]').getAttribute('data-bg-mode')) === mode);
}
async function theme(name) {
  await builder.click('[data-preview-band]', { position: { x: 40, y: 120 } });
  await page.keyboard.press('Meta+Comma');
  await builder.click('[data-settings-section="appearance"]');
  await builder.click(`[data-preview-card="theme-${name}"]`);
  await builder.click('[data-settings-close]');
  await builder.waitForSelector('[data-settings-view]', { state: 'hidden' });
}
const WHITE = [255, 255, 255];
const DARK = [0x1a, 0x1a, 0x1a];

// [what changes, the folder, the view before and the title's ink there, the
// change and the title's ink after it].
const VIEW_CHANGES = [
  ['the band\u2019s background', EDITS, () => bandBackground('blue'), WHITE, () => bandBackground('transparent'), DARK],
  ['the theme', EDITS_DARK, async () => { await bandBackground('transparent'); await theme('light'); }, DARK, () => theme('dark'), WHITE],
];

for (const [what, folder, viewBefore, inkBefore, change, inkAfter] of VIEW_CHANGES) {
  test(`undo after a change of ${what} walks back through the colour and the name`, async () => {
    const panel = builder.locator('[data-customize-panel]');
    await builder.getByRole('tab', { name: 'My folders' }).click();
    await builder.click(`[data-my-folder="${folder.id}"]`);
    await builder.waitForSelector(`[data-popup-card] [data-folder-title]:has-text("${folder.name}")`);
    const title = builder.locator('[data-popup-card] [data-folder-title]');
    // A strip of the card below its title (boxes are in the desktop page's coordinates).
    const cardColour = async () => {
      const card = await builder.locator('[data-popup-card]').boundingBox();
      const top = await title.boundingBox();
      return meanColour({ x: card.x + card.width * 0.3, y: top.y + top.height + 2, width: card.width * 0.4, height: 6 });
    };
    const red = ([r, g, b]) => r > g + 40 && r > b + 40;
    const titleInk = async (rgb) => pixelsNear(page, await title.boundingBox(), rgb, 60);
    await viewBefore();

    // Two edits further apart than the undo grouping: the name, then the colour.
    await title.click();
    await builder.locator('[data-folder-title-input]').fill('Renamed');
    await page.keyboard.press('Enter');
    await until('the new name drawn', async () => (await title.textContent()) === 'Renamed');
    await sleep(500);
    await panel.locator('[role="tab"]', { hasText: 'Icon' }).click();
    await panel.locator('[data-icon-tab] [data-color-dot="red"]').click();
    await until('a red card', async () => red(await cardColour()));
    await until(`the title drawn in ${inkBefore}`, async () => (await titleInk(inkBefore)) > 10);
    await sleep(500);
    // The title's colour follows the view: a derived change, never an undo step.
    await change();
    await until(`the title drawn in ${inkAfter}`, async () => (await titleInk(inkAfter)) > 10);
    const shown = await until('a red card after the change', async () => { const c = await cardColour(); return red(c) && c; });

    await builder.click('[data-preview-band]', { position: { x: 40, y: 120 } });
    await page.keyboard.press('Meta+KeyZ');
    await until('the colour undone', async () => !red(await cardColour())).catch((e) => {
      throw new Error(`${e.message}; red before the undo: ${shown.join(', ')}`);
    });
    assert.equal(await title.textContent(), 'Renamed');
    await page.keyboard.press('Meta+KeyZ');
    await until('the name undone', async () => (await title.textContent()) === folder.name);
    // The view is no edit: it stays, and the title is drawn for it.
    await until(`the title drawn in ${inkAfter} after the undo`, async () => (await titleInk(inkAfter)) > 10);
  });
}
