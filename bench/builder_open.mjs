// Opening the builder with 50 folders in the library: from the builder page's
// load to its workspace painted with the boot overlay gone, with the split.
//
//   node bench/builder_open.mjs [runs]
//
// Uses the program in build/ (or VK_BINARY) and the front end it embeds (or
// VK_UI_DIST), on a fresh simulated home seeded with the library.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp, launchBrowser, writeStoredState } from '../tests/e2e/lib.mjs';
import { NEW_FOLDER_LOOK } from '../tests/e2e/popup-fixtures.mjs';

const RUNS = Number(process.argv[2] || 7);
const FOLDERS = 50;
const BUDGET_MS = 1500;

const APPS = ['Calculator', 'Calendar', 'Mail', 'Maps', 'Music', 'Notes', 'Photos', 'Preview', 'Reminders', 'Safari', 'Terminal', 'TextEdit'];
const COLORS = ['#1d8df5', '#FF3B30', '#34C759', '#FFCC02', '#AF52DE', '#FF9500'];
const DAY = 86400000;

function library() {
  const now = Date.now();
  const folders = Array.from({ length: FOLDERS }, (_, i) => ({
    id: `f_bench${String(i).padStart(3, '0')}`,
    createdAt: now - i * 3 * DAY,
    name: `Folder ${i + 1}`,
    apps: Array.from({ length: 3 + (i % 9) }, (_, k) => {
      const label = APPS[(i + k) % APPS.length];
      return { id: label.toLowerCase(), label, bg: COLORS[(i + k) % COLORS.length], cat: 'Utilities' };
    }),
    ...NEW_FOLDER_LOOK,
    tileDesign: { contentType: 'icon', icon: 'compass', text: '' },
  }));
  return { folders, creatorMode: true, onboardingComplete: true };
}

// Runs in every frame before its scripts: marks when the workspace appears,
// when the boot overlay has gone, and two frames later (painted).
function marker() {
  const marks = (window.__vkMarks = {});
  const stamp = (k) => {
    if (marks[k] === undefined) marks[k] = performance.now();
  };
  document.addEventListener('DOMContentLoaded', () => stamp('dom'));
  // Main-thread time in long tasks (over 50 ms) before the workspace was painted.
  marks.longTasks = 0;
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (marks.painted === undefined) marks.longTasks += e.duration;
    }).observe({ type: 'longtask', buffered: true });
  } catch {
    /* not supported */
  }
  const check = () => {
    const shell = document.querySelector('[data-builder-shell]');
    if (shell) stamp('shell');
    if (shell && document.querySelector('[data-sidebar]')) stamp('workspace');
    if (document.querySelector('[data-boot-overlay][aria-busy="false"]')) stamp('booted');
    if (marks.shell !== undefined && !document.querySelector('[data-boot-overlay]') && marks.gone === undefined) {
      stamp('gone');
      requestAnimationFrame(() => requestAnimationFrame(() => stamp('painted')));
    }
  };
  new MutationObserver(check).observe(document, { childList: true, subtree: true, attributes: true });
}

const home = mkdtempSync(join(tmpdir(), 'vk-bench-open-'));
writeStoredState(home, library());

const app = await startApp({ home });
const chrome = await launchBrowser();
const results = [];
try {
  const page = await chrome.browser.newPage({ viewport: { width: 1440, height: 900 } });
  await page.addInitScript(marker);
  for (let run = 0; run < RUNS; run++) {
    await page.goto(app.url);
    const handle = await page.waitForSelector('.vk-frame[data-window="main"] iframe', { state: 'attached' });
    const frame = await handle.contentFrame();
    await frame.waitForFunction(() => window.__vkMarks?.painted !== undefined, null, { timeout: 20000 });
    const m = await frame.evaluate(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      const r = (v) => Math.round(v);
      return {
        response: r(nav.responseEnd),
        dom: r(window.__vkMarks.dom),
        shell: r(window.__vkMarks.shell),
        workspace: r(window.__vkMarks.workspace),
        booted: r(window.__vkMarks.booted),
        gone: r(window.__vkMarks.gone),
        painted: r(window.__vkMarks.painted),
        longTasks: r(window.__vkMarks.longTasks),
      };
    });
    results.push(m);
    console.log(`run ${run + 1}: ${JSON.stringify(m)}`);
    if (run === RUNS - 1) {
      // The library really loaded: all folders listed under My folders.
      await frame.click('[data-sidebar] [role="tab"]:nth-child(2)');
      await frame.waitForSelector('[data-my-folder]');
      console.log(`library lists ${await frame.locator('[data-my-folder]').count()} folders`);
    }
  }
} finally {
  await chrome.close();
  await app.stop();
  rmSync(home, { recursive: true, force: true });
}

const median = (k) => {
  const v = results.map((r) => r[k]).sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
};
const keys = ['response', 'dom', 'shell', 'workspace', 'booted', 'gone', 'painted', 'longTasks'];
console.log(`\nmedians over ${RUNS} loads with ${FOLDERS} folders (ms from the builder page's navigation start):`);
for (const k of keys) console.log(`  ${k.padEnd(10)} ${median(k)}`);
const worst = Math.max(...results.map((r) => r.painted));
console.log(`  worst painted ${worst} ms; budget ${BUDGET_MS} ms: ${median('painted') <= BUDGET_MS ? 'met' : 'MISSED'}`);
