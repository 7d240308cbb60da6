// A big folder opened by its shortcut while the mouse rests on another, larger
// screen: the popup stands on the screen of its Dock tile (found through
// Accessibility) or of the status-bar item, and it is fitted to that screen.
// It was fitted to the screen under the mouse, and ran past the bottom of
// the smaller screen it was placed on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, builderReady, windowBridge, seedStore, popupWindow, until, sleep } from './lib.mjs';
import { folderRecord } from './popup-fixtures.mjs';

const FORTY = Array.from({ length: 40 }, (_, i) => [`com.example.x${i}`, `App ${i + 1}`]);
const rig = testRig();

for (const placement of ['dock', 'tray']) {
  test(`placement "${placement}": a popup opened with the mouse on another screen fits the screen it stands on`, async () => {
    const home = rig.home(`screens-${placement}`);
    seedStore(home, [folderRecord('f_huge0001', 'Huge', FORTY, { gridCols: '8', appTileSize: 'large' })],
      { popoverSize: 175, folderPlacement: placement });
    await rig.start({ home });
    const page = await rig.open();
    await builderReady(page);
    const main = await windowBridge(page, 'main');
    await page.locator('#dock-sim-tiles .sim-tile[data-title="Huge"]').waitFor({ timeout: 30000 });
    const reveals = async () => Number(await (await windowBridge(page, 'popup')).frame.evaluate(() =>
      document.querySelector('[data-popup-root]')?.getAttribute('data-reveals') ?? 0));
    if (placement === 'dock') {
      await page.evaluate(() => window.vkDesktop.call('sim:ax-trust', { trusted: true }));
    } else {
      // A click on the status-bar item earlier in the run (its place is kept).
      const n = await reveals();
      await page.locator('[data-status-item]').first().click();
      await until('opened under the status-bar item', async () => (await reveals()) > n && (await popupWindow(page)).alpha === 1);
      await main.call('hide_folder_popup');
      await until('hidden', async () => !(await popupWindow(page)).visible);
    }
    // The mouse on the large screen left of the built-in one, and no press in
    // the Dock for longer than the 3 s a press stands for the clicked tile.
    await page.evaluate(() => window.vkDesktop.call('sim:mouse', { x: -960, y: 450 }));
    await sleep(3100);
    const n = await reveals();
    const r = await main.call('open_folder_popup', { id: 'f_huge0001' });
    assert.ok('ok' in r, JSON.stringify(r));
    const { screens } = await page.evaluate(() => window.vkDesktop.call('sim:screens'));
    let last = null;
    await until('the popup shown inside the screen it stands on', async () => {
      const w = await popupWindow(page);
      if (!((await reveals()) > n && w.visible && w.alpha === 1)) return false;
      const on = screens.find((s) => w.x >= s.x && w.x < s.x + s.w && w.y >= s.y && w.y < s.y + s.h);
      last = { popup: [w.x, w.y, w.w, w.h], screen: on && [on.id, on.x, on.y, on.w, on.h] };
      return !!on && w.y + w.h <= on.y + on.h && w.x + w.w <= on.x + on.w;
    }).catch((e) => assert.fail(`${e.message}: ${JSON.stringify(last)}`));
    await page.close();
  });
}
