// A hostile page against the running program. The page holds a window's
// token (as the builder page does) and talks to the bridge over raw TCP, so
// it can send any bytes: malformed frames and ids, the program's own files as
// store paths, numbers JSON cannot hold, floods of byte arrays nobody claims,
// connections that never send a request, and links in the local-file route.
// Damaged system files at start and kills in the middle of saves and pins
// follow. After each case the program still answers a page, and after each
// flood its memory came back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, symlinkSync, unlinkSync,
  writeFileSync,
} from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { basename, dirname, join, relative, resolve } from 'node:path';
import { dataDir, repoRoot, sleep, until } from './lib.mjs';
import { RED_PNG } from './popup-fixtures.mjs';
import {
  MB, OP, RawPage, bytesPart, capFlood, cpuMs, emptyFrameFlood, findUnder, frame, pageStillAnswers, peakRssDuring,
  rssBytes, settledRss, startProgram, treePrint, windowTokensOf,
} from './hostile-lib.mjs';

const PNG = Buffer.from(RED_PNG);
// Damaged and hostile inputs kept beside the native tests' fixtures.
const fixture = (name) => join(repoRoot, 'tests', 'fixtures', 'hostile', name);

// One program for the cases that need no start of their own. A case that
// ended it fails on its own; the next case gets a fresh program.
let shared = null;
async function program() {
  if (shared?.app.alive()) return shared;
  const app = await launch();
  shared = { app, tokens: await windowTokensOf(app) };
  return shared;
}

// Every program a case starts is ended after the last case, whatever failed.
const launched = [];
async function launch(opts) {
  const app = await startProgram(opts);
  launched.push(app);
  return app;
}
after(async () => { for (const app of launched) await app.stop(); });

// The program is running and a page's request on a new connection is answered.
async function assertStillServes(app, tokens) {
  assert.ok(app.alive(), `the program ended:\n${app.stderr().slice(-2000)}`);
  await pageStillAnswers(app, tokens.main);
}

// The resident memory is back within 20 MB of `baseline` (polled for a few seconds).
async function assertMemoryBack(app, baseline, what) {
  const rss = await settledRss(app.pid, baseline);
  assert.ok(rss - baseline <= 20 * MB,
    `${what}: resident memory ${(rss / MB).toFixed(1)} MB, ${(baseline / MB).toFixed(1)} MB before`);
}

// Sends `text` and then a probe on the same connection; answers the messages
// that came back before the probe's answer (the probe excluded). Commands are
// dispatched in order, so an answer to `text` comes before the probe's.
let probes = 0;
async function sendAndProbe(page, text) {
  const from = page.messages.length;
  await page.sendText(text);
  const id = `probe-${++probes}`;
  await page.sendText(JSON.stringify({ id, cmd: 'get_app_version' }));
  const probe = await page.waitFor(id, (m) => m.json?.id === id);
  return page.messages.slice(from, page.messages.indexOf(probe));
}

// ---------------------------------------------------------------------------
// Requests: ids of every kind are echoed as sent, and no request ends the program.

// The answer's id as the page wrote it, and its error.
const answered = (idText, err = /./) => (m) =>
  new RegExp(`^\\{"id":${idText.replace(/[.+]/g, '\\$&')},`).test(m.text) && err.test(m.json?.err ?? '');
const notFound = /^Command x not found$/;

// [what, request text, check of its answer (null: none needed, any must be JSON)]
const REQUESTS = [
  ['a negative id', '{"id":-1,"cmd":"x"}', answered('-1', notFound)],
  ['an id beyond any double', '{"id":1e400,"cmd":"x"}', answered('1e400', notFound)],
  ['an id beyond any double, without a command', '{"id":1e400}', answered('1e400')],
  ['the largest 64-bit id', '{"id":18446744073709551615,"cmd":"x"}', answered('18446744073709551615', notFound)],
  ['the smallest 64-bit id', '{"id":-9223372036854775808,"cmd":"x"}', answered('-9223372036854775808', notFound)],
  ['an id past 64 bits', '{"id":18446744073709551616,"cmd":"x"}', answered('18446744073709551616', notFound)],
  ['a fractional id', '{"id":0.25,"cmd":"x"}', answered('0.25', notFound)],
  ['a text id with a NUL', '{"id":"a\\u0000é","cmd":"x"}',
    (m) => m.json?.id === 'a\u0000é' && m.json.err === 'Command x not found'],
  ['an object as id', '{"id":{"a":[1]},"cmd":"x"}', null],
  ['not JSON', '{"id":', null],
  ['an array', '[1,2]', null],
  ['a command that is not text', '{"id":5,"cmd":5}', answered('5')],
  ['arguments that are not an object', '{"id":6,"cmd":"get_app_version","args":[1]}', answered('6')],
  ['nesting deeper than the parser takes', `{"id":7,"cmd":"x","args":{"a":${'['.repeat(20000)}${']'.repeat(20000)}}}`, null],
  ['a resource id of -1', '{"id":8,"cmd":"plugin:resources|close","args":{"rid":-1}}', answered('8')],
  ['an infinite resource id', '{"id":9,"cmd":"plugin:store|get","args":{"rid":1e400,"key":"k"}}', answered('9')],
  ['a fractional resource id', '{"id":10,"cmd":"plugin:store|get","args":{"rid":0.5,"key":"k"}}', answered('10')],
  ['a resource id past 64 bits', '{"id":11,"cmd":"plugin:menu|popup","args":{"rid":1e30}}', answered('11')],
  ['a byte array placeholder without bytes',
    '{"id":12,"cmd":"pin_folder_to_dock","args":{"id":"f_nobytes1","name":"N","png":{"$bytes":99}}}', answered('12')],
  ['an infinite window width', '{"id":13,"cmd":"set_window_size_animated","args":{"width":1e400,"height":1,"minWidth":1}}',
    answered('13')],
  // The event reaches the sender too, its payload as JSON.
  ['an event payload beyond any double', '{"id":14,"cmd":"plugin:event|emit","args":{"event":"x","payload":[1e400]}}',
    (m) => m.json?.event === 'x'],
];

/** What lies beside `file` under the names of its copies moved aside, with their contents. */
function asideCopies(file) {
  let names = [];
  try {
    names = readdirSync(dirname(file)).filter((n) => n.startsWith(`${basename(file)}.corrupt`)).sort();
  } catch {
    return [];
  }
  return names.map((n) => `${n}=${treePrint(join(dirname(file), n))}`);
}

test('hostile ids and arguments are answered as valid JSON with the ids as sent, and the program stays up', async (t) => {
  for (const [what, text, check] of REQUESTS) {
    await t.test(what, async () => {
      const { app, tokens } = await program();
      const page = await RawPage.open(app, tokens.main);
      try {
        const got = await sendAndProbe(page, text).catch(async (e) => {
          const ended = await Promise.race([app.exited.then(() => true), sleep(2000).then(() => false)]);
          throw ended ? new Error(`the program ended:\n${app.stderr().slice(-600)}`) : e;
        });
        for (const m of got) assert.notEqual(m.json, undefined, `an answer that is not JSON: ${m.text.slice(0, 200)}`);
        if (check) assert.ok(got.some(check), `answers: ${got.map((m) => m.text.slice(0, 200)).join(' | ') || 'none'}`);
      } finally {
        page.destroy();
      }
      await assertStillServes(app, tokens);
    });
  }
});

test('event names that the native side reserves are refused in any case', async (t) => {
  const { app, tokens } = await program();
  const page = await RawPage.open(app, tokens.main);
  for (const event of ['SHELL://window-focus', 'Shell://menu', 'SIM://model', 'sIm://dock']) {
    await t.test(event, async () => {
      const answer = await page.call('plugin:event|emit', { event, payload: null });
      assert.ok(answer.err, JSON.stringify(answer));
      const other = await page.call('plugin:event|emit_to', { target: 'main', event, payload: null });
      assert.ok(other.err, JSON.stringify(other));
    });
  }
  const reserved = page.messages.filter((m) => m.json?.event && /^(shell|sim):\/\//i.test(m.json.event));
  assert.deepEqual(reserved, [], 'no reserved event reached the page');
  page.destroy();
  await assertStillServes(app, tokens);
});

// WebSocket frames that break the protocol: the connection may be closed, the
// program stays. [what, bytes, the ids that must be answered on the same
// connection (null: it may be closed instead)]
const PROBE = JSON.stringify({ id: 'after', cmd: 'get_app_version' });
const BROKEN_FRAMES = [
  ['an unmasked client frame', () => frame(OP.text, PROBE, { mask: false }), null],
  ['a reserved opcode', () => frame(3, 'x'), null],
  ['reserved bits set', () => frame(OP.text, PROBE, { rsv: 4 }), null],
  ['text that is not UTF-8', () => frame(OP.text, Buffer.from([0x7b, 0xff, 0xfe, 0x7d])), null],
  ['a fragmented ping', () => frame(OP.ping, 'x', { fin: false }), null],
  ['a ping over 125 bytes', () => frame(OP.ping, Buffer.alloc(200)), null],
  ['a continuation without a start', () => frame(OP.continuation, 'x'), null],
  ['a close frame of one byte', () => frame(OP.close, Buffer.from([3])), null],
  ['a length of 2^63 - 1', () => frame(OP.text, Buffer.alloc(0), { declaredLength: 2n ** 63n - 1n }), null],
  ['a text frame over the message cap', () => frame(OP.text, Buffer.alloc(0), { declaredLength: 1n << 31n }), null],
  ['a binary frame shorter than its header', () => frame(OP.binary, Buffer.from([1, 0, 0])), ['after']],
  ['a binary frame whose key runs past its end', () => frame(OP.binary, Buffer.from([1, 0, 0, 0, 200, 65])), ['after']],
  ['a binary frame with an empty key', () => frame(OP.binary, Buffer.from([1, 0, 0, 0, 0, 1, 2])), ['after']],
  ['a binary frame for the largest request id', () => frame(OP.binary, bytesPart(0xffffffff, 'png', PNG)), ['after']],
  ['a request in 200 fragments', () => {
    const text = Buffer.from(JSON.stringify({ id: 'frag', cmd: 'get_app_version', pad: 'p'.repeat(200) }));
    const parts = [];
    for (let i = 0; i < 200; i++) {
      const slice = i < 199 ? text.subarray(i, i + 1) : text.subarray(199);
      parts.push(frame(i === 0 ? OP.text : OP.continuation, slice, { fin: i === 199 }));
    }
    return Buffer.concat(parts);
  }, ['frag', 'after']],
];

test('frames that break the WebSocket protocol close at most their own connection', async (t) => {
  const { app, tokens } = await program();
  for (const [what, bytes, ids] of BROKEN_FRAMES) {
    await t.test(what, async () => {
      const page = await RawPage.open(app, tokens.main);
      await page.write(bytes());
      await page.write(frame(OP.text, PROBE));
      const probed = await page.waitFor('the probe', (m) => m.json?.id === 'after', 5000).then(() => true, () => false);
      if (ids) {
        for (const id of ids) assert.ok(page.messages.some((m) => m.json?.id === id && 'ok' in m.json), `${id} answered`);
      } else {
        assert.ok(probed || page.isClosed, 'the connection either answers or is closed');
      }
      assert.ok(page.messages.every((m) => m.json !== undefined), 'every answer is JSON');
      page.destroy();
      await assertStillServes(app, tokens);
    });
  }
});

// ---------------------------------------------------------------------------
// The store plug-in and the program's own files.

test("the store refuses the program's own files, folders and paths outside its folder, and leaves them untouched", async (t) => {
  const { app, tokens } = await program();
  const data = dataDir(app.home);
  const page = await RawPage.open(app, tokens.main);
  const pinned = await page.callWithBytes('pin_folder_to_dock', { id: 'f_hostile01', name: 'Hostile' }, 'png', PNG,
    { timeout: 30000 });
  assert.equal(typeof pinned.ok, 'string', JSON.stringify(pinned));
  const icon = await page.call('set_dock_icon', { pngBase64: PNG.toString('base64') });
  assert.ok(!icon.err, JSON.stringify(icon));
  const backup = await page.call('persist_backup_write', { data: '{"vellumkite-state":"{}"}' });
  assert.ok(!backup.err, JSON.stringify(backup));
  mkdirSync(join(data, 'folder.json'));
  writeFileSync(join(data, 'folder.json', 'inside'), 'kept');
  const bundle = relative(data, pinned.ok);
  for (const p of ['dock-icon.png', 'persist-backup.json', `${bundle}/Contents/MacOS/launch`]) {
    assert.ok(existsSync(join(data, p)), `${p} exists`);
  }

  // A key that the launcher's shell would run if the store wrote it there.
  const marker = join(app.home, 'injected');
  const key = `$(touch '${marker}')`;
  const targets = [
    ["a tile's launcher script", `${bundle}/Contents/MacOS/launch`],
    ["a tile's property list", `${bundle}/Contents/Info.plist`],
    ['the tile folder', 'PinnedDock'],
    ['the Dock icon', 'dock-icon.png'],
    ['the backup', 'persist-backup.json'],
    ['a folder named like a store', 'folder.json'],
    ['a file beside the data directory', '../x.json'],
  ];
  for (const [what, path] of targets) {
    await t.test(what, async () => {
      const file = resolve(data, path);
      const before = treePrint(file);
      const aside = asideCopies(file);
      const loaded = await page.call('plugin:store|load', { path });
      if (!loaded.err) {
        // What a page would do with a store it got.
        await page.call('plugin:store|set', { rid: loaded.ok, key, value: 1 });
        await page.call('plugin:store|save', { rid: loaded.ok });
      }
      assert.ok(loaded.err, `load answered ${JSON.stringify(loaded)}`);
      assert.equal(treePrint(file), before, 'left as it was');
      assert.deepEqual(asideCopies(file), aside, 'nothing moved aside');
    });
  }

  // A store of its own still works.
  const own = await page.call('plugin:store|load', { path: 'hostile-notes.json' });
  assert.equal(typeof own.ok, 'number', JSON.stringify(own));
  assert.equal((await page.call('plugin:store|set', { rid: own.ok, key: 'k', value: 'v' })).ok, null);
  assert.ok(!(await page.call('plugin:store|save', { rid: own.ok })).err);
  assert.deepEqual(JSON.parse(readFileSync(join(data, 'hostile-notes.json'), 'utf8')), { k: 'v' });
  page.destroy();

  // A click on the tile runs its own launcher, nothing a page wrote.
  const desk = await RawPage.open(app, app.desktopToken);
  const tiles = (await desk.call('sim:dock-tiles')).ok;
  const index = tiles.findIndex((tile) => tile.label === 'Hostile');
  assert.ok(index >= 0, JSON.stringify(tiles.map((tile) => tile.label)));
  const clicked = await desk.call('sim:dock-click', { index }, { timeout: 15000 });
  desk.destroy();
  assert.ok(!clicked.err, JSON.stringify(clicked));
  assert.equal(existsSync(marker), false, 'the click ran a command from a store key');
  assert.match(readFileSync(join(data, 'PinnedDock', '.click'), 'utf8'), /^f_hostile01\n\d+\n$/);
  await assertStillServes(app, tokens);
});

test('numbers JSON cannot hold are refused when set and never reach the file', async (t) => {
  const { app, tokens } = await program();
  const file = join(dataDir(app.home), 'numbers.json');
  const page = await RawPage.open(app, tokens.main);
  const rid = (await page.call('plugin:store|load', { path: 'numbers.json' })).ok;
  assert.equal(typeof rid, 'number');
  assert.deepEqual((await page.call('plugin:store|set', { rid, key: 'kept', value: 1.5 })).ok, null);
  const values = [
    ['1e400', '1e400'], ['-1e400', '-1e400'], ['inside an array', '[1,1e400]'], ['deep in an object', '{"a":{"b":-1e999}}'],
  ];
  for (const [what, value] of values) {
    await t.test(what, async () => {
      const id = `nf-${what}`;
      await page.sendText(`{"id":${JSON.stringify(id)},"cmd":"plugin:store|set","args":{"rid":${rid},"key":"bad","value":${value}}}`);
      const answer = await page.waitFor(id, (m) => m.text.includes(JSON.stringify(id)));
      assert.ok(answer.json?.err, answer.text);
    });
  }
  assert.ok(!(await page.call('plugin:store|save', { rid })).err);
  assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), { kept: 1.5 });
  assert.ok(!(await page.call('plugin:store|reload', { rid })).err);
  assert.deepEqual((await page.call('plugin:store|entries', { rid })).ok, [['kept', 1.5]]);
  assert.deepEqual(asideCopies(file), []);
  page.destroy();
  await assertStillServes(app, tokens);
});

// ---------------------------------------------------------------------------
// Floods.

// Frames in the suite's flood; bench/hostile_memory.mjs sends more.
const EMPTY_FRAMES = 100000;

test(`${EMPTY_FRAMES} empty byte arrays with 255-byte keys that no request claims are not kept`, async () => {
  const { app, tokens } = await program();
  await pageStillAnswers(app, tokens.main);
  const baseline = rssBytes(app.pid);
  const page = await RawPage.open(app, tokens.main);
  await emptyFrameFlood(page, EMPTY_FRAMES);
  // The flooding connection itself is either still served or was closed.
  if (!page.isClosed) await page.call('get_app_version', {}, { timeout: 20000 }).catch(() => assert.ok(page.isClosed));
  await assertStillServes(app, tokens);
  page.destroy();
  await assertMemoryBack(app, baseline, 'after the flood');
});

test('byte arrays that no request claims are dropped within seconds, however many connections send them', async () => {
  const { app, tokens } = await program();
  await pageStillAnswers(app, tokens.main);
  const baseline = rssBytes(app.pid);
  const pages = await Promise.all([1, 2, 3].map(() => RawPage.open(app, tokens.main)));
  // Past the cap of a connection: 72 MB each in 8 MB arrays.
  await Promise.all(pages.map((p) => capFlood(p, 72 * MB)));
  await assertStillServes(app, tokens);
  // The connections stay open: the arrays go when their requests do not come.
  const rss = await settledRss(app.pid, baseline, { timeout: 15000 });
  assert.ok(rss - baseline <= 20 * MB,
    `with the connections open: resident memory ${(rss / MB).toFixed(1)} MB, ${(baseline / MB).toFixed(1)} MB before`);
  for (const p of pages) p.destroy();
  await assertMemoryBack(app, baseline, 'after the connections closed');
});

test('with 256 open files, 400 connections that never send a request neither block pages nor spin, and are closed', async () => {
  const app = await launch({ nofile: 256 });
  const sockets = [];
  try {
    const tokens = await windowTokensOf(app);
    await pageStillAnswers(app, tokens.main);
    const baseline = rssBytes(app.pid);
    for (let i = 0; i < 400; i++) {
      const s = net.connect({ host: '127.0.0.1', port: app.port });
      s.on('error', () => {});
      s.closedByServer = false;
      s.on('end', () => { s.closedByServer = true; });
      s.on('close', () => { s.closedByServer = true; });
      sockets.push(s);
    }
    await until('the connections to be made', () => sockets.every((s) => !s.connecting), { timeout: 10000, every: 20 });
    // An accept loop that retries at once on EMFILE keeps a core busy.
    const cpu0 = cpuMs(app.pid);
    const wall0 = Date.now();
    await sleep(1500);
    const share = (cpuMs(app.pid) - cpu0) / (Date.now() - wall0);
    assert.ok(share < 0.5, `the program used ${(share * 100).toFixed(0)} % of a core while the connections sat`);
    // A page still connects and is answered.
    await until('a page to be answered', () => pageStillAnswers(app, tokens.main, { timeout: 3000 }).then(() => true, () => false),
      { timeout: 20000, every: 50 });
    await until('the silent connections to be closed', () => sockets.every((s) => s.closedByServer), { timeout: 40000, every: 200 })
      .catch((e) => { throw new Error(`${e.message}; ${sockets.filter((s) => !s.closedByServer).length} of 400 still open`); });
    await assertStillServes(app, tokens);
    await assertMemoryBack(app, baseline, 'after the connections were closed');
  } finally {
    for (const s of sockets) s.destroy();
    await app.stop();
  }
});

// A PNG of 16384 x 16384 pixels, 32 KB in the file and 1 GB decoded.
test('images that declare more pixels than a command takes are refused before they are decoded', async (t) => {
  const { app, tokens } = await program();
  const page = await RawPage.open(app, tokens.main);
  const bomb = readFileSync(fixture('png-16384x16384.png'));
  const iconFile = join(dataDir(app.home), 'dock-icon.png');
  const calls = [
    ['set_dock_icon', () => page.call('set_dock_icon', { pngBase64: bomb.toString('base64') }, { timeout: 30000 })],
    ['pin_folder_to_dock', () => page.callWithBytes('pin_folder_to_dock', { id: 'f_bigtile1', name: 'Big' }, 'png', bomb,
      { timeout: 30000 })],
  ];
  for (const [cmd, call] of calls) {
    await t.test(cmd, async () => {
      await pageStillAnswers(app, tokens.main);
      const icon = treePrint(iconFile);
      const baseline = rssBytes(app.pid);
      const { peak, result } = await peakRssDuring(app.pid, call);
      assert.match(result.err ?? '', /16384/, JSON.stringify(result));
      assert.ok(peak - baseline < 64 * MB, `resident memory rose by ${((peak - baseline) / MB).toFixed(0)} MB`);
      assert.equal(treePrint(iconFile), icon, 'the kept Dock icon is unchanged');
      await assertMemoryBack(app, baseline, cmd);
    });
  }
  page.destroy();
  await assertStillServes(app, tokens);
});

// ---------------------------------------------------------------------------
// The local-file route and links.

test('the local-file route serves a handed-out file only as itself, never through a link', async () => {
  const { app, tokens } = await program();
  const page = await RawPage.open(app, tokens.main);
  const url = (await page.call('get_desktop_wallpaper')).ok;
  page.destroy();
  assert.match(url, /^file:\/\//);
  const picture = decodeURIComponent(url.slice('file://'.length));
  const dir = dirname(picture);
  const name = basename(picture);
  const get = async (path) => {
    const res = await fetch(`${app.origin}/file?path=${encodeURIComponent(path)}&token=${tokens.main}`);
    return { status: res.status, body: Buffer.from(await res.arrayBuffer()) };
  };
  const original = readFileSync(picture);
  assert.deepEqual(await get(picture), { status: 200, body: original });

  // A file outside, reachable as "<dir>/link/../<name>" when the link is followed.
  const outside = join(app.home, 'outside');
  mkdirSync(join(outside, 'inner'), { recursive: true });
  writeFileSync(join(outside, name), 'SECRET');
  symlinkSync(join(outside, 'inner'), join(dir, 'link'));
  try {
    const through = await get(`${dir}/link/../${name}`);
    assert.equal(through.status, 404);
    assert.ok(!through.body.includes('SECRET'));
  } finally {
    unlinkSync(join(dir, 'link'));
  }

  // The handed-out file itself replaced by a link to the file outside.
  renameSync(picture, `${picture}.kept`);
  symlinkSync(join(outside, name), picture);
  try {
    const replaced = await get(picture);
    assert.equal(replaced.status, 404);
    assert.ok(!replaced.body.includes('SECRET'));
  } finally {
    unlinkSync(picture);
    renameSync(`${picture}.kept`, picture);
  }
  assert.deepEqual(await get(picture), { status: 200, body: original });
  await assertStillServes(app, tokens);
});

// ---------------------------------------------------------------------------
// Damaged system files at start.

const DAMAGED = [
  ['a wallpaper store with U+0000 in a key', 'wallpaper-store-nul-key.plist',
    'Users/me/Library/Application Support/com.apple.wallpaper/Store/Index.plist', 'get_desktop_wallpaper'],
  ['a Dock list with U+0000 in a tile URL', 'dock-list-nul-url.plist',
    'Users/me/Library/Preferences/com.apple.dock.plist', 'dock_pinned_stems'],
];

for (const [what, name, place, cmd] of DAMAGED) {
  test(`a start with ${what} comes up and answers`, async () => {
    const home = mkdtempSync(join(tmpdir(), 'vk-hostile-damaged-'));
    mkdirSync(dirname(join(home, place)), { recursive: true });
    copyFileSync(fixture(name), join(home, place));
    const app = await launch({ home });
    try {
      const tokens = await windowTokensOf(app);
      const page = await RawPage.open(app, tokens.main);
      const answer = await page.call(cmd);
      page.destroy();
      assert.ok('ok' in answer || 'err' in answer, JSON.stringify(answer));
      await assertStillServes(app, tokens);
    } finally {
      await app.stop();
      rmSync(home, { recursive: true, force: true });
    }
  });
}

// ---------------------------------------------------------------------------
// SIGKILL in the middle of saves and pins, then a start on the same home.

test('a kill during a burst of store saves loses nothing answered as saved and leaves no temporary file', async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vk-hostile-kill-'));
  const data = dataDir(home);
  let app;
  try {
    app = await launch({ home });
    let tokens = await windowTokensOf(app);
    let page = await RawPage.open(app, tokens.main);
    const rid = (await page.call('plugin:store|load', { path: 'burst.json' })).ok;
    // A large value makes every save take a while, so that the kill lands in one.
    await page.call('plugin:store|set', { rid, key: 'big', value: 'b'.repeat(4 * MB) });
    const burst = [];
    for (let i = 1; i <= 200; i++) {
      burst.push(frame(OP.text, JSON.stringify({ id: `set-${i}`, cmd: 'plugin:store|set', args: { rid, key: `k${i}`, value: i } })));
      burst.push(frame(OP.text, JSON.stringify({ id: `save-${i}`, cmd: 'plugin:store|save', args: { rid } })));
    }
    await page.write(Buffer.concat(burst));
    await page.waitFor('the tenth save', (m) => m.json?.id === 'save-10', 30000);
    // The kill lands while a save writes its temporary file, when it can.
    const writing = join(data, 'burst.json.tmp');
    await until('a save to be under way', () => existsSync(writing), { timeout: 5000, every: 1 }).catch(() => {});
    await app.kill9();
    const saved = page.messages.filter((m) => /^save-\d+$/.test(m.json?.id) && m.json.ok === null)
      .map((m) => Number(m.json.id.slice(5)));
    const last = Math.max(...saved);
    assert.ok(last >= 10 && last < 200, `the kill came after save ${last}`);
    // A kill a moment later, inside the write, would have left the temporary
    // file beside the store: make sure the start below meets one.
    const leftover = findUnder(data, (n) => n.endsWith('.tmp'));
    const names = leftover.map((f) => basename(f)).join(', ');
    t.diagnostic(`killed after save ${last}; the kill left ${names || 'no temporary file'}`);
    if (leftover.length === 0) writeFileSync(join(data, 'burst.json.tmp'), '{"big":"b');

    app = await launch({ home });
    tokens = await windowTokensOf(app);
    await until('the temporary files to be cleaned', () => findUnder(data, (n) => n.endsWith('.tmp')).length === 0,
      { timeout: 5000 }).catch(() => assert.deepEqual(findUnder(data, (n) => n.endsWith('.tmp')), []));
    page = await RawPage.open(app, tokens.main);
    const rid2 = (await page.call('plugin:store|load', { path: 'burst.json' })).ok;
    const entries = Object.fromEntries((await page.call('plugin:store|entries', { rid: rid2 })).ok);
    for (let i = 1; i <= last; i++) assert.equal(entries[`k${i}`], i, `k${i} was answered as saved`);
    assert.equal(entries.big.length, 4 * MB);
    page.destroy();
    await assertStillServes(app, tokens);
  } finally {
    await app?.stop();
    rmSync(home, { recursive: true, force: true });
  }
});

test('a kill during a pin leaves no half-built tile bundle after the next start, and keeps the pinned one', async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vk-hostile-killpin-'));
  const tileDir = join(dataDir(home), 'PinnedDock');
  const entries = () => (existsSync(tileDir) ? readdirSync(tileDir) : []);
  const complete = (b) => ['Resources/icon.icns', 'Info.plist', 'MacOS/launch'].every((f) => existsSync(join(b, 'Contents', f)));
  let app;
  try {
    app = await launch({ home });
    let tokens = await windowTokensOf(app);
    const page = await RawPage.open(app, tokens.main);
    const kept = await page.callWithBytes('pin_folder_to_dock', { id: 'f_killpin01', name: 'Kept' }, 'png', PNG, { timeout: 30000 });
    assert.equal(typeof kept.ok, 'string', JSON.stringify(kept));

    // The second pin is killed as soon as anything of its own shows in the
    // tile folder, long before its bundle is complete.
    const known = new Set(entries());
    const pinning = page.callWithBytes('pin_folder_to_dock', { id: 'f_killpin02', name: 'Torn' }, 'png', PNG, { timeout: 30000 })
      .catch(() => null);
    const started = await until('the second pin to start building', () => entries().filter((n) => !known.has(n)).join(),
      { timeout: 30000, every: 2 });
    await app.kill9();
    await pinning;
    assert.ok(!page.messages.some((m) => m.json?.id === page.lastBytesId), `the kill came after the second pin was answered`);
    const left = entries().filter((n) => !known.has(n));
    t.diagnostic(`killed once ${started} stood; the kill left ${left.join(', ') || 'nothing'}`);
    // A kill at another moment of a build in place leaves a bundle like this.
    if (left.length === 0) mkdirSync(join(tileDir, 'Torn.app', 'Contents', 'MacOS'), { recursive: true });

    app = await launch({ home });
    tokens = await windowTokensOf(app);
    const desk = await RawPage.open(app, app.desktopToken);
    const dock = (await desk.call('sim:dock-tiles')).ok.map((tile) => tile.path);
    desk.destroy();
    assert.ok(dock.includes(kept.ok), `the pinned tile is still in the Dock: ${JSON.stringify(dock)}`);
    assert.ok(complete(kept.ok), 'the pinned bundle is whole');
    // Left in the tile folder: the click file and whole bundles in the Dock.
    const stray = () => entries().filter((n) => n !== '.click' && !(dock.includes(join(tileDir, n)) && complete(join(tileDir, n))));
    await until('the unfinished bundle to be removed', () => stray().length === 0, { timeout: 5000 })
      .catch(() => assert.deepEqual(stray(), [], `the kill came once ${started} stood`));
    await assertStillServes(app, tokens);
  } finally {
    await app?.stop();
    rmSync(home, { recursive: true, force: true });
  }
});
