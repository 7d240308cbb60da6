// Keyboard-shortcut model: accelerator texts, glyphs and validation.

export type ShortcutAction = 'openApp' | 'newFolder' | 'openSettings' | 'toggleCreator' | 'pinToDock';
export type Modifier = 'ctrl' | 'alt' | 'shift' | 'cmd';

export const DEFAULT_SHORTCUTS: Readonly<Record<ShortcutAction, string>> = {
  openApp: 'Ctrl+Alt+T',
  newFolder: 'Ctrl+Alt+N',
  openSettings: 'Cmd+,',
  toggleCreator: 'Alt+Cmd+E',
  pinToDock: 'Alt+Cmd+P',
};

export const LEGACY_SHORTCUTS: Readonly<Partial<Record<ShortcutAction, readonly string[]>>> = {
  openApp: ['Ctrl+Alt+Cmd+F', 'Alt+Cmd+D', 'Cmd+Alt+D'],
  newFolder: ['Shift+Cmd+N', 'Alt+Shift+N', 'Shift+Alt+N', 'Cmd+Shift+N'],
};

export const RESERVED_SHORTCUTS: readonly string[] = [
  'Cmd+Tab', 'Cmd+Space', 'Cmd+Q', 'Cmd+W', 'Cmd+M', 'Cmd+H', 'Cmd+`', 'Cmd+N', 'Cmd+S', 'Cmd+P', 'Cmd+X',
  'Cmd+C', 'Cmd+V', 'Cmd+Z', 'Cmd+A', 'Cmd+F', 'Cmd+T', 'Cmd+R', 'Alt+Cmd+D', 'Alt+Cmd+Space',
  'Shift+Cmd+3', 'Shift+Cmd+4', 'Shift+Cmd+5', 'Shift+Cmd+Q', 'Alt+Cmd+Esc', 'Shift+Cmd+N',
];

/** Combinations the system keeps for itself. */
const SYSTEM_SHORTCUTS: ReadonlySet<string> = new Set([
  'Cmd+C', 'Cmd+V', 'Cmd+X', 'Cmd+Z', 'Shift+Cmd+Z', 'Cmd+A', 'Cmd+S', 'Cmd+F', 'Cmd+G', 'Cmd+P', 'Cmd+O',
  'Cmd+N', 'Cmd+T', 'Cmd+W', 'Cmd+Q', 'Cmd+M', 'Cmd+H', 'Cmd+,', 'Cmd+`', 'Cmd+B', 'Cmd+I', 'Cmd+U', 'Cmd+R',
  'Cmd+D', 'Cmd+E', 'Cmd+L', 'Cmd+K', 'Cmd+Y', 'Cmd+Tab', 'Cmd+Space', 'Cmd+Left', 'Cmd+Right', 'Cmd+Up',
  'Cmd+Down', 'Alt+Cmd+D', 'Alt+Cmd+Space', 'Alt+Cmd+Esc',
]);

/**
 * Replaces stored accelerators that were earlier defaults or that the system
 * reserves with the current defaults, in any modifier order; the others are
 * kept in the stored form; an empty one stays empty (switched off); unknown
 * actions are dropped.
 */
export function normalizeShortcuts(stored: unknown): Record<ShortcutAction, string> {
  const out: Record<ShortcutAction, string> = { ...DEFAULT_SHORTCUTS };
  if (!stored || typeof stored !== 'object') return out;
  for (const action of Object.keys(DEFAULT_SHORTCUTS) as ShortcutAction[]) {
    const v = (stored as Record<string, unknown>)[action];
    if (typeof v !== 'string') continue;
    if (v.trim() === '') {
      out[action] = '';
      continue;
    }
    const canon = canonicalAccelerator(v);
    if (!canon) continue;
    const same = (list: readonly string[] | undefined) => !!list?.some((x) => canonicalAccelerator(x) === canon);
    if (same(LEGACY_SHORTCUTS[action]) || same(RESERVED_SHORTCUTS)) continue;
    out[action] = canon;
  }
  return out;
}

// ---------------------------------------------------------------- key glyphs

/** The glyph of each modifier, as menus and key caps show it. */
export const MODIFIER_GLYPH: Readonly<Record<Modifier, string>> = { ctrl: '⌃', alt: '⌥', shift: '⇧', cmd: '⌘' };
/** The modifier's name beside its glyph. */
export const MODIFIER_TITLE: Readonly<Record<Modifier, string>> = { ctrl: 'Control', alt: 'Option', shift: 'Shift', cmd: 'Command' };

// The words an accelerator may name a modifier with, lower case.
const MOD_OF_WORD: Record<string, Modifier> = {
  cmd: 'cmd', command: 'cmd', meta: 'cmd', super: 'cmd', commandorcontrol: 'cmd', cmdorctrl: 'cmd',
  alt: 'alt', option: 'alt', opt: 'alt',
  shift: 'shift',
  ctrl: 'ctrl', control: 'ctrl',
};

// Special keys by their name in an accelerator, lower case. F-keys, letters
// and digits show as they are written.
const KEY_GLYPH: Record<string, string> = {
  enter: '⏎', return: '⏎', escape: '⎋', esc: '⎋', backspace: '⌫', delete: '⌦', tab: '⇥', capslock: '⇪',
  space: '␣', up: '↑', down: '↓', left: '←', right: '→',
};

/** The modifier an accelerator word names ("Option", "cmd"), or null. */
export function modifierOfWord(word: string): Modifier | null {
  return MOD_OF_WORD[word.trim().toLowerCase()] ?? null;
}

/** The glyph of one part of an accelerator: a modifier ("Alt" gives ⌥) or a key ("Esc" gives ⎋, "k" gives K). */
export function keyGlyph(part: string): string {
  const mod = modifierOfWord(part);
  if (mod) return MODIFIER_GLYPH[mod];
  return KEY_GLYPH[part.toLowerCase()] ?? part.toUpperCase();
}

/** An accelerator as glyphs: the modifiers in the order ⌃ ⌥ ⇧ ⌘, then the key. */
export function acceleratorGlyphs(accel: string): string[] {
  const p = parseAccelerator(accel);
  const mods = MODIFIER_ORDER.filter((m) => p.mods.includes(m)).map((m) => MODIFIER_GLYPH[m]);
  return p.key ? [...mods, keyGlyph(p.key)] : mods;
}

export interface KeyEventLike {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  /** The physical key ("KeyN", "Digit4"); preferred over `key`. */
  code?: string;
}

const MODIFIER_KEYS = new Set(['Meta', 'Control', 'Alt', 'Shift', 'OS', 'AltGraph', 'CapsLock', 'Fn', 'Hyper', 'Super']);
const MODIFIER_CODES = /^(Meta|OS|Control|Alt|Shift)(Left|Right)$|^(CapsLock|Fn|FnLock|AltGraph)$/;

// Physical keys by their code. The produced character is not used: Shift
// turns "4" into "$" and Option composes characters ("ø" for O), so a
// combination with either could never be recorded or matched by `key`.
const NAMED_CODES: Record<string, string> = {
  Comma: ',', Period: '.', Slash: '/', Semicolon: ';', Quote: "'", BracketLeft: '[', BracketRight: ']',
  Backslash: '\\', Minus: '-', Equal: '=', Backquote: '`', Space: 'Space', Enter: 'Enter', NumpadEnter: 'Enter',
  Escape: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Delete: 'Delete', ArrowUp: 'Up', ArrowDown: 'Down',
  ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End', PageUp: 'PageUp', PageDown: 'PageDown',
};

function keyName(key: string): string {
  if (key === ' ') return 'Space';
  if (key.startsWith('Arrow')) return key.slice(5);
  if (key.length === 1) return key.toUpperCase();
  return key;
}

/** The key of an event as accelerators write it: from `code` when known, else from `key`. */
export function eventKeyName(e: KeyEventLike): string | null {
  const code = e.code ?? '';
  if (code) {
    if (/^Key[A-Z]$/.test(code)) return code.slice(3);
    if (/^Digit[0-9]$/.test(code)) return code.slice(5);
    if (/^Numpad[0-9]$/.test(code)) return code.slice(6);
    if (/^F([1-9]|1[0-9]|2[0-4])$/.test(code)) return code;
    if (NAMED_CODES[code]) return NAMED_CODES[code];
    if (MODIFIER_CODES.test(code)) return null;
  }
  if (!e.key || MODIFIER_KEYS.has(e.key) || e.key === 'Dead' || e.key === 'Unidentified') return null;
  return keyName(e.key);
}

function isModifierEvent(e: KeyEventLike): boolean {
  return MODIFIER_KEYS.has(e.key) || (!!e.code && MODIFIER_CODES.test(e.code));
}

function heldModifiers(e: KeyEventLike): Modifier[] {
  const held: Modifier[] = [];
  if (e.ctrlKey) held.push('ctrl');
  if (e.altKey) held.push('alt');
  if (e.shiftKey) held.push('shift');
  if (e.metaKey) held.push('cmd');
  return held;
}

/**
 * The accelerator of a key press in the stored form (modifiers Ctrl, Alt,
 * Shift, Cmd, then the key), or null for a bare modifier or without one.
 */
export function acceleratorFromKeyEvent(e: KeyEventLike): string | null {
  if (isModifierEvent(e)) return null;
  const mods = heldModifiers(e);
  if (mods.length === 0) return null;
  const key = eventKeyName(e);
  if (!key) return null;
  return buildAccelerator(mods, key);
}

/** Any accelerator text in the stored form; empty for an empty text. */
export function canonicalAccelerator(accel: string | null | undefined): string {
  const p = parseAccelerator(accel);
  if (!p.key) return '';
  return buildAccelerator(p.mods, p.key);
}

interface ParsedAccelerator {
  mods: Modifier[];
  key: string;
}

export function parseAccelerator(text: string | null | undefined): ParsedAccelerator {
  const mods: Modifier[] = [];
  let key = '';
  for (const raw of (text || '').split('+')) {
    const part = raw.trim();
    if (!part) continue;
    const m = modifierOfWord(part);
    if (m) {
      if (!mods.includes(m)) mods.push(m);
    } else key = part.length === 1 ? part.toUpperCase() : part;
  }
  return { mods, key };
}

export const MODIFIER_ORDER: readonly Modifier[] = ['ctrl', 'alt', 'shift', 'cmd'];
const MOD_NAME: Record<Modifier, string> = { ctrl: 'Ctrl', alt: 'Alt', shift: 'Shift', cmd: 'Cmd' };

export function buildAccelerator(mods: readonly Modifier[], key: string): string {
  const ordered = MODIFIER_ORDER.filter((m) => mods.includes(m)).map((m) => MOD_NAME[m]);
  return key ? [...ordered, key].join('+') : ordered.join('+');
}

export type ShortcutProblem = 'keys.pickKey' | 'keys.addModifier' | 'keys.usedByMacos' | 'keys.alreadyUsed';

/** The first failing rule's message key, or null when the shortcut is valid. */
export function validateShortcut(mods: readonly Modifier[], key: string, others: readonly string[]): ShortcutProblem | null {
  if (!key) return 'keys.pickKey';
  if (mods.length === 0) return 'keys.addModifier';
  const accel = buildAccelerator(mods, key);
  if (SYSTEM_SHORTCUTS.has(accel)) return 'keys.usedByMacos';
  const canon = (a: string) => {
    const p = parseAccelerator(a);
    return buildAccelerator(p.mods, p.key);
  };
  if (others.some((o) => o && canon(o) === accel)) return 'keys.alreadyUsed';
  return null;
}

// ---------------------------------------------------------------- recorder model

const MODIFIER_ADD_ORDER: readonly Modifier[] = ['cmd', 'alt', 'shift', 'ctrl'];

/** The recorder's caps: modifiers in display order and the key. */
export interface RecorderState {
  mods: Modifier[];
  key: string;
}

export function recorderFromAccelerator(accel: string | null | undefined): RecorderState {
  const p = parseAccelerator(accel);
  return { mods: MODIFIER_ORDER.filter((m) => p.mods.includes(m)), key: p.key };
}

/** Adds the first free modifier (cmd, alt, shift, ctrl), unless `maxMods` are used. */
export function addFreeModifier(s: RecorderState, maxMods = 4): RecorderState {
  if (s.mods.length >= Math.min(4, maxMods)) return s;
  const free = MODIFIER_ADD_ORDER.find((m) => !s.mods.includes(m));
  return free ? { ...s, mods: [...s.mods, free] } : s;
}

export function replaceModifier(s: RecorderState, from: Modifier, to: Modifier): RecorderState {
  if (s.mods.includes(to)) return s;
  return { ...s, mods: s.mods.map((m) => (m === from ? to : m)) };
}

export function removeModifier(s: RecorderState, mod: Modifier): RecorderState {
  return { ...s, mods: s.mods.filter((m) => m !== mod) };
}

/** Moves the modifier at `from` so that it lands before index `to` (0..length). */
export function moveModifier(s: RecorderState, from: number, to: number): RecorderState {
  if (from < 0 || from >= s.mods.length) return s;
  const mods = s.mods.slice();
  const [m] = mods.splice(from, 1);
  const dest = Math.max(0, Math.min(mods.length, to > from ? to - 1 : to));
  mods.splice(dest, 0, m);
  return { ...s, mods };
}

type RecordedKey =
  | { kind: 'stop' }
  | { kind: 'ignore' }
  | { kind: 'refuse' }
  | { kind: 'accept'; state: RecorderState };

/** What a key press does while the recorder listens. */
export function recordKey(s: RecorderState, e: KeyEventLike, maxMods = 4): RecordedKey {
  if (e.key === 'Escape' || e.code === 'Escape') return { kind: 'stop' };
  if (isModifierEvent(e)) return { kind: 'ignore' };
  const key = eventKeyName(e);
  if (!key || !/^[A-Z0-9]$/.test(key)) return { kind: 'refuse' };
  const mods = s.mods.slice();
  for (const m of heldModifiers(e)) if (!mods.includes(m) && mods.length < maxMods) mods.push(m);
  return { kind: 'accept', state: { mods, key } };
}
