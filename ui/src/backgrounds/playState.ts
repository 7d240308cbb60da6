// Whether this page's window is on screen. The shell keeps running pages of
// hidden windows at full rate, so the animated backgrounds stop themselves:
// CSS animations of the page are paused through a document attribute and
// frame loops (waves, shaders) wait for `fxVisible` before asking for frames.
// Paused animations continue where they stopped, so nothing jumps on return.

import { invoke, isNativeShell, listen } from '../core/shell';

type Listener = (visible: boolean) => void;

let shellVisible = true;
let docVisible = typeof document === 'undefined' ? true : document.visibilityState !== 'hidden';
const listeners = new Set<Listener>();

export const PAUSED_ATTRIBUTE = 'data-vk-hidden';

export function fxVisible(): boolean {
  return shellVisible && docVisible;
}

function publish(): void {
  const v = fxVisible();
  if (typeof document !== 'undefined') {
    if (v) document.documentElement.removeAttribute(PAUSED_ATTRIBUTE);
    else document.documentElement.setAttribute(PAUSED_ATTRIBUTE, '');
  }
  for (const l of [...listeners]) l(v);
}

/** The shell reported that this page's window was shown or hidden. */
export function setWindowVisible(visible: boolean): void {
  if (visible === shellVisible) return;
  const before = fxVisible();
  shellVisible = visible;
  if (fxVisible() !== before) publish();
}

export function onFxVisibility(l: Listener): () => void {
  listeners.add(l);
  return () => listeners.delete(l);
}

if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', () => {
    const before = fxVisible();
    docVisible = document.visibilityState !== 'hidden';
    if (fxVisible() !== before) publish();
  });
}

let watching = false;

/**
 * Follows the shell's reports of this page's window being shown or hidden
 * (once per page; a no-op outside the shell). Starts from the window's
 * current state, since a page may start in a window that is still hidden.
 */
export function watchWindowVisibility(): void {
  if (watching) return;
  watching = true;
  if (!isNativeShell()) return;
  void (async () => {
    try {
      await listen<{ visible?: boolean }>('shell://window-visibility', (e) => setWindowVisible(e.payload?.visible !== false));
      const visible = await invoke<boolean>('plugin:window|is_visible', {});
      if (typeof visible === 'boolean') setWindowVisible(visible);
    } catch {
      // Without the reports the effects simply keep running.
    }
  })();
}
