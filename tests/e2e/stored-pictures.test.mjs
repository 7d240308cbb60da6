// A library saved with its pictures inside the stored document (about 40 MB,
// more than one bridge message may carry): the user starts the program, sees
// every folder with its picture, makes a change and restarts. The change is
// kept, every picture is still shown, the stored document is small now, and
// a copy of the document as it was is kept byte for byte.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { builderReady, dataDir, launchBrowser, openDesktop, startApp, storeFile, until } from './lib.mjs';
import { legacyLibrary, noisePng } from './pictures-fixtures.mjs';

const chrome = await launchBrowser();
after(() => chrome.close());

const storedDoc = (home) => {
  try {
    return JSON.parse(JSON.parse(readFileSync(storeFile(home), 'utf8'))['vellumkite-state']);
  } catch {
    return null;
  }
};

/** The pictures the "My folders" tab shows: the local-file URLs of those drawn. */
async function shownPictures(frame) {
  const tab = frame.locator('[data-sidebar] [role="tab"]:has-text("My folders")');
  await tab.click();
  await frame.waitForSelector('[data-my-folders]');
  return frame.evaluate(() =>
    [...document.querySelectorAll('[data-my-folders] img[data-bg]')]
      .filter((img) => img.complete && img.naturalWidth > 0)
      .map((img) => img.getAttribute('src')),
  );
}

test('a 40 MB library with its pictures inside: read, changed, kept as files and a small document', async () => {
  const home = mkdtempSync(join(tmpdir(), 'vk-e2e-pictures-'));
  mkdirSync(dataDir(home), { recursive: true });
  const original = legacyLibrary(30, 580);
  assert.ok(original.length > 40e6, `${original.length} bytes stored`);
  writeFileSync(storeFile(home), original);
  let running = await startApp({ home });
  try {
    let page = await openDesktop(chrome.browser, running);
    let frame = await builderReady(page, { timeout: 30000 });
    const first = await until('30 pictures shown', async () => {
      const srcs = await shownPictures(frame);
      return srcs.length === 30 ? srcs : null;
    }, { timeout: 30000 });
    assert.equal(new Set(first).size, 30);
    for (const src of first) assert.match(src, /^\/file\?path=.*pictures%2F[0-9a-f]{64}\.png$/);

    // A change: Creator mode switched off.
    await frame.click('button[aria-label="Creator mode"]');
    await until('the change saved', () => storedDoc(home)?.state?.creatorMode === false, { timeout: 30000 });
    await page.close();
    await running.stop({ keepHome: true });

    // The document now names its pictures; a copy of it as it was is kept.
    assert.ok(statSync(storeFile(home)).size < 100_000, `${statSync(storeFile(home)).size} bytes stored`);
    const doc = storedDoc(home);
    assert.equal(doc.state.folders.length, 30);
    for (const f of doc.state.folders) assert.match(f.bgImage, /^vk-picture:[0-9a-f]{64}\.png$/);
    const copies = join(dataDir(home), 'persist-copies');
    assert.ok(existsSync(copies) && readdirSync(copies).some((n) => readFileSync(join(copies, n), 'utf8') === original), 'the original is kept byte for byte');
    assert.equal(readdirSync(join(dataDir(home), 'pictures')).length, 30);

    running = await startApp({ home });
    page = await openDesktop(chrome.browser, running);
    frame = await builderReady(page, { timeout: 30000 });
    assert.equal(storedDoc(home).state.creatorMode, false);
    await frame.click('button[aria-label="Creator mode"]');
    const again = await until('30 pictures shown after the restart', async () => {
      const srcs = await shownPictures(frame);
      return srcs.length === 30 ? srcs : null;
    }, { timeout: 30000 });
    assert.deepEqual([...again].sort(), [...first].sort());

    // A picture the user chooses now is kept as a file of its own, which the
    // document names.
    const panel = frame.locator('[data-customize-panel]');
    await frame.locator('[data-my-folder="f_pic00000"]').click();
    await frame.waitForSelector('[data-preview-band] [data-popup-card]');
    await panel.locator('[role="tab"]', { hasText: 'Icon' }).click();
    const control = panel.locator('[data-icon-tab] [data-bg-image-control]');
    const button = control.locator('button[aria-label="Choose background image"]');
    await button.waitFor();
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button.click()]);
    await chooser.setFiles({ name: 'new.png', mimeType: 'image/png', buffer: noisePng(64) });
    const old = doc.state.folders[0].bgImage;
    const chosen = await until('the new picture saved', () => {
      const f = storedDoc(home)?.state?.folders?.find((x) => x.id === 'f_pic00000');
      return f && f.bgImage !== old ? f.bgImage : null;
    }, { timeout: 30000 });
    assert.match(chosen, /^vk-picture:[0-9a-f]{64}\.(png|jpg)$/);
    assert.ok(existsSync(join(dataDir(home), 'pictures', chosen.slice('vk-picture:'.length))), 'the new picture is a file');
    await page.close();
  } finally {
    await running.stop({ keepHome: true });
    rmSync(home, { recursive: true, force: true });
  }
});
