// The popup window's page under test: animation frames held in a queue the
// test runs by hand, and a fake native side that answers what the page asks
// at start (events, store, safe zone, installed apps).
import { act } from '@testing-library/react';
import { vi } from 'vitest';
import { FakeNative, enterShell } from './fakeSocket';
import { setSocketFactory } from '../core/shell';

type Handler = (cmd: string, args: Record<string, unknown>) => unknown;

export interface PopupPage {
  native: FakeNative;
  /** Runs the animation frames queued so far, `n` times over. */
  flushFrames(n?: number): Promise<void>;
  /** Lets timers and promises of a few milliseconds run. */
  settle(): Promise<void>;
}

/** Call from `beforeEach`; `more` answers what the start-up answers do not (null otherwise). */
export function startPopupPage(more: Handler = () => null): PopupPage {
  let rafs: (() => void)[] = [];
  vi.stubGlobal('requestAnimationFrame', (cb: () => void) => rafs.push(cb));
  vi.stubGlobal('cancelAnimationFrame', () => undefined);
  const native = new FakeNative();
  native.handler = (cmd, args) => {
    if (cmd === 'plugin:event|listen') return 1;
    if (cmd === 'plugin:store|load') return 1;
    if (cmd === 'plugin:store|get') return [null, false];
    if (cmd === 'popup_safe_zone') return [1416, 798];
    if (cmd === 'list_applications') return [];
    return more(cmd, args);
  };
  setSocketFactory(native.factory);
  enterShell('popup');
  return {
    native,
    async flushFrames(n = 2) {
      for (let i = 0; i < n; i++) {
        const due = rafs;
        rafs = [];
        await act(async () => due.forEach((cb) => cb()));
      }
    },
    settle: () => act(async () => new Promise((r) => setTimeout(r, 5))),
  };
}
