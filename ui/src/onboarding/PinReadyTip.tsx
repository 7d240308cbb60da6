// Single hints after the tour: pin a folder with enough apps, fine-tune
// through the preview's context menu, refresh a tile that changed.

import { useRef } from 'react';
import { createPortal } from 'react-dom';
import { AnimatePresence } from 'framer-motion';
import { useAppStore, useT } from '../core';
import { TipBubble, findAnchor, useFrameTracking, usePinHintActive } from './TipBubble';
import { PIN_HINT_KEYS, TIP_WIDTH, pinHint, placePinHint, type PinHint } from './tips';

const ESTIMATED_HEIGHT = 84;

export function PinReadyTip() {
  const t = useT();
  const hint = useAppStore((s) =>
    pinHint({
      previewTipsDone: s.previewTipsDone,
      pinReadyHintDone: s.pinReadyHintDone,
      colorPanelHintDone: s.colorPanelHintDone,
      refreshHintDone: s.refreshHintDone,
      appCount: s.draftFolder?.apps?.length ?? 0,
      inDock: s.draftFolder?.inDock,
      dockTileStale: s.dockTileStale,
    }),
  );
  const height = useRef(ESTIMATED_HEIGHT);
  const pos = useFrameTracking<{ left: number; top: number; side: 'above' | 'right'; tailShift: number; hint: PinHint }>(hint !== null, (prev) => {
    if (!hint) return null;
    const el = findAnchor(hint === 'colorPanel' ? 'preview' : 'pin');
    if (!el) return null;
    const box = document.querySelector<HTMLElement>('[data-coach-tip="pin-hint"]');
    if (box) height.current = box.offsetHeight || ESTIMATED_HEIGHT;
    const p = { ...placePinHint(hint, el.getBoundingClientRect(), window.innerWidth, window.innerHeight, height.current), hint };
    const still = (k: 'left' | 'top' | 'tailShift') => Math.abs(prev![k] - p[k]) < 0.5;
    if (prev && prev.hint === p.hint && still('left') && still('top') && still('tailShift')) return prev;
    return p;
  });

  const pointsAtPin = hint === 'pinReady' || hint === 'refresh';
  const active = pointsAtPin && pos !== null;
  usePinHintActive('pinReady', active);

  const done = () => {
    const s = useAppStore.getState();
    if (hint === 'pinReady') s.setPinReadyHintDone(true);
    else if (hint === 'colorPanel') s.setColorPanelHintDone(true);
    else if (hint === 'refresh') s.setRefreshHintDone(true);
  };

  if (typeof document === 'undefined') return null;
  return createPortal(
    <AnimatePresence>
      {hint && pos ? (
        <TipBubble
          key={hint}
          testId="pin-hint"
          side={pos.side}
          tailShift={pos.tailShift}
          style={{ left: pos.left, top: pos.top, width: TIP_WIDTH }}
          text={t(PIN_HINT_KEYS[hint])}
          button={t('tips.done')}
          onButton={done}
        />
      ) : null}
    </AnimatePresence>,
    document.body,
  );
}
