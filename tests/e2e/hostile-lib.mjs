// Tools of a hostile page for the end-to-end tests and the memory benchmark:
// the program started on a home of the test's choosing (under an open-file
// limit if asked, killed with SIGKILL if asked), raw WebSocket connections
// that can send any bytes, and the process's resident memory.
import { spawn } from 'node:child_process';
import { randomBytes, createHash } from 'node:crypto';
import { existsSync, lstatSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { binary, sleep } from './lib.mjs';

export const MB = 1024 * 1024;

// ---------------------------------------------------------------------------
// The program.

/**
 * Starts the program on `home` (a fresh one when absent); with `nofile` the
 * open-file limit is set first (prlimit execs the program, so the child's pid
 * is the program's). Resolves once it prints its desktop address.
 */
export async function startProgram({ home, nofile } = {}) {
  const ownHome = !home;
  home = home || mkdtempSync(join(tmpdir(), 'vk-hostile-'));
  const args = ['--home', home, '--port', '0'];
  if (process.env.VK_UI_DIST) args.push('--ui-dir', process.env.VK_UI_DIST);
  const child = nofile
    ? spawn('prlimit', [`--nofile=${nofile}:${nofile}`, '--', binary, ...args], { stdio: ['ignore', 'pipe', 'pipe'] })
    : spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  let stdout = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((r) => child.once('exit', (code, signal) => r({ code, signal })));
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no start line; stderr: ${stderr}`)), 15000);
    child.stdout.on('data', (d) => {
      stdout += d;
      const m = stdout.match(/Vellumkite desktop: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    exited.then(({ code, signal }) => { clearTimeout(timer); reject(new Error(`exited ${code ?? signal}: ${stderr}`)); });
  });
  const u = new URL(url);
  const app = {
    home, url, origin: u.origin, port: Number(u.port), desktopToken: u.searchParams.get('token'), pid: child.pid,
    exited,
    stderr: () => stderr,
    alive: () => child.exitCode === null && child.signalCode === null,
    /** Ends the program at once, as a crash or a forced quit would. */
    async kill9() {
      if (app.alive()) child.kill('SIGKILL');
      await exited;
    },
    async stop({ keepHome = false } = {}) {
      if (app.alive()) {
        child.kill('SIGTERM');
        await exited;
      }
      if (ownHome && !keepHome) rmSync(home, { recursive: true, force: true });
    },
  };
  return app;
}

/** Resident memory of a process in bytes (VmRSS). */
export function rssBytes(pid) {
  const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? Number(m[1]) * 1024 : 0;
}

/** CPU time (user + system) a process has used so far, in milliseconds. */
export function cpuMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  // utime and stime are fields 14 and 15 of the whole line (11 and 12 here).
  const ticks = Number(fields[11]) + Number(fields[12]);
  return (ticks * 1000) / 100;
}

/**
 * Polls the resident memory of `pid` until it is within `slack` bytes of
 * `baseline` or `timeout` ms have passed; answers the last reading.
 */
export async function settledRss(pid, baseline, { slack = 20 * MB, timeout = 6000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  let rss = rssBytes(pid);
  while (rss - baseline > slack && Date.now() < end) {
    await sleep(every);
    rss = rssBytes(pid);
  }
  return rss;
}

/** Samples the peak resident memory of `pid` while `work` runs. */
export async function peakRssDuring(pid, work, every = 20) {
  let peak = rssBytes(pid);
  const timer = setInterval(() => {
    try { peak = Math.max(peak, rssBytes(pid)); } catch { /* ended */ }
  }, every);
  try {
    const result = await work();
    peak = Math.max(peak, rssBytes(pid));
    return { peak, result };
  } finally {
    clearInterval(timer);
  }
}

// ---------------------------------------------------------------------------
// WebSocket frames, made by hand.

/**
 * One WebSocket frame. Client frames are masked unless `mask` is false;
 * `fin`, `rsv` (bits 4 to 6 of the first byte) and `declaredLength` (a
 * length field that lies) are for malformed frames.
 */
export function frame(opcode, payload = Buffer.alloc(0), { fin = true, mask = true, rsv = 0, declaredLength, maskKey } = {}) {
  payload = Buffer.isBuffer(payload) ? payload : Buffer.from(payload);
  const len = BigInt(declaredLength ?? payload.length);
  const head = [(fin ? 0x80 : 0) | (rsv << 4) | opcode];
  const m = mask ? 0x80 : 0;
  let ext;
  if (len < 126n) {
    head.push(m | Number(len));
  } else if (len < 65536n) {
    head.push(m | 126);
    ext = Buffer.alloc(2);
    ext.writeUInt16BE(Number(len));
  } else {
    head.push(m | 127);
    ext = Buffer.alloc(8);
    ext.writeBigUInt64BE(len);
  }
  const parts = [Buffer.from(head)];
  if (ext) parts.push(ext);
  if (mask && maskKey === 0) {
    // A key of zeros leaves the payload as it is: quick for floods.
    parts.push(Buffer.alloc(4), payload);
  } else if (mask) {
    const key = randomBytes(4);
    const body = Buffer.alloc(payload.length);
    for (let i = 0; i < payload.length; i++) body[i] = payload[i] ^ key[i & 3];
    parts.push(key, body);
  } else {
    parts.push(payload);
  }
  return Buffer.concat(parts);
}

export const OP = { continuation: 0, text: 1, binary: 2, close: 8, ping: 9, pong: 10 };

/**
 * The payload of a binary frame that carries a byte array for a request:
 * the request id (32-bit little-endian), the key's length, the key, the bytes.
 */
export function bytesPart(requestId, key, bytes = Buffer.alloc(0)) {
  const k = Buffer.from(key);
  const head = Buffer.alloc(5);
  head.writeUInt32LE(requestId >>> 0, 0);
  head[4] = k.length;
  return Buffer.concat([head, k, Buffer.from(bytes)]);
}

// ---------------------------------------------------------------------------
// A page's connection over raw TCP.

/**
 * A bridge connection: the handshake and every frame are written by hand.
 * Answers and events arrive in `messages` as {text, json} (json undefined
 * when the text does not parse).
 */
export class RawPage {
  static async open(app, token, { origin = app.origin, path = '/bridge', timeout = 5000 } = {}) {
    const socket = net.connect({ host: '127.0.0.1', port: app.port });
    const page = new RawPage(socket);
    await page.#handshake(app, `${path}?token=${encodeURIComponent(token)}`, origin, timeout);
    return page;
  }

  #buf = Buffer.alloc(0);
  #upgraded = false;
  #fragments = [];
  #fragmentOp = 0;
  #waiters = new Set();
  #nextId = 1;

  constructor(socket) {
    this.socket = socket;
    socket.setNoDelay(true);
    this.messages = [];
    this.closed = new Promise((r) => socket.once('close', r));
    this.isClosed = false;
    this.closed.then(() => { this.isClosed = true; this.#wake(); });
    socket.on('error', () => {});
    socket.on('data', (d) => this.#onData(d));
  }

  #handshake(app, target, origin, timeout) {
    const key = randomBytes(16).toString('base64');
    const head = [`GET ${target} HTTP/1.1`, `Host: 127.0.0.1:${app.port}`, 'Upgrade: websocket', 'Connection: Upgrade',
      `Sec-WebSocket-Key: ${key}`, 'Sec-WebSocket-Version: 13'];
    if (origin) head.push(`Origin: ${origin}`);
    this.socket.write(head.join('\r\n') + '\r\n\r\n');
    const accept = createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no handshake answer')), timeout);
      this.onHandshake = (status, headers) => {
        clearTimeout(timer);
        if (status === 101 && headers.includes(accept)) resolve();
        else reject(new Error(`handshake refused: ${status}`));
      };
      this.closed.then(() => { clearTimeout(timer); reject(new Error('closed during the handshake')); });
    });
  }

  #onData(d) {
    this.#buf = Buffer.concat([this.#buf, d]);
    if (!this.#upgraded) {
      const end = this.#buf.indexOf('\r\n\r\n');
      if (end < 0) return;
      const head = this.#buf.subarray(0, end).toString('latin1');
      this.#buf = this.#buf.subarray(end + 4);
      this.#upgraded = true;
      const status = Number(/^HTTP\/1\.1 (\d+)/.exec(head)?.[1] || 0);
      this.onHandshake?.(status, head);
    }
    for (;;) {
      const b = this.#buf;
      if (b.length < 2) return;
      let len = b[1] & 0x7f;
      let off = 2;
      if (len === 126) {
        if (b.length < 4) return;
        len = b.readUInt16BE(2);
        off = 4;
      } else if (len === 127) {
        if (b.length < 10) return;
        len = Number(b.readBigUInt64BE(2));
        off = 10;
      }
      if (b[1] & 0x80) off += 4;  // servers do not mask; tolerate it anyway
      if (b.length < off + len) return;
      const fin = (b[0] & 0x80) !== 0;
      const op = b[0] & 0x0f;
      const payload = Buffer.from(b.subarray(off, off + len));
      this.#buf = b.subarray(off + len);
      this.#onFrame(fin, op, payload);
    }
  }

  #onFrame(fin, op, payload) {
    if (op === OP.ping) { this.write(frame(OP.pong, payload)); return; }
    if (op === OP.pong) return;
    if (op === OP.close) return;  // the server closes the socket next
    if (op !== OP.continuation) this.#fragmentOp = op;
    this.#fragments.push(payload);
    if (!fin) return;
    const whole = Buffer.concat(this.#fragments);
    this.#fragments = [];
    if (this.#fragmentOp !== OP.text) return;
    const text = whole.toString('utf8');
    let json;
    try { json = JSON.parse(text); } catch { json = undefined; }
    this.messages.push({ text, json });
    this.#wake();
  }

  #wake() {
    for (const w of [...this.#waiters]) w();
  }

  /** Writes raw bytes; resolves once the socket took them (back-pressure). */
  write(bytes) {
    return new Promise((resolve) => {
      if (this.socket.destroyed) return resolve(false);
      this.socket.write(bytes, () => resolve(true));
    });
  }

  sendText(text, opts) { return this.write(frame(OP.text, Buffer.from(text), opts)); }
  sendBinary(bytes, opts) { return this.write(frame(OP.binary, bytes, opts)); }

  /** Waits for the first message that `pred` accepts (or the socket's close). */
  waitFor(what, pred, timeout = 5000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const hit = this.messages.find(pred);
        if (hit) { done(); resolve(hit); return; }
        if (this.isClosed) { done(); reject(new Error(`the socket closed before ${what}`)); }
      };
      const timer = setTimeout(() => { done(); reject(new Error(`timed out waiting for ${what}`)); }, timeout);
      const done = () => { clearTimeout(timer); this.#waiters.delete(check); };
      this.#waiters.add(check);
      check();
    });
  }

  /** Sends a request and answers its reply (parsed). */
  async call(cmd, args = {}, { id, timeout = 10000 } = {}) {
    id = id ?? `c${this.#nextId++}`;
    await this.sendText(JSON.stringify({ id, cmd, args }));
    const reply = await this.waitFor(`the answer to ${cmd}`, (m) => m.json?.id === id && !('event' in m.json), timeout);
    return reply.json;
  }

  /** Sends the bytes as a binary frame before the request that claims them. */
  async callWithBytes(cmd, args, key, bytes, opts = {}) {
    const id = this.#nextId++ + 100000;
    this.lastBytesId = id;
    await this.sendBinary(bytesPart(id, key, bytes));
    return this.call(cmd, { ...args, [key]: { $bytes: bytes.length } }, { ...opts, id });
  }

  destroy() {
    this.socket.destroy();
    return this.closed;
  }
}

/** The page tokens of the windows, as the simulated desktop lists them. */
export async function windowTokensOf(app) {
  const desk = await RawPage.open(app, app.desktopToken);
  try {
    const snap = await desk.call('sim:snapshot');
    const out = {};
    for (const w of snap.ok.windows) {
      const m = /token=([0-9a-f]+)/.exec(w.src || '');
      if (m) out[w.label] = m[1];
    }
    return out;
  } finally {
    desk.destroy();
  }
}

/**
 * A legitimate page request on a connection of its own: the builder page
 * asks for the program's version. Throws when the program does not answer.
 */
export async function pageStillAnswers(app, token, { timeout = 10000 } = {}) {
  const page = await RawPage.open(app, token, { timeout });
  try {
    const answer = await page.call('get_app_version', {}, { timeout });
    if (typeof answer.ok !== 'string') throw new Error(`unexpected answer ${JSON.stringify(answer)}`);
    return answer.ok;
  } finally {
    page.destroy();
  }
}

// ---------------------------------------------------------------------------
// Files.

/** A fingerprint of a file or a folder tree (type, link target, bytes). */
export function treePrint(p) {
  if (!existsSync(p) && !isLink(p)) return 'absent';
  const st = lstatSync(p);
  if (st.isSymbolicLink()) return `link:${readlinkSync(p)}`;
  if (st.isFile()) return `file:${st.mode.toString(8)}:${createHash('sha256').update(readFileSync(p)).digest('hex')}`;
  const names = readdirSync(p).sort();
  return `dir{${names.map((n) => `${n}=${treePrint(join(p, n))}`).join(',')}}`;
}

function isLink(p) {
  try { return lstatSync(p).isSymbolicLink(); } catch { return false; }
}

/** Every path under `dir` (recursively) whose name `pred` accepts. */
export function findUnder(dir, pred) {
  const out = [];
  if (!existsSync(dir)) return out;
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    const p = join(dir, e.name);
    if (pred(e.name, e)) out.push(p);
    if (e.isDirectory()) out.push(...findUnder(p, pred));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Floods.

/**
 * Writes `count` binary frames, each without bytes and with a 255-byte key,
 * for request ids no request will claim; in chunks, minding back-pressure.
 */
export async function emptyFrameFlood(page, count, { chunk = 4096, firstId = 1 } = {}) {
  const key = 'k'.repeat(255);
  for (let i = 0; i < count && !page.isClosed; i += chunk) {
    const frames = [];
    for (let j = i; j < Math.min(count, i + chunk); j++) frames.push(frame(OP.binary, bytesPart(firstId + j, key), { maskKey: 0 }));
    await page.write(Buffer.concat(frames));
  }
}

/**
 * Fills a socket's store of unclaimed byte arrays to its cap and past it:
 * `total` bytes in frames of `each` bytes, for ids nothing claims.
 */
export async function capFlood(page, total, { each = 8 * MB, firstId = 1 } = {}) {
  const bytes = Buffer.alloc(each, 0x5a);
  for (let sent = 0, id = firstId; sent < total && !page.isClosed; sent += each, id++) {
    await page.sendBinary(bytesPart(id, 'png', bytes), { maskKey: 0 });
  }
}
