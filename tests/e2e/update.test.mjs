// The simulated machine offers an update from a local feed: the dialog shows
// its notes as plain text, downloads it with progress, installs it and the
// program relaunches; a tampered archive is refused and never ready.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { testRig, windowFrame, until as untilOf } from './lib.mjs';
import { writeUpdateFeed } from './update-feed.mjs';

const until = (what, fn, timeout = 20000) => untilOf(what, fn, { timeout });
const rig = testRig();

async function offered(opts) {
  const home = rig.home('update');
  const feed = rig.home('feed');
  writeUpdateFeed(feed, opts);
  const app = await rig.start({ home, args: ['--update-feed', feed] });
  const page = await rig.open();
  // What the page says of the update, for a failure to name what happened.
  const said = [];
  page.on('console', (m) => { if (m.text().startsWith('[update]')) said.push(m.text()); });
  await page.waitForSelector('.vk-frame[data-window="main"]:not(.hidden)', { timeout: 15000 });
  const frame = await windowFrame(page, 'main');
  // The start-up check finds the update and opens the dialog.
  await frame.waitForSelector('[data-update-dialog="notes"]', { timeout: 20000 });
  return { home, app, page, frame, said };
}

test('an offered update shows its notes, downloads with progress, installs and relaunches', async () => {
  const { home, app, frame, said } = await offered({
    notes: "## What's new\n- **Faster**: quicker\n- <img src=x onerror=\"document.title='pwned'\">",
    size: 6 * 1024 * 1024,
  });
  const notes = frame.locator('[data-update-notes]');
  assert.match(await notes.textContent(), /Faster: quicker/);
  assert.match(await notes.textContent(), /<img src=x onerror="document.title='pwned'">/);
  assert.equal(await notes.locator('img').count(), 0);
  assert.equal(await frame.locator('[data-update-notes-header]').textContent(), 'Vellumkite 1.0.19 — Release Notes');

  await frame.click('[data-update-dialog="notes"] button:has-text("Install Update")');
  // Progress: the bar grows and the sizes are shown while it downloads.
  const seen = new Set();
  let phase = null;
  // The bar and the status go away with the download: they are read without
  // waiting for them.
  const now = { timeout: 100 };
  await until('the download to finish', async () => {
    phase = await frame.getAttribute('[data-update-dialog]', 'data-update-dialog');
    if (phase === 'downloading') {
      seen.add(await frame.getAttribute('[data-update-progress]', 'data-update-progress', now).catch(() => null));
      const status = await frame.textContent('[data-update-status]', now).catch(() => '');
      if (/ of 6\.0 MB$/.test(status)) seen.add('sizes');
    }
    return phase === 'ready';
  }).catch(async (e) => {
    const error = await frame.textContent('[data-update-error]', now).catch(() => null);
    throw new Error(`${e.message}; the dialog is at "${phase}", error ${JSON.stringify(error)}, the page said ${JSON.stringify(said)}`);
  });
  assert.ok(seen.has('sizes'), `the sizes were shown (${[...seen]})`);
  assert.ok([...seen].some((p) => Number(p) > 0 && Number(p) < 100), `a partial bar was shown (${[...seen]})`);
  assert.equal(await frame.textContent('[data-update-dialog="ready"] [role="dialog"]').then((t) => t.includes('Ready to Install')), true);

  await frame.click('button:has-text("Install and Relaunch")');
  await until('the relaunch', async () => (app.stdout().match(/Vellumkite desktop:/g) ?? []).length >= 2);
  const marker = JSON.parse(readFileSync(join(home, 'Applications/Vellumkite.app.update/update.json'), 'utf8'));
  assert.equal(marker.version, '1.0.19');
  assert.equal(marker.size, 6 * 1024 * 1024);
});

test('a tampered package is refused and never shows "Ready to Install"', async () => {
  const { home, frame } = await offered({ tamper: true, size: 1024 * 1024 });
  await frame.click('[data-update-dialog="notes"] button:has-text("Install Update")');
  await frame.waitForSelector('[data-update-error]', { timeout: 20000 });
  assert.match(await frame.textContent('[data-update-error]'), /download failed/);
  assert.equal(await frame.getAttribute('[data-update-dialog]', 'data-update-dialog'), 'notes');
  assert.equal(await frame.locator('text=Ready to Install').count(), 0);
  assert.ok(await frame.locator('button:has-text("Try Again")').count());
  assert.equal(existsSync(join(home, 'Applications/Vellumkite.app.update/update.json')), false);
});
