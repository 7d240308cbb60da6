// The popup's native context menu: its items, built anew on each right
// click from the popup's state, and what each chosen item does.

import type { Placement } from '../root/sizing';

export const WINDOW_SCALES = [75, 100, 125, 150, 175] as const;

/** The offered scale nearest to `popoverSize`; a tie keeps the smaller. */
export function nearestScale(popoverSize: number): number {
  let best: number = WINDOW_SCALES[0];
  for (const s of WINDOW_SCALES) {
    if (Math.abs(s - popoverSize) < Math.abs(best - popoverSize)) best = s;
  }
  return best;
}

/** An item as the shell's menu facility takes it. */
export type NativeMenuItem =
  | { kind: 'separator' }
  | { id: string; text: string; checked?: boolean; enabled?: boolean }
  | { text: string; items: NativeMenuItem[] };

export interface PopupMenuState {
  detached: boolean;
  /** The folder's `floatOnTop`; absent counts as on. */
  floatOnTop: boolean | undefined;
  quickEdit: boolean;
  placement: Placement;
  popoverSize: number;
}

export type Translate = (key: string) => string;

const SEP: NativeMenuItem = { kind: 'separator' };

export function popupMenuItems(st: PopupMenuState, t: Translate): NativeMenuItem[] {
  const items: NativeMenuItem[] = [];
  items.push({ id: 'pin', text: t(st.detached ? 'popup.repin' : 'popup.unpin') });
  if (st.detached) items.push({ id: 'on-top', text: t('popup.keepOnTop'), checked: st.floatOnTop !== false });
  items.push(SEP);
  items.push({ id: 'quick-edit', text: t(st.quickEdit ? 'dockMenu.done' : 'dockMenu.edit') });
  items.push({ id: 'edit-in-builder', text: t('dockMenu.editInBuilder') });
  items.push(SEP);
  items.push({
    text: t('popup.placement'),
    items: [
      { id: 'place-dock', text: t('popup.placeDock'), checked: st.placement === 'dock' },
      { id: 'place-tray', text: t('popup.placeTray'), checked: st.placement === 'tray' },
      { id: 'place-center', text: t('popup.placeCenter'), checked: st.placement === 'center' },
    ],
  });
  const checked = nearestScale(st.popoverSize);
  items.push({
    text: t('popup.windowScale'),
    items: WINDOW_SCALES.map((s) => ({ id: `scale-${s}`, text: `${s}%`, checked: s === checked })),
  });
  items.push(SEP);
  items.push({ id: 'close', text: t('popup.closeFolder') });
  return items;
}

export type MenuChoice =
  | { kind: 'pin' }
  | { kind: 'on-top' }
  | { kind: 'quick-edit' }
  | { kind: 'edit-in-builder' }
  | { kind: 'placement'; placement: Placement }
  | { kind: 'scale'; size: number }
  | { kind: 'close' };

/** Reads the id of a chosen item; null for anything this menu never offered. */
export function parseChoice(id: unknown): MenuChoice | null {
  if (typeof id !== 'string') return null;
  switch (id) {
    case 'pin':
    case 'on-top':
    case 'quick-edit':
    case 'edit-in-builder':
    case 'close':
      return { kind: id };
    case 'place-dock':
      return { kind: 'placement', placement: 'dock' };
    case 'place-tray':
      return { kind: 'placement', placement: 'tray' };
    case 'place-center':
      return { kind: 'placement', placement: 'center' };
  }
  const m = /^scale-(\d+)$/.exec(id);
  if (m && (WINDOW_SCALES as readonly number[]).includes(Number(m[1]))) return { kind: 'scale', size: Number(m[1]) };
  return null;
}

/**
 * Where the menu pops up, in window points: at the pointer, raised by 200
 * points when the popup stands at the Dock (the Dock placement of a folder
 * that is in the Dock).
 */
export function menuPoint(x: number, y: number, placement: Placement, inDock: boolean): { x: number; y: number } {
  return placement === 'dock' && inDock ? { x, y: y - 200 } : { x, y };
}

export interface MenuShell {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
}

/** Builds the menu in the shell and pops it up; rejects when either step fails. */
export async function showNativeMenu(shell: MenuShell, items: NativeMenuItem[], at: { x: number; y: number }): Promise<number> {
  const rid = await shell.invoke('plugin:menu|new', { items });
  if (typeof rid !== 'number') throw new Error('no menu id');
  await shell.invoke('plugin:menu|popup', { rid, x: at.x, y: at.y });
  return rid;
}

export interface MenuActions {
  /** The shown folder's id; null when there is none. */
  folderId(): string | null;
  state(): PopupMenuState;
  /** Marks the shown folder detached (or not) and, when detaching, on top unless set otherwise. */
  setDetached(detached: boolean): void;
  setFloatOnTop(on: boolean): void;
  setQuickEdit(on: boolean): void;
  navigateToEditor(): void;
  choosePlacement(p: Placement): void;
  setPopoverSize(size: number): void;
  hide(): void;
  send(event: string, payload: Record<string, unknown>): void;
  invoke(cmd: string, args: Record<string, unknown>): void;
}

/** Carries out a chosen item. */
export function runMenuChoice(choice: MenuChoice, a: MenuActions): void {
  const st = a.state();
  const id = a.folderId();
  switch (choice.kind) {
    case 'pin': {
      if (!id) return;
      const action = st.detached ? 'repin' : 'unpin';
      a.send('vk-popup-pin', { folderId: id, action });
      a.setDetached(action === 'unpin');
      return;
    }
    case 'on-top': {
      if (!id || !st.detached) return;
      const on = !(st.floatOnTop !== false);
      a.invoke('set_popup_on_top', { on });
      a.send('vk-popup-float', { folderId: id, floatOnTop: on });
      a.setFloatOnTop(on);
      return;
    }
    case 'quick-edit':
      a.setQuickEdit(!st.quickEdit);
      return;
    case 'edit-in-builder':
      a.navigateToEditor();
      return;
    case 'placement':
      a.choosePlacement(choice.placement);
      return;
    case 'scale':
      a.setPopoverSize(choice.size);
      a.send('vk-settings-patch', { popoverSize: choice.size });
      return;
    case 'close':
      a.hide();
      return;
  }
}
