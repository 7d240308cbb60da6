import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sharedAppAndBrowser, openDesktop, windowFrame, callFrom, windowTokens } from './lib.mjs';

const shared = sharedAppAndBrowser();

test('the desktop page loads the builder page and its commands answer over the bridge', async () => {
  const page = await openDesktop(shared.chrome.browser, shared.app);
  const tokens = await windowTokens(page);
  assert.ok(tokens.main && tokens.popup, 'main and popup have page tokens');
  assert.notEqual(tokens.main, tokens.popup);

  const main = await windowFrame(page, 'main');
  await main.waitForSelector('#root', { state: 'attached' });
  assert.equal(await main.evaluate(() => document.querySelector('meta[name="vk-shell"]')?.content), 'main');

  const version = await callFrom(main, tokens.main, 'get_app_version');
  assert.deepEqual(version, { id: 1, ok: '1.0.18' });
  const bad = await callFrom(main, tokens.main, 'set_tray_visible', {});
  assert.equal(bad.err, 'invalid args `visible` for command `set_tray_visible`: command set_tray_visible missing required key visible');
  const unknown = await callFrom(main, tokens.main, 'Quit_app');
  assert.equal(unknown.err, 'Command Quit_app not found');
  await page.close();
});

test('requests without the token, from a foreign origin or for files never handed out are refused', async () => {
  const base = shared.app.origin;
  assert.equal((await fetch(`${base}/`)).status, 403);
  assert.equal((await fetch(`${base}/index.html`)).status, 403);
  assert.equal((await fetch(`${base}/index.html?token=nope`)).status, 403);
  assert.equal((await fetch(`${base}/?token=${shared.app.desktopToken}`, { headers: { Origin: 'http://evil.example' } })).status, 403);

  // A page with a valid session still cannot read arbitrary files.
  const page = await openDesktop(shared.chrome.browser, shared.app);
  const status = await page.evaluate(async () => (await fetch('/file?path=' + encodeURIComponent('/etc/passwd'))).status);
  assert.equal(status, 404);
  // A socket without a token is refused.
  const refused = await page.evaluate(() => new Promise((res) => {
    const ws = new WebSocket(`ws://${location.host}/bridge`);
    ws.onopen = () => res(false);
    ws.onerror = () => res(true);
    setTimeout(() => res('neither opened nor refused within 20 s'), 20000);
  }));
  assert.equal(refused, true);
  await page.close();
});

test('a foreign page cannot open the bridge even with a token', async () => {
  const tokensPage = await openDesktop(shared.chrome.browser, shared.app);
  const tokens = await windowTokens(tokensPage);
  await tokensPage.close();
  // Another origin (here: a data: page) trying the loopback socket is refused.
  const page = await shared.chrome.browser.newPage();
  await page.goto('data:text/html,<title>x</title>');
  const refused = await page.evaluate(({ port, token }) => new Promise((res) => {
    const ws = new WebSocket(`ws://127.0.0.1:${port}/bridge?token=${token}`);
    ws.onopen = () => res(false);
    ws.onerror = () => res(true);
    setTimeout(() => res('neither opened nor refused within 20 s'), 20000);
  }), { port: shared.app.port, token: tokens.main });
  assert.equal(refused, true);
  await page.close();
});
