// The pages of a folder with more than one page: side by side in a clipped
// strip that the user swipes, scrolls or turns with the dots.

import {
  useEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent,
  type PointerEvent,
  type ReactNode,
  type WheelEvent,
} from 'react';
import type { AppItem } from '../../core';
import { useIsRTL, useT } from '../../core/i18n';
import { cellHeight, cellWidth, pagerDotsHeight, PAGER_DOT_PX, type PopupMetrics } from '../layout/metrics';
import {
  PAGER_EASE,
  WHEEL_COOLDOWN_MS,
  clampPage,
  cutPages,
  pageOfIndex,
  pagerGeometry,
  perPage,
  releasePage,
  stripIndex,
  stripShift,
  swipeDuration,
  swipeMove,
  swipeStart,
  wheelStep,
  type SwipeState,
} from './pagerMath';

export interface AppPagerProps {
  apps: readonly AppItem[];
  cols: number;
  pageRows: number;
  sliceCapacity: number;
  /** The card's metrics. */
  lay: PopupMetrics;
  swipeSpeed?: string;
  dotColor: string;
  /** The keyboard selection, -1 for none. */
  selectedIndex?: number;
  /** Draws one application's cell; `index` is its place in `apps`. */
  renderCell: (app: AppItem, index: number) => ReactNode;
  /** Told the page shown, on mount and at each turn. */
  onPageChange?: (page: number) => void;
  /** Without the dots (the folder's "Hide pagination"): the pages still turn by swipe, wheel and keys. */
  hideDots?: boolean;
}

export function AppPager({
  apps,
  cols,
  pageRows,
  sliceCapacity,
  lay,
  swipeSpeed,
  dotColor,
  selectedIndex = -1,
  renderCell,
  onPageChange,
  hideDots = false,
}: AppPagerProps) {
  const t = useT();
  const rtl = useIsRTL();
  const c = Math.max(1, Math.floor(cols) || 1);
  const per = perPage(sliceCapacity, c, pageRows);
  const pages = useMemo(() => cutPages(apps, per), [apps, per]);
  const count = pages.length;
  const cellW = cellWidth(lay, c);
  const cellH = cellHeight(lay);
  const geo = pagerGeometry({ pageSizes: pages.map((p) => p.length), cols: c, cellW, cellH, inner: lay.inner });

  const [pageState, setPage] = useState(0);
  const page = clampPage(pageState, count);
  const [offset, setOffsetState] = useState(0);
  const offsetRef = useRef(0);
  const setOffset = (v: number) => {
    offsetRef.current = v;
    setOffsetState(v);
  };
  const [dragging, setDragging] = useState(false);
  const swipe = useRef<SwipeState | null>(null);
  const swallowClick = useRef(false);
  const wheelUntil = useRef(0);

  // Pages that disappear take the current page with them.
  useEffect(() => {
    if (pageState !== page) setPage(page);
  }, [pageState, page]);

  const pageReport = useRef(onPageChange);
  pageReport.current = onPageChange;
  useEffect(() => {
    pageReport.current?.(page);
  }, [page]);
  useEffect(() => () => pageReport.current?.(0), []);

  // A keyboard selection shows its page.
  useEffect(() => {
    if (selectedIndex >= 0) setPage(clampPage(pageOfIndex(selectedIndex, per), count));
  }, [selectedIndex, per, count]);

  const end = (el: Element, pointerId: number, cancelled: boolean) => {
    const s = swipe.current;
    if (!s || !s.active || s.pointerId !== pointerId) return;
    swipe.current = null;
    if (s.moved) {
      // The click that ends a swipe launches nothing.
      swallowClick.current = !cancelled;
      const released = offsetRef.current;
      setPage((p) => releasePage({ page: clampPage(p, count), pageCount: count, offset: released, moved: true, pageWidth: geo.pageWidth, rtl }));
    }
    setOffset(0);
    setDragging(false);
    try {
      if (el.hasPointerCapture?.(pointerId)) el.releasePointerCapture(pointerId);
    } catch {
      /* capture already gone */
    }
  };

  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    swallowClick.current = false;
    if (e.button !== 0 || count < 2) return;
    swipe.current = swipeStart(e.pointerId, e.clientX);
  };

  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    const s = swipe.current;
    if (!s || !s.active || s.pointerId !== e.pointerId) return;
    const r = swipeMove(s, e.clientX, page, count, rtl);
    swipe.current = r.state;
    if (r.started) {
      // Only a swipe takes the pointer; a tap must reach the cell under it.
      try {
        e.currentTarget.setPointerCapture?.(e.pointerId);
      } catch {
        /* no capture: moves still arrive while over the pager */
      }
      setDragging(true);
    }
    setOffset(r.offset);
  };

  const onPointerUp = (e: PointerEvent<HTMLDivElement>) => end(e.currentTarget, e.pointerId, false);
  // A cancelled or lost capture ends the swipe as a release does.
  const onPointerCancel = (e: PointerEvent<HTMLDivElement>) => end(e.currentTarget, e.pointerId, true);
  const onLostPointerCapture = (e: PointerEvent<HTMLDivElement>) => end(e.currentTarget, e.pointerId, false);
  const onPointerLeave = (e: PointerEvent<HTMLDivElement>) => {
    // A press that leaves before it became a swipe is no swipe.
    const s = swipe.current;
    if (s && s.pointerId === e.pointerId && !s.moved) {
      swipe.current = null;
      setOffset(0);
    }
  };

  const onClickCapture = (e: MouseEvent) => {
    if (!swallowClick.current) return;
    swallowClick.current = false;
    e.stopPropagation();
    e.preventDefault();
  };

  const onWheel = (e: WheelEvent) => {
    if (count < 2) return;
    const now = Date.now();
    if (now < wheelUntil.current) return;
    const step = wheelStep(e.deltaX, e.deltaY, rtl);
    if (step === 0) return;
    wheelUntil.current = now + WHEEL_COOLDOWN_MS;
    setPage((p) => clampPage(clampPage(p, count) + step, count));
  };

  const shift = stripShift(page, count, geo.stride, rtl, offset);
  const seconds = swipeDuration(swipeSpeed);
  const ordered = pages.map((_, k) => k).sort((a, b) => stripIndex(a, count, rtl) - stripIndex(b, count, rtl));

  return (
    <div data-pager="" style={{ display: 'flex', flexDirection: 'column', alignItems: 'center' }}>
      <div
        data-pager-viewport=""
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerCancel}
        onLostPointerCapture={onLostPointerCapture}
        onPointerLeave={onPointerLeave}
        onClickCapture={onClickCapture}
        onWheel={onWheel}
        onDragStart={(e) => e.preventDefault()}
        style={{
          position: 'relative',
          width: geo.pageWidth + 2 * lay.outer,
          height: geo.pageHeight + 2 * lay.outer,
          margin: -lay.outer,
          overflow: 'hidden',
          touchAction: 'pan-y',
          flex: 'none',
        }}
      >
        <div
          data-pager-strip=""
          style={{
            position: 'absolute',
            left: lay.outer,
            top: lay.outer,
            display: 'flex',
            direction: 'ltr',
            gap: cellW,
            transform: `translate3d(${shift}px, 0, 0)`,
            transition: dragging ? 'none' : `transform ${seconds}s ${PAGER_EASE}`,
            willChange: 'transform',
          }}
        >
          {ordered.map((k) => (
            <div
              key={k}
              data-pager-page={k}
              aria-hidden={k !== page || undefined}
              style={{
                flex: 'none',
                width: geo.pageWidth,
                height: geo.pageHeight,
                display: 'grid',
                direction: rtl ? 'rtl' : 'ltr',
                gridTemplateColumns: `repeat(${c}, ${cellW}px)`,
                gridAutoRows: `${cellH}px`,
                gap: lay.inner,
                alignContent: 'start',
                justifyContent: 'center',
              }}
            >
              {pages[k].map((app, i) => renderCell(app, k * per + i))}
            </div>
          ))}
        </div>
      </div>
      {hideDots ? null : (
        <div data-pager-dots="" style={{ display: 'flex', gap: 7, justifyContent: 'center', marginTop: pagerDotsHeight(lay) - PAGER_DOT_PX, flex: 'none' }}>
          {pages.map((_, k) => (
            <button
              key={k}
              type="button"
              aria-label={t('popup.pageN', { n: k + 1 })}
              aria-current={k === page ? 'page' : undefined}
              onClick={() => setPage(k)}
              style={{
                width: PAGER_DOT_PX,
                height: PAGER_DOT_PX,
                padding: 0,
                border: 'none',
                borderRadius: '50%',
                background: dotColor,
                opacity: k === page ? 0.9 : 0.28,
                transform: `scale(${k === page ? 1.15 : 1})`,
                transition: 'opacity 0.2s ease, transform 0.2s ease',
                cursor: 'default',
              }}
            />
          ))}
        </div>
      )}
    </div>
  );
}
