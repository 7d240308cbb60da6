// The editable preview's effects, one hook per concern: renaming from the
// title, the puffs of removed tiles, paging by wheel and swipe, and the text
// colours resolved for the popup and the tile, the card's look and its
// activation by click or key.

import { useCallback, useEffect, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { useAppStore, type FolderRecord } from '../../core';
import { isLightColor } from '../../glass';
import { popupTextColors } from '../../popup/layout';
import { surfacePlan, type CardGlassInputs } from '../../popup/view';
import { bandLuma, resolvedTextPair, sameTextPair } from './previewLook';
import { playPuffSound, type Puff } from './RemovalPuff';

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
 * a derived value, so it never becomes an undo step. Runs after every render.
 */
export function useResolvedTextPair(
  draft: FolderRecord,
  colours: Parameters<typeof resolvedTextPair>[1],
  look: { liveBackdrop: boolean; luma: number | null; effectDrawn: boolean },
): void {
  useEffect(() => {
    const want = resolvedTextPair(draft, colours, look);
    if (!sameTextPair(draft.resolvedFontColor, want)) {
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
  const colours = popupTextColors({ folder: draft, isDark, wallpaperLuma: luma, liveBackdrop });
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
