// The builder window starts hidden; its page shows it once the persisted
// state has loaded (checked again after 1.5 s, and shown after 6 s at the
// latest even if loading never finishes).

import { currentWindow, isNativeShell } from './shell';

export const REVEAL_RECHECK_MS = 1500;
export const REVEAL_DEADLINE_MS = 6000;

export async function showOwnWindow(): Promise<void> {
  if (!isNativeShell()) return;
  const w = currentWindow();
  try {
    await w.show();
    await w.setFocus();
  } catch {
    /* the window stays as it is */
  }
}

export function revealWhenHydrated(
  isHydrated: () => boolean,
  onHydrated: (cb: () => void) => () => void,
  show: () => void | Promise<void> = showOwnWindow,
): () => void {
  let shown = false;
  const reveal = () => {
    if (shown) return;
    shown = true;
    void show();
  };
  const off = onHydrated(() => reveal());
  if (isHydrated()) reveal();
  const recheck = setTimeout(() => isHydrated() && reveal(), REVEAL_RECHECK_MS);
  const deadline = setTimeout(reveal, REVEAL_DEADLINE_MS);
  return () => {
    off();
    clearTimeout(recheck);
    clearTimeout(deadline);
  };
}
