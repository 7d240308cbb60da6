// Damaged stored libraries, as a user meets them: the program starts over a
// stored document that an earlier run, a crash or another program left
// damaged; the user sees the good folders, makes a change and restarts. The
// good records survive, the window is usable, and what could not be read is
// kept as a copy. And a disk too full to save on: nothing stored is harmed.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { builderReady, dataDir, launchBrowser, openDesktop, startApp, storeFile, until } from './lib.mjs';

const chrome = await launchBrowser();
after(() => chrome.close());

const app = (id, label) => ({ id, label, bg: 'transparent', cat: 'Utilities' });
const GOOD = { id: 'f_good0001', name: 'Good', createdAt: Date.now(), apps: [app('com.apple.Safari', 'Safari')], inDock: false };
const SAVED = { id: 'f_saved001', name: 'Saved', createdAt: Date.now(), apps: [app('com.apple.Notes', 'Notes')], inDock: false };
// A folder as an early version or another program left it: no applications, not a word about the Dock.
const BARE = { id: 'f_bare0001', name: 'Bare', createdAt: Date.now() };
const settings = { onboardingComplete: true, folderTourDone: true, creatorMode: true };
const docText = (state, version = 6) => JSON.stringify({ state: { ...settings, ...state }, version });
const goodBackup = docText({ folders: [SAVED] });

// Each case: the stored value of the document (text, or a JSON value), the
// backup beside it (or none), the folders the user must find, and whether a
// copy of the stored text must be kept.
const cases = [
  ['a folder that is null', docText({ folders: [null, GOOD] }), null, ['Good'], true],
  ['folders that are a text, with a good backup', docText({ folders: 'x' }), goodBackup, ['Saved'], true],
  ['folders that are a text, without a backup', docText({ folders: 'x' }), null, [], true],
  ['an application entry that is null', docText({ folders: [{ ...GOOD, apps: [null, ...GOOD.apps] }] }), goodBackup, ['Good'], true],
  [
    'fields of the wrong types',
    docText({ folders: [{ ...GOOD, style: 7, bgOpacity: 'x', tileDesign: 'x', gridCols: {}, showAppLabels: 'yes', apps: GOOD.apps, floatPos: 3 }], popoverSize: 'big', locale: 42 }),
    null, ['Good'], true,
  ],
  ['a 100 KB name', docText({ folders: [GOOD, { ...SAVED, name: 'n'.repeat(100_000) }] }), null, ['Good', 'n'.repeat(30)], true],
  ['grid numbers of 1e9', docText({ folders: [{ ...GOOD, gridCols: '1000000000', gridRows: '1000000000', pages: 1e9, gridColsAutoCount: 1e9 }] }), null, ['Good'], true],
  ['a folder without applications or a Dock state', docText({ folders: [GOOD, BARE] }), null, ['Good', 'Bare'], false],
  ['version 99', docText({ folders: [GOOD] }, 99), null, ['Good'], true],
  ['the document kept as a value', { state: { ...settings, folders: [GOOD] }, version: 6 }, null, ['Good'], false],
  ['inner text cut short, with a good backup', docText({ folders: [GOOD] }).slice(0, 60), goodBackup, ['Saved'], true],
  ['inner text cut short, without a backup', docText({ folders: [GOOD] }).slice(0, 60), null, [], true],
];

function writeHome(stored, backup) {
  const home = mkdtempSync(join(tmpdir(), 'vk-e2e-stored-'));
  mkdirSync(dataDir(home), { recursive: true });
  writeFileSync(storeFile(home), JSON.stringify({ 'vellumkite-state': stored }));
  if (backup) writeFileSync(join(dataDir(home), 'persist-backup.json'), backup);
  return home;
}

/** The stored document, or null while it cannot be read. */
const storedDoc = (home) => {
  try {
    const v = JSON.parse(readFileSync(storeFile(home), 'utf8'))['vellumkite-state'];
    return typeof v === 'string' ? JSON.parse(v) : v;
  } catch {
    return null;
  }
};

const copiesOf = (home) => {
  const dir = join(dataDir(home), 'persist-copies');
  return existsSync(dir) ? readdirSync(dir).map((n) => readFileSync(join(dir, n), 'utf8')) : [];
};

async function openBuilder(app) {
  const page = await openDesktop(chrome.browser, app);
  const frame = await builderReady(page);
  return { page, frame };
}

/**
 * The folder names of the library, as the "My folders" tab shows them; null
 * when the tab is not offered (Creator mode off: nothing of the stored
 * settings could be read).
 */
async function libraryNames(frame) {
  const tab = frame.locator('[data-sidebar] [role="tab"]:has-text("My folders")');
  if ((await tab.count()) === 0) return null;
  await tab.click();
  await frame.waitForSelector('[data-my-folders]');
  return frame.locator('[data-my-folders] [data-my-folder-name]').allTextContents();
}

const usable = async (frame) => {
  assert.equal(await frame.locator('[data-error-notice]').count(), 0, 'no error notice');
  assert.equal(await frame.locator('[data-builder-shell]').count(), 1, 'the workspace is drawn');
};

for (const [name, stored, backup, want, copied] of cases) {
  test(name, async () => {
    const home = writeHome(stored, backup);
    let app = await startApp({ home });
    try {
      let { page, frame } = await openBuilder(app);
      await usable(frame);
      const names = await until('the library', async () => {
        const got = await libraryNames(frame);
        return got === null || got.length === want.length ? { got } : null;
      });
      // Creator mode is a stored setting: without it nothing of the document was read.
      const creator = names.got !== null;
      if (creator) assert.deepEqual([...names.got].sort(), [...want].sort());
      else assert.deepEqual(want, []);

      // A change: Creator mode switched. It is saved over the repaired library.
      await frame.click('button[aria-label="Creator mode"]');
      await until('the change saved', () => storedDoc(home)?.state?.creatorMode === !creator, { timeout: 15000 });
      await page.close();
      await app.stop({ keepHome: true });

      app = await startApp({ home });
      ({ page, frame } = await openBuilder(app));
      await usable(frame);
      const doc = storedDoc(home);
      assert.equal(doc.version, 6);
      assert.equal(doc.state.creatorMode, !creator);
      assert.deepEqual(doc.state.folders.map((f) => f.name).sort(), [...want].sort());
      for (const f of doc.state.folders) assert.ok(f.apps.every((a) => a && typeof a.id === 'string'));
      const original = typeof stored === 'string' ? stored : JSON.stringify(stored);
      if (copied) assert.ok(copiesOf(home).includes(original), 'a copy of the stored text is kept');
      else assert.deepEqual(copiesOf(home), []);
      await page.close();
    } finally {
      await app.stop({ keepHome: true });
      rmSync(home, { recursive: true, force: true });
    }
  });
}

test('a document over the bridge limit: the change is not lost silently and nothing earlier is lost', async () => {
  // Forty folders, each with a 1 MB picture: about 40 MB stored.
  const picture = `data:image/jpeg;base64,${'A'.repeat(1_000_000)}`;
  const folders = Array.from({ length: 40 }, (_, i) => ({ ...GOOD, id: `f_big${String(i).padStart(5, '0')}`, name: `Big ${i}`, bgImage: picture }));
  const stored = docText({ folders });
  const home = writeHome(stored, null);
  const app = await startApp({ home });
  try {
    const { page, frame } = await openBuilder(app);
    let failures = 0;
    page.on('console', (m) => {
      if (m.text().includes('[persist] saving the library failed')) failures++;
    });
    await until('the library', async () => (await libraryNames(frame))?.length === 40 || null, { timeout: 30000 });
    // A change: the library cannot be sent whole, so the save is refused and
    // the user is told; the file keeps the library as it was, whole.
    const warning = frame.locator('[data-toast="warning"]', { hasText: 'Couldn’t save your latest changes' });
    const before = failures;
    await frame.click('button[aria-label="Creator mode"]');
    await until('the warning', async () => (await warning.count()) > 0, { timeout: 30000 });
    await until('the change\'s save refused', () => failures > before, { timeout: 30000 });
    assert.equal(readFileSync(storeFile(home), 'utf8'), JSON.stringify({ 'vellumkite-state': stored }));
    assert.equal(storedDoc(home).state.folders.length, 40);
    await page.close();
  } finally {
    await app.stop({ keepHome: true });
    rmSync(home, { recursive: true, force: true });
  }
});

test('a second desktop page never saves its own library over the first one\'s', async () => {
  const home = writeHome(docText({ folders: [GOOD] }), null);
  const app = await startApp({ home });
  try {
    // Two tabs of one browser profile.
    const context = await chrome.browser.newContext({ viewport: { width: 1440, height: 900 } });
    const first = await context.newPage();
    await first.goto(app.url);
    const frame = await builderReady(first, { timeout: 20000 });
    assert.deepEqual(await until('the library', () => libraryNames(frame)), ['Good']);
    // The same program's desktop opened again, in another tab.
    const second = await context.newPage();
    await second.goto(app.url);
    const other = await (await second.waitForSelector('.vk-frame[data-window="main"] iframe', { state: 'attached' })).contentFrame();
    await other.waitForSelector('[data-other-page]', { timeout: 20000 });
    assert.match(await other.locator('[data-other-page]').textContent(), /already open in another window/);
    // The first page goes on owning the library: its change is saved, the folder kept.
    await frame.click('button[aria-label="Creator mode"]');
    await until('the change saved', () => storedDoc(home)?.state?.creatorMode === false, { timeout: 15000 });
    assert.deepEqual(storedDoc(home).state.folders.map((f) => f.id), [GOOD.id]);
    await context.close();
  } finally {
    await app.stop({ keepHome: true });
    rmSync(home, { recursive: true, force: true });
  }
});

test('a desktop page in another browser is turned away by the program and never saves over the first one\'s library', async () => {
  const home = writeHome(docText({ folders: [GOOD] }), null);
  const app = await startApp({ home });
  const contexts = [];
  try {
    // Each browser context is a browser profile of its own: no lock is shared.
    const open = async () => {
      const context = await chrome.browser.newContext({ viewport: { width: 1440, height: 900 } });
      contexts.push(context);
      const page = await context.newPage();
      await page.goto(app.url);
      return page;
    };
    const turnedAway = async (page) => {
      const other = await (await page.waitForSelector('.vk-frame[data-window="main"] iframe', { state: 'attached' })).contentFrame();
      await other.waitForSelector('[data-other-page]', { timeout: 20000 });
      return other.locator('[data-other-page]').textContent();
    };
    const first = await open();
    let frame = await builderReady(first, { timeout: 20000 });
    assert.deepEqual(await until('the library', () => libraryNames(frame)), ['Good']);
    // The same program's desktop in a second browser is told why it cannot edit.
    const second = await open();
    assert.match(await turnedAway(second), /already open in another window/);
    // The first page's change is saved, and stays so when the second page comes again.
    await frame.click('button[aria-label="Creator mode"]');
    await until('the change saved', () => storedDoc(home)?.state?.creatorMode === false, { timeout: 15000 });
    await second.reload();
    assert.match(await turnedAway(second), /already open in another window/);
    assert.equal(storedDoc(home).state.creatorMode, false);
    assert.deepEqual(storedDoc(home).state.folders.map((f) => f.id), [GOOD.id]);
    // A reload of the first page still holds the library and saves.
    await first.reload();
    frame = await builderReady(first, { timeout: 20000 });
    assert.equal(await frame.locator('[data-other-page]').count(), 0);
    await frame.click('button[aria-label="Creator mode"]');
    await until('the change after the reload saved', () => storedDoc(home)?.state?.creatorMode === true, { timeout: 15000 });
  } finally {
    for (const c of contexts) await c.close();
    await app.stop({ keepHome: true });
    rmSync(home, { recursive: true, force: true });
  }
});

// The program on a small disk of its own: a tmpfs mounted over its data
// directory in a user and mount namespace of the program's, holding what the
// data directory held. The test reaches it through /proc/<pid>/root.
const ON_SMALL_DISK = 'set -e; mount -t tmpfs -o size=1m vk-disk "$2"; cp -a "$1/." "$2/"; mount --bind "$2" "$1"; shift 2; exec "$@"';

/** Why the program cannot be given a disk of its own here, or null. */
function noSmallDisk() {
  const dir = mkdtempSync(join(tmpdir(), 'vk-e2e-ns-'));
  try {
    const r = spawnSync('unshare', ['-rm', 'sh', '-c', 'mount -t tmpfs -o size=64k vk-disk "$1"', 'sh', dir], { encoding: 'utf8' });
    if (r.error) return `unshare cannot run: ${r.error.message}`;
    if (r.status !== 0) return `user and mount namespaces are not permitted here: ${r.stderr.trim()}`;
    return null;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Fills the disk of `dir` with a file "filler" until a write fails for lack of space. */
function fillDisk(dir) {
  const fd = openSync(join(dir, 'filler'), 'w');
  try {
    for (const block of [Buffer.alloc(64 * 1024, 'x'), Buffer.alloc(1, 'x')]) {
      for (;;) {
        try {
          writeSync(fd, block);
        } catch (e) {
          if (e.code !== 'ENOSPC') throw e;
          break;
        }
      }
    }
  } finally {
    closeSync(fd);
  }
}

test('a change on a full disk: the user is told, the stored library stays whole, and a change once there is space saves both', async (t) => {
  const why = noSmallDisk();
  if (why) {
    t.skip(why);
    return;
  }
  const home = writeHome(docText({ folders: [GOOD, SAVED] }), null);
  const disk = join(home, 'disk');
  mkdirSync(disk);
  const app = await startApp({ home, wrap: ['unshare', '-rm', 'sh', '-c', ON_SMALL_DISK, 'sh', dataDir(home), disk] });
  // The home as the program sees it, its data directory on the small disk.
  const seen = `/proc/${app.pid}/root${home}`;
  try {
    const { page, frame } = await openBuilder(app);
    const failures = [];
    page.on('console', (m) => {
      if (m.text().includes('[persist] saving the library failed')) failures.push(m.text());
    });
    assert.deepEqual(await until('the library', () => libraryNames(frame)), ['Good', 'Saved']);
    const stored = readFileSync(storeFile(seen), 'utf8');
    fillDisk(dataDir(seen));

    // The user renames a folder: the save fails for lack of space and the
    // user is told so; the stored library is as it was, whole.
    await frame.click(`[data-my-folder="${GOOD.id}"]`);
    const title = frame.locator('[data-popup-card] [data-folder-title]');
    await until('the folder in the card', async () => (await title.textContent()) === 'Good');
    await title.click();
    await frame.locator('[data-folder-title-input]').fill('Renamed');
    await page.keyboard.press('Enter');
    await until('the new name drawn', async () => (await title.textContent()) === 'Renamed');
    const warning = frame.locator('[data-toast="warning"]', { hasText: 'Couldn’t save your latest changes — trying again. Your saved folders are kept.' });
    await warning.waitFor({ state: 'visible', timeout: 30000 });
    await until('the save refused', () => failures.length > 0, { timeout: 30000 });
    assert.match(failures[0], /No space left on device/);
    assert.equal(readFileSync(storeFile(seen), 'utf8'), stored);
    assert.deepEqual(storedDoc(seen).state.folders.map((f) => f.name), ['Good', 'Saved']);
    // A write cut short leaves no temporary behind (one may exist only while a retry runs).
    await until('no temporary left', () => !readdirSync(dataDir(seen)).some((n) => n.endsWith('.tmp')), { timeout: 5000 });

    // Space again; the next change saves, the earlier one with it.
    rmSync(join(dataDir(seen), 'filler'));
    await frame.click('button[aria-label="Creator mode"]');
    const doc = await until('both changes saved', () => {
      const d = storedDoc(seen);
      return d?.state?.creatorMode === false && d.state.folders.some((f) => f.name === 'Renamed') && d;
    }, { timeout: 30000 });
    assert.deepEqual(doc.state.folders.map((f) => f.id), [GOOD.id, SAVED.id]);
    assert.deepEqual(doc.state.folders.map((f) => f.name), ['Renamed', 'Saved']);
    assert.deepEqual(doc.state.folders[0].apps.map((a) => a.id), GOOD.apps.map((a) => a.id));
    await page.close();
  } finally {
    await app.stop({ keepHome: true });
    rmSync(home, { recursive: true, force: true });
  }
});
