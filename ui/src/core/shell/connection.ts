// One WebSocket to the native side: numbered requests with their answers, and
// events pushed by the native side. The socket is created lazily on the first
// request or listener and re-created after it closes.

export interface SocketLike {
  readonly readyState: number;
  binaryType?: string;
  send(data: string | ArrayBuffer | Uint8Array): void;
  close(): void;
  onopen: ((ev: unknown) => void) | null;
  onmessage: ((ev: { data: unknown }) => void) | null;
  onclose: ((ev: unknown) => void) | null;
  onerror: ((ev: unknown) => void) | null;
}

export type SocketFactory = (url: string) => SocketLike;

export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
  /** Label of the sending window for page-to-page events. */
  source?: string;
}

export type EventHandler = (e: ShellEvent) => void;

/** A request as it goes on the wire. */
interface RequestFrame {
  id: number;
  cmd: string;
  args: Record<string, unknown>;
}

const OPEN = 1;
const RECONNECT_MIN_MS = 500;
const RECONNECT_MAX_MS = 5000;

/**
 * The close code with which the native side turns away a page that asks to
 * hold the library while another page holds it; none of the page's requests
 * on that socket ran.
 */
export const LIBRARY_HELD_CODE = 4001;
/**
 * Refusals in a row before the page gives up: a reloading page may ask again
 * before the native side has seen its old socket close. The waits between
 * tries double from the first.
 */
export const LIBRARY_HELD_TRIES = 5;
const LIBRARY_HELD_FIRST_WAIT_MS = 250;
export const LIBRARY_HELD_MESSAGE = 'another page holds the library';

const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
const LONE_SURROGATES = new RegExp(LONE_SURROGATE.source, 'g');

/**
 * A text as UTF-8 can carry it: a lone surrogate (half of an emoji, from
 * text cut in the wrong place) becomes U+FFFD, as a UTF-8 encoder makes it.
 * JSON would carry it as an escape that the native side refuses.
 */
export function wellFormed(text: string): string {
  const s = text as string & { isWellFormed?: () => boolean };
  const ok = typeof s.isWellFormed === 'function' ? s.isWellFormed() : !LONE_SURROGATE.test(text);
  return ok ? text : text.replace(LONE_SURROGATES, '\ufffd');
}

/**
 * How values go on the wire: byte arrays that are not direct arguments as
 * JSON arrays of numbers, texts and keys well formed.
 */
function wireValue(_key: string, value: unknown): unknown {
  if (value instanceof Uint8Array) return Array.from(value);
  if (typeof value === 'string') return wellFormed(value);
  if (value && typeof value === 'object' && !Array.isArray(value)) {
    const keys = Object.keys(value);
    if (keys.some((k) => wellFormed(k) !== k)) {
      const out: Record<string, unknown> = {};
      for (const k of keys) out[wellFormed(k)] = (value as Record<string, unknown>)[k];
      return out;
    }
  }
  return value;
}

/** Arguments that the native side takes as byte arrays, by command. */
const BYTE_ARGS: Record<string, readonly string[]> = {
  pin_folder_to_dock: ['png'],
};

function isByteList(v: unknown): v is number[] {
  if (!Array.isArray(v)) return false;
  for (let i = 0; i < v.length; i++) {
    const n = v[i];
    if (typeof n !== 'number' || !Number.isInteger(n) || n < 0 || n > 255) return false;
  }
  return true;
}

/**
 * A byte array travels as one binary frame ahead of its request: request id
 * (u32, little endian), key length (u8), the key, then the bytes. The request
 * itself carries `{"$bytes": length}` in the argument's place.
 */
function binaryPart(id: number, key: string, bytes: Uint8Array): Uint8Array {
  const keyBytes = new TextEncoder().encode(key);
  const out = new Uint8Array(5 + keyBytes.length + bytes.length);
  new DataView(out.buffer).setUint32(0, id >>> 0, true);
  out[4] = keyBytes.length;
  out.set(keyBytes, 5);
  out.set(bytes, 5 + keyBytes.length);
  return out;
}

/**
 * Splits the byte arrays out of a request: each direct argument that is a
 * Uint8Array, or a list of byte values where the command takes bytes. A list
 * with anything else in it stays JSON, so the native side reports it.
 */
function splitBytes(frame: RequestFrame): { json: RequestFrame; parts: Uint8Array[] } {
  const byteKeys = BYTE_ARGS[frame.cmd] ?? [];
  let args = frame.args;
  const parts: Uint8Array[] = [];
  for (const [key, value] of Object.entries(frame.args)) {
    let bytes: Uint8Array | null = null;
    if (value instanceof Uint8Array) bytes = value;
    else if (byteKeys.includes(key) && isByteList(value)) bytes = Uint8Array.from(value);
    if (!bytes || key.length === 0 || key.length > 255) continue;
    if (args === frame.args) args = { ...frame.args };
    args[key] = { $bytes: bytes.length };
    parts.push(binaryPart(frame.id, key, bytes));
  }
  return { json: args === frame.args ? frame : { ...frame, args }, parts };
}

interface Pending {
  frame: RequestFrame;
  resolve: (v: unknown) => void;
  reject: (e: Error) => void;
}

export class ShellConnection {
  private socket: SocketLike | null = null;
  private open = false;
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();
  private readonly outbox: RequestFrame[] = [];
  private readonly handlers = new Map<string, Set<EventHandler>>();
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private reconnectDelay = RECONNECT_MIN_MS;
  /** Refusals in a row; the page gave up once `refused` is set. */
  private refusals = 0;
  private refused = false;
  private readonly refusedListeners = new Set<() => void>();

  constructor(
    private readonly url: string,
    private readonly factory: SocketFactory,
  ) {}

  /**
   * Sends one command. With `timeoutMs` the call rejects with
   * "`cmd` timed out after N ms" when no answer came by then; a late answer
   * is dropped.
   */
  invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}, timeoutMs?: number): Promise<T> {
    if (this.refused) return Promise.reject(new Error(LIBRARY_HELD_MESSAGE));
    const id = this.nextId++;
    const frame: RequestFrame = { id, cmd, args };
    return new Promise<T>((resolve, reject) => {
      let timer: ReturnType<typeof setTimeout> | null = null;
      const settle = <A,>(fn: (a: A) => void) => (a: A) => {
        if (timer) clearTimeout(timer);
        fn(a);
      };
      this.pending.set(id, { frame, resolve: settle(resolve as (v: unknown) => void), reject: settle(reject) });
      if (timeoutMs !== undefined && timeoutMs > 0) {
        timer = setTimeout(() => {
          if (!this.pending.delete(id)) return;
          const queued = this.outbox.findIndex((f) => f.id === id);
          if (queued >= 0) this.outbox.splice(queued, 1);
          reject(new Error(`${cmd} timed out after ${timeoutMs} ms`));
        }, timeoutMs);
      }
      if (this.open && this.socket) this.sendRequest(frame);
      else {
        this.outbox.push(frame);
        this.ensureSocket();
      }
    });
  }

  /** Registers a local handler; returns a function that removes it. */
  on(event: string, handler: EventHandler): () => void {
    let set = this.handlers.get(event);
    if (!set) {
      set = new Set();
      this.handlers.set(event, set);
    }
    set.add(handler);
    this.ensureSocket();
    return () => {
      const s = this.handlers.get(event);
      if (!s) return;
      s.delete(handler);
      if (s.size === 0) this.handlers.delete(event);
    };
  }

  /** Whether the native side turned this page away for good: another page holds the library. */
  isRefused(): boolean {
    return this.refused;
  }

  /** Calls `cb` once the page has been turned away for good; answers the unsubscribe. */
  onRefused(cb: () => void): () => void {
    this.refusedListeners.add(cb);
    return () => this.refusedListeners.delete(cb);
  }

  close(): void {
    if (this.reconnectTimer) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
    const s = this.socket;
    this.socket = null;
    this.open = false;
    if (s) {
      s.onopen = s.onmessage = s.onclose = s.onerror = null;
      try {
        s.close();
      } catch {
        /* already closed */
      }
    }
    this.failAll('bridge closed');
  }

  /** The one place where a request is serialised and put on the socket. */
  private sendRequest(frame: RequestFrame): void {
    const socket = this.socket;
    if (!socket) return;
    try {
      const { json, parts } = splitBytes(frame);
      for (const part of parts) socket.send(part);
      socket.send(JSON.stringify(json, wireValue));
    } catch (e) {
      const p = this.pending.get(frame.id);
      this.pending.delete(frame.id);
      p?.reject(e instanceof Error ? e : new Error(String(e)));
    }
  }

  private ensureSocket(): void {
    // After a refusal the next try waits for its time.
    if (this.socket || this.refused || (this.refusals > 0 && this.reconnectTimer)) return;
    let socket: SocketLike;
    try {
      socket = this.factory(this.url);
    } catch (e) {
      this.outbox.length = 0;
      this.failAll(e instanceof Error ? e.message : String(e));
      return;
    }
    this.socket = socket;
    this.open = false;
    socket.onopen = () => {
      if (this.socket !== socket) return;
      this.open = true;
      this.reconnectDelay = RECONNECT_MIN_MS;
      const queued = this.outbox.splice(0);
      for (const f of queued) this.sendRequest(f);
    };
    socket.onmessage = (ev) => {
      if (this.socket !== socket) return;
      // The native side speaks to this socket: it was not turned away.
      this.refusals = 0;
      this.onFrame(ev.data);
    };
    const dropped = (ev?: unknown) => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.open = false;
      if ((ev as { code?: unknown } | undefined)?.code === LIBRARY_HELD_CODE) {
        this.turnedAway();
        return;
      }
      this.outbox.length = 0;
      this.failAll('bridge closed');
      this.scheduleReconnect();
    };
    socket.onclose = dropped;
    socket.onerror = dropped;
    if (socket.readyState === OPEN) socket.onopen?.({});
  }

  /**
   * Another page holds the library. None of the requests sent on the socket
   * ran, so they wait for the next try; after the last one they fail and the
   * page is told.
   */
  private turnedAway(): void {
    if (this.reconnectTimer) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
    this.refusals++;
    if (this.refusals >= LIBRARY_HELD_TRIES) {
      this.refused = true;
      this.outbox.length = 0;
      this.failAll(LIBRARY_HELD_MESSAGE);
      console.warn('[vk] the native side turned this page away: another page holds the library');
      for (const cb of [...this.refusedListeners]) cb();
      return;
    }
    const queued = new Set(this.outbox.map((f) => f.id));
    for (const [id, p] of this.pending) if (!queued.has(id)) this.outbox.push(p.frame);
    this.outbox.sort((a, b) => a.id - b.id);
    this.reconnectTimer = setTimeout(
      () => {
        this.reconnectTimer = null;
        this.ensureSocket();
      },
      LIBRARY_HELD_FIRST_WAIT_MS * 2 ** (this.refusals - 1),
    );
  }

  /** Event listeners keep the socket alive: reconnect while any exist. */
  private scheduleReconnect(): void {
    if (this.reconnectTimer || this.handlers.size === 0) return;
    const delay = this.reconnectDelay;
    this.reconnectDelay = Math.min(this.reconnectDelay * 2, RECONNECT_MAX_MS);
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      if (this.handlers.size > 0) this.ensureSocket();
    }, delay);
  }

  private failAll(message: string): void {
    const all = [...this.pending.values()];
    this.pending.clear();
    for (const p of all) p.reject(new Error(message));
  }

  private onFrame(data: unknown): void {
    if (typeof data !== 'string') return;
    let msg: unknown;
    try {
      msg = JSON.parse(data);
    } catch {
      return;
    }
    if (!msg || typeof msg !== 'object') return;
    const m = msg as Record<string, unknown>;
    if (typeof m.event === 'string') {
      const set = this.handlers.get(m.event);
      if (!set) return;
      const ev: ShellEvent = { event: m.event, payload: m.payload };
      if (typeof m.source === 'string') ev.source = m.source;
      for (const h of [...set]) {
        try {
          h(ev);
        } catch (e) {
          console.error('[vk] event handler failed', e);
        }
      }
      return;
    }
    if (typeof m.id !== 'number') return;
    const p = this.pending.get(m.id);
    if (!p) return;
    this.pending.delete(m.id);
    if ('err' in m) p.reject(new Error(typeof m.err === 'string' ? m.err : JSON.stringify(m.err)));
    else p.resolve(m.ok === undefined ? null : m.ok);
  }
}
