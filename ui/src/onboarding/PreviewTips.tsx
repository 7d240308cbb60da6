// The numbered tour of the editor: one tip at a time beside the element it
// points at, placed again on every frame; each tour is remembered as done.

import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { AnimatePresence } from 'framer-motion';
import { isRTL, useAppStore, useT } from '../core';
import { TipBubble, findAnchor, useFrameTracking, usePinHintActive } from './TipBubble';
import { currentTour, movedEnough, placeTip, tourTips, type TipPosition } from './tips';

const TOUR_DELAY_MS = 700;

export function PreviewTips({ settingsOpen }: { settingsOpen: boolean }) {
  const t = useT();
  const tour = useAppStore((s) => currentTour(s));
  const rtl = useAppStore((s) => isRTL(s.locale));
  const [index, setIndex] = useState(0);
  const [ready, setReady] = useState(false);

  useEffect(() => {
    setIndex(0);
    setReady(false);
    if (!tour) return undefined;
    const timer = setTimeout(() => setReady(true), TOUR_DELAY_MS);
    return () => clearTimeout(timer);
  }, [tour]);

  const tips = tour ? tourTips(tour) : [];
  const tip = tips[index] ?? null;
  const shown = !!tip && ready && !settingsOpen;

  const pos = useFrameTracking<TipPosition>(shown, (prev) => {
    if (!tip) return null;
    const el = findAnchor(tip.anchor);
    if (!el) return null;
    const band = document.querySelector('[data-preview-band]')?.getBoundingClientRect();
    const w = window.innerWidth;
    const h = window.innerHeight;
    const bounds = band && band.width > 0 ? band : { left: 0, top: 8, right: w, bottom: h, width: w, height: h - 8 };
    const next = placeTip(tip, el.getBoundingClientRect(), bounds, w, h, rtl);
    return movedEnough(prev, next) ? next : prev;
  });

  const finish = () => {
    const s = useAppStore.getState();
    if (tour === 'simple') s.setPreviewTipsDone(true);
    else if (tour === 'creator') s.setCreatorTipsDone(true);
  };
  const next = () => {
    if (index + 1 < tips.length) setIndex(index + 1);
    else finish();
  };

  // On the "more" tip, using the control it points at also moves on.
  // The listener stays while the tip does and calls the newest `next`.
  const onMore = shown && tip?.anchor === 'more' && pos !== null;
  const nextRef = useRef(next);
  nextRef.current = next;
  useEffect(() => {
    if (!onMore) return undefined;
    const onClick = (e: MouseEvent) => {
      const el = findAnchor('more');
      if (el && e.target instanceof Node && el.contains(e.target)) nextRef.current();
    };
    window.addEventListener('click', onClick, true);
    return () => window.removeEventListener('click', onClick, true);
  }, [onMore]);

  // The pin control's hint is active while the "cover" tip shows.
  const pinHint = shown && tip?.anchor === 'cover' && pos !== null;
  usePinHintActive('tour', pinHint);

  if (typeof document === 'undefined') return null;
  const visible = shown && pos !== null && tip !== null;
  return createPortal(
    <AnimatePresence>
      {visible ? (
        <TipBubble
          key={`${tour}-${index}`}
          testId={tip!.anchor}
          side={pos!.side}
          tailShift={pos!.tailShift}
          style={{ left: pos!.left, width: pos!.width, ...(pos!.top !== null ? { top: pos!.top } : { bottom: pos!.bottom ?? 0 }) }}
          text={t(tip!.key)}
          counter={tips.length > 1 ? `${index + 1} / ${tips.length}` : undefined}
          button={index + 1 < tips.length ? t('tips.next') : t('tips.done')}
          onButton={next}
        />
      ) : null}
    </AnimatePresence>,
    document.body,
  );
}
