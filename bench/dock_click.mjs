// From a click on a Dock tile in the desktop page to `vellumkite://dock-clicked`
// in the builder page, and the idle cost of the tile-click watcher and the
// mouse-press recorder. Two folders are clicked in turn, each click in a new
// second (the tile's script writes whole seconds, so two clicks in one second
// read as one).
// Usage: node bench/dock_click.mjs [clicks]   (after scripts/build.sh; about a second a click)
import { readFileSync } from 'node:fs';
import { startApp, launchBrowser, openDesktop, windowFrame, callFrom, windowTokens, nextSecond, sleep } from '../tests/e2e/lib.mjs';
import { RED_PNG } from '../tests/e2e/popup-fixtures.mjs';

const clicks = Number(process.argv[2] || 50);

function cpuSeconds(pid) {
  const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / 100;  // utime + stime, clock ticks
}

const app = await startApp();
const chrome = await launchBrowser();
try {
  const page = await openDesktop(chrome.browser, app);
  const tokens = await windowTokens(page);
  const main = await windowFrame(page, 'main');
  await main.evaluate((token) => {
    window.vkArrivals = [];
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${token}`);
    window.vkBenchSocket = ws;
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.event === 'vellumkite://dock-clicked') window.vkArrivals.push(performance.timeOrigin + performance.now());
    };
    return new Promise((r) => { ws.onopen = r; });
  }, tokens.main);
  for (const [id, name] of [['f_bench001', 'Bench A'], ['f_bench002', 'Bench B']]) {
    const r = await callFrom(main, tokens.main, 'pin_folder_to_dock', { id, name, png: RED_PNG });
    if (!r.ok) throw new Error(JSON.stringify(r));
  }
  await page.waitForSelector('#dock-sim-tiles .sim-tile[data-title="Bench B"]', { timeout: 10000 });
  await sleep(500);

  // Idle: nothing happens for ten seconds but the watcher's and recorder's polling.
  const c0 = cpuSeconds(app.pid);
  const t0 = Date.now();
  await sleep(10000);
  const idle = (cpuSeconds(app.pid) - c0) / ((Date.now() - t0) / 1000);

  const latencies = [];
  for (let i = 0; i < clicks; i++) {
    await nextSecond(30);
    const title = i % 2 === 0 ? 'Bench A' : 'Bench B';
    const before = await main.evaluate(() => window.vkArrivals.length);
    const start = await page.evaluate((title) => {
      const el = document.querySelector(`#dock-sim-tiles .sim-tile[data-title="${title}"]`);
      const t = performance.timeOrigin + performance.now();
      el.click();
      return t;
    }, title);
    await main.waitForFunction((n) => window.vkArrivals.length > n, before, { timeout: 5000 });
    const arrived = await main.evaluate((n) => window.vkArrivals[n], before);
    latencies.push(arrived - start);
  }
  latencies.sort((a, b) => a - b);
  const q = (p) => latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))];
  console.log(`tile click to dock-clicked, ${clicks} clicks: median ${q(0.5).toFixed(1)} ms, p99 ${q(0.99).toFixed(1)} ms`);
  console.log(`idle CPU of the whole program (watcher, recorder, loop): ${(idle * 100).toFixed(2)} % of one core`);
} finally {
  await chrome.close();
  await app.stop();
}
