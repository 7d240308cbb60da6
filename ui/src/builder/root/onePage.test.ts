import { describe, it, expect, afterEach, vi } from 'vitest';
import { LIBRARY_HELD_TRIES, invoke, setSocketFactory, type SocketLike } from '../../core';
import { FakeSocket, enterShell, leaveShell } from '../../test/fakeSocket';
import { CLAIM_WAIT_MS, _resetLibraryClaim, claimLibrary, libraryClaim } from './onePage';

/** A lock manager shared by two pages, as one browser gives them. */
function sharedLocks() {
  let held = false;
  const waiting: (() => void)[] = [];
  return {
    request(_name: string, options: { signal?: AbortSignal }, cb: () => Promise<void>) {
      return new Promise((resolve, reject) => {
        const grant = () => {
          held = true;
          void cb().finally(() => {
            held = false;
            waiting.shift()?.();
          });
          resolve(undefined);
        };
        if (!held) return grant();
        waiting.push(grant);
        options.signal?.addEventListener('abort', () => {
          waiting.splice(waiting.indexOf(grant), 1);
          reject(new DOMException('aborted', 'AbortError'));
        });
      });
    },
  };
}

afterEach(() => {
  _resetLibraryClaim();
  setSocketFactory(null);
  leaveShell();
  vi.useRealTimers();
});

describe('two builder pages at once', () => {
  it('the first owns the library, the second is refused after waiting a moment', async () => {
    vi.useFakeTimers();
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const locks = sharedLocks();
    expect(await claimLibrary(locks)).toBe(true);
    expect(libraryClaim()).toBe('owner');
    _resetLibraryClaim();
    const second = claimLibrary(locks);
    await vi.advanceTimersByTimeAsync(CLAIM_WAIT_MS - 1);
    expect(libraryClaim()).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    expect(await second).toBe(false);
    expect(libraryClaim()).toBe('refused');
  });

  it('a page without the lock interface owns the library at once', () => {
    expect(claimLibrary(undefined)).toBe(true);
    expect(libraryClaim()).toBe('owner');
  });

  it('a page of another browser, whose own lock is free, is refused once the native side turns it away', async () => {
    vi.useFakeTimers();
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    enterShell('main');
    let tries = 0;
    setSocketFactory((url): SocketLike => {
      const s = new FakeSocket(url);
      tries++;
      queueMicrotask(() => {
        s.accept();
        s.readyState = 3;
        s.onclose?.({ code: 4001 });
      });
      return s;
    });
    expect(await claimLibrary(sharedLocks())).toBe(true);
    expect(libraryClaim()).toBe('owner');
    const load = invoke('plugin:store|load', { path: 'persist.json' }).catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(await load).toMatch(/another page holds the library/);
    expect(tries).toBe(LIBRARY_HELD_TRIES);
    expect(libraryClaim()).toBe('refused');
  });
});
