// Test driver for end-to-end tests: starts the program on a fresh simulated
// home, opens its desktop page in headless Chromium and talks to the bridge.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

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
// `fresh` asks for a first start.
export async function startApp({ home, fresh = false, args: extra = [] } = {}) {
  const ownHome = !home;
  home = home || mkdtempSync(join(tmpdir(), 'vk-e2e-'));
  if (!fresh && !existsSync(storeFile(home))) writeStoredState(home, PAST_WELCOME);
  // VK_UI_DIST: run a front end built into another folder than the embedded one.
  const args = ['--home', home, '--port', '0'];
  if (process.env.VK_UI_DIST) args.push('--ui-dir', process.env.VK_UI_DIST);
  args.push(...extra);
  const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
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
  return {
    home, url, origin: u.origin, port: Number(u.port), desktopToken: u.searchParams.get('token'), pid: child.pid,
    stderr: () => stderr,
    // Everything printed so far: a relaunch prints a second desktop address.
    stdout: () => out,
    async stop({ keepHome = false } = {}) {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await new Promise((r) => child.once('exit', r));
      }
      if (ownHome && !keepHome) rmSync(home, { recursive: true, force: true });
    },
  };
}

// Playwright gives every launch a fresh, temporary user-data-dir.
export async function launchBrowser() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--no-first-run', '--disable-quic', '--disable-sync'],
  });
  return {
    browser,
    async close() {
      await browser.close();
    },
  };
}

// Opens the desktop page; answers the page once its bridge is connected.
export async function openDesktop(browser, app) {
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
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

export async function windowTokens(page) {
  const snap = await page.evaluate(() => window.vkDesktop.call('sim:snapshot'));
  const out = {};
  for (const w of snap.windows) {
    const m = /token=([0-9a-f]+)/.exec(w.src || '');
    if (m) out[w.label] = m[1];
  }
  return out;
}

// One program on a fresh home and one browser for the tests of a file:
// started before the first test, stopped after the last. The fields of the
// answer are filled in by then.
export function sharedAppAndBrowser() {
  const shared = { app: null, chrome: null };
  before(async () => {
    shared.app = await startApp();
    shared.chrome = await launchBrowser();
  });
  after(async () => {
    await shared.chrome?.close();
    await shared.app?.stop();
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
export async function builderReady(page, { timeout = 10000 } = {}) {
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
