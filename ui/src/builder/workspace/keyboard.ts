// The editor's window-wide keys. Menus, editors and dialogs that act on a key
// call preventDefault (or stop it), so a key already handled never reaches
// these shortcuts: Escape that closes a menu must not also reset the draft.

type EditorKeyAction = 'undo' | 'pin-toggle' | 'reset' | null;

interface KeyLike {
  key: string;
  metaKey: boolean;
  ctrlKey?: boolean;
  shiftKey: boolean;
  altKey?: boolean;
  defaultPrevented: boolean;
  target: EventTarget | null;
}

// Inputs that take no typed text: the editor's keys work while one has focus
// (Cmd+Z right after a slider drag undoes the drag).
const NON_TEXT_INPUTS = new Set(['range', 'checkbox', 'radio', 'button', 'submit', 'reset', 'color', 'file']);

/** True for text inputs, text areas and editable content. */
function isTextTarget(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  if (!el || typeof el !== 'object' || !('tagName' in el)) return false;
  const tag = String(el.tagName).toUpperCase();
  if (tag === 'INPUT') return !NON_TEXT_INPUTS.has(String((el as HTMLInputElement).type || 'text').toLowerCase());
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  return Boolean(el.isContentEditable);
}

/** True for every form control and editable content: Escape there belongs to the control. */
function isInputTarget(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  if (!el || typeof el !== 'object' || !('tagName' in el)) return false;
  return String(el.tagName).toUpperCase() === 'INPUT' || isTextTarget(target);
}

export function editorKeyAction(e: KeyLike): EditorKeyAction {
  if (e.defaultPrevented) return null;
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (e.metaKey && !e.shiftKey && key === 'z') return isTextTarget(e.target) ? null : 'undo';
  if (e.metaKey && key === 'd') return 'pin-toggle';
  // A slider or switch keeps focus after a drag: Escape there must not leave the folder.
  if (key === 'Escape' && !e.metaKey && !isInputTarget(e.target)) return 'reset';
  return null;
}

/** Cmd+, opens the settings from anywhere in the shell. */
export function isSettingsKey(e: KeyLike): boolean {
  return !e.defaultPrevented && e.metaKey && e.key === ',';
}
