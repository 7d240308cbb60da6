import { describe, expect, it } from 'vitest';
import { ANSWER_WAIT_MS, EditNumbers, editNumber } from './echo';

describe('numbered changes of the popup', () => {
  it('numbers only the events that change a named folder', () => {
    const e = new EditNumbers(() => 0);
    expect(e.stamp('vk-folder-patch', { id: 'f_a', patch: {} })).toEqual({ id: 'f_a', patch: {}, edit: 1 });
    expect(e.stamp('vk-popup-pin', { folderId: 'f_a', action: 'unpin' })).toMatchObject({ edit: 2 });
    expect(e.stamp('vk-popup-viewed', { folderId: 'f_a' })).toEqual({ folderId: 'f_a' });
    expect(e.stamp('vk-folder-patch', { patch: {} })).toEqual({ patch: {} });
    expect(e.stamp('vk-popup-float', { folderId: 'f_a', floatOnTop: true })).toMatchObject({ edit: 3 });
  });

  it.each([
    ['an answer to an earlier change', 'f_a', { edit: 1 }, 0, true],
    ['the answer to the latest change', 'f_a', { edit: 2 }, 0, false],
    ['a later number (the popup page started again)', 'f_a', { edit: 9 }, 0, false],
    ['no answer: the main page took none of them', 'f_a', {}, 0, false],
    ['another folder', 'f_b', { edit: 1 }, 0, false],
    ['an earlier answer once the wait is over', 'f_a', { edit: 1 }, ANSWER_WAIT_MS + 1, false],
    ['a number that is not a whole positive number', 'f_a', { edit: '1' }, 0, false],
  ])('%s', (_what, id, payload, later, stale) => {
    let now = 1000;
    const e = new EditNumbers(() => now);
    e.stamp('vk-folder-patch', { id: 'f_a', patch: {} });
    e.stamp('vk-folder-patch', { id: 'f_a', patch: {} });
    now += later;
    expect(e.stale(id, payload)).toBe(stale);
  });

  it('nothing is stale before the first change', () => {
    expect(new EditNumbers().stale('f_a', { edit: 4 })).toBe(false);
    expect([editNumber({ edit: 3 }), editNumber({ edit: 0 }), editNumber({ edit: 1.5 }), editNumber(null)]).toEqual([3, null, null, null]);
  });
});
