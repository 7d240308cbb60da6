import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sharedAppAndBrowser, openDesktop, windowFrame, callFrom, windowTokens, recordEvents } from './lib.mjs';

const shared = sharedAppAndBrowser();

test('changing the wallpaper in the desktop page reaches the pages, and the new picture loads', async () => {
  const page = await openDesktop(shared.chrome.browser, shared.app);
  const tokens = await windowTokens(page);
  const main = await windowFrame(page, 'main');

  // Listen on the builder page's own connection.
  await recordEvents(main, tokens.main);

  const before = await callFrom(main, tokens.main, 'get_desktop_wallpaper');
  assert.ok(before.ok, JSON.stringify(before));

  const buttons = await page.$$('button[data-wallpaper]');
  assert.ok(buttons.length >= 2, 'the desktop page offers pictures');
  // Pick a picture other than the current one.
  let clicked = false;
  for (const b of buttons) {
    if (!(await b.evaluate((el) => el.classList.contains('current') || el.getAttribute('aria-pressed') === 'true'))) {
      await b.click();
      clicked = true;
      break;
    }
  }
  assert.ok(clicked);
  await main.waitForFunction(() => window.vkSeen.some((e) => e.event === 'vellumkite://wallpaper-changed'), null, { timeout: 5000 });

  const after = await callFrom(main, tokens.main, 'get_desktop_wallpaper');
  assert.ok(after.ok, JSON.stringify(after));
  const path = after.ok.replace(/^file:\/\//, '');
  const res = await main.evaluate(async (p) => {
    const r = await fetch('/file?path=' + encodeURIComponent(decodeURIComponent(p)));
    return { status: r.status, type: r.headers.get('content-type') };
  }, path);
  assert.equal(res.status, 200);
  assert.match(res.type, /^image\//);
  await page.close();
});
