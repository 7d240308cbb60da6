// The preset studio has no view: pages and tools reach it as
// `__presetStudio`. Its data lives in the page's IndexedDB and survives a
// reload; an older local-storage copy is moved there, and stays where it was
// when the database refuses the write.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, builderReady, windowFrame, until } from './lib.mjs';

const rig = testRig();
let page;

const KEY = 'vk-preset-studio';

before(async () => {
  await rig.start();
  // While the flag is set, the builder's IndexedDB refuses every write.
  page = await rig.open({
    init: () => {
      if (sessionStorage.getItem('vk-test-fail-idb') !== '1') return;
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('refused by the test', 'QuotaExceededError');
      };
    },
  });
});

async function studioFrame() {
  const frame = await builderReady(page);
  await until('the studio loaded', () => frame.evaluate(() => !!window.__presetStudio?.getState().loaded));
  return frame;
}

/** Reloads the builder's page and waits for the new document's studio. */
async function reloadBuilder() {
  const old = await windowFrame(page, 'main');
  await old.evaluate(() => {
    window.vkBeforeReload = true;
    location.reload();
  });
  await until('the new document', async () => {
    const f = await windowFrame(page, 'main');
    return f.evaluate(() => window.vkBeforeReload !== true && document.readyState !== 'loading').catch(() => false);
  });
  return studioFrame();
}

test('a preset created through the studio survives a reload', async () => {
  let frame = await studioFrame();
  const id = await frame.evaluate(async () => {
    const s = window.__presetStudio;
    s.getState().ensureSeeded();
    const id = s.getState().create('cosmos');
    s.getState().update(id, { label: 'Night shift' });
    await s.flushed();
    return id;
  });
  frame = await reloadBuilder();
  const kept = await frame.evaluate((id) => window.__presetStudio.getState().presets.find((p) => p.id === id), id);
  assert.equal(kept?.label, 'Night shift');
  assert.equal(kept?.categoryId, 'cosmos');
});

test('an older local-storage copy is kept when the database write fails, and moved once it succeeds', async () => {
  let frame = await windowFrame(page, 'main');
  const old = JSON.stringify({ state: { presets: [{ id: 'ap-legacy1', label: 'Legacy', categoryId: 'materials', status: 'draft', note: '', snapshot: {}, createdAt: 1, updatedAt: 1 }], categories: [{ id: 'materials', name: 'Materials' }], seeded: true }, version: 0 });
  await frame.evaluate(({ KEY, old }) => new Promise((resolve, reject) => {
    localStorage.setItem(KEY, old);
    sessionStorage.setItem('vk-test-fail-idb', '1');
    const r = indexedDB.deleteDatabase('vk-preset-studio-db');
    r.onsuccess = resolve;
    r.onerror = reject;
    r.onblocked = resolve;
  }), { KEY, old });

  frame = await reloadBuilder();
  const seen = await frame.evaluate((KEY) => ({ labels: window.__presetStudio.getState().presets.map((p) => p.label), local: localStorage.getItem(KEY) }), KEY);
  assert.deepEqual(seen.labels, ['Legacy']);
  assert.equal(seen.local, old, 'the local-storage copy stays while the database refuses it');

  await frame.evaluate(() => sessionStorage.removeItem('vk-test-fail-idb'));
  frame = await reloadBuilder();
  await until('the copy moved out of local storage', () => frame.evaluate((KEY) => localStorage.getItem(KEY) === null, KEY));
  frame = await reloadBuilder();
  const labels = await frame.evaluate(() => window.__presetStudio.getState().presets.map((p) => p.label));
  assert.deepEqual(labels, ['Legacy']);
});
