// Stands in for a folder the popup cannot draw.

import { useEffect } from 'react';
import { ErrorNotice } from '../kit';

/** Card size of the notice shown for a folder that cannot be drawn. */
const UNAVAILABLE_CARD = { w: 260, h: 150, r: 20 };

/**
 * Stands in for a folder that cannot be drawn: a small card with the notice
 * and "Reload", measured like a folder card so that the popup still opens.
 */
export function PopupFolderUnavailable({ onMeasure }: { onMeasure: (w: number, h: number, r: number) => void }) {
  useEffect(() => {
    onMeasure(UNAVAILABLE_CARD.w, UNAVAILABLE_CARD.h, UNAVAILABLE_CARD.r);
  }, [onMeasure]);
  return (
    <div
      data-popup-card=""
      data-popup-unavailable=""
      style={{ position: 'absolute', left: 0, top: 0, width: UNAVAILABLE_CARD.w, height: UNAVAILABLE_CARD.h, borderRadius: UNAVAILABLE_CARD.r, background: 'var(--bg-window, #f5f5f7)', display: 'flex' }}
    >
      <ErrorNotice compact style={{ flex: 1 }} />
    </div>
  );
}
