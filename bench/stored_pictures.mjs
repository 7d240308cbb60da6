// Pictures kept as files: the stored size of 100 folders with a 1 MB
// picture each (published too), the page's time for a save of that library,
// and the time from the program's start to the builder usable (its workspace
// drawn, the boot overlay gone) over that library and over a 40 MB document
// that still holds its pictures as data URLs, before and after the migration
// that the first save makes.
//
//   node bench/stored_pictures.mjs [runs] [--split]
//
// Uses the program in build/ (or VK_BINARY), each library on a fresh
// simulated home. Prints the load average with the figures. `--split` adds
// one traced start over the 100 folders and prints where the time from the
// builder page's navigation to it usable goes: its document and scripts
// arriving, and the busy time of the renderer main thread that runs it, by
// page (the desktop, the builder, the popup) and by kind of work.
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { dataDir, launchBrowser, startApp, storeFile, until, windowTokens } from '../tests/e2e/lib.mjs';
import { legacyLibrary, noisePng } from '../tests/e2e/pictures-fixtures.mjs';
import { threads, traced } from './trace_lib.mjs';

const RUNS = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 3);
const SPLIT = process.argv.includes('--split');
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

// Kinds of work on the renderer main thread, by trace event name.
const WORK = [
  ['compile', /^v8\.(compile|compileModule|parseOnBackground)|^V8\.CompileCode|^CompileCode/],
  ['evaluate', /^(EvaluateScript|v8\.evaluateModule|v8\.run)$/],
  ['script calls', /^(FunctionCall|EventDispatch|TimerFire|FireAnimationFrame|RunMicrotasks|FireIdleCallback|HandlePostMessage|v8\.callFunction|XHRLoad|XHRReadyStateChange)$/],
  ['HTML and CSS parsing', /^(ParseHTML|ParseAuthorStyleSheet)$/],
  ['style and layout', /^(UpdateLayoutTree|RecalculateStyles|Layout|InvalidateLayout)$/],
  ['paint', /^(Paint|PrePaint|PaintImage|Decode Image|Layerize|UpdateLayer)$/],
  ['GC', /GC/],
];

/** The length of the union of `[a, b]` intervals. */
function covered(intervals) {
  let total = 0;
  let end = -Infinity;
  for (const [a, b] of [...intervals].sort((x, y) => x[0] - y[0])) {
    if (b <= end) continue;
    total += b - Math.max(a, end);
    end = b;
  }
  return total;
}

/** One traced start over `home`: prints where the builder's start goes. */
async function splitStart(chrome, home) {
  const app = await startApp({ home });
  const page = await chrome.browser.newPage({ viewport: { width: 1440, height: 900 } });
  await page.addInitScript(marker);
  let info;
  let tokens;
  const { events } = await traced(chrome.browser, page, async () => {
    await page.goto(app.url);
    const frame = await (await page.waitForSelector('.vk-frame[data-window="main"] iframe', { state: 'attached', timeout: 60000 })).contentFrame();
    await frame.waitForFunction(() => window.__vkMarks?.usable !== undefined, null, { timeout: 120000 });
    tokens = await windowTokens(page);
    info = await frame.evaluate(() => {
      // Ties the page's clock to the trace's.
      const now = performance.now();
      console.timeStamp('vk-split-now');
      const nav = performance.getEntriesByType('navigation')[0];
      const files = performance.getEntriesByType('resource').filter((r) => /\.(js|css)$/.test(new URL(r.name).pathname));
      return {
        now,
        usable: window.__vkMarks.usable,
        document: nav.responseEnd,
        files: files.length,
        bytes: files.reduce((a, r) => a + (r.encodedBodySize || 0), 0),
        filesIn: Math.max(...files.map((r) => r.responseEnd)),
        boot: ['vk:boot-start', 'vk:boot-settled'].map((n) => performance.getEntriesByName(n)[0]?.startTime ?? NaN),
      };
    });
  });
  await page.close();
  await app.stop({ keepHome: true });

  const stampAt = events.find((e) => e.name === 'TimeStamp' && e.args?.data?.message === 'vk-split-now')?.ts;
  const t0 = stampAt - info.now * 1000;
  const t1 = t0 + info.usable * 1000;
  // Which page each frame of the trace is: the windows by their token.
  const pageOf = new Map();
  for (const e of events) {
    const frames = e.args?.data?.frames ?? (e.args?.data?.frame && e.args.data.url !== undefined ? [e.args.data] : []);
    for (const f of frames) {
      if (!f.frame || !f.url) continue;
      const label = Object.entries(tokens).find(([, tok]) => f.url.includes(`token=${tok}`) && f.url.includes('index.html'))?.[0];
      if (label) pageOf.set(f.frame, label);
      else if (!pageOf.has(f.frame) && /[?&]token=/.test(f.url)) pageOf.set(f.frame, 'desktop');
    }
  }
  const th = threads(events);
  const main = events.filter((e) => e.ph === 'X' && e.dur && e.pid === th.pid && e.tid === th.main && e.ts < t1 && e.ts + e.dur > t0);
  const clip = (e) => [Math.max(t0, e.ts), Math.min(t1, e.ts + e.dur)];
  const ms = (us) => Math.round(us / 1000);
  const busy = covered(main.map(clip));
  const kinds = WORK.map(([name, re]) => [name, covered(main.filter((e) => re.test(e.name)).map(clip))]);
  const byPage = new Map();
  for (const e of main) {
    if (!WORK.slice(0, 3).some(([, re]) => re.test(e.name))) continue;
    // Compiles name their script, not their frame.
    const url = e.args?.data?.url ?? '';
    const who = pageOf.get(e.args?.data?.frame) ?? (/\/(desktop|appkit)\.js/.test(url) ? 'desktop' : /\/assets\//.test(url) ? 'a window page' : 'other');
    byPage.set(who, [...(byPage.get(who) ?? []), clip(e)]);
  }
  console.log(`  one traced start, navigation of the builder's page to it usable: ${Math.round(info.usable)} ms (load ${load()}; ${th.renderers} renderer processes)`);
  console.log(`    document in at ${Math.round(info.document)} ms; ${info.files} script and style files (${(info.bytes / 1e3).toFixed(0)} KB) all in at ${Math.round(info.filesIn)} ms; the builder's start ${Math.round(info.boot[0])} ms, its loads settled ${Math.round(info.boot[1])} ms`);
  console.log(`    the renderer main thread over that time: busy ${ms(busy)} ms, idle ${ms(t1 - t0 - busy)} ms; ${kinds.map(([n, us]) => `${n} ${ms(us)}`).join(', ')}, other ${ms(busy - covered(main.filter((e) => WORK.some(([, re]) => re.test(e.name))).map(clip)))} ms`);
  console.log(`    scripts by page: ${[...byPage.entries()].map(([who, iv]) => `${who} ${ms(covered(iv))} ms`).join(', ')}`);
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
    if (SPLIT) await splitStart(chrome, home);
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
