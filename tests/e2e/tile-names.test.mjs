// Dock tiles for any folder name: the builder page pins folders whose names
// are long, made of joined emoji or hold control characters. Every bundle's
// file name fits, every property list reads, and every Dock entry points at
// a bundle that stands, drawn with its icon (never a question mark).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { dataDir, testRig, windowBridge } from './lib.mjs';
import { RED_PNG } from './popup-fixtures.mjs';

const rig = testRig();
const app = await rig.start();

const FAMILY = '👨‍👩‍👧‍👦';
const names = [
  ['f_family01', FAMILY.repeat(30)],
  ['f_family02', FAMILY.repeat(30)], // the same name: the collision rule after the cut
  ['f_control1', 'Work\u0001\u0007\tPlan\u007f\u0085 & <more>'],
  ['f_exact255', 'a'.repeat(255)],
  ['f_exact251', 'b'.repeat(251)],
  ['f_flags001', '🇫🇷🇩🇪'.repeat(40)],
];

test('tiles of hostile and long names all stand in the Dock with readable bundles', async () => {
  const { page } = await rig.openBuilder({ timeout: 20000 });
  const main = await windowBridge(page, 'main');
  for (const [id, name] of names) {
    const r = await main.call('pin_folder_to_dock', { id, name, png: RED_PNG, restart: false });
    assert.ok(!r.err, `${id}: ${r.err}`);
  }

  const tileDir = join(dataDir(app.home), 'PinnedDock');
  const bundles = readdirSync(tileDir).filter((n) => n.endsWith('.app'));
  assert.equal(bundles.length, names.length, bundles.join('\n'));
  for (const b of bundles) {
    assert.ok(Buffer.byteLength(b) <= 255, `${Buffer.byteLength(b)} bytes: ${b}`);
    assert.doesNotMatch(b, /[\u0000-\u001f\u007f-\u009f]/);
  }
  // The two family folders got two bundles: the second by the collision rule.
  const families = bundles.filter((b) => b.startsWith(FAMILY)).sort();
  assert.equal(families.length, 2);
  assert.deepEqual(families.map((b) => Buffer.byteLength(b)).sort((x, y) => x - y), [231, 254]);

  const tiles = await page.evaluate(() => window.vkDesktop.call('sim:dock-tiles'));
  const ours = tiles.filter((t) => t.path.includes('/PinnedDock/'));
  assert.equal(ours.length, names.length);
  for (const t of ours) {
    assert.equal(t.bundle, 'ok', `${t.label}: the bundle is ${t.bundle}`);
    assert.ok(t.icon, `${t.label}: drawn with its icon`);
    assert.doesNotMatch(t.label, /[\u0000-\u001f\u007f-\u009f]/);
  }
  assert.ok(ours.some((t) => t.label === 'WorkPlan & <more>'), JSON.stringify(ours.map((t) => t.label)));
  await page.close();
});
