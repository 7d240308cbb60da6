// The preview stage's effects, one hook per concern: its measured size, the
// tilt that follows the pointer, stacking by dragging the icon, and the
// frames written for the tile bake and the popup's crop.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MutableRefObject } from 'react';
import { animate, useMotionValue, useSpring, useTransform, type MotionValue } from 'framer-motion';
import { playTick, useAppStore } from '../../core';
import { rubber, rubberToggle, sameFrame, stackToggleOnRelease, tiltFactor } from './stageMath';

const TILT_SPRING = { stiffness: 80, damping: 18, mass: 0.9 };
const RUBBER_SPRING = { stiffness: 300, damping: 28, mass: 0.8 };

/** The stage's size, coalesced into one measurement per frame, and measured again after a theme change. */
export function useStageSize(stageRef: MutableRefObject<HTMLDivElement | null>, theme: 'light' | 'dark') {
  const [size, setSize] = useState({ w: 0, h: 0 });
  useLayoutEffect(() => {
    const el = stageRef.current;
    if (!el) return;
    let raf = 0;
    const measure = () => {
      raf = 0;
      const r = el.getBoundingClientRect();
      const next = { w: Math.round(r.width), h: Math.round(r.height) };
      // Hidden with the editor (under the settings), the stage measures
      // nothing: it keeps its size rather than drawing the hidden preview
      // again, twice.
      if (next.w === 0 && next.h === 0) return;
      setSize((s) => (s.w === next.w && s.h === next.h ? s : next));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => {
      if (!raf) raf = requestAnimationFrame(measure);
    });
    ro.observe(el);
    return () => {
      ro.disconnect();
      if (raf) cancelAnimationFrame(raf);
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => {
    const el = stageRef.current;
    if (!el) return;
    const r1 = requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        const r = el.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) return;
        setSize({ w: Math.round(r.width), h: Math.round(r.height) });
      }),
    );
    return () => cancelAnimationFrame(r1);
  }, [theme]); // eslint-disable-line react-hooks/exhaustive-deps
  return size;
}

export interface StageTilt {
  cardRotX: MotionValue<number>;
  cardRotY: MotionValue<number>;
  iconRotX: MotionValue<number>;
  iconRotY: MotionValue<number>;
  onStageMove: (ev: React.PointerEvent) => void;
  onStageLeave: () => void;
}

/** The pointer's place over the stage drives springs that tilt the card and, less, the icon; none while renaming. */
export function useStageTilt(stageRef: MutableRefObject<HTMLDivElement | null>, natural: { w: number; h: number }, nameEditing: boolean): StageTilt {
  const px = useMotionValue(0);
  const py = useMotionValue(0);
  const sx = useSpring(px, TILT_SPRING);
  const sy = useSpring(py, TILT_SPRING);
  const e = nameEditing ? 0 : 1;
  const kx = tiltFactor(natural.w);
  const ky = tiltFactor(natural.h);
  const cardRotY = useTransform(sx, (v) => v * 2 * 8 * kx * e);
  const cardRotX = useTransform(sy, (v) => -v * 2 * 8 * ky * e);
  const iconRotY = useTransform(sx, (v) => v * 2 * 8 * kx * e * 0.4);
  const iconRotX = useTransform(sy, (v) => -v * 2 * 8 * ky * e * 0.4);

  const onStageMove = (ev: React.PointerEvent) => {
    const r = stageRef.current?.getBoundingClientRect();
    if (!r || r.width === 0 || r.height === 0) return;
    px.set((ev.clientX - r.left) / r.width - 0.5);
    py.set((ev.clientY - r.top) / r.height - 0.5);
  };
  const onStageLeave = () => {
    px.set(0);
    py.set(0);
  };
  return { cardRotX, cardRotY, iconRotX, iconRotY, onStageMove, onStageLeave };
}

export interface IconDrag {
  /** The icon's rubber-band offset, and the card's smaller follow. */
  iconX: MotionValue<number>;
  iconY: MotionValue<number>;
  followX: MotionValue<number>;
  followY: MotionValue<number>;
  /** The icon's press scale, bounced by a tap. */
  iconTap: MotionValue<number>;
  onIconDown: (ev: React.PointerEvent) => void;
  onIconMove: (ev: React.PointerEvent) => void;
  onIconUp: (ev: React.PointerEvent) => void;
  onIconCancel: () => void;
}

/**
 * Dragging the icon pulls it on a rubber band; released far enough up or
 * down it stacks or unstacks the previews. A tap picks the icon.
 */
export function useIconStackDrag(input: {
  stacked: boolean;
  iconActive: boolean;
  onTileStackChange?: (stacked: boolean) => void;
  onPickFocus: (f: null | 'folder') => void;
}): IconDrag {
  const ix = useMotionValue(0);
  const iy = useMotionValue(0);
  const rix = useSpring(ix, RUBBER_SPRING);
  const riy = useSpring(iy, RUBBER_SPRING);
  const followX = useTransform(rix, (v) => v * 0.22);
  const followY = useTransform(riy, (v) => v * 0.22);
  const iconPress = useRef<{ x: number; y: number; id: number; moved: boolean } | null>(null);
  const iconTap = useMotionValue(1);
  const { stacked } = input;
  const onIconDown = (ev: React.PointerEvent) => {
    if (ev.button !== 0) return;
    iconPress.current = { x: ev.clientX, y: ev.clientY, id: ev.pointerId, moved: false };
    (ev.currentTarget as HTMLElement).setPointerCapture?.(ev.pointerId);
  };
  const onIconMove = (ev: React.PointerEvent) => {
    const p = iconPress.current;
    if (!p || p.id !== ev.pointerId) return;
    const dx = ev.clientX - p.x;
    const dy = ev.clientY - p.y;
    if (!p.moved && Math.abs(dx) + Math.abs(dy) > 6) p.moved = true;
    if (!p.moved) return;
    const toggling = stacked ? dy < 0 : dy > 0;
    ix.set(rubber(dx));
    iy.set(toggling ? rubberToggle(dy) : rubber(dy));
  };
  const onIconUp = (ev: React.PointerEvent) => {
    const p = iconPress.current;
    iconPress.current = null;
    if (!p || p.id !== ev.pointerId) return;
    ix.set(0);
    iy.set(0);
    if (p.moved) {
      const next = stackToggleOnRelease(stacked, ev.clientX - p.x, ev.clientY - p.y);
      if (next !== null) input.onTileStackChange?.(next);
      return;
    }
    playTick(0);
    if (!input.iconActive) {
      iconTap.set(0.9);
      animate(iconTap, 1, { type: 'spring', stiffness: 600, damping: 13 });
    }
    input.onPickFocus(null);
  };
  const onIconCancel = () => {
    iconPress.current = null;
    ix.set(0);
    iy.set(0);
  };
  return { iconX: rix, iconY: riy, followX, followY, iconTap, onIconDown, onIconMove, onIconUp, onIconCancel };
}

function roundRect(el: Element, band: DOMRect) {
  const r = el.getBoundingClientRect();
  return { x: Math.round(r.left - band.left), y: Math.round(r.top - band.top), w: Math.round(r.width) };
}

/**
 * Writes where the icon and the card sit in the band (for the tile bake and
 * the popup's crop) after every render and on window resize, when changed.
 */
export function useBakeFrames(iconRef: MutableRefObject<HTMLDivElement | null>, stageRef: MutableRefObject<HTMLDivElement | null>): void {
  const writeFrames = useCallback(() => {
    const icon = iconRef.current;
    const band = icon?.closest('[data-preview-band]') ?? stageRef.current;
    if (!icon || !band) return;
    const b = band.getBoundingClientRect();
    const bw = Math.round(b.width);
    const bh = Math.round(b.height);
    if (bw <= 0 || bh <= 0) return;
    const s = useAppStore.getState();
    const ir = roundRect(icon, b);
    if (ir.w > 0) {
      const frame = { bw, bh, ix: ir.x, iy: ir.y, iw: ir.w };
      if (!sameFrame(s.iconBakeFrame, frame)) s.setIconBakeFrame(frame);
    }
    const card = band.querySelector('[data-popup-card]');
    if (card) {
      const cr = roundRect(card, b);
      if (cr.w > 0) {
        const frame = { bw, bh, px: cr.x, py: cr.y, pw: cr.w };
        if (!sameFrame(s.popupBakeFrame, frame)) s.setPopupBakeFrame(frame);
      }
    }
  }, [iconRef, stageRef]);
  useEffect(() => {
    const raf = requestAnimationFrame(writeFrames);
    return () => cancelAnimationFrame(raf);
  });
  useEffect(() => {
    window.addEventListener('resize', writeFrames);
    return () => window.removeEventListener('resize', writeFrames);
  }, [writeFrames]);
}
