// Holding a dragged tile at the side of a paged folder's preview card turns
// one page a hold, however the hand trembles there; leaving the zone and
// coming back turns another.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, seedStore, until } from './lib.mjs';
import { folderRecord } from './popup-fixtures.mjs';

const rig = testRig();
const NINE = ['calculator', 'iCal', 'Chess', 'clock', 'AddressBook', 'Dictionary', 'FontBook', 'mail', 'Maps'].map((n) => [`com.apple.${n}`, n]);

test('a dragged tile held at the card\'s edge turns one page a hold', async () => {
  const home = rig.home('preview-edge');
  seedStore(home, [folderRecord('f_paged001', 'Paged', NINE, { inDock: false, gridCols: '3', gridRows: '1' })], {
    locale: 'en',
    creatorMode: true,
  });
  await rig.start({ home });
  const { page, frame } = await rig.openBuilder();
  await frame.click('[data-sidebar] [role="tablist"] button:has-text("My folders")');
  await frame.click('[data-my-folder="f_paged001"]');
  const grid = frame.locator('[data-popup-card] [data-preview-grid]');
  await until('the first of three pages shown', async () => (await grid.getAttribute('data-page')) === '0' && (await grid.locator('[data-app-id]').count()) === 3);

  // The card settles into place (it grows in when the folder opens).
  let card = null;
  await until('the card still', async () => {
    const was = card;
    card = await frame.locator('[data-popup-card]').first().boundingBox();
    return was !== null && JSON.stringify(was) === JSON.stringify(card);
  });
  const tile = await grid.locator('[data-app-id]').first().boundingBox();
  const edge = { x: card.x + card.width - 6, y: tile.y + tile.height / 2 };
  await page.mouse.move(tile.x + tile.width / 2, tile.y + tile.height / 2);
  await page.mouse.down();
  await page.mouse.move(tile.x + tile.width / 2 + 20, tile.y + tile.height / 2, { steps: 4 });
  await page.mouse.move(edge.x, edge.y, { steps: 8 });
  // Held there for three times the hold, the hand never quite still.
  for (let i = 0; i < 36; i++) {
    await page.mouse.move(edge.x - (i % 2) * 3, edge.y + (i % 3));
    await page.waitForTimeout(50);
  }
  await until('a page turned', async () => (await grid.getAttribute('data-page')) !== '0');
  await page.waitForTimeout(400);
  assert.equal(await grid.getAttribute('data-page'), '1', 'one page turned for one hold');

  // Out of the zone and back: another hold, another page.
  await page.mouse.move(card.x + card.width / 2, edge.y, { steps: 4 });
  await page.mouse.move(edge.x, edge.y, { steps: 4 });
  await until('the last page shown', async () => (await grid.getAttribute('data-page')) === '2');
  await page.mouse.move(card.x + card.width / 2, edge.y, { steps: 4 });
  await page.mouse.up();
  await page.close();
});
