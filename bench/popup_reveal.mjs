// Popup reveal benchmark: from a click on a Dock tile in the desktop page to
// the popup revealed (alpha 1, card painted with its icons), 30 clicks
// alternating two folders, then 30 reopenings of the same folder.
//
//   cd tests/e2e && node ../../bench/popup_reveal.mjs
//   (VK_BINARY and VK_UI_DIST as for the end-to-end tests)
//
// Prints the median and p99 of both series and the median split of the
// alternating series: click → dock-clicked (main page), → folder-data,
// → first measurement, → present, → frame, → reveal (popup page), → alpha 1
// with the icons painted (desktop page).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const e2e = join(here, '..', 'tests', 'e2e');
const { startApp, launchBrowser, openDesktop, windowFrame, callFrom, windowTokens, seedStore, popupWindow: popupWindowOf, nextSecond, sleep } =
  await import(pathToFileURL(join(e2e, 'lib.mjs')).href);
const { folderRecord, testRelay, THREE, RED_PNG } = await import(pathToFileURL(join(e2e, 'popup-fixtures.mjs')).href);

const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor((s.length - 1) / 2)]; };
const p99 = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.ceil(0.99 * s.length) - 1)]; };

const FOLDERS = [
  ['f_bench001', 'Bench A', THREE],
  ['f_bench002', 'Bench B', [['com.apple.TextEdit', 'TextEdit'], ['com.apple.Maps', 'Maps'], ['com.apple.Music', 'Music'],
    ['com.apple.Photos', 'Photos'], ['com.apple.clock', 'Clock']]],
];

const home = mkdtempSync(join(tmpdir(), 'vk-bench-popup-'));
seedStore(home, FOLDERS.map(([id, name, apps]) => folderRecord(id, name, apps)));
const app = await startApp({ home });
const chrome = await launchBrowser();
try {
  const page = await openDesktop(chrome.browser, app);
  const tokens = await windowTokens(page);
  const main = await windowFrame(page, 'main');
  const popup = await windowFrame(page, 'popup');
  for (const [id, name] of FOLDERS) await callFrom(main, tokens.main, 'pin_folder_to_dock', { id, name, png: RED_PNG, restart: false });
  await callFrom(main, tokens.main, 'restart_dock');
  if (process.env.VK_TEST_RELAY === '1') await testRelay(main, tokens.main, FOLDERS.map(([id, name, apps]) => folderRecord(id, name, apps)));
  // The main page's own socket stamps each dock-clicked event as it arrives.
  await main.evaluate((token) => {
    window.vkBenchClicks = [];
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${token}`);
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.event === 'vellumkite://dock-clicked') window.vkBenchClicks.push(performance.timeOrigin + performance.now());
    };
    return new Promise((r) => { ws.onopen = r; });
  }, tokens.main);
  const tiles = {};
  for (const [, name] of FOLDERS) tiles[name] = await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`, { timeout: 10000 });
  await sleep(500);

  const popupWindow = () => popupWindowOf(page);
  const reveals = () => popup.evaluate(() => Number(document.querySelector('[data-popup-root]')?.getAttribute('data-reveals') ?? 0));

  // One opening: click, then poll until the page revealed, the window is at
  // alpha 1 and the card shows the folder with every icon painted.
  // `needReveal`: the page must have revealed once more (another folder opens
  // at alpha 0.01 until then); reopening the same folder is shown at alpha 1
  // by the native side from its size cache, with the card already drawn.
  async function open(id, name, needReveal = true) {
    const n = await reveals();
    await popup.evaluate(() => performance.clearMarks());
    const tile = await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`);
    const box = await tile.boundingBox();
    const t0 = await page.evaluate(() => performance.timeOrigin + performance.now());
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    for (let i = 0; i < 400; i++) {
      const done = await popup.evaluate(({ id, n, needReveal }) => {
        const root = document.querySelector('[data-popup-root]');
        const card = document.querySelector('[data-popup-card]');
        if (!root || !card || card.getAttribute('data-folder-id') !== id) return false;
        if (needReveal && Number(root.getAttribute('data-reveals')) <= n) return false;
        if (card.hasAttribute('data-loading')) return false;
        const imgs = [...card.querySelectorAll('[data-app-cell] img')];
        return imgs.length > 0 && imgs.every((im) => im.complete && im.naturalWidth > 0);
      }, { id, n, needReveal });
      if (done) {
        const w = await popupWindow();
        if (w.visible && w.alpha === 1) break;
      }
      await new Promise((r) => setImmediate(r));
    }
    const t1 = await page.evaluate(() => performance.timeOrigin + performance.now());
    const marks = await popup.evaluate(() => {
      const out = {};
      for (const m of performance.getEntriesByType('mark')) {
        if (m.name.startsWith('vk-popup:') && out[m.name.slice(9)] === undefined) out[m.name.slice(9)] = performance.timeOrigin + m.startTime;
      }
      return out;
    });
    const clicked = await main.evaluate(() => window.vkBenchClicks.at(-1));
    return { total: t1 - t0, t0, clicked, marks, t1 };
  }

  async function closeAndWait() {
    await callFrom(main, tokens.main, 'hide_folder_popup');
    for (let i = 0; i < 100 && (await popupWindow()).visible; i++) await sleep(10);
    // Past the same-second text of the tile's click file and the debounce.
    await nextSecond(30);
  }

  // The page's first opening also ends its start-up spinner (900 ms after the
  // first reveal): measured apart.
  const warm = await open(FOLDERS[0][0], FOLDERS[0][1]);
  console.log(`first opening of the page life: ${warm.total.toFixed(0)} ms (spinner included)`);
  await closeAndWait();

  const alternating = [];
  for (let i = 0; i < 30; i++) {
    const [id, name] = FOLDERS[(i + 1) % 2];
    alternating.push(await open(id, name));
    await closeAndWait();
  }
  const same = [];
  for (let i = 0; i < 30; i++) {
    const [id, name] = FOLDERS[0];
    same.push(await open(id, name, i === 0));
    await closeAndWait();
  }

  const totals = (r) => r.map((x) => x.total);
  console.log(`alternating two folders (30): median ${median(totals(alternating)).toFixed(0)} ms, p99 ${p99(totals(alternating)).toFixed(0)} ms`);
  console.log(`reopening the same folder (30): median ${median(totals(same)).toFixed(0)} ms, p99 ${p99(totals(same)).toFixed(0)} ms`);
  const steps = ['folder-data', 'measure', 'present', 'frame', 'reveal'];
  const split = { 'click → dock-clicked': alternating.map((r) => r.clicked - r.t0) };
  let prev = 'clicked';
  for (const s of steps) {
    const from = prev;
    split[`${from === 'clicked' ? 'dock-clicked' : from} → ${s}`] = alternating
      .filter((r) => r.marks[s] !== undefined && (from === 'clicked' ? r.clicked : r.marks[from]) !== undefined)
      .map((r) => r.marks[s] - (from === 'clicked' ? r.clicked : r.marks[from]));
    prev = s;
  }
  split['reveal → alpha 1 and icons painted (seen)'] = alternating.filter((r) => r.marks.reveal).map((r) => r.t1 - r.marks.reveal);
  for (const [k, v] of Object.entries(split)) console.log(`  ${k}: median ${v.length ? median(v).toFixed(1) : 'n/a'} ms`);
} finally {
  await chrome.close();
  await app.stop();
  rmSync(home, { recursive: true, force: true });
}
