// Test driver for end-to-end tests: starts the program on a fresh simulated
// home, opens its desktop page in headless Chromium and talks to the bridge.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { basename } from 'node:path';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { before, after, afterEach } from 'node:test';
import { chromium } from 'playwright-core';
import { RED_PNG } from './popup-fixtures.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = join(here, '..', '..');
export const binary = process.env.VK_BINARY || join(repoRoot, 'build', 'bin', 'vellumkite');
const chromiumPath = process.env.VK_CHROMIUM || '/usr/bin/chromium';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits `margin` ms into the next whole second. A tile's click script writes
// the folder id and the whole second, so two clicks of one tile within one
// second read as one.
export const nextSecond = (margin = 50) => sleep(1000 - (Date.now() % 1000) + margin);

// Where the page keeps its files under a simulated home.
export const dataDir = (home) => join(home, 'Users/me/Library/Application Support/com.vellumkite.app');
export const storeFile = (home) => join(dataDir(home), 'persist.json');

// The coach marks of the builder, all dismissed.
export const TIPS_DONE = {
  previewTipsDone: true, creatorTipsDone: true, pinReadyHintDone: true, colorPanelHintDone: true, refreshHintDone: true,
};
// A user who went through the welcome and dismissed the builder's tips.
export const PAST_WELCOME = { onboardingComplete: true, ...TIPS_DONE };

/**
 * Writes the store file the page reads at start, as an earlier run left it;
 * the builder's tips count as dismissed unless `state` says otherwise.
 */
export function writeStoredState(home, state) {
  mkdirSync(dataDir(home), { recursive: true });
  const full = { ...TIPS_DONE, ...state };
  writeFileSync(storeFile(home), JSON.stringify({ 'vellumkite-state': JSON.stringify({ state: full, version: 6 }) }));
}

/** The library of `folders`, past onboarding and the folder tour, with `settings` on top. */
export function seedStore(home, folders, settings = {}) {
  writeStoredState(home, { folders, ...PAST_WELCOME, folderTourDone: true, ...settings });
}

// Starts the program; resolves when it prints its desktop address. A home
// without a stored state starts past the welcome and the builder's tips
// (tests of other things than onboarding begin in the builder), unless
// `fresh` asks for a first start. `wrap`, a command and its arguments, runs
// the program (given after them, with its arguments) in the same process,
// as `exec` does: the program's pid is the one started.
export async function startApp({ home, fresh = false, args: extra = [], wrap = [] } = {}) {
  const ownHome = !home;
  home = home || mkdtempSync(join(tmpdir(), 'vk-e2e-'));
  if (!fresh && !existsSync(storeFile(home))) writeStoredState(home, PAST_WELCOME);
  // VK_UI_DIST: run a front end built into another folder than the embedded one.
  const args = ['--home', home, '--port', '0'];
  if (process.env.VK_UI_DIST) args.push('--ui-dir', process.env.VK_UI_DIST);
  args.push(...extra);
  const [command, ...commandArgs] = [...wrap, binary, ...args];
  const child = spawn(command, commandArgs, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  let out = '';
  child.stderr.on('data', (d) => { stderr += d; });
  child.stdout.on('data', (d) => { out += d; });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no start line; stderr: ${stderr}`)), 15000);
    child.stdout.on('data', () => {
      const m = out.match(/Vellumkite desktop: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`exited ${code}: ${stderr}`)); });
  });
  const u = new URL(url);
  const app = {
    home, url, origin: u.origin, port: Number(u.port), desktopToken: u.searchParams.get('token'), pid: child.pid,
    stderr: () => stderr,
    // Everything printed so far: a relaunch prints a second desktop address.
    stdout: () => out,
    async stop({ keepHome = false } = {}) {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await new Promise((r) => child.once('exit', r));
      }
      liveApps.delete(app);
      if (ownHome && !keepHome) rmSync(home, { recursive: true, force: true });
    },
  };
  liveApps.add(app);
  return app;
}

// ---------------------------------------------------------------- failures

// What a failed test leaves behind, one folder a failure: a screenshot of
// every open page, the DOM of the desktop page and of each window's page
// (builder and popup among them), the console of every frame and what the
// programs printed. The folder's path and the gist are printed with the
// failure, so CI's output alone tells what the page showed.
export const failuresDir = process.env.VK_E2E_FAILURES || join(repoRoot, 'build', 'e2e-failures');
const liveBrowsers = new Set();
const liveApps = new Set();
const consoleOf = new WeakMap();
const CONSOLE_KEEP = 4000;

function watchConsole(page) {
  const lines = [];
  consoleOf.set(page, lines);
  const keep = (line) => {
    lines.push(`${new Date().toISOString().slice(11, 23)} ${line}`);
    if (lines.length > CONSOLE_KEEP) lines.splice(0, lines.length - CONSOLE_KEEP);
  };
  page.on('console', (m) => {
    const where = m.location()?.url || '';
    const frame = /[?&]label=([\w-]+)/.exec(where)?.[1] ?? (/\/window\/([\w-]+)/.exec(where)?.[1] ?? basename(where.split('?')[0]));
    keep(`[${frame || 'page'}] ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => keep(`[page] uncaught: ${e?.stack || e}`));
  page.on('crash', () => keep('[page] crashed'));
}

function watchBrowser(browser) {
  liveBrowsers.add(browser);
  browser.on('disconnected', () => liveBrowsers.delete(browser));
  const watchContext = (context) => {
    context.on('page', watchConsole);
    for (const page of context.pages()) if (!consoleOf.has(page)) watchConsole(page);
    return context;
  };
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...a) => watchContext(await newContext(...a));
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...a) => {
    const page = await newPage(...a);
    if (!consoleOf.has(page)) { watchConsole(page); watchContext(page.context()); }
    return page;
  };
}

// Settles within `ms` whatever `p` does, answering `fallback` when it does not.
const within = (p, ms, fallback) =>
  Promise.race([Promise.resolve(p).catch((e) => `${fallback}: ${e?.message ?? e}`), sleep(ms).then(() => `${fallback}: no answer in ${ms} ms`)]);

// Run tokens stay out of what is kept.
const scrub = (text) => String(text).replace(/token=[0-9a-f]+/gi, 'token=…');

const safeName = (s) => s.replace(/[^\w.-]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 80) || 'test';

async function captureFailure(t) {
  const file = basename(process.argv[1] || 'e2e', '.mjs');
  const dir = join(failuresDir, `${safeName(file)}--${safeName(t.name)}--${Date.now()}`);
  mkdirSync(dir, { recursive: true });
  const gist = [];
  let n = 0;
  for (const browser of liveBrowsers) {
    for (const context of browser.contexts()) {
      for (const page of context.pages()) {
        if (page.isClosed()) continue;
        const tag = `page${++n}`;
        await within(page.screenshot({ path: join(dir, `${tag}.png`), timeout: 8000 }), 10000, 'no screenshot');
        const html = await within(page.content(), 5000, 'no DOM');
        writeFileSync(join(dir, `${tag}-desktop.html`), scrub(html));
        // Each simulated window's page: the builder is "main", the popup "popup".
        const windows = await within(page.$$('.vk-frame[data-window] iframe'), 3000, []);
        for (const handle of Array.isArray(windows) ? windows : []) {
          const label = await within(handle.evaluate((el) => el.closest('.vk-frame').dataset.window), 2000, 'window');
          const hidden = await within(handle.evaluate((el) => el.closest('.vk-frame').classList.contains('hidden')), 2000, true);
          const frame = await within(handle.contentFrame(), 2000, null);
          if (!frame || typeof frame === 'string') continue;
          writeFileSync(join(dir, `${tag}-${safeName(String(label))}.html`), scrub(await within(frame.content(), 5000, 'no DOM')));
          const text = await within(frame.evaluate(() => document.body?.innerText ?? ''), 3000, '');
          if (label === 'main' || label === 'popup') {
            gist.push(`--- ${tag} window "${label}"${hidden === true ? ' (hidden)' : ''}, its text:`);
            gist.push(String(text).replace(/\s+\n/g, '\n').trim().slice(0, 1500));
          }
        }
        const lines = consoleOf.get(page) ?? [];
        writeFileSync(join(dir, `${tag}-console.log`), scrub(lines.join('\n')) + '\n');
        gist.push(`--- ${tag} console, last 30 of ${lines.length} lines:`, ...lines.slice(-30).map(scrub));
      }
    }
  }
  let a = 0;
  for (const app of liveApps) {
    a++;
    writeFileSync(join(dir, `program${a}.log`), scrub(`${app.stdout()}\n--- stderr\n${app.stderr()}`));
    gist.push(`--- program ${a} stderr, last 20 lines:`, ...scrub(app.stderr()).trim().split('\n').slice(-20));
  }
  console.error([`[e2e] "${t.name}" failed; what the pages showed is in ${dir}`, ...gist].join('\n'));
}

afterEach(async (t) => {
  if (t.passed) return;
  try {
    await captureFailure(t);
  } catch (e) {
    console.error(`[e2e] "${t.name}" failed; its pages could not be saved: ${e?.stack ?? e}`);
  }
});

// Playwright gives every launch a fresh, temporary user-data-dir.
export async function launchBrowser() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--no-first-run', '--disable-quic', '--disable-sync'],
  });
  watchBrowser(browser);
  return {
    browser,
    async close() {
      await browser.close();
    },
  };
}

// Opens the desktop page; answers the page once its bridge is connected.
// `init` runs in every document of the page before its own scripts.
export async function openDesktop(browser, app, { init } = {}) {
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  if (init) await page.addInitScript(init);
  await page.goto(app.url);
  await page.waitForFunction(() => window.vkDesktop !== undefined);
  return page;
}

// The frame of a window's page inside the desktop page.
export async function windowFrame(page, label) {
  const handle = await page.waitForSelector(`.vk-frame[data-window="${label}"] iframe`, { state: 'attached' });
  return handle.contentFrame();
}

// Calls a command from inside a page context over its own bridge connection.
// A connection closed before the answer is tried once more on a new one, with
// a warning that names the close code (seen once in many full runs, on a
// loaded machine, and not reproduced since).
export async function callFrom(frameOrPage, token, cmd, args = {}) {
  try {
    return await callOnce(frameOrPage, token, cmd, args);
  } catch (e) {
    if (!/closed before the answer/.test(String(e?.message))) throw e;
    console.warn(`[callFrom] ${e.message}; trying once more`);
    return callOnce(frameOrPage, token, cmd, args);
  }
}

function callOnce(frameOrPage, token, cmd, args) {
  return frameOrPage.evaluate(async ({ token, cmd, args }) => {
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${encodeURIComponent(token)}`);
    await new Promise((res, rej) => {
      setTimeout(() => rej(new Error('the socket did not open within 20 s')), 20000);
      ws.onopen = res;
      ws.onerror = () => rej(new Error('socket refused'));
    });
    const answer = await new Promise((res, rej) => {
      const timer = setTimeout(() => rej(new Error(`no answer to ${cmd} within 20 s`)), 20000);
      ws.onmessage = (m) => { const msg = JSON.parse(m.data); if (msg.id === 1) { clearTimeout(timer); res(msg); } };
      ws.onclose = (e) => rej(new Error(`the socket closed before the answer to ${cmd} (code ${e.code} ${e.reason})`));
      ws.send(JSON.stringify({ id: 1, cmd, args }));
    });
    ws.close();
    return answer;
  }, { token, cmd, args });
}

// A window's page, its token, and a caller of commands over a connection of its own.
export async function windowBridge(page, label) {
  const frame = await windowFrame(page, label);
  const token = (await windowTokens(page))[label];
  return { frame, token, call: (cmd, args) => callFrom(frame, token, cmd, args) };
}

// Pins each of `folders` ({ id, name }) to the Dock from the builder's page,
// as its pin button does, with a red tile picture. With `restart: false` the
// Dock restarts once, after the last, instead of after each. Answers the
// builder's bridge.
export async function pinToDock(page, folders, { restart = true } = {}) {
  const main = await windowBridge(page, 'main');
  for (const { id, name } of folders) {
    const pinned = await main.call('pin_folder_to_dock', { id, name, png: RED_PNG, ...(restart ? {} : { restart: false }) });
    assert.ok(pinned.ok, `${id}: ${JSON.stringify(pinned)}`);
  }
  if (!restart) {
    const restarted = await main.call('restart_dock');
    assert.ok('ok' in restarted, JSON.stringify(restarted));
  }
  return main;
}

// A click on the empty desktop: a spot of the wallpaper clear of windows.
export async function clickDesktop(page) {
  const spot = await page.evaluate(() => {
    for (const [x, y] of [[30, 500], [1410, 500], [30, 120], [1410, 120], [720, 60]]) {
      if (document.elementFromPoint(x, y)?.id === 'wallpaper') return { x, y };
    }
    return null;
  });
  assert.ok(spot, 'a free spot of the desktop');
  await page.mouse.click(spot.x, spot.y);
}

// Resolves after the page has drawn two more frames.
export const twoFrames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// A rectangle of the desktop page as drawn (a screenshot decoded by the
// browser), reduced in the page: the mean colour, or with `near` the count of
// pixels within `tolerance` of that colour on each channel.
async function readScreen(page, clip, near = null, tolerance = 0) {
  const png = await page.screenshot({ clip });
  return page.evaluate(async ({ b64, near, tolerance }) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    if (near) {
      let n = 0;
      for (let i = 0; i < d.length; i += 4) {
        if ([0, 1, 2].every((k) => Math.abs(d[i + k] - near[k]) < tolerance)) n++;
      }
      return n;
    }
    const sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += d[i + k];
    return sum.map((v) => Math.round(v / (d.length / 4)));
  }, { b64: png.toString('base64'), near, tolerance });
}

/** The mean [r, g, b] of a rectangle of the desktop page as drawn. */
export const meanColour = (page, clip) => readScreen(page, clip);

/** How many pixels of a rectangle of the desktop page are drawn close to `rgb`; none without a rectangle. */
export const pixelsNear = async (page, clip, rgb, tolerance = 40) => (clip ? readScreen(page, clip, rgb, tolerance) : 0);

export async function windowTokens(page) {
  const snap = await page.evaluate(() => window.vkDesktop.call('sim:snapshot'));
  const out = {};
  for (const w of snap.windows) {
    const m = /token=([0-9a-f]+)/.exec(w.src || '');
    if (m) out[w.label] = m[1];
  }
  return out;
}

// What the tests of a file start, all ended after its last test: the homes
// it makes (removed then), the programs it starts and one browser, launched
// with the first start. `app` is the program started last.
export function testRig() {
  const rig = {
    homes: [],
    apps: [],
    app: null,
    chrome: null,
    /** A fresh home named after `name` (`prefix` spells the whole folder name's start). */
    home(name, { prefix = `vk-e2e-${name}-` } = {}) {
      const home = mkdtempSync(join(tmpdir(), prefix));
      rig.homes.push(home);
      return home;
    },
    /** Starts the program as `startApp` does (on a fresh home of its own unless `home` is given). */
    async start(opts = {}) {
      rig.chrome ??= await launchBrowser();
      rig.app = await startApp(opts);
      rig.app.opts = opts;
      rig.apps.push(rig.app);
      return rig.app;
    },
    /**
     * Closes `page`, stops the program started last and starts it again on
     * the same home, as before unless `opts` say otherwise.
     */
    async restart(page, opts = {}) {
      await page?.close();
      const { opts: before, home } = rig.app;
      await rig.app.stop({ keepHome: true });
      if (!rig.homes.includes(home)) rig.homes.push(home);
      return rig.start({ ...before, ...opts, home });
    },
    /** The desktop page of the program started last, as `openDesktop` opens it. */
    open(opts) {
      return openDesktop(rig.chrome.browser, rig.app, opts);
    },
    /**
     * The desktop page of the program started last, its builder's frame once
     * ready, and the texts the page logs to its console from the start.
     */
    async openBuilder(opts) {
      const page = await rig.open();
      const logs = [];
      page.on('console', (m) => logs.push(m.text()));
      return { page, frame: await builderReady(page, opts), logs };
    },
  };
  after(async () => {
    await rig.chrome?.close();
    for (const app of rig.apps) await app.stop();
    for (const home of rig.homes) rmSync(home, { recursive: true, force: true });
  });
  return rig;
}

// One program on a fresh home and one browser for the tests of a file:
// started before the first test, stopped after the last. The fields of the
// answer are filled in by then.
export function sharedAppAndBrowser() {
  const rig = testRig();
  const shared = { app: null, chrome: null };
  before(async () => {
    shared.app = await rig.start();
    shared.chrome = rig.chrome;
  });
  return shared;
}

// The popup window as the simulated desktop reports it.
export async function popupWindow(page) {
  const snap = await page.evaluate(() => window.vkDesktop.call('sim:snapshot'));
  return snap.windows.find((w) => w.label === 'popup');
}

// Waits until the popup window is visible (or hidden) and answers it;
// `detail()` adds to the failure message.
export async function waitPopup(page, visible, { tries = 150, every = 20, detail = () => '' } = {}) {
  for (let i = 0; i < tries; i++) {
    const p = await popupWindow(page);
    if (p.visible === visible) return p;
    await sleep(every);
  }
  throw new Error(`the popup did not become ${visible ? 'visible' : 'hidden'}\n${detail()}`);
}

// Polls `check` until it answers something truthy and answers that.
export async function until(what, check, { timeout = 10000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await sleep(every);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

// Records the events that reach a window's page over a connection of its own
// in `window.vkSeen`.
export async function recordEvents(frame, token) {
  await frame.evaluate((token) => {
    window.vkSeen = [];
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${token}`);
    window.vkTestSocket = ws;
    ws.onmessage = (m) => { const msg = JSON.parse(m.data); if (msg.event) window.vkSeen.push(msg); };
    return new Promise((r) => { ws.onopen = r; });
  }, token);
}

// Waits for the builder window in an open desktop page: shown, its workspace
// booted, and the screen-recording request a moment after start answered as
// a person would before working beneath the dialog. Answers its frame.
// The wait is long: on a loaded machine the first start of the pages can
// take well over ten seconds, and a ready builder returns at once.
export async function builderReady(page, { timeout = 30000 } = {}) {
  await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout });
  const frame = await windowFrame(page, 'main');
  await frame.waitForSelector('[data-builder-shell]', { timeout });
  await frame.waitForSelector('[data-boot-overlay]', { state: 'detached', timeout });
  // Once answered, the system never asks again (not even after a restart).
  const screens = await page.evaluate(() => window.vkDesktop.call('sim:screens')).catch(() => null);
  if (screens?.answered || screens?.granted) return frame;
  const deny = page.locator('#display-dialog[data-kind="screen-recording-request"] [data-action="deny"]');
  await deny.waitFor({ timeout: 8000 }).then(() => deny.click(), () => {});
  return frame;
}
