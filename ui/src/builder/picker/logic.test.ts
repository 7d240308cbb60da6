import { describe, expect, it, vi } from 'vitest';
import { DEMO_APP_LIST, tFor, type AppItem } from '../../core';
import { createDragBus } from './dragBus';
import {
  addAllDisabled,
  appsToAdd,
  bottomFadeMask,
  cardColumns,
  currentCategory,
  currentCategoryAt,
  LIST_METRICS,
  linesInView,
  listLines,
  sortCatalogue,
  emptyState,
  enterTarget,
  noWidow,
  pickerListing,
} from './logic';
import { PressTracker } from './usePickerDrag';

const apps = DEMO_APP_LIST as AppItem[];
const none = new Set<string>();
const listing = (query: string, sortMode = 'category', selected: ReadonlySet<string> = none, locale = 'en', list = apps) =>
  pickerListing({ allApps: list, selectedIds: selected, query, sortMode, locale, t: (k, v) => tFor(locale, k, v) });
const labels = (l: ReturnType<typeof listing>) => l.shown.map((a) => a.label);

describe('filtering and ordering', () => {
  it('"dev" lists the Developer apps flat and by name, even with sort by category', () => {
    const l = listing('dev');
    expect(l.grouped).toBe(false);
    expect(labels(l)).toEqual(['Cursor', 'GitHub', 'Terminal', 'VS Code']);
  });

  it('groups by the catalogue order of first occurrence, each group by label', () => {
    const l = listing('');
    expect(l.grouped).toBe(true);
    expect(l.sections.map((s) => s.cat)).toEqual(['Browsers', 'Communication', 'Productivity', 'Design', 'Developer', 'Media', 'AI', 'Utilities']);
    expect(l.sections[0].apps.map((a) => a.label)).toEqual(['Arc', 'Chrome', 'Firefox', 'Safari']);
  });

  it('reverses with "za" and sorts ascending with "az"', () => {
    const az = labels(listing('', 'az'));
    expect(az[0]).toBe('Arc');
    expect(labels(listing('', 'za'))).toEqual([...az].reverse());
  });

  it('drops groups emptied by the folder and never lists the folder\'s apps', () => {
    const l = listing('', 'category', new Set(['chatgpt', 'claude', 'safari']));
    expect(l.sections.map((s) => s.cat)).not.toContain('AI');
    expect(labels(l)).not.toContain('Safari');
  });

  it.each([
    ['de', 'entwick', ['Cursor', 'GitHub', 'Terminal', 'VS Code']],
    ['fr', 'navigateur', ['Arc', 'Chrome', 'Firefox', 'Safari']],
    ['ja', tFor('ja', 'cat.design'), ['Figma', 'Sketch']],
  ])('matches the category name localized in %s (%s)', (locale, q, want) => {
    expect(labels(listing(q, 'category', none, locale))).toEqual(want);
  });

  it('shows localized group headers and keeps unknown categories raw', () => {
    const extra: AppItem[] = [...apps, { id: 'x', label: 'Xylo', bg: '#000', cat: 'Games' }];
    const l = listing('', 'category', none, 'de', extra);
    expect(l.sections[0].label).toBe(tFor('de', 'cat.browsers'));
    expect(l.sections.at(-1)).toMatchObject({ cat: 'Games', label: 'Games' });
    expect(labels(listing('games', 'az', none, 'de', extra))).toEqual(['Xylo']);
  });

  it('compares labels with the locale\'s collation', () => {
    const list: AppItem[] = ['Zebra', 'Äpfel', 'apple', 'Bär'].map((label, i) => ({ id: `a${i}`, label, bg: '#000', cat: 'X' }));
    expect(labels(listing('', 'az', none, 'de', list))).toEqual(['Äpfel', 'apple', 'Bär', 'Zebra']);
  });
});

describe('Enter in the search', () => {
  it('adds the first app shown, skipping apps already in the folder', () => {
    // "a" first matches apps that are already in: the target is the first one shown.
    const selected = new Set(['arc', 'calc']);
    const l = listing('a', 'az', selected);
    expect(enterTarget(l)?.label).toBe('ChatGPT');
    expect(selected.has(enterTarget(l)!.id)).toBe(false);
  });

  it('with sort by category and no query takes the first shown app, not the catalogue\'s first', () => {
    expect(enterTarget(listing('', 'category'))?.id).toBe('arc');
    expect(enterTarget(listing('', 'category', new Set(['arc'])))?.id).toBe('chrome');
  });

  it('has nothing to act on when every match is in the folder', () => {
    expect(enterTarget(listing('slack', 'az', new Set(['slack'])))).toBeNull();
  });
});

describe('adding all', () => {
  it('adds the missing ones in list order; disabled only when every listed app is in', () => {
    const three = new Set(['safari', 'mail', 'youtube']);
    const todo = appsToAdd(apps, three);
    expect(todo).toHaveLength(22);
    expect(todo[0].id).toBe('chrome');
    expect(addAllDisabled(apps, three)).toBe(false);
    expect(addAllDisabled(apps, new Set(apps.map((a) => a.id)))).toBe(true);
  });

  it('stays enabled when the folder holds as many apps as the list but not the same ones', () => {
    // 25 apps in the folder, two of them no longer installed: two listed apps are missing.
    const ids = apps.slice(2).map((a) => a.id).concat(['gone.one', 'gone.two']);
    expect(ids).toHaveLength(apps.length);
    expect(addAllDisabled(apps, new Set(ids))).toBe(false);
  });
});

describe('empty states', () => {
  const all = new Set(apps.map((a) => a.id));
  it.each([
    ['one added match', 'slack', new Set(['slack']), { kind: 'alreadyAdded', many: false }],
    ['several added matches', 'dev', new Set(['cursor', 'github', 'terminal', 'vscode']), { kind: 'alreadyAdded', many: true }],
    ['no query, all in', '', all, { kind: 'allAdded' }],
    ['no match', 'qqq', none, { kind: 'noMatch' }],
  ])('%s', (_n, q, sel, want) => {
    expect(emptyState(listing(q, 'category', sel), apps, q)).toEqual(want);
  });

  it('no apps at all', () => {
    expect(emptyState(listing('', 'category', none, 'en', []), [], '')).toEqual({ kind: 'noApps' });
  });

  it('none while something is listed', () => {
    expect(emptyState(listing('s'), apps, 's')).toBeNull();
  });
});

describe('noWidow', () => {
  it.each([
    ['Open in Go', 'Open in\u00a0Go'],
    ['Safari', 'Safari'],
    ['Visual Studio Code', 'Visual Studio Code'],
    ['Final Cut X', 'Final Cut\u00a0X'],
    ['', ''],
  ])('%s', (input, want) => {
    expect(noWidow(input)).toBe(want);
  });
  it('gives an empty text for none', () => {
    expect(noWidow(null)).toBe('');
  });
});

describe('fade and current category', () => {
  it('fades the bottom while more lies below', () => {
    expect(bottomFadeMask(0, 300, 900)).toBe('linear-gradient(to bottom, #000 228px, transparent 300px)');
    expect(bottomFadeMask(568, 300, 900)).toBe(`linear-gradient(to bottom, #000 ${868 - 72 * 0.5}px, transparent 868px)`);
    expect(bottomFadeMask(600, 300, 900)).toBe('');
  });

  it('is the last group whose header lies above the list top', () => {
    const headers = [
      { cat: 'A', top: -200 },
      { cat: 'B', top: -10 },
      { cat: 'C', top: 40 },
    ];
    expect(currentCategory(headers, 0)).toBe('B');
    expect(currentCategory(headers, -300)).toBeNull();
  });
});

describe('drag bus and presses', () => {
  const app = apps[0];

  it('moves and drops only while an app is held, then ends', () => {
    const bus = createDragBus();
    const l = { onMove: vi.fn(), onDrop: vi.fn(), onEnd: vi.fn() };
    const off = bus.subscribe(l);
    bus.move(1, 1);
    bus.drop(1, 1);
    expect(l.onMove).not.toHaveBeenCalled();
    expect(l.onDrop).not.toHaveBeenCalled();
    bus.begin(app);
    expect(bus.isActive()).toBe(true);
    bus.move(5, 6);
    bus.drop(7, 8);
    expect(l.onMove).toHaveBeenCalledWith(app, 5, 6);
    expect(l.onDrop).toHaveBeenCalledWith(app, 7, 8);
    expect(l.onEnd).toHaveBeenCalledTimes(1);
    expect(bus.isActive()).toBe(false);
    bus.begin(app);
    bus.cancel();
    expect(l.onEnd).toHaveBeenCalledTimes(2);
    off();
    bus.begin(app);
    bus.drop(0, 0);
    expect(l.onDrop).toHaveBeenCalledTimes(1);
  });

  it.each([
    [3, 0, false],
    [2.8, 2.8, false], // 3.96 points
    [0, -4, true],
    [3, 4, true],
  ])('a press that moves (%d, %d) is a drag: %s', (dx, dy, drags) => {
    const bus = createDragBus();
    const drop = vi.fn();
    bus.subscribe({ onDrop: drop });
    const press = new PressTracker(app, 100, 100, bus);
    press.move(100 + dx, 100 + dy);
    expect(bus.isActive()).toBe(drags);
    expect(press.up(200, 50)).toBe(drags);
    if (drags) expect(drop).toHaveBeenCalledWith(app, 200, 50);
    else expect(drop).not.toHaveBeenCalled();
  });
});

describe('long lists', () => {
  const m = LIST_METRICS;

  it('lays out rows with their group headers, back to back', () => {
    const l = listing('');
    const { lines, height } = listLines(l, false, 1);
    expect(lines).toHaveLength(l.sections.length + apps.length);
    expect(lines[0]).toMatchObject({ kind: 'header', cat: 'Browsers', top: 0, height: m.rowHeader });
    expect(lines[1]).toMatchObject({ kind: 'apps', top: m.rowHeader });
    lines.slice(1).forEach((line, i) => expect(line.top).toBe(lines[i].top + lines[i].height));
    expect(height).toBe(l.sections.length * m.rowHeader + apps.length * m.rowHeight);
  });

  it('puts cards in lines of the column count, separators between groups', () => {
    const l = listing('');
    const { lines } = listLines(l, true, 3);
    const browsers = lines.filter((x) => x.kind === 'apps').slice(0, 2);
    expect(browsers.map((x) => (x.kind === 'apps' ? x.apps.map((a) => a.id) : []))).toEqual([['arc', 'chrome', 'firefox'], ['safari']]);
    expect(lines.filter((x) => x.kind === 'separator')).toHaveLength(l.sections.length - 1);
    expect(cardColumns(28 + 80)).toBe(1);
    expect(cardColumns(28 + 80 * 4 + 30)).toBe(4);
    expect(cardColumns(10)).toBe(1);
  });

  it('finds the lines in view and the current category from the offsets', () => {
    const { lines } = listLines(listing(''), false, 1);
    const inView = linesInView(lines, 100, 300);
    expect(inView[0].top).toBeLessThanOrEqual(100);
    expect(inView[0].top + inView[0].height).toBeGreaterThan(100);
    expect(inView.at(-1)!.top).toBeLessThan(300);
    expect(linesInView(lines, 1e6, 1e6 + 100)).toEqual([]);
    expect(currentCategoryAt(lines, 0)).toBeNull();
    expect(currentCategoryAt(lines, 1)).toBe('Browsers');
    const comm = lines.find((x) => x.kind === 'header' && x.cat === 'Communication')!;
    expect(currentCategoryAt(lines, comm.top + 1)).toBe('Communication');
  });

  it('a sorted catalogue gives the same listing as sorting each time', () => {
    const sorted = sortCatalogue(apps, 'en');
    for (const [q, mode] of [['', 'category'], ['s', 'az'], ['', 'za'], ['dev', 'category']]) {
      const input = { allApps: apps, selectedIds: new Set(['slack']), query: q, sortMode: mode, locale: 'en', t: (k: string) => tFor('en', k) };
      expect(pickerListing(input, sorted)).toEqual(pickerListing(input));
    }
  });
});
