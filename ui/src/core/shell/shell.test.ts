import { describe, it, expect, vi } from 'vitest';
import { LIBRARY_HELD_CODE, LIBRARY_HELD_MESSAGE, LIBRARY_HELD_TRIES, ShellConnection } from './connection';
import { FakeSocket } from '../../test/fakeSocket';
import * as shell from './index';
import { enterShell, FakeNative, leaveShell } from '../../test/fakeSocket';

function setup() {
  const sockets: FakeSocket[] = [];
  const c = new ShellConnection('ws://h/bridge?token=t', (url) => {
    const s = new FakeSocket(url);
    sockets.push(s);
    return s;
  });
  return { c, sockets };
}

describe('ShellConnection', () => {
  it('queues requests until the socket opens, then answers by id', async () => {
    const { c, sockets } = setup();
    const a = c.invoke('one', { x: 1 });
    const b = c.invoke('two');
    expect(sockets).toHaveLength(1);
    expect(sockets[0].sent).toHaveLength(0);
    sockets[0].accept();
    expect(sockets[0].sent).toEqual([
      { id: 1, cmd: 'one', args: { x: 1 } },
      { id: 2, cmd: 'two', args: {} },
    ]);
    sockets[0].deliver({ id: 2, ok: 'second' });
    sockets[0].deliver({ id: 1, err: 'Command one not found' });
    await expect(b).resolves.toBe('second');
    await expect(a).rejects.toThrow('Command one not found');
  });

  it('routes events with their source to every handler of that name', () => {
    const { c, sockets } = setup();
    const got: unknown[] = [];
    const off = c.on('vk-x', (e) => got.push(e));
    c.on('other', () => got.push('wrong'));
    sockets[0].accept();
    sockets[0].deliver({ event: 'vk-x', payload: { a: 1 }, source: 'popup' });
    off();
    sockets[0].deliver({ event: 'vk-x', payload: 2 });
    expect(got).toEqual([{ event: 'vk-x', payload: { a: 1 }, source: 'popup' }]);
  });

  it('rejects pending requests when the socket drops and reconnects on the next call', async () => {
    const { c, sockets } = setup();
    sockets.length = 0;
    const a = c.invoke('slow');
    sockets[0].accept();
    sockets[0].drop();
    await expect(a).rejects.toThrow('bridge closed');
    const b = c.invoke('again');
    expect(sockets).toHaveLength(2);
    sockets[1].accept();
    sockets[1].deliver({ id: sockets[1].lastRequest().id, ok: null });
    await expect(b).resolves.toBeNull();
  });

  it('rejects a call that outlives its time-out, drops its late answer and keeps serving others', async () => {
    vi.useFakeTimers();
    const { c, sockets } = setup();
    const slow = c.invoke('dock_pinned_stems', {}, 15_000);
    sockets[0].accept();
    const slowId = sockets[0].lastRequest().id;
    const caught = slow.catch((e: Error) => e.message);
    vi.advanceTimersByTime(14_999);
    const fast = c.invoke('other', {}, 15_000);
    sockets[0].deliver({ id: sockets[0].lastRequest().id, ok: 7 });
    await expect(fast).resolves.toBe(7);
    vi.advanceTimersByTime(1);
    expect(await caught).toBe('dock_pinned_stems timed out after 15000 ms');
    // The late answer finds nothing waiting.
    sockets[0].deliver({ id: slowId, ok: ['x'] });
    // A call answered in time is never rejected by its timer.
    const ok = c.invoke('quick', {}, 100);
    sockets[0].deliver({ id: sockets[0].lastRequest().id, ok: 1 });
    vi.advanceTimersByTime(200);
    await expect(ok).resolves.toBe(1);
    vi.useRealTimers();
  });

  it('reconnects while event listeners exist', () => {
    vi.useFakeTimers();
    const { c, sockets } = setup();
    const got: unknown[] = [];
    c.on('vellumkite://dock-clicked', (e) => got.push(e.payload));
    sockets[0].accept();
    sockets[0].drop();
    vi.advanceTimersByTime(499);
    expect(sockets).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(sockets).toHaveLength(2);
    sockets[1].accept();
    sockets[1].deliver({ event: 'vellumkite://dock-clicked', payload: 'f_1' });
    expect(got).toEqual(['f_1']);
    c.close();
    vi.useRealTimers();
  });

  describe('when a request carries a byte array', () => {
    const binaryFrame = (id: number, key: string, bytes: number[]) =>
      new Uint8Array([id & 255, (id >> 8) & 255, (id >> 16) & 255, id >>> 24, key.length,
        ...Array.from(key, (ch) => ch.charCodeAt(0)), ...bytes]);

    it('sends a Uint8Array as a binary frame ahead of its request', () => {
      const { c, sockets } = setup();
      void c.invoke('pin_folder_to_dock', { id: 'f', name: 'n', png: new Uint8Array([137, 80, 78]) }).catch(() => undefined);
      sockets[0].accept();
      expect(sockets[0].sent[0]).toEqual(binaryFrame(1, 'png', [137, 80, 78]));
      expect(sockets[0].lastRequest().args).toEqual({ id: 'f', name: 'n', png: { $bytes: 3 } });
    });

    it('sends a list of byte values as binary where the command takes bytes', () => {
      const { c, sockets } = setup();
      void c.invoke('pin_folder_to_dock', { id: 'f', name: 'n', png: [0, 255], restart: false }).catch(() => undefined);
      sockets[0].accept();
      expect(sockets[0].sent[0]).toEqual(binaryFrame(1, 'png', [0, 255]));
      expect(sockets[0].lastRequest().args).toEqual({ id: 'f', name: 'n', png: { $bytes: 2 }, restart: false });
    });

    it('leaves lists that are not bytes, and other commands, as JSON', () => {
      const { c, sockets } = setup();
      void c.invoke('pin_folder_to_dock', { id: 'f', name: 'n', png: [1, 256] }).catch(() => undefined);
      void c.invoke('other', { list: [1, 2] }).catch(() => undefined);
      sockets[0].accept();
      expect(sockets[0].sent).toEqual([
        { id: 1, cmd: 'pin_folder_to_dock', args: { id: 'f', name: 'n', png: [1, 256] } },
        { id: 2, cmd: 'other', args: { list: [1, 2] } },
      ]);
    });
  });

  describe('when the native side turns the page away (another page holds the library)', () => {
    const turnAway = (s: FakeSocket) => {
      s.accept();
      s.readyState = 3;
      s.onclose?.({ code: LIBRARY_HELD_CODE });
    };

    it('sends its requests again on the next try, so a reload that came early still gets its answers', async () => {
      vi.useFakeTimers();
      try {
        const { c, sockets } = setup();
        const first = c.invoke('plugin:store|load', { path: 'persist.json' });
        turnAway(sockets[0]);
        const second = c.invoke('get_app_version');
        // The next try waits for its time, whatever is asked meanwhile.
        expect(sockets).toHaveLength(1);
        await vi.advanceTimersByTimeAsync(250);
        expect(sockets).toHaveLength(2);
        sockets[1].accept();
        expect(sockets[1].sent.map((f) => (f as { cmd: string }).cmd)).toEqual(['plugin:store|load', 'get_app_version']);
        sockets[1].deliver({ id: 1, ok: 3 });
        sockets[1].deliver({ id: 2, ok: '1.0' });
        await expect(first).resolves.toBe(3);
        await expect(second).resolves.toBe('1.0');
        // A plain drop later is no refusal.
        sockets[1].drop();
        expect(c.isRefused()).toBe(false);
      } finally {
        vi.useRealTimers();
      }
    });

    it('gives up after the last try, fails what waits and says so once', async () => {
      vi.useFakeTimers();
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      try {
        const { c, sockets } = setup();
        const refused = vi.fn();
        c.onRefused(refused);
        const waiting = c.invoke('plugin:store|load').catch((e: Error) => e.message);
        for (let i = 0; i < LIBRARY_HELD_TRIES; i++) {
          expect(sockets).toHaveLength(i + 1);
          turnAway(sockets[i]);
          await vi.advanceTimersByTimeAsync(10_000);
        }
        expect(await waiting).toBe(LIBRARY_HELD_MESSAGE);
        expect(refused).toHaveBeenCalledTimes(1);
        expect(c.isRefused()).toBe(true);
        await expect(c.invoke('plugin:store|set')).rejects.toThrow(LIBRARY_HELD_MESSAGE);
        c.on('vellumkite://dock-clicked', () => undefined);
        await vi.advanceTimersByTimeAsync(10_000);
        expect(sockets).toHaveLength(LIBRARY_HELD_TRIES);
      } finally {
        vi.useRealTimers();
      }
    });
  });

  it('sends half an emoji as U+FFFD, in values and keys, so that the request stays valid JSON for the native side', () => {
    const { c, sockets } = setup();
    const raw: string[] = [];
    const half = '😀'.slice(0, 1);
    const other = '😀'.slice(1);
    void c.invoke('pin_folder_to_dock', { id: 'f_1', name: `Work ${half}`, rest: `${other}x😀`, renames: { [`a${half}`]: [`${other}`] } });
    sockets[0].send = (data) => raw.push(data as string);
    sockets[0].accept();
    expect(raw).toHaveLength(1);
    expect(raw[0]).not.toMatch(/\\ud[89a-f]/i);
    expect(JSON.parse(raw[0]).args).toEqual({ id: 'f_1', name: 'Work \ufffd', rest: '\ufffdx😀', renames: { 'a\ufffd': ['\ufffd'] } });
  });

  it('ignores malformed frames and unknown ids', async () => {
    const { c, sockets } = setup();
    const a = c.invoke('x');
    sockets[0].accept();
    sockets[0].deliver('not json');
    sockets[0].deliver({ id: 99, ok: 1 });
    sockets[0].deliver({ id: 1 });
    await expect(a).resolves.toBeNull();
  });
});

describe('page-side shell', () => {
  it('reads the label from the injected meta element', () => {
    expect(shell.isNativeShell()).toBe(false);
    expect(shell.getWindowLabel()).toBe('main');
    enterShell('popup');
    expect(shell.isNativeShell()).toBe(true);
    expect(shell.getWindowLabel()).toBe('popup');
    expect(shell.isPopupWindow()).toBe(true);
  });

  it('asks to hold the library from the builder window\'s page only', () => {
    expect(shell.bridgeUrl()).not.toContain('holds=');
    enterShell('popup');
    expect(shell.bridgeUrl()).not.toContain('holds=');
    enterShell('main');
    expect(shell.bridgeUrl()).toMatch(/\/bridge\?token=[^&]*&holds=library$/);
    leaveShell();
  });

  it('builds file URLs and bridge commands with the documented shapes', async () => {
    expect(shell.convertFileSrc('/tmp/a b/é.png')).toBe('/file?path=%2Ftmp%2Fa%20b%2F%C3%A9.png');
    const native = new FakeNative();
    native.handler = (cmd) => (cmd === 'plugin:event|listen' ? 7 : cmd === 'plugin:store|load' ? 3 : cmd === 'plugin:store|get' ? ['v', true] : null);
    shell.setSocketFactory(native.factory);
    const seen = vi.fn();
    const un = await shell.listen('vellumkite://wallpaper-changed', seen);
    native.emit('vellumkite://wallpaper-changed', null);
    un();
    await Promise.resolve();
    await shell.emitTo('popup', 'vellumkite://folder-data', { id: 'f' });
    await shell.currentWindow().setSize(10, 20);
    await shell.windowByLabel('main').show();
    const kv = await shell.loadStore('persist.json');
    expect(await kv.get('k')).toBe('v');
    expect(seen).toHaveBeenCalledTimes(1);
    expect(native.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:event|listen', { event: 'vellumkite://wallpaper-changed' }],
      ['plugin:event|unlisten', { event: 'vellumkite://wallpaper-changed', eventId: 7 }],
      ['plugin:event|emit_to', { target: 'popup', event: 'vellumkite://folder-data', payload: { id: 'f' } }],
      ['plugin:window|set_size', { value: { width: 10, height: 20 } }],
      ['plugin:window|show', { label: 'main' }],
      ['plugin:store|load', { path: 'persist.json' }],
      ['plugin:store|get', { rid: 3, key: 'k' }],
    ]);
    shell.setSocketFactory(null);
  });
});
