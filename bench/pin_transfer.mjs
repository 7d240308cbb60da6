// Transfer of a 4.2 MB tile image from a page to decoded bytes in the native
// command: as a binary frame (the page-side bridge's way) and as a JSON array
// of byte values (the plain way). The command is called with an id it refuses
// right after decoding its arguments, so the figure is transfer + decoding.
//
// Chromium is driven over a bare DevTools connection with only the Runtime
// domain: a test driver that watches the page's network traffic copies every
// big frame, which no user pays for.
// Usage: node --experimental-websocket bench/pin_transfer.mjs [runs]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startApp } from '../tests/e2e/lib.mjs';

const runs = Number(process.argv[2] || 20);
const app = await startApp();
const profile = mkdtempSync(join(tmpdir(), 'vk-bench-chromium-'));
const chrome = spawn('/usr/bin/chromium', ['--headless', '--no-sandbox', '--disable-gpu',
  '--disable-background-networking', '--disable-component-update', '--no-first-run',
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', app.url], { stdio: 'ignore' });
try {
  const portFile = join(profile, 'DevToolsActivePort');
  while (!existsSync(portFile) || !readFileSync(portFile, 'utf8').includes('\n')) await sleep(50);
  const port = readFileSync(portFile, 'utf8').split('\n')[0];
  let target;
  while (!target) {
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    target = list.find((t) => t.type === 'page' && t.url.startsWith(app.origin));
    if (!target) await sleep(50);
  }
  const cdp = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((r) => { cdp.onopen = r; });
  let next = 1;
  const waiting = new Map();
  cdp.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && waiting.has(msg.id)) { waiting.get(msg.id)(msg); waiting.delete(msg.id); }
  };
  const send = (method, params) => new Promise((r) => {
    const id = next++;
    waiting.set(id, r);
    cdp.send(JSON.stringify({ id, method, params }));
  });
  const evaluate = async (fn, arg) => {
    const res = await send('Runtime.evaluate', {
      expression: `(${fn})(${JSON.stringify(arg)})`, awaitPromise: true, returnByValue: true,
    });
    if (res.result.exceptionDetails) throw new Error(JSON.stringify(res.result.exceptionDetails));
    return res.result.result.value;
  };
  // Wait for the desktop page, then take the builder window's token from it.
  let token;
  while (!token) {
    token = await evaluate(async () => {
      if (!window.vkDesktop) return null;
      const snap = await window.vkDesktop.call('sim:snapshot');
      const main = snap.windows.find((w) => w.label === 'main');
      return /token=([0-9a-f]+)/.exec(main.src)[1];
    }).catch(() => null);
    if (!token) await sleep(100);
  }
  const result = await evaluate(async ({ token, runs }) => {
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${token}`);
    await new Promise((r) => { ws.onopen = r; });
    let resolve;
    ws.onmessage = (m) => resolve(JSON.parse(m.data));
    const png = new Uint8Array(4_200_000);
    for (let i = 0; i < png.length; i++) png[i] = (i * 2654435761) >>> 24;
    const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];
    const args = (png) => ({ id: 'not an id!', name: 'n', png, restart: false });
    async function binary(id) {
      const t0 = performance.now();
      const key = new TextEncoder().encode('png');
      const part = new Uint8Array(5 + key.length + png.length);
      new DataView(part.buffer).setUint32(0, id, true);
      part[4] = key.length;
      part.set(key, 5);
      part.set(png, 5 + key.length);
      const answer = new Promise((r) => { resolve = r; });
      ws.send(part);
      ws.send(JSON.stringify({ id, cmd: 'pin_folder_to_dock', args: args({ $bytes: png.length }) }));
      const blocked = performance.now() - t0;
      const msg = await answer;
      return { total: performance.now() - t0, blocked, msg };
    }
    async function plain(id) {
      const t0 = performance.now();
      const answer = new Promise((r) => { resolve = r; });
      ws.send(JSON.stringify({ id, cmd: 'pin_folder_to_dock', args: args(Array.from(png)) }));
      const blocked = performance.now() - t0;
      const msg = await answer;
      return { total: performance.now() - t0, blocked, msg };
    }
    const b = [];
    const p = [];
    for (let i = 0; i < 3; i++) await binary(900 + i);  // warm up
    for (let i = 0; i < runs; i++) b.push(await binary(1000 + i));
    for (let i = 0; i < 5; i++) p.push(await plain(2000 + i));
    return {
      binary: { median: median(b.map((r) => r.total)), blocked: median(b.map((r) => r.blocked)), answer: b[0].msg.err },
      plain: { median: median(p.map((r) => r.total)), blocked: median(p.map((r) => r.blocked)) },
    };
  }, { token, runs });
  console.log(`binary frame: median ${result.binary.median.toFixed(1)} ms of ${runs}, page main thread blocked ${result.binary.blocked.toFixed(1)} ms (answer: ${result.binary.answer})`);
  console.log(`JSON array:   median ${result.plain.median.toFixed(1)} ms of 5, page main thread blocked ${result.plain.blocked.toFixed(1)} ms`);
  cdp.close();
} finally {
  chrome.kill();
  await app.stop();
  await sleep(200);
  rmSync(profile, { recursive: true, force: true });
}
