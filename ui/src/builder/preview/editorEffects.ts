// The editable preview's effects, one hook per concern: renaming from the
// title, the puffs of removed tiles, the card's layout and pages, paging by
// wheel and swipe, the context menus, the text colours resolved for the
// popup and the tile, the card's look and its activation by click or key.

import { useCallback, useEffect, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { useAppStore, type AppItem, type FolderPatch, type FolderRecord } from '../../core';
import { isLightColor } from '../../glass';
import { cellHeight, cellWidth, popupMetrics, popupPaging, popupTextColors, readsStoredTextColors } from '../../popup/layout';
import { surfacePlan, type CardGlassInputs } from '../../popup/view';
import type { MenuContext, PreviewMenuState } from './previewMenus';
import { bandLuma, resolvedTextPair, sameTextPair } from './previewLook';
import { playPuffSound, type Puff } from './RemovalPuff';
import { usePreviewPaging } from './usePreviewPaging';

const SWIPE_MIN = 36;

/**
 * Renaming the folder from its title: started by a click or by the store's
 * request, ended with the default name put back when the name was cleared.
 */
export function useTitleEditing(onUpdateName: (name: string) => void, onEditingChange: ((editing: boolean) => void) | undefined, defaultName: string) {
  const pendingNameEdit = useAppStore((s) => s.pendingNameEdit);
  const [editingName, setEditingName] = useState(false);
  const startEdit = useCallback(() => {
    setEditingName(true);
    onEditingChange?.(true);
  }, [onEditingChange]);
  const latestName = useRef(onUpdateName);
  latestName.current = onUpdateName;
  const endEdit = useCallback(() => {
    setEditingName((was) => {
      if (was) {
        const name = useAppStore.getState().draftFolder?.name ?? '';
        if (!name.trim()) latestName.current(defaultName);
        onEditingChange?.(false);
      }
      return false;
    });
  }, [onEditingChange, defaultName]);
  useEffect(() => {
    if (!pendingNameEdit) return;
    useAppStore.getState().setPendingNameEdit(false);
    startEdit();
  }, [pendingNameEdit, startEdit]);
  return { editingName, startEdit, endEdit };
}

/** The puffs of tiles removed from the card, each with its sound, gone after 720 ms. */
export function usePuffs() {
  const [puffs, setPuffs] = useState<Puff[]>([]);
  const puffAt = useCallback((x: number, y: number, color: string) => {
    const id = Math.random();
    setPuffs((p) => [...p, { id, x, y, color }]);
    playPuffSound();
    setTimeout(() => setPuffs((p) => p.filter((q) => q.id !== id)), 720);
  }, []);
  return { puffs, puffAt };
}

/**
 * How the card lays out the draft's applications: its metrics, columns and
 * cell size, its pages and the page shown (turned by `usePreviewPaging`),
 * and the applications on that page.
 */
export function useCardLayout(draft: FolderRecord, apps: AppItem[], editingName: boolean, onUpdateDraft: (patch: FolderPatch) => void) {
  const m = useMemo(() => popupMetrics(draft, editingName || apps.length > 0), [draft, editingName, apps.length]);
  const paging = useMemo(() => popupPaging(draft, apps.length), [draft, apps.length]);
  const { cols, pageCount, sliceCapacity: cap } = paging;
  const turns = usePreviewPaging({ draftId: draft.id, declaredPages: draft.pages ?? 1, apps, pageCount, cap, onUpdateDraft });
  const pageOffset = turns.page * cap;
  return {
    ...turns,
    m,
    cols,
    displayRows: paging.displayRows,
    pageCount,
    cap,
    paged: pageCount > 1,
    pageOffset,
    pageApps: apps.slice(pageOffset, pageOffset + cap),
    autoGrid: m.view === 'icons' && (!draft.gridCols || draft.gridCols === 'auto'),
    headerShown: !draft.hideFolderHeader && (apps.length > 0 || editingName),
    cellW: cellWidth(m, cols),
    cellH: cellHeight(m),
  };
}

export type CardLayout = ReturnType<typeof useCardLayout>;

/**
 * The card's context menus: the one on screen, the one a right click on the
 * card itself opens (columns of a list, or the pages of a paged card; not
 * over a tile or the title, which open their own), and what their items act on.
 */
export function usePreviewMenu(input: {
  t: MenuContext['t'];
  draft: FolderRecord;
  apps: AppItem[];
  layout: CardLayout;
  rtl: boolean;
  onUpdateDraft: (patch: FolderPatch) => void;
}) {
  const { layout } = input;
  const [menu, setMenu] = useState<PreviewMenuState | null>(null);
  const onCardContext = (e: React.MouseEvent) => {
    const el = e.target as HTMLElement;
    if (el.closest('[data-cell-index]') || el.closest('[data-popup-header]')) return;
    if (layout.m.view === 'list') {
      e.preventDefault();
      setMenu({ kind: 'listCols', x: e.clientX, y: e.clientY });
    } else if (layout.paged) {
      e.preventDefault();
      setMenu({ kind: 'page', x: e.clientX, y: e.clientY });
    }
  };
  const context: MenuContext = {
    t: input.t,
    draft: input.draft,
    apps: input.apps,
    view: layout.m.view,
    showLabels: layout.m.showLabels,
    page: layout.page,
    pageCount: layout.pageCount,
    cap: layout.cap,
    rtl: input.rtl,
    goPage: (p) => layout.goPage(p, true),
    onUpdateDraft: input.onUpdateDraft,
  };
  return { menu, open: setMenu, close: () => setMenu(null), onCardContext, context };
}

/**
 * Pages a paged card with the wheel (one page per notch, then a rest) and
 * with a horizontal swipe started off the tiles and buttons.
 */
export function usePageGestures(input: { paged: boolean; page: number; rtl: boolean; pickerDragging: boolean; goPage: (p: number, animate: boolean) => void }) {
  const { paged, page, rtl, pickerDragging, goPage } = input;
  const wheelRest = useRef(0);
  const swipe = useRef<{ x: number; id: number } | null>(null);
  const onWheel = (e: React.WheelEvent) => {
    if (!paged) return;
    const now = performance.now();
    if (now < wheelRest.current) return;
    const d = Math.abs(e.deltaX) > Math.abs(e.deltaY) ? e.deltaX : e.deltaY;
    if (Math.abs(d) < 12) return;
    wheelRest.current = now + 420;
    goPage(page + (d > 0 ? 1 : -1), true);
  };
  const onPointerDown = (e: React.PointerEvent) => {
    if (e.button !== 0 || pickerDragging) return;
    if ((e.target as HTMLElement).closest('button,input,[data-cell-index]')) return;
    swipe.current = { x: e.clientX, id: e.pointerId };
  };
  const onPointerUp = (e: React.PointerEvent) => {
    const s = swipe.current;
    swipe.current = null;
    if (!s || s.id !== e.pointerId || !paged) return;
    let dx = e.clientX - s.x;
    if (rtl) dx = -dx;
    if (dx <= -SWIPE_MIN) goPage(page + 1, true);
    else if (dx >= SWIPE_MIN) goPage(page - 1, true);
  };
  return { onWheel, onPointerDown, onPointerUp };
}

/**
 * Gives the draft the text pair resolved here, for the popup and the tile;
 * a derived value, so it never becomes an undo step. Runs after every render,
 * and compares with the store's draft: the one drawn keeps its derived
 * fields while only they change (`useDraftFolder`).
 */
export function useResolvedTextPair(
  draft: FolderRecord,
  colours: Parameters<typeof resolvedTextPair>[1],
  look: { liveBackdrop: boolean; luma: number | null; effectDrawn: boolean },
): void {
  useEffect(() => {
    const want = resolvedTextPair(draft, colours, look);
    if (!sameTextPair(useAppStore.getState().draftFolder?.resolvedFontColor, want)) {
      useAppStore.getState().setDraftDerived({ resolvedFontColor: want });
    }
  });
}

/**
 * How the card looks over the band: the popup's surface plan over the
 * band's picture, the glass's inputs, and the text colours (given to the
 * draft as they resolve).
 */
export function usePreviewLook(draft: FolderRecord, theme: 'light' | 'dark', glassUrl: string | null | undefined, liveBackdrop: boolean) {
  const isDark = theme === 'dark';
  const wallpaperLuma = useAppStore((s) => s.wallpaperLuma);
  const lightX = useAppStore((s) => s.previewLightDirX);
  const lightY = useAppStore((s) => s.previewLightDirY);
  const reduceTransparency = useAppStore((s) => s.reduceTransparency);
  const previewBlur = useAppStore((s) => s.previewBgBlur);
  const previewTint = useAppStore((s) => s.previewBgTint);
  const previewOffX = useAppStore((s) => s.previewBgOffsetX);
  const plan = useMemo(
    () =>
      surfacePlan(draft, {
        theme,
        reduceTransparency,
        nativeGlass: !reduceTransparency,
        wallpaperUrl: glassUrl ?? null,
        bgBlur: previewBlur,
        lightDirX: lightX,
        lightDirY: lightY,
      }),
    [draft, theme, reduceTransparency, glassUrl, previewBlur, lightX, lightY],
  );
  const luma = bandLuma({ glassUrl, liveBackdrop, isDark, wallpaperLuma });
  const text = { folder: draft, isDark, wallpaperLuma: luma, liveBackdrop };
  // Where the colours depend on the pair stored with the draft, it is read
  // from the store: the draft handed down keeps its derived fields while
  // only they change, so that writing the pair back draws nothing else again.
  const readsStored = readsStoredTextColors(text);
  const stored = useAppStore((s) => (readsStored ? (s.draftFolder?.resolvedFontColor ?? null) : null));
  const colours = popupTextColors(readsStored ? { ...text, folder: { ...draft, resolvedFontColor: stored } } : text);
  useResolvedTextPair(draft, colours, { liveBackdrop, luma, effectDrawn: plan.effect !== null });
  const glass: CardGlassInputs = { bgTint: previewTint, bgOffsetX: previewOffX, lightDirX: lightX, lightDirY: lightY };
  return { plan, colours, textLight: isLightColor(colours.primary), glass };
}

/**
 * A click on the card (not on its buttons, nor the click that ends a drag)
 * picks it, and on an empty card asks for the picker; Return or Space on
 * the focused card picks it too.
 */
export function useCardActivation(input: {
  swallowClick: MutableRefObject<boolean>;
  empty: boolean;
  onRequestAppPicker?: () => void;
  onClick?: () => void;
}) {
  const onClick = (e: React.MouseEvent) => {
    if (input.swallowClick.current) {
      input.swallowClick.current = false;
      return;
    }
    if ((e.target as HTMLElement).closest('button,input')) return;
    if (input.empty && input.onRequestAppPicker) input.onRequestAppPicker();
    input.onClick?.();
  };
  const onKeyDown = (e: React.KeyboardEvent) => {
    if ((e.key === 'Enter' || e.key === ' ') && e.target === e.currentTarget) {
      e.preventDefault();
      input.onClick?.();
    }
  };
  return { onClick, onKeyDown };
}
