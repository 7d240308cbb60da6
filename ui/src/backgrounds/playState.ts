// Whether this page's window is on screen. The shell keeps running pages of
// hidden windows at full rate, so the animated backgrounds stop themselves:
// CSS animations of the page are paused through a document attribute and
// frame loops (waves, shaders) wait for `fxVisible` before asking for frames.
// Paused animations continue where they stopped, so nothing jumps on return.
// Whether they play is the store's (its play slice); this module feeds it the
// reports and follows it.

import { effectsPlay, useAppStore } from '../core';
import { invoke, isNativeShell, listen } from '../core/shell';

type Listener = (visible: boolean) => void;

const listeners = new Set<Listener>();

export const PAUSED_ATTRIBUTE = 'data-vk-hidden';

/** The window is on screen and the document visible: the effects run. */
export function fxVisible(): boolean {
  return effectsPlay(useAppStore.getState());
}

function publish(v: boolean): void {
  if (typeof document !== 'undefined') {
    if (v) document.documentElement.removeAttribute(PAUSED_ATTRIBUTE);
    else document.documentElement.setAttribute(PAUSED_ATTRIBUTE, '');
  }
  for (const l of [...listeners]) l(v);
}

useAppStore.subscribe((s, prev) => {
  const v = effectsPlay(s);
  if (v !== effectsPlay(prev)) publish(v);
});

/** The shell reported that this page's window was shown or hidden. */
export function setWindowVisible(visible: boolean): void {
  useAppStore.getState().setWindowShown(visible);
}

export function onFxVisibility(l: Listener): () => void {
  listeners.add(l);
  return () => listeners.delete(l);
}

if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', () => {
    useAppStore.getState().setDocumentShown(document.visibilityState !== 'hidden');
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
