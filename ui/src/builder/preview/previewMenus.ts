// The items of the preview's menus: the header's, the list-columns', an
// app's own (after the rename items `AppContextMenu` adds) and the page menu.

import { removePage, useAppStore, type AppItem, type FolderPatch, type FolderRecord } from '../../core';
import type { MenuEntry } from '../../kit';

export type PreviewMenuKind = 'header' | 'page' | 'listCols' | 'app';

export interface PreviewMenuState {
  kind: PreviewMenuKind;
  x: number;
  y: number;
  app?: AppItem;
}

export interface MenuContext {
  t: (key: string) => string;
  draft: FolderRecord;
  apps: AppItem[];
  view: string;
  showLabels: boolean;
  page: number;
  pageCount: number;
  cap: number;
  rtl: boolean;
  goPage: (page: number) => void;
  onUpdateDraft: (patch: FolderPatch) => void;
}

export function previewMenuItems(menu: PreviewMenuState, c: MenuContext): MenuEntry[] {
  const { t } = c;
  if (menu.kind === 'header') {
    return [{ id: 'hide', label: t('ctx.hideHeader'), onSelect: () => c.onUpdateDraft({ hideFolderHeader: true }) }];
  }
  if (menu.kind === 'listCols') {
    const cur = c.draft.listCols ?? 1;
    return [1, 2, 3, 4, 5].map((n) => ({
      id: `c${n}`,
      label: t(`preview.listCols${n}`),
      checked: cur === n,
      onSelect: () => c.onUpdateDraft({ listCols: n }),
    }));
  }
  if (menu.kind === 'app') {
    const app = menu.app;
    if (!app) return [];
    const items: MenuEntry[] = [];
    if (c.view === 'icons') {
      items.push({
        id: 'labels',
        dividerBefore: true,
        label: c.showLabels ? t('ctx.hideAppNames') : t('ctx.showAppNames'),
        onSelect: () => c.onUpdateDraft({ showAppLabels: !c.showLabels, hideAppLabels: undefined }),
      });
    }
    return items;
  }
  const left = { id: 'left', label: t('page.left'), disabled: c.page === 0, onSelect: () => c.goPage(c.page - 1) };
  const right = { id: 'right', label: t('page.right'), disabled: c.page >= c.pageCount - 1, onSelect: () => c.goPage(c.page + 1) };
  const items: MenuEntry[] = c.rtl ? [right, left] : [left, right];
  if ((c.draft.pages ?? 1) > 1) {
    items.push({
      id: 'remove',
      label: t('page.remove'),
      danger: true,
      dividerBefore: true,
      onSelect: () => {
        const r = removePage(c.apps, c.pageCount, c.page, c.cap);
        c.onUpdateDraft(r.patch);
        useAppStore.getState().setPreviewPage(r.landPage);
      },
    });
  }
  return items;
}

/** The menu's box, for keeping it inside the window. */
export function menuBox(kind: PreviewMenuKind, draft: FolderRecord): { width: number; height: number } {
  if (kind === 'page') return { width: 120, height: (draft.pages ?? 1) > 1 ? 112 : 76 };
  return { width: 160, height: kind === 'listCols' ? 170 : 100 };
}
