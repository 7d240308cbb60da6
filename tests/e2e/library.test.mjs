import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApp, launchBrowser, openDesktop, windowFrame } from './lib.mjs';

const home = mkdtempSync(join(tmpdir(), 'vk-e2e-library-'));
let chrome;
const storeFile = join(home, 'Users/me/Library/Application Support/com.vellumkite.app/persist.json');

// Waits until the saved document holds `text` (the page saves a moment after a change).
async function saved(text) {
  for (let i = 0; i < 100; i++) {
    try {
      if (readFileSync(storeFile, 'utf8').includes(text)) return;
    } catch { /* not written yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`the store never saved ${text}`);
}

after(async () => {
  await chrome?.close();
  rmSync(home, { recursive: true, force: true });
});

async function builder(app) {
  const page = await openDesktop(chrome.browser, app);
  // The page shows its own window once the stored state has loaded.
  await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 10000 });
  const frame = await windowFrame(page, 'main');
  await frame.waitForSelector('[data-main-root]');
  return { page, frame };
}

test('the builder boots, its library survives a restart, and the language switch changes the texts', async () => {
  chrome = await launchBrowser();
  let app = await startApp({ home });
  let { page, frame } = await builder(app);
  assert.equal(await frame.locator('[data-folder-item]').count(), 0);
  await frame.click('[data-new-folder]');
  await frame.waitForSelector('[data-folder-item]');
  const title = await frame.locator('h1').first().textContent();

  await frame.selectOption('[data-locale-select]', 'de');
  await frame.waitForFunction((t) => document.querySelector('h1')?.textContent !== t, title);
  const german = await frame.locator('h1').first().textContent();
  assert.notEqual(german, title);
  const name = await frame.locator('[data-folder-name]').first().textContent();
  // The document is stored as text inside the store file, so its quotes are escaped.
  await saved('\\"locale\\":\\"de\\"');

  await page.close();
  await app.stop({ keepHome: true });

  app = await startApp({ home });
  ({ page, frame } = await builder(app));
  await frame.waitForSelector('[data-folder-item]', { timeout: 10000 });
  assert.equal(await frame.locator('[data-folder-item]').count(), 1);
  assert.equal(await frame.locator('[data-folder-name]').first().textContent(), name);
  // The chosen language is part of the saved settings.
  assert.equal(await frame.locator('h1').first().textContent(), german);
  await page.close();
  await app.stop({ keepHome: true });
});
