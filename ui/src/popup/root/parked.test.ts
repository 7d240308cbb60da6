import { describe, expect, it } from 'vitest';
import type { FolderRecord } from '../../core';
import { parkCards, sameRecord, type ParkedCard } from './parked';

const icon = () => null;
const rec = (id: string, extra: Record<string, unknown> = {}) =>
  ({ id, name: id, apps: [{ id: `${id}.a`, label: 'A', icon }], ...extra }) as unknown as FolderRecord;

describe('sameRecord', () => {
  it.each([
    ['equal nested data', rec('a'), rec('a'), true],
    ['a changed label deep down', rec('a'), { ...rec('a'), apps: [{ id: 'a.a', label: 'B', icon }] }, false],
    ['another icon component', rec('a'), { ...rec('a'), apps: [{ id: 'a.a', label: 'A', icon: () => null }] }, false],
    ['a key more', rec('a'), rec('a', { detached: true }), false],
    ['a key undefined against a key missing', rec('a', { floatPos: undefined }), rec('a', { x: 1 }), false],
    ['an array against an object with its indices', [1, 2], { 0: 1, 1: 2 }, false],
    ['arrays of other lengths', [1, 2], [1, 2, 3], false],
    ['NaN and NaN', Number.NaN, Number.NaN, true],
    ['null against an object', null, {}, false],
    ['dates (compared by identity)', new Date(1), new Date(1), false],
  ])('%s', (_, a, b, same) => {
    expect(sameRecord(a, b)).toBe(same);
  });
});

describe('parkCards', () => {
  it('puts the folder shown first, keeps the record of one whose data did not change, and keeps at most three', () => {
    const a = rec('a');
    let cards: readonly ParkedCard[] = parkCards([], a);
    expect(cards.map((c) => c.id)).toEqual(['a']);
    // Nothing changed: the very same list.
    expect(parkCards(cards, a)).toBe(cards);
    expect(parkCards(cards, rec('a'))).toBe(cards);

    cards = parkCards(cards, rec('b'));
    cards = parkCards(cards, rec('c'));
    expect(cards.map((c) => c.id)).toEqual(['c', 'b', 'a']);
    // Back to a, sent again with the same data: its record is kept, so its card is not drawn again.
    cards = parkCards(cards, rec('a'));
    expect(cards.map((c) => c.id)).toEqual(['a', 'c', 'b']);
    expect(cards[0].folder).toBe(a);
    // A changed folder takes the new record.
    const renamed = rec('b', { name: 'B2' });
    cards = parkCards(cards, renamed);
    expect(cards[0].folder).toBe(renamed);
    // The least recently shown goes.
    cards = parkCards(cards, rec('d'));
    expect(cards.map((c) => c.id)).toEqual(['d', 'b', 'a']);
    expect(parkCards(cards, rec('e'), 1).map((c) => c.id)).toEqual(['e']);
  });
});
