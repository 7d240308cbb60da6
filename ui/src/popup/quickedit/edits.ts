// Applications of a popup edit as they are kept and as they travel.

import type { AppItem } from '../../core';

/**
 * The folder's own records for the applications of an edit (the popup shows
 * them merged with the installed applications and the user's renames, which
 * are not the folder's to keep).
 */
export function rawAppsFor(edited: readonly AppItem[], own: readonly AppItem[] | undefined): AppItem[] {
  const byId = new Map((own ?? []).map((a) => [a.id, a]));
  return edited.map((a) => byId.get(a.id) ?? a);
}

const EVENT_KEYS = ['id', 'label', 'bg', 'iconColor', 'fullBleedIcon', 'cat'] as const;

/** The applications as an event carries them: plain fields only, no icon component. */
export function eventApps(apps: readonly AppItem[]): Record<string, unknown>[] {
  return apps.map((a) => {
    const out: Record<string, unknown> = {};
    for (const k of EVENT_KEYS) {
      const v = (a as unknown as Record<string, unknown>)[k];
      if (v !== undefined && v !== null) out[k] = v;
    }
    return out;
  });
}
