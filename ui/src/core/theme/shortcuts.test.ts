import { describe, it, expect } from 'vitest';
import {
  acceleratorFromKeyEvent,
  acceleratorGlyphs,
  keyGlyph,
  buildAccelerator,
  canonicalAccelerator,
  normalizeShortcuts,
  parseAccelerator,
  validateShortcut,
  DEFAULT_SHORTCUTS,
  addFreeModifier,
  moveModifier,
  recordKey,
  recorderFromAccelerator,
  removeModifier,
  replaceModifier,
  type Modifier,
} from './shortcuts';

type Mods = Partial<Record<'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey', boolean>>;
const ev = (key: string, mods: Mods = {}, code?: string) => ({
  key, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...mods, ...(code ? { code } : {}),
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
    ['Alt', '⌥'],
    ['command', '⌘'],
    ['CmdOrCtrl', '⌘'],
    ['Control', '⌃'],
    ['shift', '⇧'],
    ['Esc', '⎋'],
    ['Backspace', '⌫'],
    ['Delete', '⌦'],
    ['Down', '↓'],
    ['k', 'K'],
    ['F12', 'F12'],
  ])('glyph of the part %s', (part, want) => expect(keyGlyph(part)).toBe(want));

  it.each([
    [ev('Shift', { shiftKey: true }), null],
    [ev('k'), null],
    [ev('k', { metaKey: true, shiftKey: true }), 'Shift+Cmd+K'],
    [ev(' ', { ctrlKey: true, altKey: true }), 'Ctrl+Alt+Space'],
    [ev('ArrowUp', { altKey: true, metaKey: true }), 'Alt+Cmd+Up'],
    // The physical key wins over the produced character.
    [ev('$', { shiftKey: true, ctrlKey: true }, 'Digit4'), 'Ctrl+Shift+4'],
    [ev('†', { altKey: true, ctrlKey: true }, 'KeyT'), 'Ctrl+Alt+T'],
    [ev('Dead', { altKey: true, metaKey: true }, 'KeyE'), 'Alt+Cmd+E'],
    [ev('›', { altKey: true, shiftKey: true, metaKey: true }, 'Digit4'), 'Alt+Shift+Cmd+4'],
    [ev(',', { metaKey: true }, 'Comma'), 'Cmd+,'],
    [ev('Shift', { shiftKey: true }, 'ShiftLeft'), null],
  ])('from key event %o', (e, want) => expect(acceleratorFromKeyEvent(e)).toBe(want));

  it('records Option+Shift+digit by its code and matches the same press', () => {
    // On macOS Option+Shift+4 produces "›": only the code names the key.
    const press = ev('›', { altKey: true, shiftKey: true }, 'Digit4');
    const r = recordKey({ mods: [], key: '' }, press);
    expect(r).toEqual({ kind: 'accept', state: { mods: ['alt', 'shift'], key: '4' } });
    const stored = r.kind === 'accept' ? buildAccelerator(r.state.mods, r.state.key) : '';
    expect(stored).toBe('Alt+Shift+4');
    expect(acceleratorFromKeyEvent(press)).toBe(stored);
    // The defaults with Option match their own press as well.
    expect(acceleratorFromKeyEvent(ev('†', { ctrlKey: true, altKey: true }, 'KeyT'))).toBe(DEFAULT_SHORTCUTS.openApp);
    expect(acceleratorFromKeyEvent(ev('˜', { ctrlKey: true, altKey: true }, 'KeyN'))).toBe(DEFAULT_SHORTCUTS.newFolder);
  });

  it.each([
    ['Cmd+Shift+n', 'Shift+Cmd+N'],
    ['option+ctrl+t', 'Ctrl+Alt+T'],
    ['', ''],
    ['Cmd', ''],
  ])('canonical form of %j is %j', (a, want) => expect(canonicalAccelerator(a)).toBe(want));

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
    // In any modifier order; kept ones come back in the stored form; empty stays off.
    expect(normalizeShortcuts({ openApp: 'Cmd+Alt+Ctrl+F', newFolder: 'Cmd+Shift+N' })).toEqual(DEFAULT_SHORTCUTS);
    expect(normalizeShortcuts({ openApp: 'Cmd+Ctrl+J', newFolder: '' })).toEqual({
      ...DEFAULT_SHORTCUTS,
      openApp: 'Ctrl+Cmd+J',
      newFolder: '',
    });
  });
});

describe('recorder model', () => {
  const s0 = recorderFromAccelerator('Alt+Ctrl+N');
  it('reads the caps in the order ctrl, alt, shift, cmd', () => {
    expect(s0).toEqual({ mods: ['ctrl', 'alt'], key: 'N' });
  });
  it('adds the first free modifier in the order cmd, alt, shift, ctrl, up to the limit', () => {
    expect(addFreeModifier(s0).mods).toEqual(['ctrl', 'alt', 'cmd']);
    expect(addFreeModifier(addFreeModifier(s0)).mods).toEqual(['ctrl', 'alt', 'cmd', 'shift']);
    expect(addFreeModifier(s0, 2)).toBe(s0);
  });
  it('replaces, removes and reorders modifiers', () => {
    expect(replaceModifier(s0, 'alt', 'shift').mods).toEqual(['ctrl', 'shift']);
    expect(replaceModifier(s0, 'alt', 'ctrl')).toBe(s0);
    expect(removeModifier(s0, 'ctrl').mods).toEqual(['alt']);
    expect(moveModifier({ mods: ['ctrl', 'alt', 'cmd'], key: 'K' }, 0, 3).mods).toEqual(['alt', 'cmd', 'ctrl']);
    expect(moveModifier({ mods: ['ctrl', 'alt', 'cmd'], key: 'K' }, 2, 0).mods).toEqual(['cmd', 'ctrl', 'alt']);
  });
  it.each([
    [ev('Escape'), 'stop'],
    [ev('Meta', { metaKey: true }), 'ignore'],
    [ev('F5'), 'refuse'],
    [ev(','), 'refuse'],
    [ev('ArrowLeft', { altKey: true }), 'refuse'],
    [ev('Alt', { altKey: true }, 'AltLeft'), 'ignore'],
    [ev('/', { metaKey: true }, 'Slash'), 'refuse'],
  ])('key %o -> %s', (e, kind) => expect(recordKey(s0, e).kind).toBe(kind));
  it('accepts a letter and adds the held modifiers', () => {
    expect(recordKey(s0, ev('k', { shiftKey: true }))).toEqual({ kind: 'accept', state: { mods: ['ctrl', 'alt', 'shift'], key: 'K' } });
  });
});
