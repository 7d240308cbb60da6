// The stored library: how long the builder takes to become usable over a
// library of 60 folders and over a 20 MB one (from the builder page's
// navigation start to its workspace with the boot overlay gone), and how
// large 100 pinned folders with pictures are once stored (each picture kept
// once, the published copies naming the folder's).
//
//   node bench/stored_library.mjs [runs] [picture KB]
//
// Uses the program in build/ (or VK_BINARY) and the front end it embeds (or
// VK_UI_DIST), each library on a fresh simulated home.
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { builderReady, launchBrowser, startApp, storeFile, until, writeStoredState } from '../tests/e2e/lib.mjs';
import { NEW_FOLDER_LOOK } from '../tests/e2e/popup-fixtures.mjs';

const RUNS = Number(process.argv[2] || 5);
const PICTURE_KB = Number(process.argv[3] || 150);

const APPS = ['Calculator', 'Calendar', 'Mail', 'Maps', 'Music', 'Notes', 'Photos', 'Preview', 'Reminders', 'Safari'];
const picture = (kb, seed) => `data:image/jpeg;base64,${String(seed).padStart(8, '0')}${'A'.repeat(Math.max(0, Math.round((kb * 1024 * 4) / 3) - 8))}`;

function folder(i, extra = {}) {
  return {
    ...NEW_FOLDER_LOOK,
    id: `f_bench${String(i).padStart(3, '0')}`,
    createdAt: Date.now() - i * 86400000,
    name: `Folder ${i + 1}`,
    apps: Array.from({ length: 3 + (i % 7) }, (_, k) => {
      const label = APPS[(i + k) % APPS.length];
      return { id: label.toLowerCase(), label, bg: '#1d8df5', cat: 'Utilities' };
    }),
    tileDesign: { contentType: 'icon', icon: 'compass', text: '' },
    ...extra,
  };
}

const settings = { creatorMode: true, onboardingComplete: true, folderTourDone: true };

function marker() {
  const marks = (window.__vkMarks = {});
  const check = () => {
    if (marks.shell === undefined && document.querySelector('[data-builder-shell]')) marks.shell = performance.now();
    if (marks.shell !== undefined && marks.usable === undefined && !document.querySelector('[data-boot-overlay]')) {
      marks.usable = performance.now();
    }
  };
  new MutationObserver(check).observe(document, { childList: true, subtree: true, attributes: true });
}

async function timeOpen(chrome, state, label) {
  const home = mkdtempSync(join(tmpdir(), 'vk-bench-stored-'));
  writeStoredState(home, state);
  const bytes = statSync(storeFile(home)).size;
  const app = await startApp({ home });
  const times = [];
  try {
    const page = await chrome.browser.newPage({ viewport: { width: 1440, height: 900 } });
    await page.addInitScript(marker);
    for (let run = 0; run < RUNS; run++) {
      await page.goto(app.url);
      const frame = await (await page.waitForSelector('.vk-frame[data-window="main"] iframe', { state: 'attached' })).contentFrame();
      await frame.waitForFunction(() => window.__vkMarks?.usable !== undefined, null, { timeout: 60000 });
      times.push(Math.round(await frame.evaluate(() => window.__vkMarks.usable)));
    }
    await page.close();
  } finally {
    await app.stop();
    rmSync(home, { recursive: true, force: true });
  }
  times.sort((a, b) => a - b);
  console.log(`${label} (${(bytes / 1e6).toFixed(1)} MB stored): usable after median ${times[Math.floor(times.length / 2)]} ms, worst ${times.at(-1)} ms over ${RUNS} loads`);
}

async function storedSize(chrome) {
  // 100 pinned folders, each with a tile picture, published: as an earlier
  // build saved them, every picture twice.
  const folders = Array.from({ length: 100 }, (_, i) => folder(i, { inDock: true, bgImage: picture(PICTURE_KB, i) }));
  const publishedFolders = Object.fromEntries(folders.map((f) => [f.id, f]));
  const home = mkdtempSync(join(tmpdir(), 'vk-bench-stored-'));
  writeStoredState(home, { ...settings, folders, publishedFolders });
  const before = statSync(storeFile(home)).size;
  const app = await startApp({ home });
  try {
    const page = await chrome.browser.newPage({ viewport: { width: 1440, height: 900 } });
    await page.goto(app.url);
    const frame = await builderReady(page, { timeout: 60000 });
    // A change, so that the library is saved in the current form.
    await frame.click('button[aria-label="Creator mode"]');
    await until('the save', () => {
      try {
        return JSON.parse(JSON.parse(readFileSync(storeFile(home), 'utf8'))['vellumkite-state']).state.creatorMode === false;
      } catch {
        return false;
      }
    }, { timeout: 60000 });
    const after = statSync(storeFile(home)).size;
    console.log(
      `100 pinned folders with a ${PICTURE_KB} KB picture each: ${(before / 1e6).toFixed(1)} MB with every picture stored twice, ` +
        `${(after / 1e6).toFixed(1)} MB stored now (the bridge takes 33.5 MB)`,
    );
    await page.close();
  } finally {
    await app.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

const chrome = await launchBrowser();
try {
  await timeOpen(chrome, { ...settings, folders: Array.from({ length: 60 }, (_, i) => folder(i)) }, '60 folders');
  const big = Array.from({ length: 20 }, (_, i) => folder(i, { bgImage: picture(750, i) }));
  await timeOpen(chrome, { ...settings, folders: big }, '20 folders with 1 MB pictures');
  await storedSize(chrome);
} finally {
  await chrome.close();
}
