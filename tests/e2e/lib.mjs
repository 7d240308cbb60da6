// Test driver for end-to-end tests: starts the program on a fresh simulated
// home, opens its desktop page in headless Chromium and talks to the bridge.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = join(here, '..', '..');
export const binary = process.env.VK_BINARY || join(repoRoot, 'build', 'bin', 'vellumkite');
const chromiumPath = process.env.VK_CHROMIUM || '/usr/bin/chromium';

// Starts the program; resolves when it prints its desktop address.
export async function startApp({ home } = {}) {
  const ownHome = !home;
  home = home || mkdtempSync(join(tmpdir(), 'vk-e2e-'));
  // VK_UI_DIST: run a front end built into another folder than the embedded one.
  const args = ['--home', home, '--port', '0'];
  if (process.env.VK_UI_DIST) args.push('--ui-dir', process.env.VK_UI_DIST);
  const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`no start line; stderr: ${stderr}`)), 15000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/Vellumkite desktop: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`exited ${code}: ${stderr}`)); });
  });
  const u = new URL(url);
  return {
    home, url, origin: u.origin, port: Number(u.port), desktopToken: u.searchParams.get('token'), pid: child.pid,
    stderr: () => stderr,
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
export async function callFrom(frameOrPage, token, cmd, args = {}) {
  return frameOrPage.evaluate(async ({ token, cmd, args }) => {
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${encodeURIComponent(token)}`);
    await new Promise((res, rej) => { ws.onopen = res; ws.onerror = () => rej(new Error('socket refused')); });
    const answer = await new Promise((res) => {
      ws.onmessage = (m) => { const msg = JSON.parse(m.data); if (msg.id === 1) res(msg); };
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
