// Typing into the application picker's search with 400 installed
// applications: the time from each key press to the updated list painted
// (targets: median at most 16 ms, p99 at most 50 ms).
//
// Two pages can be measured:
//   --page builder   the program's builder page in the simulated desktop; the
//                    simulated root is seeded with fake application bundles
//                    (Applications/*.app with an Info.plist) before the
//                    program starts, so that it lists 400 applications.
//   --page harness   (default) a page of its own that mounts the picker over
//                    400 applications, built in production mode with Vite's
//                    API and served by Vite's preview server.
// A key press is timed from the key event's time stamp to the first frame
// after the list updated (an animation frame, then a task after it).
// Usage: node bench/picker_search.mjs [--page harness|builder] [--rounds N] [--query text] [--plain]
//   builder mode needs the built program (scripts/build.sh); VK_UI_DIST picks
//   a front end built into another folder.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser, openDesktop, repoRoot, startApp, windowFrame } from '../tests/e2e/lib.mjs';

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : def;
};
const pageKind = opt('page', 'harness');
const rounds = Number(opt('rounds', 40));
const query = opt('query', 'studi');
// Drop the picker's backdrop blur and masks, to show what they cost in software rendering.
const plain = args.includes('--plain');
const APPS = 400;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---------------------------------------------------------------- fixtures

const FIRST = ['Nova', 'Pixel', 'Studio', 'Harbor', 'Quill', 'Orbit', 'Ledger', 'Nimbus', 'Slate', 'Tern', 'Echo', 'Prism', 'Atlas', 'Cobalt', 'Drift', 'Ember', 'Fable', 'Grove', 'Helix', 'Iris'];
const SECOND = ['Notes', 'Player', 'Studio', 'Code', 'Chat', 'Mail', 'Sync', 'Draw', 'Books', 'Drive', 'Tasks', 'Clip', 'Scan', 'Photo', 'Term', 'Board', 'Flow', 'Maps', 'Pad', 'Time'];

/** Writes `n` fake application bundles into the simulated root's Applications folder. */
function seedBundles(home, n) {
  for (let i = 0; i < n; i++) {
    const a = FIRST[i % FIRST.length];
    const b = SECOND[Math.floor(i / FIRST.length) % SECOND.length];
    const round = Math.floor(i / (FIRST.length * SECOND.length));
    const name = round > 0 ? `${a} ${b} ${round + 1}` : `${a} ${b}`;
    const contents = join(home, 'Applications', `${name}.app`, 'Contents');
    mkdirSync(contents, { recursive: true });
    writeFileSync(
      join(contents, 'Info.plist'),
      `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.bench.app${i}</string>
<key>CFBundleName</key><string>${name}</string>
<key>CFBundlePackageType</key><string>APPL</string>
</dict></plist>
`,
    );
  }
}

// ---------------------------------------------------------------- measuring

/** Installs the key-to-paint recorder in a page. */
function installRecorder() {
  const isSearch = (t) => t && t.classList && t.classList.contains('vk-header-search-input');
  window.vkPickerBench = { samples: [], scripts: [], t0: 0 };
  window.addEventListener('keydown', (e) => {
    if (isSearch(e.target)) window.vkPickerBench.t0 = e.timeStamp;
  }, true);
  // After the page's own handlers: the list has been rendered by then.
  document.addEventListener('input', (e) => {
    if (!isSearch(e.target)) return;
    const t0 = window.vkPickerBench.t0;
    window.vkPickerBench.scripts.push(performance.now() - t0);
    requestAnimationFrame(() => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => window.vkPickerBench.samples.push(performance.now() - t0);
      ch.port2.postMessage(0);
    });
  });
}

/** Diagnostic: the picker without backdrop blur and masks. */
function dropGlassEffects() {
  const st = document.createElement('style');
  st.textContent = '[data-apps-picker], [data-apps-picker] * { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; -webkit-mask-image: none !important; mask-image: none !important; }';
  document.head.appendChild(st);
}

/** The same measurement on a bare text field: what the machine itself costs. */
async function calibrate(browser) {
  const page = await browser.newPage();
  await page.setContent('<input class="vk-header-search-input">');
  await page.evaluate(installRecorder);
  await page.focus('input');
  for (let i = 0; i < 5 * rounds; i++) {
    await page.keyboard.press(query[i % query.length]);
    await sleep(60);
  }
  const s = (await page.evaluate(() => window.vkPickerBench.samples)).sort((a, b) => a - b);
  await page.close();
  return { median: s[Math.floor(s.length / 2)], p99: s[Math.min(s.length - 1, Math.ceil(0.99 * s.length) - 1)] };
}

async function typeRounds(frame, keyboard) {
  const listed = [];
  for (let r = 0; r < rounds; r++) {
    await frame.click('[data-apps-picker] button[aria-label="Search apps"]');
    await frame.waitForSelector('.vk-header-search-input');
    await sleep(600);
    for (const ch of query) {
      await keyboard.press(ch);
      await sleep(120);
    }
    await sleep(300);
    listed.push(await frame.evaluate(() => document.querySelectorAll('[data-apps-picker] [data-app-id]').length));
    await keyboard.press('Escape');
    await sleep(500);
  }
  return listed;
}

function report({ samples, scripts }, where, total, listed, base) {
  const s = [...samples].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.ceil(p * s.length) - 1)];
  console.log(`page: ${where}; applications listed: ${total}; query "${query}" x ${rounds} rounds; rows left after the query: ${listed[0]}`);
  console.log(`key press -> list painted, ${s.length} presses: median ${q(0.5).toFixed(1)} ms, p90 ${q(0.9).toFixed(1)} ms, p99 ${q(0.99).toFixed(1)} ms, max ${s.at(-1).toFixed(1)} ms`);
  for (let i = 0; i < query.length; i++) {
    const per = samples.filter((_, j) => j % query.length === i).sort((a, b) => a - b);
    console.log(`  key ${i + 1} "${query[i]}": median ${per[Math.floor(per.length / 2)].toFixed(1)} ms`);
  }
  const sc = [...scripts].sort((a, b) => a - b);
  console.log(`  of which until the page's input handlers were done (rendering the list): median ${sc[Math.floor(sc.length / 2)].toFixed(1)} ms, p99 ${sc[Math.min(sc.length - 1, Math.ceil(0.99 * sc.length) - 1)].toFixed(1)} ms`);
  console.log(`  a bare text field in the same browser (machine and browser alone): median ${base.median.toFixed(1)} ms, p99 ${base.p99.toFixed(1)} ms`);
  const ok = q(0.5) <= 16 && q(0.99) <= 50;
  console.log(ok ? 'within target (median <= 16 ms, p99 <= 50 ms)' : 'OVER TARGET (median <= 16 ms, p99 <= 50 ms)');
}

// ---------------------------------------------------------------- pages

async function benchHarness() {
  const uiRoot = join(repoRoot, 'ui');
  const req = createRequire(join(uiRoot, 'package.json'));
  const vite = await import(pathToFileURL(req.resolve('vite')).href);
  const react = (await import(pathToFileURL(req.resolve('@vitejs/plugin-react')).href)).default;
  const root = join(uiRoot, 'src', 'builder', 'picker', 'harness');
  const outDir = mkdtempSync(join(tmpdir(), 'vk-picker-harness-'));
  const config = { configFile: false, root, base: '/', logLevel: 'warn', plugins: [react()], build: { outDir, emptyOutDir: true } };
  await vite.build(config);
  const server = await vite.preview({ ...config, preview: { port: 0, host: '127.0.0.1' } });
  const url = server.resolvedUrls.local[0];
  const chrome = await launchBrowser();
  try {
    const page = await chrome.browser.newPage({ viewport: { width: 1100, height: 800 } });
    await page.goto(`${url}?apps=${APPS}&sounds=0${plain ? '&plain=1' : ''}`);
    await page.waitForSelector('[data-apps-picker] [data-app-id]');
    await page.evaluate(installRecorder);
    const total = APPS;
    const listed = await typeRounds(page.mainFrame(), page.keyboard);
    const where = `harness (production build, Vite preview${plain ? ', without blur and masks' : ''})`;
    report(await page.evaluate(() => window.vkPickerBench), where, total, listed, await calibrate(chrome.browser));
  } finally {
    await chrome.close();
    await new Promise((r) => server.httpServer.close(r));
    rmSync(outDir, { recursive: true, force: true });
  }
}

async function benchBuilder() {
  const home = mkdtempSync(join(tmpdir(), 'vk-picker-bench-'));
  // The simulation adds its own few dozen applications; together they make 400.
  seedBundles(home, APPS - 38);
  const app = await startApp({ home });
  const chrome = await launchBrowser();
  try {
    const page = await openDesktop(chrome.browser, app);
    const main = await windowFrame(page, 'main');
    // The simulated permission prompt of a first start sits over the window.
    await page.getByRole('button', { name: 'Deny' }).click({ timeout: 5000 }).catch(() => {});
    // A first start shows the picker collapsed: open it as a user does.
    await main.getByRole('button', { name: /App Picker/i }).click({ timeout: 20000 });
    await main.waitForSelector('[data-apps-picker] [data-app-id]', { timeout: 20000 });
    // The list arrives from the native side: wait for the long list (more than
    // a screenful) and until its height stops changing.
    await main.waitForSelector('[data-apps-picker] [data-picker-long]', { timeout: 20000 });
    let height = -1;
    for (let i = 0; i < 20; i++) {
      const h = await main.evaluate(() => document.querySelector('[data-picker-long]').getBoundingClientRect().height);
      if (h === height) break;
      height = h;
      await sleep(500);
    }
    const total = `${APPS} in the simulation (list ${Math.round(height)} points tall)`;
    if (plain) await main.evaluate(dropGlassEffects);
    await main.evaluate(installRecorder);
    const listed = await typeRounds(main, page.keyboard);
    report(await main.evaluate(() => window.vkPickerBench), `builder (simulated desktop${plain ? ', picker without blur and masks' : ''})`, total, listed, await calibrate(chrome.browser));
  } finally {
    await chrome.close();
    await app.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

if (pageKind === 'builder') await benchBuilder();
else await benchHarness();
