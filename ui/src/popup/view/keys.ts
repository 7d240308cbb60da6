// The card's keyboard: arrows move a selection ring over the applications,
// Enter launches the selected one, Escape closes.

export const RING_IDLE_MS = 3000;
export const RING_FADE_MS = 480;

export type CardKeyAction =
  | { kind: 'close' }
  | { kind: 'move'; index: number }
  | { kind: 'launch'; index: number }
  | { kind: 'none' };

/** Whether the key went to something that edits text (a rename field, say). */
export function isEditableTarget(target: EventTarget | null): boolean {
  if (!target || typeof target !== 'object') return false;
  const el = target as { tagName?: unknown; isContentEditable?: unknown; type?: unknown; closest?: unknown };
  if (el.isContentEditable === true) return true;
  const tag = typeof el.tagName === 'string' ? el.tagName.toUpperCase() : '';
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (tag === 'INPUT') {
    const type = typeof el.type === 'string' ? el.type.toLowerCase() : 'text';
    return !['button', 'checkbox', 'radio', 'range', 'submit', 'reset', 'color', 'file', 'image'].includes(type);
  }
  if (typeof el.closest === 'function') {
    return (el.closest as (s: string) => Element | null).call(target, '[contenteditable=""],[contenteditable="true"]') !== null;
  }
  return false;
}

/**
 * What a key does to the selection (-1 = none) among `count` applications in
 * `cols` columns. Left and right follow the reading direction.
 */
export function cardKey(key: string, selected: number, count: number, cols: number, rtl: boolean): CardKeyAction {
  if (key === 'Escape') return { kind: 'close' };
  if (count <= 0) return { kind: 'none' };
  const c = Math.max(1, Math.floor(cols) || 1);
  if (key === 'Enter') return selected >= 0 && selected < count ? { kind: 'launch', index: selected } : { kind: 'none' };
  let step: number;
  switch (key) {
    case 'ArrowRight':
      step = rtl ? -1 : 1;
      break;
    case 'ArrowLeft':
      step = rtl ? 1 : -1;
      break;
    case 'ArrowDown':
      step = c;
      break;
    case 'ArrowUp':
      step = -c;
      break;
    default:
      return { kind: 'none' };
  }
  if (selected < 0 || selected >= count) return { kind: 'move', index: 0 };
  return { kind: 'move', index: Math.max(0, Math.min(count - 1, selected + step)) };
}
