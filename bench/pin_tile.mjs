// One folder from "Pin to dock" in the builder to its tile in the simulated
// Dock, as a person does it (a new folder, three applications from the
// picker, the pin button), with the split of the time: the click to the sync
// run, the run to the pin (the Dock list read), the wait for the app icons,
// bake (wallpaper, render, first wait, glass wait, images, composite, encode
// with its bitmap, read and deflate), transfer to the native pin, the native
// pin (resizes, iconutil, the rest), the answer back, the bookkeeping before
// the Dock restart, the restart, and the Dock redrawing. Every stage is
// stamped at its start and end, so the parts add up to the total. Each
// folder is pinned after the ones before it, so that the tenth pin can be set
// against the second.
// Usage: node bench/pin_tile.mjs [folders]   (VK_BINARY, VK_UI_DIST as for the end-to-end tests)
// With PIN_TILE_SAVE=DIR the 1024-pixel image of each pinned tile is written
// to DIR/folder-N.png, for `node bench/tile_pixels.mjs` to compare.
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startApp, launchBrowser, openDesktop, builderReady, sleep, until as untilOf, dataDir } from '../tests/e2e/lib.mjs';

const folders = Math.max(1, Number(process.argv[2] || 10));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const until = (fn, timeout = 30000) => untilOf('the bench step', fn, { timeout, every: 20 });

const saveDir = process.env.PIN_TILE_SAVE || '';
if (saveDir) mkdirSync(saveDir, { recursive: true });

// The 1024-pixel entry ("ic10") of the newest tile bundle's icon file.
function newestTileImage(home) {
  const dir = join(dataDir(home), 'PinnedDock');
  const icns = readdirSync(dir)
    .filter((n) => n.endsWith('.app'))
    .map((n) => join(dir, n, 'Contents', 'Resources', 'icon.icns'))
    .sort((a, b) => statSync(b).mtimeMs - statSync(a).mtimeMs)[0];
  const b = readFileSync(icns);
  for (let at = 8; at + 8 <= b.length; at += b.readUInt32BE(at + 4)) {
    if (b.toString('latin1', at, at + 4) === 'ic10') return b.subarray(at + 8, at + b.readUInt32BE(at + 4));
    if (b.readUInt32BE(at + 4) < 8) break;
  }
  return null;
}

const app = await startApp();
const chrome = await launchBrowser();
const restarts = () => {
  try {
    return Number(readFileSync(join(app.home, '.sim', 'dock-restarts'), 'utf8').trim()) || 0;
  } catch {
    return 0; // no restart yet
  }
};
try {
  const page = await openDesktop(chrome.browser, app);
  const logs = [];
  page.on('console', (m) => logs.push({ at: Date.now(), text: m.text() }));
  const frame = await builderReady(page, { timeout: 15000 });

  // The desktop page notes when the Dock draws a new count of our tiles.
  await page.evaluate(() => {
    window.vkBench = { changes: [] };
    const box = document.getElementById('dock-sim-tiles');
    new MutationObserver(() => {
      const n = box.querySelectorAll('.sim-tile[data-kind="tile"]').length;
      window.vkBench.changes.push({ at: performance.timeOrigin + performance.now(), n });
    }).observe(box, { childList: true });
  });
  // Clicks the element at `selector` from inside the builder page; answers when, in ms since the epoch.
  const clickStamped = (selector) => frame.evaluate((selector) => {
    const at = performance.timeOrigin + performance.now();
    document.querySelector(selector).click();
    return at;
  }, selector);
  const tileCountSince = (since, n) =>
    page.evaluate(({ since, n }) => window.vkBench.changes.find((c) => c.at >= since && c.n >= n) ?? null, { since, n });

  await frame.click('[data-show-picker]');
  const picker = frame.locator('[data-apps-picker]');
  await picker.waitFor();
  await picker.locator('button[title="Search apps"]').click();
  const search = frame.locator('.vk-header-search-input');
  const names = ['Calculator', 'Notes', 'Terminal', 'Safari', 'Mail', 'Maps', 'Music', 'Photos', 'Preview', 'Weather'];

  const singles = [];
  for (let i = 0; i < folders; i++) {
    if (i > 0) {
      // "Create new" offers the layouts; the first starts the new folder.
      await frame.click('button[aria-label="Create new"]');
      const layout = frame.locator('[data-presets-modal] [data-layout-preset]').first();
      await layout.waitFor({ timeout: 10000 });
      await layout.click();
      await frame.waitForSelector('[data-presets-modal]', { state: 'detached', timeout: 10000 });
    }
    await frame.waitForSelector('[data-pin-state]', { state: 'attached', timeout: 10000 }).catch(() => {});
    if (!(await search.isVisible())) {
      if (!(await picker.isVisible())) await frame.click('[data-show-picker]');
      if (!(await search.isVisible())) await picker.locator('button[title="Search apps"]').click();
    }
    for (let k = 0; k < 3; k++) {
      await search.fill('');
      await search.type(names[(i + k) % names.length].toLowerCase());
      await picker.locator('[data-app-id]', { hasText: names[(i + k) % names.length] }).first().click();
    }
    await frame.waitForSelector('[data-pin-state="pin"]');
    // Let the picker's own work settle, then time the pin alone.
    await sleep(1500);
    const mark = logs.length;
    const errMark = app.stderr().length;
    const glassBefore = await frame.evaluate(() => window.__vkGlass?.stats ?? null);
    const before = restarts();
    const clicked = await clickStamped('[data-pin-state="pin"]');
    const shown = await until(() => tileCountSince(clicked, i + 1));
    const text = (re) => logs.slice(mark).find((l) => re.test(l.text))?.text ?? '';
    await until(() => text(/^\[dock\] Dock restarted in/), 5000).catch(() => {});
    const num = (re, s) => Number((re.exec(s) ?? [])[1] ?? NaN);
    const timing = text(/^\[dock-bake\] timing/);
    const pinLine = text(/^\[pin\] .*bake \d+ ms, pin \d+ ms/);
    const bakeLine = text(/^\[dock-bake\] ok /);
    const runLine = text(/^\[dock\] pin .*: run started at=/);
    const restartLine = text(/^\[dock\] Dock restarted in/);
    const nativeLine = /\[pin\] built tile of id=\S+ at=\d+ in \d+ ms[^\n]*/.exec(app.stderr().slice(errMark))?.[0] ?? '';
    const glassAfter = await frame.evaluate(() => window.__vkGlass?.stats ?? null);
    const row = {
      total: shown.at - clicked,
      icons: num(/icons (\d+) ms/, pinLine),
      bake: num(/bake (\d+) ms/, pinLine),
      encoder: (/encoder=(\w+)/.exec(bakeLine) ?? [])[1] ?? '?',
      setup: num(/setup=(\d+)ms/, timing),
      glass: num(/glass=(\d+)ms/, timing),
      images: num(/images=(\d+)ms/, timing),
      compose: num(/compose=(\d+)ms/, timing),
      encode: num(/encode=(\d+)ms/, timing),
      pin: num(/pin (\d+) ms/, pinLine),
      restart: num(/Dock restarted in (\d+) ms/, text(/^\[dock\] Dock restarted in/)),
      bytes: num(/\((\d+) bytes\)/, pinLine),
      restarts: restarts() - before,
      // The timeline, ms since the epoch.
      runAt: num(/run started at=(\d+)/, runLine),
      pinAt: num(/ at=(\d+)/, pinLine),
      bakeAt: num(/ at=(\d+)/, timing),
      nativeAt: num(/ at=(\d+)/, nativeLine),
      native: num(/ in (\d+) ms/, nativeLine),
      resizes: num(/resizes (\d+) ms/, nativeLine),
      iconutil: num(/iconutil (\d+) ms/, nativeLine),
      restartAt: num(/ at=(\d+)/, restartLine),
      wallpaper: num(/wallpaper (\d+)/, timing),
      render: num(/render (\d+)/, timing),
      firstWait: num(/first wait (\d+)/, timing),
      bitmap: num(/bitmap (\d+)/, timing),
      read: num(/read (\d+)/, timing),
      deflate: num(/deflate (\d+)/, timing),
      glassPasses: glassBefore && glassAfter ? glassAfter.drawPasses - glassBefore.drawPasses : NaN,
      glassPassMs: glassAfter ? Math.round(glassAfter.lastDrawPassMs) : NaN,
    };
    // Adjacent stages from the click to the tile: they add up to the total.
    const bakeEnd = row.pinAt + row.icons + row.bake;
    const pinEnd = bakeEnd + row.pin;
    row.parts = {
      'click to run': row.runAt - clicked,
      'run to pin (Dock list read)': row.pinAt - row.runAt,
      icons: row.icons,
      'bake: wallpaper': row.bakeAt - (row.pinAt + row.icons) + row.wallpaper,
      'bake: render': row.render,
      'bake: first wait': row.firstWait,
      'bake: glass wait': row.glass,
      'bake: images': row.images,
      'bake: composite': row.compose,
      'bake: encode': row.encode,
      'bake: clean-up': bakeEnd - (row.bakeAt + row.setup + row.glass + row.images + row.compose + row.encode),
      'transfer to native': row.nativeAt - bakeEnd,
      'native pin': row.native,
      'answer back': pinEnd - (row.nativeAt + row.native),
      'to the restart': row.restartAt - pinEnd,
      'Dock restart': row.restart,
      'Dock redraw': shown.at - (row.restartAt + row.restart),
    };
    row.sum = Object.values(row.parts).reduce((a, b) => a + b, 0);
    singles.push(row);
    if (saveDir) {
      const png = newestTileImage(app.home);
      if (png) writeFileSync(join(saveDir, `folder-${i + 1}.png`), png);
    }
    console.log(`folder ${i + 1}: ${Math.round(row.total)} ms to the tile (icons ${row.icons}; bake ${row.bake}: setup ${row.setup}, glass wait ${row.glass}, images ${row.images}, compose ${row.compose}, encode ${row.encode} in the ${row.encoder}; transfer + native pin ${row.pin}; Dock restart ${row.restart}; ${row.bytes} bytes; ${row.restarts} restart)`);
    console.log(`  stages: ${Object.entries(row.parts).map(([k, v]) => `${k} ${Math.round(v)}`).join(', ')}; sum ${Math.round(row.sum)} against ${Math.round(row.total)}`);
    console.log(`  encode: bitmap ${row.bitmap}, read ${row.read}, deflate ${row.deflate} in the worker; native pin: resizes ${row.resizes}, iconutil ${row.iconutil}; glass draw passes ${row.glassPasses}, the last ${row.glassPassMs} ms`);
  }
  const m = (k) => Math.round(median(singles.map((r) => r[k])));
  console.log(`\none folder, median of ${singles.length}: ${m('total')} ms from the click to its tile in the Dock (limit 1000)`);
  console.log(`  of the new folder: bake ${m('bake')} ms (setup ${m('setup')}: wallpaper, off-screen render and first wait; glass wait ${m('glass')}, image inlining ${m('images')}, composite ${m('compose')}, PNG encode ${m('encode')}), transfer + native pin ${m('pin')} ms; Dock restart ${m('restart')} ms`);
  console.log(`  the rest (click to bake start, the icon wait aside; the Dock noticing its restart and redrawing): median ${Math.round(median(singles.map((r) => r.total - (r.icons || 0) - r.bake - r.pin - (r.restart || 0))))} ms`);
  console.log('  stages, median:');
  for (const k of Object.keys(singles[0].parts)) console.log(`    ${k.padEnd(30)} ${Math.round(median(singles.map((r) => r.parts[k])))}`);
  console.log(`  the first folder after start: ${Math.round(singles[0].total)} ms (limit 1500)`);
  if (singles.length >= 3) {
    const later = singles.slice(1);
    console.log(`  later folders, median: ${Math.round(median(later.map((r) => r.total)))} ms (limit 1000)`);
    const last = singles[singles.length - 1].total;
    console.log(`  pin ${singles.length} against pin 2: ${Math.round(last)} / ${Math.round(singles[1].total)} ms = ${(last / singles[1].total).toFixed(2)} (limit 1.5)`);
  }
  console.log(`  (load average while measuring: ${(await import('node:os')).loadavg().map((x) => x.toFixed(1)).join(' ')})`);
} finally {
  await chrome.close();
  await app.stop();
}
