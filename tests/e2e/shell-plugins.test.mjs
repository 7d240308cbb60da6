import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sharedAppAndBrowser, openDesktop, windowBridge } from './lib.mjs';

const shared = sharedAppAndBrowser();

// A second connection of the builder's page: calls, and the events it sees.
async function connect(frame, token) {
  await frame.evaluate((token) => {
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${token}`);
    window.vkT = { ws, seen: [], next: 1, waiting: new Map() };
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.event) window.vkT.seen.push(msg);
      else window.vkT.waiting.get(msg.id)?.(msg);
    };
    return new Promise((r) => { ws.onopen = r; });
  }, token);
  return (cmd, args = {}) => frame.evaluate(({ cmd, args }) => new Promise((r) => {
    const id = window.vkT.next++;
    window.vkT.waiting.set(id, r);
    window.vkT.ws.send(JSON.stringify({ id, cmd, args }));
  }), { cmd, args });
}

// A desktop page, its builder's frame and a second connection of it.
async function openMain() {
  const page = await openDesktop(shared.chrome.browser, shared.app);
  const { frame, token } = await windowBridge(page, 'main');
  return { page, main: frame, call: await connect(frame, token) };
}

test('a global shortcut typed on the desktop reaches the registering page as pressed and released', async () => {
  const { page, main, call } = await openMain();
  const reg = await call('plugin:global-shortcut|register', { shortcuts: ['Ctrl+Alt+N'] });
  assert.ok(!reg.err, reg.err);
  assert.deepEqual(await call('plugin:global-shortcut|is_registered', { shortcut: 'alt+ctrl+n' }), { id: 2, ok: true });

  // Focus the desktop itself and type the combination.
  await page.mouse.click(100, 400);
  await page.keyboard.press('Control+Alt+KeyN');
  await main.waitForFunction(() => window.vkT.seen.filter((e) => e.event === 'shell://global-shortcut').length >= 2);
  const got = await main.evaluate(() => window.vkT.seen.filter((e) => e.event === 'shell://global-shortcut').map((e) => e.payload));
  assert.deepEqual(got.slice(0, 2), [
    { shortcut: 'Ctrl+Alt+N', state: 'Pressed' },
    { shortcut: 'Ctrl+Alt+N', state: 'Released' },
  ]);
  await page.close();
});

test('a native menu built by a page is drawn by the desktop page and its click comes back', async () => {
  const { page, main, call } = await openMain();
  const made = await call('plugin:menu|new', {
    items: [
      { id: 'detach', text: 'Detach' },
      { kind: 'separator' },
      { id: 'on-top', text: 'Keep on top', checked: false },
      { id: 'off', text: 'Disabled', enabled: false },
    ],
  });
  assert.equal(typeof made.ok, 'number', JSON.stringify(made));
  const shown = await call('plugin:menu|popup', { rid: made.ok, x: 40, y: 60 });
  assert.ok(!shown.err, shown.err);

  await page.waitForSelector('.vk-native-menu [data-menu-item="on-top"]');
  assert.equal(await page.locator('.vk-native-menu .sep').count(), 1);
  await page.click('.vk-native-menu [data-menu-item="on-top"]');
  await main.waitForFunction(() => window.vkT.seen.some((e) => e.event === 'shell://menu'));
  const clicked = await main.evaluate(() => window.vkT.seen.find((e) => e.event === 'shell://menu').payload);
  assert.equal(clicked, 'on-top');
  assert.equal(await page.locator('.vk-native-menu').count(), 0);
  await page.close();
});
