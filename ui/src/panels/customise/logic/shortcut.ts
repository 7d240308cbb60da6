// The folder shortcut's key caps: reading an accelerator into modifier slots
// and a key, cycling and adding modifiers, the keys the cap accepts, the
// validation message, and the accelerator "Add" proposes.

import {
  DEFAULT_SHORTCUTS,
  MODIFIER_TITLE,
  buildAccelerator,
  canonicalAccelerator,
  eventKeyName,
  keyGlyph,
  modifierOfWord,
  validateShortcut,
  type KeyEventLike,
  type Modifier,
  type ShortcutAction,
  type ShortcutProblem,
} from '../../../core';

export interface CapState {
  slots: string[];
  key: string;
}

/** Splits an accelerator into at most two modifier slots and its key ("1" when it has none). */
export function readAccelerator(accel: string | null | undefined): CapState {
  const parts = (accel ?? '')
    .split('+')
    .map((p) => p.trim())
    .filter((p) => p.length > 0);
  const last = parts[parts.length - 1];
  if (last !== undefined && /^[A-Za-z0-9]$/.test(last)) return { slots: parts.slice(0, -1).slice(0, 2), key: last.toUpperCase() };
  return { slots: parts.slice(0, 2), key: '1' };
}

export function capsText(s: CapState): string {
  return [...s.slots, s.key].filter((p) => p).join('+');
}

const SLOT_CYCLE: readonly string[] = ['Alt', 'Shift', 'Ctrl', 'Cmd'];

const CYCLE_OF: Record<Modifier, string> = { alt: 'Alt', shift: 'Shift', ctrl: 'Ctrl', cmd: 'Cmd' };

function slotModifier(slot: string): Modifier | null {
  return modifierOfWord(slot);
}

/** The next modifier after the slot's in the cycle Alt, Shift, Ctrl, Cmd that the other slot does not use. */
export function cycleSlot(s: CapState, index: number): CapState {
  const cur = slotModifier(s.slots[index] ?? '');
  const at = cur ? SLOT_CYCLE.indexOf(CYCLE_OF[cur]) : -1;
  const others = new Set(s.slots.filter((_, i) => i !== index).map((x) => slotModifier(x)));
  for (let step = 1; step <= SLOT_CYCLE.length; step++) {
    const next = SLOT_CYCLE[(at + step + SLOT_CYCLE.length) % SLOT_CYCLE.length];
    if (!others.has(slotModifier(next))) {
      const slots = s.slots.slice();
      slots[index] = next;
      return { ...s, slots };
    }
  }
  return s;
}

export function removeSlot(s: CapState, index: number): CapState {
  if (s.slots.length < 2) return s;
  return { ...s, slots: s.slots.filter((_, i) => i !== index) };
}

/** Appends the first modifier of Alt, Shift, Ctrl, Cmd not used yet; never more than two slots. */
export function addSlot(s: CapState): CapState {
  if (s.slots.length >= 2) return s;
  const used = new Set(s.slots.map(slotModifier));
  const free = SLOT_CYCLE.find((m) => !used.has(slotModifier(m)));
  return free ? { ...s, slots: [...s.slots, free] } : s;
}

type CapKey = { kind: 'stop' } | { kind: 'ignore' } | { kind: 'refuse' } | { kind: 'accept'; key: string };

const MODIFIER_NAMES = new Set(['Shift', 'Meta', 'Alt', 'Control', 'OS', 'AltGraph']);

/**
 * What a key press does at the listening key cap. The key is read from the
 * physical key (`code`), so Option and Shift, which change the character
 * typed, do not change the key recorded.
 */
export function capKey(e: KeyEventLike): CapKey {
  if (e.key === 'Escape' || e.code === 'Escape') return { kind: 'stop' };
  if (MODIFIER_NAMES.has(e.key) || /^(Shift|Meta|Alt|Control|OS)(Left|Right)$/.test(e.code ?? '')) return { kind: 'ignore' };
  let key = eventKeyName(e);
  if (key === ' ' || key === 'Spacebar') key = 'Space';
  if (key && key.startsWith('Arrow')) key = key.slice(5);
  if (key && key.length === 1) key = key.toUpperCase();
  if (!key || !/^[A-Z0-9]$/.test(key)) return { kind: 'refuse' };
  return { kind: 'accept', key };
}

/** The validation message of the caps, or null when they make a usable shortcut. */
export function capsProblem(s: CapState, others: readonly string[]): ShortcutProblem | null {
  const mods: Modifier[] = [];
  for (const slot of s.slots) {
    const m = slotModifier(slot);
    if (m && !mods.includes(m)) mods.push(m);
  }
  return validateShortcut(mods, s.key, others);
}

/** The accelerators a folder's shortcut must not equal: other folders' and the application's own. */
export function shortcutOthers(
  folders: readonly { id: string; shortcut?: string | null }[],
  selfId: string,
  appShortcuts: Partial<Record<ShortcutAction, string>>,
): string[] {
  const out: string[] = [];
  for (const f of folders) if (f.id !== selfId && f.shortcut) out.push(f.shortcut);
  for (const action of Object.keys(DEFAULT_SHORTCUTS) as ShortcutAction[]) {
    const v = appShortcuts[action] ?? DEFAULT_SHORTCUTS[action];
    if (v) out.push(v);
  }
  return out;
}

/**
 * The shortcut "Add" gives: Alt+Shift and the smallest digit whose
 * combination no other folder and no application shortcut holds; null when
 * all nine are taken.
 */
export function proposeFolderShortcut(others: readonly string[]): string | null {
  const taken = new Set(others.map((o) => canonicalAccelerator(o)).filter((o) => o));
  for (let digit = 1; digit <= 9; digit++) {
    const accel = buildAccelerator(['alt', 'shift'], String(digit));
    if (!taken.has(accel)) return accel;
  }
  return null;
}

/** A slot's glyph (⌥ for "Alt"); a word that names no key stays as written. */
export function slotGlyph(slot: string): string {
  const glyph = keyGlyph(slot);
  return glyph === slot.toUpperCase() ? slot : glyph;
}

export function slotTitle(slot: string): string | undefined {
  const m = slotModifier(slot);
  return m ? MODIFIER_TITLE[m] : undefined;
}
