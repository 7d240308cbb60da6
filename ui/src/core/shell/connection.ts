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
export interface RequestFrame {
  id: number;
  cmd: string;
  args: Record<string, unknown>;
}

const OPEN = 1;
const RECONNECT_MIN_MS = 500;
const RECONNECT_MAX_MS = 5000;

/** Byte arrays go on the wire as JSON arrays of numbers. */
function bytesAsArrays(_key: string, value: unknown): unknown {
  if (value instanceof Uint8Array) return Array.from(value);
  return value;
}

interface Pending {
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

  constructor(
    private readonly url: string,
    private readonly factory: SocketFactory,
  ) {}

  invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    const id = this.nextId++;
    const frame: RequestFrame = { id, cmd, args };
    return new Promise<T>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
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
      socket.send(JSON.stringify(frame, bytesAsArrays));
    } catch (e) {
      const p = this.pending.get(frame.id);
      this.pending.delete(frame.id);
      p?.reject(e instanceof Error ? e : new Error(String(e)));
    }
  }

  private ensureSocket(): void {
    if (this.socket) return;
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
      this.onFrame(ev.data);
    };
    const dropped = () => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.open = false;
      this.outbox.length = 0;
      this.failAll('bridge closed');
      this.scheduleReconnect();
    };
    socket.onclose = dropped;
    socket.onerror = dropped;
    if (socket.readyState === OPEN) socket.onopen?.({});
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
