// "Shuffle styles" in the builder of the desktop page: from the click on the
// button to the first animation frame after the preview changed (the frame
// that paints it), over N clicks on a folder of three applications.
// Usage: node bench/shuffle.mjs [clicks]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir, loadavg } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..');
const lib = await import(pathToFileURL(join(repo, 'tests', 'e2e', 'lib.mjs')).href);
const { THREE, folderRecord } = await import(pathToFileURL(join(repo, 'tests', 'e2e', 'popup-fixtures.mjs')).href);
const clicks = Number(process.argv[2] || 20);

const home = mkdtempSync(join(tmpdir(), 'vk-bench-shuffle-'));
lib.seedStore(home, [folderRecord('f_shuf0001', 'Shuffle', THREE, { inDock: false })]);
const app = await lib.startApp({ home });
const chrome = await lib.launchBrowser();
try {
  const page = await lib.openDesktop(chrome.browser, app);
  const frame = await lib.builderReady(page);
  await frame.click('button[aria-label="Creator mode"]');
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  await frame.locator('[data-my-folder="f_shuf0001"]').click();
  await frame.click('[data-sidebar] [role="tab"]:has-text("Presets")');
  const button = frame.locator('[data-shuffle-styles]');
  await button.waitFor();
  await frame.evaluate(() => {
    window.vkShuffleTimes = [];
    document.addEventListener('click', (e) => {
      if (!e.target.closest?.('[data-shuffle-styles]')) return;
      const t0 = e.timeStamp;
      const mo = new MutationObserver((records) => {
        if (!records.some((r) => (r.target.nodeType === 1 ? r.target : r.target.parentElement)?.closest('[data-preview-band]'))) return;
        mo.disconnect();
        requestAnimationFrame((t1) => window.vkShuffleTimes.push(t1 - t0));
      });
      mo.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    }, true);
  });
  await button.scrollIntoViewIfNeeded();
  const box = await button.boundingBox();
  for (let i = 0; i < clicks; i++) {
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await lib.until('the preview repainted', () => frame.evaluate((n) => window.vkShuffleTimes.length > n, i), { timeout: 10000 });
    await sleep(400);
  }
  const times = (await frame.evaluate(() => window.vkShuffleTimes)).sort((a, b) => a - b);
  const q = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))];
  console.log(`load average ${loadavg()[0].toFixed(1)}; ${times.length} clicks`);
  console.log(`click to preview repainted: median ${q(0.5).toFixed(1)} ms, p90 ${q(0.9).toFixed(1)} ms, worst ${times[times.length - 1].toFixed(1)} ms`);
} finally {
  await chrome.close();
  await app.stop();
  rmSync(home, { recursive: true, force: true });
}
