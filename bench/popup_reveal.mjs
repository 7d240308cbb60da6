// Popup opening benchmark: from the press on a Dock tile in the desktop page
// to the frame that shows the popup at alpha 1 with the folder's icons, 30
// clicks alternating two folders, then 30 reopenings of the same folder. The
// first opening of the page's life (its start-up spinner included) is
// measured apart.
//
//   cd tests/e2e && node ../../bench/popup_reveal.mjs [rounds] [--builder-closed]
//   (VK_BINARY and VK_UI_DIST as for the end-to-end tests)
//
// By default the builder window stays open behind the Dock, as it is right
// after pinning; `--builder-closed` closes it first, as when the folders are
// used from the Dock alone. The software compositor redraws the builder's
// backdrop filters in every frame the popup changes over it, so the two
// differ by that cost.
//
// Both ends are stamped inside the desktop page, so the script's own polling
// adds nothing: the start is the press event's time stamp; the end is the
// presentation time of the frame in which the desktop draws the popup window
// at alpha 1 while its card shows the clicked folder, out of its spinner,
// with every icon loaded and laid out. That frame is found by dropping a
// one-character marker with `elementtiming` into the desktop page in the same
// task that sees the popup ready; Chromium reports the marker's render time,
// the time its frame was presented.
//
// Prints the median and p99 of both series, "ready" (the desktop page has the
// popup at alpha 1 with its icons; the frame is still to be drawn), and the
// median split of the alternating series: press → dock-clicked (main page),
// → folder-data, → first measurement, → present, → frame, → reveal (popup
// page), → ready, → presented; and press → dock-clicked again in its parts:
// the click (the release the desktop's Dock acts on), the tile's launcher
// writing the click file (its modification time), the program's watcher
// telling the main page.
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir, loadavg, cpus } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const e2e = join(here, '..', 'tests', 'e2e');
const { startApp, launchBrowser, openDesktop, windowFrame, callFrom, windowTokens, seedStore, popupWindow: popupWindowOf, nextSecond, sleep } =
  await import(pathToFileURL(join(e2e, 'lib.mjs')).href);
const { folderRecord, testRelay, THREE, RED_PNG } = await import(pathToFileURL(join(e2e, 'popup-fixtures.mjs')).href);

const args = process.argv.slice(2);
const ROUNDS = Number(args.find((a) => /^\d+$/.test(a))) || 30;
const BUILDER_CLOSED = args.includes('--builder-closed');
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor((s.length - 1) / 2)]; };
const p99 = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.ceil(0.99 * s.length) - 1)]; };
const ms = (v) => (v === undefined || Number.isNaN(v) ? 'n/a' : `${v.toFixed(0)} ms`);

const FOLDERS = [
  ['f_bench001', 'Bench A', THREE],
  ['f_bench002', 'Bench B', [['com.apple.TextEdit', 'TextEdit'], ['com.apple.Maps', 'Maps'], ['com.apple.Music', 'Music'],
    ['com.apple.Photos', 'Photos'], ['com.apple.clock', 'Clock']]],
];

const home = mkdtempSync(join(tmpdir(), 'vk-bench-popup-'));
seedStore(home, FOLDERS.map(([id, name, apps]) => folderRecord(id, name, apps)));
const app = await startApp({ home });
const chrome = await launchBrowser();
const loads = [];
const noteLoad = () => loads.push(loadavg()[0]);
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
  for (const [, name] of FOLDERS) await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`, { timeout: 10000 });
  // The file the tiles' launchers write (the program's data folder holds it).
  const findClick = (dir) => {
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      const p = join(dir, e.name);
      if (e.isDirectory() && !e.isSymbolicLink()) {
        const f = findClick(p);
        if (f) return f;
      } else if (e.name === '.click' && dir.endsWith('PinnedDock')) return p;
    }
    return null;
  };

  // The watcher in the desktop page: armed before each click, it looks at the
  // popup on every change of its window frame or of its page, and marks the
  // first frame in which the popup is ready.
  await page.evaluate(() => {
    const now = () => performance.timeOrigin + performance.now();
    const st = { armed: null, seq: 0 };
    window.vkBenchOpen = st;
    const frameEl = () => document.querySelector('.vk-frame[data-window="popup"]');
    const popupDoc = () => frameEl()?.querySelector('iframe')?.contentDocument ?? null;
    const ready = (a) => {
      const f = frameEl();
      if (!f || f.classList.contains('hidden') || f.style.opacity !== '1') return false;
      const doc = popupDoc();
      const root = doc?.querySelector('[data-popup-root]');
      const card = doc?.querySelector('[data-popup-card]');
      if (!root || !card || card.getAttribute('data-folder-id') !== a.id) return false;
      if (a.needReveal && Number(root.getAttribute('data-reveals')) <= a.reveals) return false;
      if (card.hasAttribute('data-loading')) return false;
      const r = card.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return false;
      const imgs = [...card.querySelectorAll('[data-app-cell] img')];
      return imgs.length > 0 && imgs.every((im) => im.complete && im.naturalWidth > 0 && im.getBoundingClientRect().width > 0);
    };
    const check = () => {
      const a = st.armed;
      if (!a || a.ready || !ready(a)) return;
      a.ready = now();
      // The marker is drawn in the frame that this task's changes go into.
      const m = document.createElement('div');
      m.setAttribute('elementtiming', a.name);
      m.textContent = '\u2022';
      m.style.cssText = 'position:fixed;left:2px;top:40px;font:10px sans-serif;color:#fff;z-index:99999;pointer-events:none';
      document.body.appendChild(m);
      a.marker = m;
    };
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        const a = st.armed;
        if (!a || e.identifier !== a.name) continue;
        a.presented = performance.timeOrigin + (e.renderTime || e.loadTime);
        a.resolve();
      }
    }).observe({ type: 'element', buffered: false });
    const watch = new MutationObserver(check);
    watch.observe(frameEl(), { attributes: true });
    let watchedDoc = null;
    const watchPopup = () => {
      const doc = popupDoc();
      if (!doc || doc === watchedDoc) return;
      watchedDoc = doc;
      watch.observe(doc.documentElement, { attributes: true, childList: true, subtree: true });
      doc.addEventListener('load', check, true);
    };
    document.addEventListener('mousedown', (e) => {
      const a = st.armed;
      if (a && a.t0 === undefined) a.t0 = performance.timeOrigin + e.timeStamp;
    }, true);
    document.addEventListener('click', (e) => {
      const a = st.armed;
      if (a && a.click === undefined) a.click = performance.timeOrigin + e.timeStamp;
    }, true);
    // Arms the watcher for one opening.
    window.vkBenchArm = (id, needReveal, reveals) => {
      watchPopup();
      st.armed?.marker?.remove();
      let resolve;
      const done = new Promise((r) => { resolve = r; });
      st.armed = { id, needReveal, reveals, name: `vk-bench-open-${++st.seq}`, resolve, done };
    };
    // Waits for the armed opening's presented frame; answers its stamps.
    window.vkBenchWait = (timeout) => {
      const a = st.armed;
      return Promise.race([a.done, new Promise((r) => setTimeout(r, timeout))])
        .then(() => ({ t0: a.t0, click: a.click, ready: a.ready, presented: a.presented }));
    };
  });
  if (BUILDER_CLOSED) await page.evaluate(() => window.vkDesktop.call('sim:window-close', { label: 'main' }));
  await sleep(500);

  const popupWindow = () => popupWindowOf(page);
  const reveals = () => popup.evaluate(() => Number(document.querySelector('[data-popup-root]')?.getAttribute('data-reveals') ?? 0));

  // One opening: arm the watcher, click the tile, wait for the presented frame.
  // `needReveal`: the page must have revealed once more (another folder opens
  // at alpha 0.01 until then); reopening the same folder is shown at alpha 1
  // by the native side from its size cache, with the card already drawn.
  async function open(id, name, needReveal = true) {
    const n = await reveals();
    await popup.evaluate(() => performance.clearMarks());
    await page.evaluate(({ id, needReveal, n }) => { window.vkBenchArm(id, needReveal, n); }, { id, needReveal, n });
    const tile = await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`);
    const box = await tile.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    noteLoad();
    const r = await page.evaluate(() => window.vkBenchWait(10000));
    if (r.presented === undefined) throw new Error(`the popup of ${name} was not presented within 10 s (ready: ${r.ready !== undefined})`);
    // Each step at its first mark after the step before it (the native side
    // may send a frame of its own before the page presents).
    const marks = await popup.evaluate((steps) => {
      const all = performance.getEntriesByType('mark').filter((m) => m.name.startsWith('vk-popup:'))
        .map((m) => ({ step: m.name.slice(9), at: performance.timeOrigin + m.startTime }));
      const out = {};
      let after = -Infinity;
      for (const step of steps) {
        const m = all.find((x) => x.step === step && x.at >= after);
        if (!m) continue;
        out[step] = m.at;
        after = m.at;
      }
      return out;
    }, ['folder-data', 'measure', 'present', 'frame', 'reveal']);
    const clicked = await main.evaluate(() => window.vkBenchClicks.at(-1));
    // The launcher writes the click file once per click: its time is the write's.
    const written = clickFile ? statSync(clickFile).mtimeMs : undefined;
    return { total: r.presented - r.t0, ready: r.ready - r.t0, t0: r.t0, click: r.click, written, readyAt: r.ready, presented: r.presented, clicked, marks };
  }

  async function closeAndWait() {
    await callFrom(main, tokens.main, 'hide_folder_popup');
    for (let i = 0; i < 100 && (await popupWindow()).visible; i++) await sleep(10);
    // Past the same-second text of the tile's click file and the debounce.
    await nextSecond(30);
  }

  // The page's first opening also ends its start-up spinner (900 ms after the
  // first reveal): measured apart.
  let clickFile = null;
  const first = await open(FOLDERS[0][0], FOLDERS[0][1]);
  clickFile = findClick(home);
  console.log(`first opening of the page's life: ${ms(first.total)} (spinner included; reveal at ${ms(first.marks.reveal - first.t0)})`);
  await closeAndWait();

  const alternating = [];
  for (let i = 0; i < ROUNDS; i++) {
    const [id, name] = FOLDERS[(i + 1) % 2];
    alternating.push(await open(id, name));
    await closeAndWait();
  }
  const same = [];
  for (let i = 0; i < ROUNDS; i++) {
    const [id, name] = FOLDERS[0];
    same.push(await open(id, name, i === 0));
    await closeAndWait();
  }

  const of = (r, k) => r.map((x) => x[k]);
  console.log(`alternating two folders (${ROUNDS}): median ${ms(median(of(alternating, 'total')))}, p99 ${ms(p99(of(alternating, 'total')))}` +
    ` (ready: median ${ms(median(of(alternating, 'ready')))}, p99 ${ms(p99(of(alternating, 'ready')))})`);
  console.log(`reopening the same folder (${ROUNDS}): median ${ms(median(of(same, 'total')))}, p99 ${ms(p99(of(same, 'total')))}` +
    ` (ready: median ${ms(median(of(same, 'ready')))})`);
  const at = (r, k) => (k === 't0' ? r.t0 : k === 'clicked' ? r.clicked : k === 'ready' ? r.readyAt : k === 'presented' ? r.presented : r.marks[k]);
  const steps = ['t0', 'clicked', 'folder-data', 'measure', 'present', 'frame', 'reveal', 'ready', 'presented'];
  const label = { t0: 'press', clicked: 'dock-clicked' };
  for (let i = 1; i < steps.length; i++) {
    const a = steps[i - 1], b = steps[i];
    const v = alternating.filter((r) => at(r, a) !== undefined && at(r, b) !== undefined).map((r) => at(r, b) - at(r, a));
    console.log(`  ${label[a] ?? a} → ${label[b] ?? b}: median ${v.length ? median(v).toFixed(1) : 'n/a'} ms`);
  }
  const part = (a, b) => {
    const v = alternating.filter((r) => r[a] !== undefined && r[b] !== undefined).map((r) => r[b] - r[a]);
    return v.length ? `${median(v).toFixed(1)} ms` : 'n/a';
  };
  console.log(`  press → dock-clicked in parts (medians): press → click ${part('t0', 'click')}, click → the launcher wrote the click file` +
    ` ${part('click', 'written')} (the desktop's Dock and the launcher: the simulated machine), written → dock-clicked in the main page ${part('written', 'clicked')}`);
  console.log(`load average (1 min) while clicking: ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)} (${cpus().length} cores)`);
  console.log(`builder window: ${BUILDER_CLOSED ? 'closed' : 'open behind the popup'}`);
} finally {
  await chrome.close();
  await app.stop();
  rmSync(home, { recursive: true, force: true });
}
