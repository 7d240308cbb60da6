// Damaged stored libraries, as a user meets them: the program starts over a
// stored document that an earlier run, a crash or another program left
// damaged; the user sees the good folders, makes a change and restarts. The
// good records survive, the window is usable, and what could not be read is
// kept as a copy.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { builderReady, dataDir, launchBrowser, openDesktop, startApp, storeFile, until } from './lib.mjs';

const chrome = await launchBrowser();
after(() => chrome.close());

const app = (id, label) => ({ id, label, bg: 'transparent', cat: 'Utilities' });
const GOOD = { id: 'f_good0001', name: 'Good', createdAt: Date.now(), apps: [app('com.apple.Safari', 'Safari')], inDock: false };
const SAVED = { id: 'f_saved001', name: 'Saved', createdAt: Date.now(), apps: [app('com.apple.Notes', 'Notes')], inDock: false };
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

const storedDoc = (home) => {
  const v = JSON.parse(readFileSync(storeFile(home), 'utf8'))['vellumkite-state'];
  return typeof v === 'string' ? JSON.parse(v) : v;
};

const copiesOf = (home) => {
  const dir = join(dataDir(home), 'persist-copies');
  return existsSync(dir) ? readdirSync(dir).map((n) => readFileSync(join(dir, n), 'utf8')) : [];
};

async function openBuilder(app) {
  const page = await openDesktop(chrome.browser, app);
  const frame = await builderReady(page, { timeout: 20000 });
  return { page, frame };
}

/** The folder names of the library, as the "My folders" tab shows them. */
async function libraryNames(frame) {
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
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
        return got.length === want.length ? got : null;
      });
      assert.deepEqual([...names].sort(), [...want].sort());

      // A change: Creator mode off. It is saved over the repaired library.
      await frame.click('button[aria-label="Creator mode"]');
      await until('the change saved', () => storedDoc(home).state?.creatorMode === false, { timeout: 15000 });
      await page.close();
      await app.stop({ keepHome: true });

      app = await startApp({ home });
      ({ page, frame } = await openBuilder(app));
      await usable(frame);
      const doc = storedDoc(home);
      assert.equal(doc.version, 6);
      assert.equal(doc.state.creatorMode, false);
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
    await until('the library', async () => (await libraryNames(frame)).length === 40 || null, { timeout: 30000 });
    await frame.click('button[aria-label="Creator mode"]');
    // Either the change reaches the file, or the user sees the warning and
    // the file still holds the library as it was.
    const outcome = await until('the save or its warning', async () => {
      if (storedDoc(home).state?.creatorMode === false) return 'saved';
      const warned = await frame.locator('text=Couldn’t save your latest changes').count();
      return warned > 0 ? 'warned' : null;
    }, { timeout: 30000 });
    const doc = storedDoc(home);
    assert.equal(doc.state.folders.length, 40);
    if (outcome === 'warned') assert.equal(readFileSync(storeFile(home), 'utf8'), JSON.stringify({ 'vellumkite-state': stored }));
    await page.close();
  } finally {
    await app.stop({ keepHome: true });
    rmSync(home, { recursive: true, force: true });
  }
});
