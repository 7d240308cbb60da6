// Groups of the folder library by age, newest first.

import type { FolderRecord } from '../../core';

type AgeGroup = 'today' | 'week' | 'month' | 'year' | 'earlier';

const AGE_GROUP_ORDER: readonly AgeGroup[] = ['today', 'week', 'month', 'year', 'earlier'];

export const AGE_GROUP_KEYS: Record<AgeGroup, string> = {
  today: 'folders.today',
  week: 'folders.thisWeek',
  month: 'folders.thisMonth',
  year: 'folders.thisYear',
  earlier: 'folders.earlier',
};

const DAY = 24 * 60 * 60 * 1000;

/** Local midnight that starts the day of `now`. */
export function localMidnight(now: number): number {
  const d = new Date(now);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

export function ageGroupOf(createdAt: number | null | undefined, now: number): AgeGroup {
  if (typeof createdAt !== 'number' || !Number.isFinite(createdAt) || createdAt <= 0) return 'earlier';
  if (createdAt >= localMidnight(now)) return 'today';
  const age = now - createdAt;
  if (age <= 7 * DAY) return 'week';
  if (age <= 30 * DAY) return 'month';
  if (age <= 365 * DAY) return 'year';
  return 'earlier';
}

/** The folders in store order, grouped; empty groups are left out. */
export function groupFoldersByAge(folders: readonly FolderRecord[], now: number): { group: AgeGroup; folders: FolderRecord[] }[] {
  const by = new Map<AgeGroup, FolderRecord[]>();
  for (const f of folders) {
    const g = ageGroupOf(f.createdAt, now);
    const list = by.get(g);
    if (list) list.push(f);
    else by.set(g, [f]);
  }
  return AGE_GROUP_ORDER.filter((g) => by.has(g)).map((g) => ({ group: g, folders: by.get(g)! }));
}
