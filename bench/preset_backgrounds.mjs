// Preset looks under load, in the simulated desktop:
//  1. the pinned folder's popup with "First Frost" and with "Haze", 10 s each:
//     dropped animation frames of the popup page and the busy share of the
//     pages' renderer main thread; then 10 s with the popup hidden: running
//     animations and the same busy share (targets: at most 5 % dropped, 15 %
//     busy; hidden: 0 running, at most 0.5 %);
//  2. the builder's gallery: page reload to all preset cards drawn, and a
//     click on a preset to the preview card repainted (median of N clicks;
//     target 100 ms).
// Usage: node bench/preset_backgrounds.mjs [clicks]   (VK_UI_DIST, VK_BINARY as for the end-to-end tests)
import { loadavg } from 'node:os';
import { builderReady, launchBrowser, openDesktop, startApp, windowFrame, nextSecond, until, sleep, twoFrames } from '../tests/e2e/lib.mjs';

const clicks = Number(process.argv[2] || 10);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const chrome = await launchBrowser();
const app = await startApp();
try {
  const page = await openDesktop(chrome.browser, app);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  let frame = await builderReady(page);

  // ---------------------------------------------------------------- gallery
  const t0 = Date.now();
  await frame.evaluate(() => location.reload());
  await sleep(200);
  frame = await builderReady(page, { timeout: 20000 });
  await frame.waitForFunction(() => document.querySelectorAll('[data-preset-card]').length >= 24, null, { timeout: 20000 });
  await twoFrames(frame);
  const galleryMs = Date.now() - t0;

  await frame.click('[data-show-picker]');
  const picker = frame.locator('[data-apps-picker]');
  await picker.waitFor();
  for (let i = 0; i < 3; i++) await picker.locator('[data-app-id]').nth(i).click();
  const repaint = [];
  const ids = ['ap-a6zgc7j', 'ap-1w11fr6'];
  for (let i = 0; i < clicks; i++) {
    const id = ids[i % 2];
    await frame.evaluate(() => {
      const card = document.querySelector('[data-preview-band] [data-popup-card]');
      // Watched from the press on: a change still settling from the step
      // before would otherwise count as this click's repaint.
      window.vkRepaint = new Promise((resolve) => {
        addEventListener('pointerdown', () => {
          const t = performance.now();
          const mo = new MutationObserver(() => {
            mo.disconnect();
            requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - t)));
          });
          mo.observe(card, { subtree: true, attributes: true, childList: true });
        }, { once: true, capture: true });
      });
    });
    await frame.click(`[data-preset-card="${id}"]`);
    repaint.push(await frame.evaluate(() => window.vkRepaint));
    await sleep(300);
  }

  // ---------------------------------------------------------------- popup backgrounds
  await frame.click('[data-preset-card="seed-first-frost"]');
  await frame.click('[data-pin-state="pin"]');
  const tile = page.locator('#dock-sim-tiles .sim-tile[data-kind="tile"]').first();
  await tile.waitFor({ timeout: 30000 });
  await until('pinned', async () => (await frame.getAttribute('[data-pin-state]', 'data-pin-state')) === 'pinned', { timeout: 30000 });

  async function measure(popup, seconds) {
    const before = await taskSeconds();
    const frames = await popup.evaluate((ms) => new Promise((resolve) => {
      const gaps = [];
      let last = performance.now();
      const end = last + ms;
      const tick = (t) => {
        gaps.push(t - last);
        last = t;
        if (t < end) requestAnimationFrame(tick);
        else resolve(gaps);
      };
      requestAnimationFrame(tick);
    }), seconds * 1000);
    const busy = ((await taskSeconds()) - before) / seconds;
    const expected = frames.reduce((a, b) => a + b, 0) / (1000 / 60);
    const dropped = Math.max(0, expected - frames.length) / expected;
    return { dropped, busy };
  }

  const rows = [];
  for (const [name, id] of [['First Frost', 'seed-first-frost'], ['Haze', 'ap-zpzf8o1']]) {
    await frame.click(`[data-preset-card="${id}"]`);
    await sleep(500);
    // The builder's own preview plays the same effect in the same renderer:
    // closing the window (it only hides) leaves the popup alone to measure.
    await page.click('.vk-frame[data-window="main"] .vk-lights .close');
    await page.waitForSelector('.vk-frame[data-window="main"].hidden', { state: 'attached', timeout: 10000 });
    await nextSecond();
    await tile.click();
    await page.waitForSelector('.vk-frame[data-window="popup"]:not(.hidden)', { timeout: 10000 });
    const popup = await windowFrame(page, 'popup');
    await until('the effect in the popup', async () => (await popup.$(`[data-popup-card] [data-fx-variant]`)) !== null, { timeout: 10000 });
    await sleep(1500);
    const shown = await measure(popup, 10);
    await nextSecond();
    await tile.click();
    await page.waitForSelector('.vk-frame[data-window="popup"].hidden', { state: 'attached', timeout: 10000 });
    await sleep(500);
    const before = await taskSeconds();
    await sleep(10000);
    const hiddenBusy = ((await taskSeconds()) - before) / 10;
    const running = await popup.evaluate(() => document.getAnimations().filter((a) => a.playState === 'running').length);
    rows.push({ name, shown, hiddenBusy, running });
    await page.click('#menubar-open, button:has-text("Open Vellumkite")');
    frame = await builderReady(page);
    await sleep(1100);
  }

  const pct = (x) => `${(x * 100).toFixed(1)} %`;
  console.log(`load average ${loadavg()[0].toFixed(1)}`);
  console.log(`gallery: reload to ${24} preset cards drawn: ${galleryMs} ms`);
  console.log(`gallery: click on a preset to the preview repainted: median ${median(repaint).toFixed(1)} ms, worst ${Math.max(...repaint).toFixed(1)} ms (${clicks} clicks)`);
  for (const r of rows) {
    console.log(`${r.name}: shown 10 s: dropped frames ${pct(r.shown.dropped)}, renderer main thread busy ${pct(r.shown.busy)}; hidden 10 s: running animations ${r.running}, busy ${pct(r.hiddenBusy)}`);
  }
} finally {
  await chrome.close();
  await app.stop();
}
