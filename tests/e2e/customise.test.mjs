// The customise column as a person uses it in Creator mode: a tile designed
// with an emoji and with text, a slider drag undone in one step, the folder's
// shortcut, a fixed grid and a second page, an effect preset's panel, a
// picture upload (a photograph too big to store as it is, and a file that is
// no picture), and the new look reaching the pinned folder's popup after
// "Refresh".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { dirname, join } from 'node:path';
import {
  testRig, windowFrame, seedStore, sleep, until as untilOf, storeFile as storeFileOf, meanColour,
} from './lib.mjs';
import { folderRecord, THREE } from './popup-fixtures.mjs';

const rig = testRig();
const home = rig.home('customise');
const storeFile = storeFileOf(home);

const until = (what, fn, timeout = 10000) => untilOf(what, fn, { timeout });

const ELEVEN = [
  ['com.apple.calculator', 'Calculator'], ['com.apple.iCal', 'Calendar'], ['com.apple.Chess', 'Chess'], ['com.apple.clock', 'Clock'],
  ['com.apple.AddressBook', 'Contacts'], ['com.apple.Dictionary', 'Dictionary'], ['com.apple.FontBook', 'Font Book'],
  ['com.apple.mail', 'Mail'], ['com.apple.Maps', 'Maps'], ['com.apple.Music', 'Music'], ['com.apple.Notes', 'Notes'],
];
const ROAD = folderRecord('f_road0001', 'Road', THREE, { inDock: false, bgColor: 'white', bgOpacity: 0.85, popupColor: 'white' });
const GRID = folderRecord('f_eleven01', 'Eleven', ELEVEN, { inDock: false });
const LAVA = folderRecord('f_lava0001', 'Lava', THREE, {
  inDock: false, presetId: 'seed-v2-lava-lamp', fromGroup: 'Special', style: 'custom', bgColor: 'red', bgColorHex: '#40110c',
  bgFx: { variant: 'gllava', intensity: 85, speed: 65, pattern: 1, blur: 10 },
  liquidGlass: true, popupCustomized: true, popupColor: 'grey', popupOpacity: 0, textLegibility: 'off',
});

// A region's pixels, for "did this change on screen".
const shot = async (page, locator, pad = 0) => {
  const b = await locator.boundingBox();
  return page.screenshot({ clip: { x: b.x - pad, y: b.y - pad, width: b.width + 2 * pad, height: b.height + 2 * pad } });
};


// Presses the control's "Choose background image" button and answers the file
// chooser; a press the loaded page did not take (no chooser within 5 s of it)
// is made again, as a user would.
async function chooseFile(control, file) {
  const page = control.page();
  const button = control.locator('button[aria-label="Choose background image"]');
  for (let attempt = 1; ; attempt++) {
    // Ready before the chooser's wait starts: a slow press must not use it up.
    // A button that never shows names what the column shows instead.
    await button.waitFor().catch(async (e) => {
      const count = await control.count();
      const text = count ? await control.first().textContent({ timeout: 1000 }).catch(() => null) : null;
      throw new Error(`${e.message}\n${count} such controls; the first shows ${JSON.stringify(text)}`);
    });
    const chooser = page.waitForEvent('filechooser', { timeout: 5000 }).catch((e) => e);
    await button.click();
    const got = await chooser;
    if (!(got instanceof Error)) return got.setFiles(file);
    if (attempt >= 6) throw got;
  }
}

test('the customise column in Creator mode', { timeout: 420000 }, async (t) => {
  seedStore(home, [ROAD, GRID, LAVA]);
  await rig.start({ home });
  const { page, frame, logs } = await rig.openBuilder();
  const panel = frame.locator('[data-customize-panel]');
  const tab = (name) => panel.locator('[role="tab"]', { hasText: name }).click();
  const open = async (id) => {
    await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
    await frame.locator(`[data-my-folder="${id}"]`).click();
    await frame.waitForSelector('[data-preview-band] [data-popup-card]');
  };

  await frame.click('button[aria-label="Creator mode"]');
  await panel.waitFor({ timeout: 10000 });
  await open(ROAD.id);

  await t.test('an emoji picked from the Emoji pack shows on the preview tile', async () => {
    await tab('Icon');
    await panel.locator('[data-style-button="folder"]').click();
    const tile = frame.locator('[data-preview-icon]');
    await frame.waitForSelector('[data-preview-icon] [data-design="icon"]');
    const before = await shot(page, tile);
    await panel.locator('button[aria-label="Open Emoji pack"]').click();
    await panel.locator('button[aria-label="Pick emoji-rocket"]').click();
    await frame.waitForSelector('[data-preview-icon] [data-icon-id="emoji-rocket"]');
    await until('the tile drawn anew', async () => !(await shot(page, tile)).equals(before));
    assert.equal(await panel.locator('button[aria-label="Pick emoji-rocket"]').getAttribute('aria-pressed'), 'true');
  });

  await t.test('text mode keeps ten symbols of "Hello World!"', async () => {
    await panel.locator('[data-tile-designer] [data-segment="text"]').click();
    const input = panel.locator('[data-tile-text]');
    await input.click();
    await page.keyboard.type('Hello World!', { delay: 20 });
    await until('the cut text', async () => (await input.inputValue()) === 'Hello Worl');
    assert.equal(await panel.locator('[data-max-symbols]').textContent(), '10 symbols max');
    await until('the text on the preview tile', async () => (await frame.locator('[data-preview-icon] [data-design="text"]').textContent())?.trim() === 'Hello Worl');
  });

  await t.test('a slow slider drag is undone by one Cmd+Z', async () => {
    const row = panel.locator('[data-panel-slider]', { hasText: 'Opacity' });
    const value = row.locator('[data-slider-value]');
    assert.equal(await value.textContent(), '85%');
    const b = await row.locator('input').boundingBox();
    const y = b.y + b.height / 2;
    const at = (pct) => b.x + 8 + ((b.width - 16) * (pct - 10)) / 90;
    await page.mouse.move(at(85), y);
    await page.mouse.down();
    for (const pct of [75, 65, 55]) await page.mouse.move(at(pct), y, { steps: 4 });
    await sleep(700); // longer than the undo grouping of separate changes
    for (const pct of [45, 35, 30]) await page.mouse.move(at(pct), y, { steps: 4 });
    await page.mouse.up();
    const dragged = await until('the dragged value', async () => {
      const v = parseInt(await value.textContent(), 10);
      return v <= 40 ? v : null;
    });
    assert.ok(dragged <= 40);
    await page.keyboard.press('Meta+z');
    await until('the value before the drag', async () => (await value.textContent()) === '85%');
  });

  await t.test('the Popup tab\'s "Add" gives ⌥⇧1, and Cmd+Q is the system\'s', async () => {
    await tab('Popup');
    await panel.locator('[data-shortcut-add]').click();
    const field = panel.locator('[data-shortcut-field]');
    await field.waitFor();
    const caps = async () => (await field.locator('[data-shortcut-slot], [data-shortcut-key]').allTextContents()).join('');
    assert.equal(await caps(), '⌥⇧1');
    // Option, then Control, then Command; Shift removed from its menu.
    await field.locator('[data-shortcut-slot="0"]').click();
    await field.locator('[data-shortcut-slot="0"]').click();
    await field.locator('[data-shortcut-slot="1"]').click({ button: 'right' });
    await frame.locator('[data-shortcut-menu] [role="menuitem"]', { hasText: 'Remove' }).click();
    assert.equal(await caps(), '⌘1');
    await field.locator('[data-shortcut-key]').click();
    await until('listening', async () => (await caps()) === '⌘…');
    await page.keyboard.press('q');
    await until('"Used by macOS"', async () => (await panel.locator('[data-shortcut-problem]').textContent().catch(() => '')) === 'Used by macOS');
    assert.equal(await caps(), '⌘Q');
    // The stored shortcut stayed the last valid one.
    await until('the saved shortcut', () => existsSync(storeFile) && readFileSync(storeFile, 'utf8').includes('Cmd+1'));
    assert.ok(!readFileSync(storeFile, 'utf8').includes('Cmd+Q'));
    await field.locator('[data-shortcut-end]').click();
    await panel.locator('[data-shortcut-add]').waitFor();
  });

  await t.test('a colour change reaches the pinned folder\'s popup after "Refresh"', async () => {
    await frame.click('[data-pin-state="pin"]');
    const tile = page.locator('#dock-sim-tiles .sim-tile[data-kind="tile"]').first();
    await tile.waitFor({ timeout: 20000 });
    await until('pinned', async () => (await frame.getAttribute('[data-pin-state]', 'data-pin-state')) === 'pinned', 20000);
    await tab('Icon');
    await panel.locator('[data-icon-tab] [data-color-dot="red"]').click();
    await until('the refresh offer', async () => (await frame.getAttribute('[data-pin-state]', 'data-pin-state')) === 'refresh');
    await frame.click('[data-pin-state="refresh"]');
    await until('pinned again', async () => (await frame.getAttribute('[data-pin-state]', 'data-pin-state')) === 'pinned', 20000);
    await tile.click();
    await page.waitForSelector('.vk-frame[data-window="popup"]:not(.hidden)', { timeout: 10000 });
    const popup = await windowFrame(page, 'popup');
    const card = popup.locator('[data-popup-card]');
    await card.waitFor();
    const colour = await until('a red popup card', async () => {
      const box = await card.boundingBox();
      if (!box || box.width < 40) return null;
      const [r, g, b] = await meanColour(page, { x: box.x + box.width * 0.3, y: box.y + box.height * 0.6, width: box.width * 0.4, height: 8 });
      return r > g + 40 && r > b + 40 ? [r, g, b] : null;
    }, 15000);
    assert.ok(colour[0] > colour[1]);
    await page.mouse.click(20, 400); // away from the popup: it closes
    await page.waitForFunction(() => !document.querySelector('.vk-frame[data-window="popup"]:not(.hidden)'), null, { timeout: 10000 });
  });

  await t.test('a file that is no picture shows the error and changes nothing', async () => {
    await tab('Icon');
    const control = panel.locator('[data-icon-tab] [data-bg-image-control]');
    await chooseFile(control, { name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('just a few words, not a picture\n') });
    await until('the error', async () => (await control.locator('[role="alert"]').textContent().catch(() => '')) === 'This file can’t be opened as a picture.');
    assert.equal(await control.locator('[data-bg-thumb]').count(), 0);
  });

  await t.test('a 6000 x 4000 photograph is stored at most 2048 pixels wide and about a megabyte', async () => {
    const jpeg = await frame.evaluate(async () => {
      const c = new OffscreenCanvas(6000, 4000);
      const ctx = c.getContext('2d');
      const g = ctx.createLinearGradient(0, 0, 6000, 4000);
      g.addColorStop(0, '#1d3b6a');
      g.addColorStop(0.5, '#e07a3f');
      g.addColorStop(1, '#2f8f5b');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, 6000, 4000);
      // Fine detail all over, as a photograph has: it keeps the file large.
      const img = ctx.getImageData(0, 0, 6000, 4000);
      let s = 7;
      for (let i = 0; i < img.data.length; i += 4) {
        s = (s * 1103515245 + 12345) >>> 0;
        const n = (s >>> 24) - 128;
        img.data[i] += n >> 1; img.data[i + 1] += n >> 1; img.data[i + 2] += n >> 1;
      }
      ctx.putImageData(img, 0, 0);
      const blob = await c.convertToBlob({ type: 'image/jpeg', quality: 0.95 });
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let bin = '';
      for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(bin);
    });
    const buffer = Buffer.from(jpeg, 'base64');
    assert.ok(buffer.length > 4_000_000, `the photograph is large (${buffer.length} bytes)`);
    const control = panel.locator('[data-icon-tab] [data-bg-image-control]');
    const tile = frame.locator('[data-preview-icon]');
    const before = await shot(page, tile);
    await chooseFile(control, { name: 'photo.jpg', mimeType: 'image/jpeg', buffer });
    await control.locator('[data-bg-thumb]').waitFor({ timeout: 30000 });
    assert.equal(await control.locator('[role="alert"]').count(), 0);
    const stored = await control.locator('[data-bg-thumb]').evaluate(async (el) => {
      const url = /url\("(.*)"\)/.exec(el.style.backgroundImage)[1];
      const img = new Image();
      img.src = url;
      await img.decode();
      return { width: img.naturalWidth, height: img.naturalHeight, bytes: atob(url.slice(url.indexOf(',') + 1)).length, type: url.slice(5, url.indexOf(';')) };
    });
    assert.deepEqual([stored.width, stored.height, stored.type], [2048, 1365, 'image/jpeg']);
    assert.ok(stored.bytes <= 1_000_000, `${stored.bytes} bytes`);
    await until('the picture on the preview tile', async () => !(await shot(page, tile)).equals(before));
    // Saved once, as a file named by its bytes' hash, which the small
    // document names.
    const ref = await until('the picture saved', () => {
      const text = readFileSync(storeFile, 'utf8');
      return /vk-picture:([0-9a-f]{64})\.jpg/.exec(text)?.[1] ?? null;
    });
    assert.ok(readFileSync(storeFile, 'utf8').length < 200_000);
    const saved = readFileSync(join(dirname(storeFile), 'pictures', `${ref}.jpg`));
    assert.equal(createHash('sha256').update(saved).digest('hex'), ref);
    assert.equal(saved.length, stored.bytes);
  });

  await t.test('"Auto layout" off gives 11 apps a 4 x 3 grid, and "Add page" adds a page', async () => {
    await open(GRID.id);
    await tab('Grid');
    await panel.locator('[role="switch"]', { hasText: 'Auto layout' }).click();
    const shape = async () => {
      const boxes = await frame.locator('[data-preview-grid] [data-cell-index]').evaluateAll((els) => els.map((e) => e.getBoundingClientRect()).map((r) => [Math.round(r.x), Math.round(r.y)]));
      return [new Set(boxes.map((b) => b[0])).size, new Set(boxes.map((b) => b[1])).size];
    };
    await until('a 4 x 3 grid in the preview', async () => ((await shape()).join('x') === '4x3' ? true : null));
    await panel.locator('[data-page-add]').click();
    await until('two pages in the strip', async () => (await panel.locator('[data-page-strip] [data-page-button]').count()) === 2);
    await until('the preview\'s page dots', async () => (await frame.locator('[data-preview-band] [data-page-dots] button').count()) === 2);
  });

  await t.test('on "Lava Lamp" the style "Classic" hides "Blur", and "Sunset" gets the ring', async () => {
    await open(LAVA.id);
    await tab('Popup');
    const effect = panel.locator('[data-preset-effect-panel]');
    await effect.waitFor();
    await effect.locator('[data-effect-control="blur"]').waitFor();
    await effect.locator('[data-effect-control="pattern"] [data-segment="classic"]').click();
    await effect.locator('[data-effect-control="blur"]').waitFor({ state: 'detached' });
    const sunset = effect.locator('[data-palette="Sunset"]');
    const before = await shot(page, sunset, 4);
    await sunset.click();
    await until('the ring', async () => (await sunset.getAttribute('aria-pressed')) === 'true' && !(await shot(page, sunset, 4)).equals(before));
    assert.equal(await effect.locator('[data-palette][aria-pressed="true"]').count(), 1);
  });

  assert.ok(!logs.some((l) => /Uncaught|TypeError|ReferenceError/.test(l)), logs.filter((l) => /Uncaught|TypeError|ReferenceError/.test(l)).join('\n'));
});

// The customise column's segmented controls keep their texts whole in the
// longer languages (they were cut to "Обыч…", "Izquier…").
test('the Popup and Grid tabs cut no segment\'s text in long languages', async () => {
  const faults = [];
  for (const locale of ['ru', 'es', 'pt-BR', 'it']) {
    const segHome = rig.home(`segments-${locale}`);
    seedStore(segHome, [folderRecord('f_road0001', 'Road', THREE, { inDock: false })], { locale, creatorMode: true });
    await rig.start({ home: segHome });
    const { page, frame } = await rig.openBuilder();
    await frame.locator('[data-sidebar] [role="tab"]').nth(1).click(); // "My folders"
    await frame.click('[data-my-folder="f_road0001"]');
    await frame.waitForSelector('[data-preview-band] [data-popup-card]');
    for (const [i, tab] of [[1, '[data-popup-tab]'], [2, '[data-grid-tab]']]) {
      await frame.locator('[data-customize-panel] [role="tab"]').nth(i).click();
      await frame.waitForSelector(tab);
      faults.push(...(await frame.evaluate(([locale, i]) => [...document.querySelectorAll('[data-customize-panel] [data-segment]')]
        .filter((b) => b.checkVisibility() && (b.scrollWidth > b.clientWidth + 1 || b.firstElementChild.scrollWidth > b.firstElementChild.clientWidth + 1))
        .map((b) => `${locale}/tab ${i}: "${b.textContent}" cut`), [locale, i])));
    }
    await page.close();
  }
  assert.deepEqual(faults, []);
});

// A small page shape over many apps makes more pages than a row of the page
// strip holds: the strip goes on in a second row inside its card (page 6 ran
// off the panel's edge).
test('the Grid tab\'s page strip stays inside its card with six pages', async () => {
  const stripHome = rig.home('strip');
  seedStore(stripHome, [folderRecord('f_eleven01', 'Eleven', ELEVEN, { inDock: false })], { locale: 'en', creatorMode: true });
  await rig.start({ home: stripHome });
  const { page, frame } = await rig.openBuilder();
  const panel = frame.locator('[data-customize-panel]');
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  await frame.click('[data-my-folder="f_eleven01"]');
  await frame.waitForSelector('[data-preview-band] [data-popup-card]');
  await panel.locator('[role="tab"]', { hasText: 'Grid' }).click();
  await panel.locator('[role="switch"]', { hasText: 'Auto layout' }).click();
  await panel.locator('[data-grid-cell="2x1"]').click();
  await until('six pages in the strip', async () => (await panel.locator('[data-page-button]').count()) === 6);
  const outside = await frame.evaluate(() => {
    const c = document.querySelector('[data-page-strip]').closest('[data-grid-tab] > *').getBoundingClientRect();
    return [...document.querySelectorAll('[data-page-button]')]
      .filter((b) => { const r = b.getBoundingClientRect(); return r.right > c.right - 1 || r.left < c.left + 1; })
      .map((b) => b.textContent);
  });
  assert.deepEqual(outside, [], 'page buttons beyond the card');
  await page.close();
});
