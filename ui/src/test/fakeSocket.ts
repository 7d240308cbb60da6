import type { SocketLike } from '../core/shell';

/** A scripted stand-in for the bridge WebSocket. */
export class FakeSocket implements SocketLike {
  readyState = 0;
  sent: unknown[] = [];
  closed = false;
  onopen: ((ev: unknown) => void) | null = null;
  onmessage: ((ev: { data: unknown }) => void) | null = null;
  onclose: ((ev: unknown) => void) | null = null;
  onerror: ((ev: unknown) => void) | null = null;
  constructor(readonly url: string) {}
  send(data: string | ArrayBuffer | Uint8Array): void {
    this.sent.push(typeof data === 'string' ? JSON.parse(data) : data);
  }
  close(): void {
    this.closed = true;
  }
  accept(): void {
    this.readyState = 1;
    this.onopen?.({});
  }
  drop(): void {
    this.readyState = 3;
    this.onclose?.({});
  }
  deliver(msg: unknown): void {
    this.onmessage?.({ data: typeof msg === 'string' ? msg : JSON.stringify(msg) });
  }
  lastRequest(): { id: number; cmd: string; args: Record<string, unknown> } {
    return this.sent[this.sent.length - 1] as { id: number; cmd: string; args: Record<string, unknown> };
  }
}

/**
 * A fake native side: answers every request through `handler` (a value, or a
 * thrown error becomes {"err"}), asynchronously like the real bridge.
 */
export class FakeNative {
  sockets: FakeSocket[] = [];
  calls: { cmd: string; args: Record<string, unknown> }[] = [];
  handler: (cmd: string, args: Record<string, unknown>) => unknown = () => null;

  factory = (url: string): SocketLike => {
    const s = new FakeSocket(url);
    const origSend = s.send.bind(s);
    s.send = (data) => {
      origSend(data);
      const req = s.lastRequest();
      this.calls.push({ cmd: req.cmd, args: req.args });
      Promise.resolve().then(async () => {
        try {
          const ok = await this.handler(req.cmd, req.args);
          s.deliver({ id: req.id, ok: ok === undefined ? null : ok });
        } catch (e) {
          s.deliver({ id: req.id, err: e instanceof Error ? e.message : String(e) });
        }
      });
    };
    this.sockets.push(s);
    queueMicrotask(() => s.accept());
    return s;
  };

  emit(event: string, payload: unknown, source?: string): void {
    for (const s of this.sockets) s.deliver(source ? { event, payload, source } : { event, payload });
  }

  callsOf(cmd: string) {
    return this.calls.filter((c) => c.cmd === cmd);
  }
}

/** Marks the document as running inside the native shell with `label`. */
export function enterShell(label = 'main'): void {
  leaveShell();
  const m = document.createElement('meta');
  m.name = 'vk-shell';
  m.content = label;
  document.head.appendChild(m);
}

export function leaveShell(): void {
  document.querySelectorAll('meta[name="vk-shell"]').forEach((m) => m.remove());
}
