// The centre column's effects, one hook per concern: the picker's collapse
// and share, the drag of the handle, the wheel on the band and the handle's
// rest near the band's lower edge.

import { useCallback, useEffect, useRef, useState, type MutableRefObject } from 'react';
import { playTick } from '../../core';
import {
  PICKER_SHARE_DEFAULT,
  WHEEL_COOLDOWN_MS,
  WHEEL_SCROLL_SUPPRESS_MS,
  WheelAccumulator,
  pointerPercentFromBottom,
  releaseSplit,
  shareForPointer,
} from './splitMath';

export interface PickerFold {
  collapsed: boolean;
  setCollapsed: (on: boolean) => void;
  /** The picker's share of the column. */
  share: number;
  setShare: React.Dispatch<React.SetStateAction<number>>;
  /** The show-picker button appears a moment after the collapse. */
  showButton: boolean;
  /** The picker is mounted when first opened and stays mounted after. */
  pickerMounted: boolean;
  /** Opens the picker after the band's own move (the wheel's way). */
  openPicker: () => void;
  openPickerNow: () => void;
  collapsePicker: () => void;
}

/** The picker below the band: collapsed at first, opened and collapsed with a tick. */
export function usePickerFold(): PickerFold {
  const [collapsed, setCollapsed] = useState(true);
  const [share, setShare] = useState(PICKER_SHARE_DEFAULT);
  const [showButton, setShowButton] = useState(true);
  const [pickerMounted, setPickerMounted] = useState(false);
  useEffect(() => {
    if (!collapsed) setPickerMounted(true);
  }, [collapsed]);
  useEffect(() => {
    if (!collapsed) {
      setShowButton(false);
      return undefined;
    }
    const timer = setTimeout(() => setShowButton(true), 360);
    return () => clearTimeout(timer);
  }, [collapsed]);

  const openPicker = () => {
    playTick();
    setShare(PICKER_SHARE_DEFAULT);
    setTimeout(() => setCollapsed(false), 220);
  };
  const collapsePicker = () => {
    playTick();
    setShare(PICKER_SHARE_DEFAULT);
    setCollapsed(true);
  };
  // Kept across renders: the show-picker button is drawn again only when it changes.
  const openPickerNow = useCallback(() => {
    playTick();
    setShare(PICKER_SHARE_DEFAULT);
    setCollapsed(false);
  }, []);
  return { collapsed, setCollapsed, share, setShare, showButton, pickerMounted, openPicker, openPickerNow, collapsePicker };
}

/**
 * The handle between band and picker: dragged, it sets the picker's share
 * from the pointer; released low enough, it collapses the picker.
 */
export function useHandleDrag(columnRef: MutableRefObject<HTMLDivElement | null>, fold: PickerFold) {
  const [dragging, setDragging] = useState(false);
  // The pointer of this drag, percent from the bottom; null until it moves.
  const lastP = useRef<number | null>(null);
  const { setShare, setCollapsed } = fold;
  const onHandleDown = (e: React.PointerEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    e.stopPropagation();
    const id = e.pointerId;
    lastP.current = null;
    setDragging(true);
    const move = (ev: PointerEvent) => {
      if (ev.pointerId !== id) return;
      const r = columnRef.current?.getBoundingClientRect();
      if (!r) return;
      const p = pointerPercentFromBottom(ev.clientY, r.top, r.height);
      lastP.current = p;
      setShare(shareForPointer(p));
    };
    const up = (ev: PointerEvent) => {
      if (ev.pointerId !== id) return;
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', up);
      setDragging(false);
      // A press and release without a move leaves the picker as it is.
      const p = lastP.current;
      if (p === null) return;
      setShare((cur) => {
        const r = releaseSplit(p, cur);
        if (r.collapse) setCollapsed(true);
        return r.share;
      });
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', up);
  };
  return { dragging, onHandleDown };
}

/**
 * The wheel over the band opens or collapses the picker (not over the card,
 * which pages); right after it opened the picker, the same gesture does not
 * scroll it.
 */
export function useBandWheel(columnRef: MutableRefObject<HTMLDivElement | null>, fold: PickerFold, dragging: boolean) {
  const wheel = useRef(new WheelAccumulator());
  const wheelBlockedUntil = useRef(0);
  const pageWheelBlockedUntil = useRef(0);
  useEffect(() => {
    const el = columnRef.current;
    if (!el) return undefined;
    const onWheel = (e: WheelEvent) => {
      if (performance.now() < pageWheelBlockedUntil.current) e.preventDefault();
    };
    el.addEventListener('wheel', onWheel, { capture: true, passive: false });
    return () => el.removeEventListener('wheel', onWheel, { capture: true });
  }, [columnRef]);

  return (e: React.WheelEvent) => {
    if (dragging) return;
    if ((e.target as HTMLElement).closest('[data-popup-card]')) return;
    const now = performance.now();
    if (now < wheelBlockedUntil.current) return;
    const act = wheel.current.push(e.deltaY, fold.collapsed);
    if (act === 'open') {
      wheelBlockedUntil.current = now + WHEEL_COOLDOWN_MS;
      pageWheelBlockedUntil.current = now + WHEEL_SCROLL_SUPPRESS_MS;
      fold.openPicker();
    } else if (act === 'collapse') {
      wheelBlockedUntil.current = now + WHEEL_COOLDOWN_MS;
      fold.collapsePicker();
    }
  };
}

/** Whether the pointer has rested a second near the band's lower edge (the handle shows more). */
export function useHandleRest(bandRef: MutableRefObject<HTMLDivElement | null>) {
  const [rested, setRested] = useState(false);
  const restTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const onBandMove = (e: React.PointerEvent) => {
    const r = bandRef.current?.getBoundingClientRect();
    if (!r) return;
    const near = r.bottom - e.clientY <= 56;
    if (restTimer.current) clearTimeout(restTimer.current);
    if (!near) {
      setRested(false);
      return;
    }
    restTimer.current = setTimeout(() => setRested(true), 1000);
  };
  return { rested, onBandMove };
}
