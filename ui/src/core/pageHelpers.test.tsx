import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useAsyncListener } from './listener';
import { installStyle } from './style';

describe('installStyle', () => {
  afterEach(() => document.querySelectorAll('#vk-test-a, #vk-test-b').forEach((el) => el.remove()));

  it('adds one <style> per id and leaves an installed one alone', () => {
    installStyle('vk-test-a', '.a { color: red; }');
    installStyle('vk-test-a', '.a { color: blue; }');
    installStyle('vk-test-b', '.b {}');
    const a = document.head.querySelectorAll('style#vk-test-a');
    expect(a).toHaveLength(1);
    expect(a[0].textContent).toBe('.a { color: red; }');
    expect(document.head.querySelectorAll('style#vk-test-b')).toHaveLength(1);
  });

  it('puts it back once it has been removed', () => {
    installStyle('vk-test-a', '.a {}');
    document.getElementById('vk-test-a')!.remove();
    installStyle('vk-test-a', '.a {}');
    expect(document.head.querySelectorAll('style#vk-test-a')).toHaveLength(1);
  });

  it('does nothing without a document', () => {
    expect(() => installStyle('vk-test-a', '.a {}', undefined)).not.toThrow();
  });
});

describe('useAsyncListener', () => {
  function deferred() {
    let resolve!: (u: () => void) => void;
    const promise = new Promise<() => void>((r) => (resolve = r));
    return { promise, resolve };
  }

  it.each([
    ['arrives before the unmount', true, 1, 1],
    ['arrives after the unmount', false, 1, 0],
  ])('removes a listener that %s', async (_name, beforeUnmount, removals, lives) => {
    const d = deferred();
    const off = vi.fn();
    const onLive = vi.fn();
    const { unmount } = renderHook(() => useAsyncListener(() => d.promise, [], onLive));
    if (beforeUnmount) await act(async () => d.resolve(off));
    expect(off).not.toHaveBeenCalled();
    unmount();
    if (!beforeUnmount) await act(async () => d.resolve(off));
    expect(off).toHaveBeenCalledTimes(removals);
    expect(onLive).toHaveBeenCalledTimes(lives);
  });

  it('adds again when its dependencies change, ignores no setup and a failed one', async () => {
    const offs = [vi.fn(), vi.fn()];
    let n = 0;
    const { rerender, unmount } = renderHook(({ dep }) => useAsyncListener(() => (dep === 'none' ? null : dep === 'fail' ? Promise.reject(new Error('x')) : Promise.resolve(offs[n++])), [dep]), {
      initialProps: { dep: 'a' },
    });
    await act(async () => undefined);
    rerender({ dep: 'b' });
    await act(async () => undefined);
    expect(offs[0]).toHaveBeenCalledTimes(1);
    rerender({ dep: 'none' });
    rerender({ dep: 'fail' });
    await act(async () => undefined);
    expect(offs[1]).toHaveBeenCalledTimes(1);
    unmount();
  });
});
