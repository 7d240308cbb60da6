// Adds a page to the draft folder, fixing the layout the first time so that
// the apps already there keep their places.

import {
  PAGE_STRIP_COLUMNS,
  defaultListCols,
  defaultTilesCols,
  resolveGridCols,
  type AppItem,
  type FolderPatch,
  type FolderRecord,
} from '../../core';

export function addPagePatch(draft: FolderRecord, apps: readonly AppItem[]): FolderPatch {
  const p = draft.pages ?? 1;
  const n = apps.length;
  const patch: FolderPatch = { pages: Math.min(PAGE_STRIP_COLUMNS, Math.max(2, p + 1)) };
  const view = draft.appsView ?? 'icons';
  if (view === 'list' || view === 'tiles') {
    if (p <= 1) {
      patch.listCols = draft.listCols ?? defaultListCols(n);
      patch.tilesCols = draft.tilesCols ?? defaultTilesCols(n);
      patch.pageCapacity = Math.max(1, n);
      patch.pageRows = undefined;
    }
    return patch;
  }
  const auto = !draft.gridCols || draft.gridCols === 'auto';
  const c = auto
    ? resolveGridCols(draft.gridColsAutoCount, draft.gridColsPreferred, n)
    : Math.max(1, parseInt(draft.gridCols, 10) || 1);
  if (p <= 1) {
    patch.pageRows = Math.max(1, Math.ceil(n / c));
    if (auto) patch.gridColsAutoCount = c;
  }
  return patch;
}

/** Adds a page to `draft` through the store's `updateDraft`. */
export function addPageToDraft(
  draft: FolderRecord | null | undefined,
  apps: readonly AppItem[],
  updateDraft: (patch: FolderPatch) => void,
): void {
  if (!draft) return;
  updateDraft(addPagePatch(draft, apps));
}
