import { describe, it, expect } from 'vitest';
import {
  acceleratorFromKeyEvent,
  acceleratorGlyphs,
  buildAccelerator,
  normalizeShortcuts,
  parseAccelerator,
  validateShortcut,
  DEFAULT_SHORTCUTS,
  type Modifier,
} from './shortcuts';

const ev = (key: string, mods: Partial<Record<'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey', boolean>> = {}) => ({
  key, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...mods,
});

describe('shortcut validation', () => {
  it.each([
    [['cmd'], '', [], 'keys.pickKey'],
    [[], 'K', [], 'keys.addModifier'],
    [['cmd'], 'C', [], 'keys.usedByMacos'],
    [['shift', 'cmd'], 'Z', [], 'keys.usedByMacos'],
    [['cmd'], ',', [], 'keys.usedByMacos'],
    [['ctrl', 'alt'], 'N', ['Ctrl+Alt+T', 'Ctrl+Alt+N'], 'keys.alreadyUsed'],
    [['alt', 'ctrl'], 'N', ['Alt+Ctrl+N'], 'keys.alreadyUsed'],
    [['ctrl', 'alt'], 'K', ['Ctrl+Alt+N'], null],
  ] as [Modifier[], string, string[], string | null][])('%j + %s among %j', (mods, key, others, want) => {
    expect(validateShortcut(mods, key, others)).toBe(want);
  });
});

describe('accelerators', () => {
  it.each([
    ['Ctrl+Alt+N', ['⌃', '⌥', 'N']],
    ['Cmd+Shift+n', ['⇧', '⌘', 'N']],
    ['CommandOrControl+Alt+Space', ['⌥', '⌘', '␣']],
    ['option+esc', ['⌥', '⎋']],
    ['Cmd+Left', ['⌘', '←']],
    ['meta + return', ['⌘', '⏎']],
  ])('glyphs of %s', (accel, want) => expect(acceleratorGlyphs(accel)).toEqual(want));

  it.each([
    [ev('Shift', { shiftKey: true }), null],
    [ev('k'), null],
    [ev('k', { metaKey: true, shiftKey: true }), 'Cmd+Shift+K'],
    [ev(' ', { ctrlKey: true, altKey: true }), 'Ctrl+Alt+Space'],
    [ev('ArrowUp', { altKey: true, metaKey: true }), 'Cmd+Alt+Up'],
  ])('from key event %o', (e, want) => expect(acceleratorFromKeyEvent(e)).toBe(want));

  it('parses and rebuilds in the canonical order', () => {
    expect(parseAccelerator('cmd+Opt+x')).toEqual({ mods: ['cmd', 'alt'], key: 'X' });
    expect(buildAccelerator(['cmd', 'shift', 'ctrl', 'alt'], 'K')).toBe('Ctrl+Alt+Shift+Cmd+K');
    expect(buildAccelerator(parseAccelerator('Alt+Cmd+E').mods, 'E')).toBe(DEFAULT_SHORTCUTS.toggleCreator);
  });

  it('replaces legacy and reserved shortcuts with the defaults', () => {
    expect(normalizeShortcuts({ openApp: 'Alt+Cmd+D', newFolder: 'Ctrl+Shift+J', openSettings: 'Cmd+Q', junk: 'X' })).toEqual({
      ...DEFAULT_SHORTCUTS,
      newFolder: 'Ctrl+Shift+J',
    });
    expect(normalizeShortcuts(null)).toEqual(DEFAULT_SHORTCUTS);
  });
});
