// Where a folder card's menu opens: below the card, or above it when the
// space below is short; its right edge on the card's, kept inside the window.

const CARD_MENU_GAP = 6;
const CARD_MENU_EDGE = 8;
const CARD_MENU_DEFAULT = { width: 170, height: 200 } as const;

interface AnchorBox {
  top: number;
  bottom: number;
  right: number;
}

export function cardMenuPosition(
  anchor: AnchorBox,
  menu: { width: number; height: number } | null,
  winW: number,
  winH: number,
): { left: number; top: number; above: boolean } {
  const { width, height } = menu ?? CARD_MENU_DEFAULT;
  const above = winH - anchor.bottom < height + CARD_MENU_GAP + CARD_MENU_EDGE;
  const top = above
    ? Math.max(CARD_MENU_EDGE, anchor.top - height - CARD_MENU_GAP)
    : Math.min(winH - height - CARD_MENU_EDGE, anchor.bottom + CARD_MENU_GAP);
  const left = Math.max(CARD_MENU_EDGE, Math.min(anchor.right - width, winW - width - CARD_MENU_EDGE));
  return { left, top, above };
}

/** The pin item's text key. */
export function pinItemKey(pinned: boolean, placement: string): string {
  if (pinned) return placement === 'tray' ? 'card.unpinFromTray' : 'card.unpin';
  return placement === 'tray' ? 'card.pinToTray' : 'card.pin';
}
