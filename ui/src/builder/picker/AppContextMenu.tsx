// The context menu of an application, in the picker and in the preview:
// rename it, or bring back the name it came with.

import { DEMO_APP_LIST, useAppStore, useT, type AppItem } from '../../core';
import { FloatingMenu, type MenuEntry } from '../../kit';

/** The label an application had before any rename. */
function originalAppLabel(id: string, nativeApps: readonly AppItem[] | null | undefined): string | undefined {
  const list = nativeApps && nativeApps.length > 0 ? nativeApps : DEMO_APP_LIST;
  return list.find((a) => a.id === id)?.label;
}

interface AppContextMenuProps {
  app: AppItem;
  x: number;
  y: number;
  isDark?: boolean;
  onClose(): void;
  extraItems?: readonly MenuEntry[];
  /** The preview's smaller rows and the box it keeps inside the window. */
  compact?: boolean;
  minWidth?: number;
  box?: { width: number; height: number };
}

/** Rename and restore for one application, then the caller's own items. */
export function AppContextMenu({ app, x, y, isDark, onClose, extraItems = [], compact, minWidth, box }: AppContextMenuProps) {
  const t = useT();
  const rename = useAppStore((s) => s.appRenames[app.id]);
  const nativeApps = useAppStore((s) => s.nativeApps);
  const original = originalAppLabel(app.id, nativeApps);
  const items: MenuEntry[] = [{ id: 'rename', label: t('picker.renameApp'), onSelect: () => useAppStore.getState().setRenamingAppId(app.id) }];
  if (rename !== undefined && rename !== original) {
    items.push({ id: 'restore', label: t('picker.restoreAppName'), onSelect: () => useAppStore.getState().resetAppRename(app.id) });
  }
  items.push(...extraItems);
  return (
    <FloatingMenu
      x={x}
      y={y}
      isDark={isDark}
      items={items}
      onClose={onClose}
      compact={compact}
      minWidth={minWidth}
      box={box ?? { width: 200, height: items.length * 34 + 10 }}
    />
  );
}
