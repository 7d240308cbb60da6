// Pictures kept as files: the stored size of 100 folders with a 1 MB
// picture each (published too), the page's time for a save of that library,
// and the time from the program's start to the builder usable (its workspace
// drawn, the boot overlay gone) over that library and over a 40 MB document
// that still holds its pictures as data URLs, before and after the migration
// that the first save makes.
//
//   node bench/stored_pictures.mjs [runs]
//
// Uses the program in build/ (or VK_BINARY), each library on a fresh
// simulated home. Prints the load average with the figures.
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { dataDir, launchBrowser, startApp, storeFile, until } from '../tests/e2e/lib.mjs';
import { legacyLibrary, noisePng } from '../tests/e2e/pictures-fixtures.mjs';

const RUNS = Number(process.argv[2] || 3);
const SIDE = 580; // a 580 x 580 noise PNG: 1.0 MB
const load = () => loadavg().map((n) => n.toFixed(1)).join(' ');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const settings = { onboardingComplete: true, folderTourDone: true, creatorMode: true, previewTipsDone: true, creatorTipsDone: true };

function marker() {
  const marks = (window.__vkMarks = {});
  const check = () => {
    if (marks.usable === undefined && document.querySelector('[data-builder-shell]') && !document.querySelector('[data-boot-overlay]')) {
      marks.usable = performance.now();
    }
  };
  new MutationObserver(check).observe(document, { childList: true, subtree: true, attributes: true });
}

const storedDoc = (home) => {
  try {
    return JSON.parse(JSON.parse(readFileSync(storeFile(home), 'utf8'))['vellumkite-state']);
  } catch {
    return null;
  }
};

/** Starts the program over `home` and answers the time to the builder usable (ms), with the page open. */
async function startToUsable(chrome, home) {
  const t0 = Date.now();
  const app = await startApp({ home });
  const page = await chrome.browser.newPage({ viewport: { width: 1440, height: 900 } });
  await page.addInitScript(marker);
  await page.goto(app.url);
  const frame = await (await page.waitForSelector('.vk-frame[data-window="main"] iframe', { state: 'attached', timeout: 60000 })).contentFrame();
  await frame.waitForFunction(() => window.__vkMarks?.usable !== undefined, null, { timeout: 120000 });
  const { at, usable, boot } = await frame.evaluate(() => ({
    at: performance.timeOrigin + window.__vkMarks.usable,
    usable: window.__vkMarks.usable,
    // The builder's start (its code loaded and run) and the start's loads settled, from the navigation.
    boot: ['vk:boot-start', 'vk:boot-settled'].map((n) => Math.round(performance.getEntriesByName(n)[0]?.startTime ?? NaN)),
  }));
  console.log(`    navigation to the builder's start ${boot[0]} ms, its loads settled ${boot[1]} ms, usable ${Math.round(usable)} ms`);
  return { ms: Math.round(at - t0), page_ms: Math.round(usable), app, page, frame };
}

/** A change through the user interface (Creator mode switched), waited for in the file. */
async function change(home, frame) {
  const want = !(storedDoc(home)?.state?.creatorMode ?? true);
  await frame.click('button[aria-label="Creator mode"]');
  await until('the save', () => storedDoc(home)?.state?.creatorMode === want, { timeout: 120000 });
}

/** 100 pinned and published folders whose pictures are files already. */
function pictureLibrary(home) {
  const dir = join(dataDir(home), 'pictures');
  mkdirSync(dir, { recursive: true });
  const folders = Array.from({ length: 100 }, (_, i) => {
    const png = noisePng(SIDE);
    const name = `${createHash('sha256').update(png).digest('hex')}.png`;
    writeFileSync(join(dir, name), png);
    return {
      id: `f_pic${String(i).padStart(5, '0')}`,
      name: `Picture ${i}`,
      createdAt: Date.now(),
      apps: [{ id: 'com.apple.Safari', label: 'Safari', bg: 'transparent', cat: 'Utilities' }],
      inDock: false,
      bgImage: `vk-picture:${name}`,
      popupBgImage: `vk-picture:${name}`,
    };
  });
  const publishedFolders = Object.fromEntries(folders.map((f) => [f.id, f]));
  writeFileSync(storeFile(home), JSON.stringify({ 'vellumkite-state': JSON.stringify({ state: { ...settings, folders, publishedFolders }, version: 6 }) }));
}

async function hundredFolders(chrome) {
  const home = mkdtempSync(join(tmpdir(), 'vk-bench-pictures-'));
  mkdirSync(dataDir(home), { recursive: true });
  pictureLibrary(home);
  const starts = [];
  const pages = [];
  const saves = [];
  try {
    for (let run = 0; run < RUNS; run++) {
      const { ms, page_ms, app, page, frame } = await startToUsable(chrome, home);
      starts.push(ms);
      pages.push(page_ms);
      for (let i = 0; i < 5; i++) {
        await change(home, frame);
        saves.push(await frame.evaluate(() => performance.getEntriesByName('vk:persist-save').at(-1)?.duration ?? NaN));
      }
      await page.close();
      await app.stop({ keepHome: true });
    }
    const size = statSync(storeFile(home)).size;
    console.log(`100 published folders with a 1 MB picture each: ${(size / 1e3).toFixed(1)} KB stored (load ${load()})`);
    console.log(`  a save, page time: median ${median(saves).toFixed(1)} ms, worst ${Math.max(...saves).toFixed(1)} ms over ${saves.length}`);
    console.log(`  start to builder usable: median ${median(starts)} ms, worst ${Math.max(...starts)} ms over ${RUNS} (${starts.join(', ')}); from the page's navigation: median ${median(pages)} ms`);
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

async function legacy(chrome) {
  const text = legacyLibrary(30, SIDE);
  const before = [];
  const beforePage = [];
  let home = null;
  try {
    for (let run = 0; run < RUNS; run++) {
      if (home) rmSync(home, { recursive: true, force: true });
      home = mkdtempSync(join(tmpdir(), 'vk-bench-pictures-'));
      mkdirSync(dataDir(home), { recursive: true });
      writeFileSync(storeFile(home), text);
      const { ms, page_ms, app, page, frame } = await startToUsable(chrome, home);
      before.push(ms);
      beforePage.push(page_ms);
      // The last run migrates the document.
      if (run === RUNS - 1) await change(home, frame);
      await page.close();
      await app.stop({ keepHome: true });
    }
    const migrated = statSync(storeFile(home)).size;
    const after = [];
    const afterPage = [];
    for (let run = 0; run < RUNS; run++) {
      const { ms, page_ms, app, page } = await startToUsable(chrome, home);
      after.push(ms);
      afterPage.push(page_ms);
      await page.close();
      await app.stop({ keepHome: true });
    }
    console.log(`a ${(text.length / 1e6).toFixed(1)} MB document with 30 pictures as data URLs (load ${load()})`);
    console.log(`  start to builder usable before its migration: median ${median(before)} ms, worst ${Math.max(...before)} ms (${before.join(', ')}); from the page's navigation: median ${median(beforePage)} ms`);
    console.log(`  after it (${(migrated / 1e3).toFixed(1)} KB stored): median ${median(after)} ms, worst ${Math.max(...after)} ms (${after.join(', ')}); from the page's navigation: median ${median(afterPage)} ms`);
  } finally {
    if (home) rmSync(home, { recursive: true, force: true });
  }
}

const chrome = await launchBrowser();
try {
  await hundredFolders(chrome);
  await legacy(chrome);
} finally {
  await chrome.close();
}
