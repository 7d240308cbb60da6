// Drag helpers of the builder's preview: how a lifted item and the items
// around it look, and a point that eases towards its target.

import { useEffect, useRef, useState } from 'react';

/** How far a dragged tile's shadow box reaches beyond the tile. */
export const TILE_INSET = 8;

export interface LiftedStyle {
  scale: number;
  brightness: number;
  blur: number;
  z: number;
  lifted: boolean;
}

/** The look of item `index` while item `lifted` (or none) is lifted. */
export function liftedItemStyle(index: number, lifted: number | null | undefined): LiftedStyle {
  if (lifted === null || lifted === undefined || lifted < 0) return { scale: 1, brightness: 1, blur: 0, z: 0, lifted: false };
  if (index === lifted) return { scale: 1.06, brightness: 1, blur: 0, z: 20, lifted: true };
  return { scale: 0.94, brightness: 0.72, blur: 0.8, z: -30, lifted: false };
}

/** One easing step: `factor` of the remaining way, snapping when closer than 0.001. */
export function easeStep(from: { x: number; y: number }, to: { x: number; y: number }, factor: number): { x: number; y: number } {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  if (Math.abs(dx) < 0.001 && Math.abs(dy) < 0.001) return { x: to.x, y: to.y };
  return { x: from.x + dx * factor, y: from.y + dy * factor };
}

/** A point that moves towards (x, y) each animation frame. */
export function useEasedPoint(x: number, y: number, factor = 0.12): { x: number; y: number } {
  const [p, setP] = useState({ x, y });
  const cur = useRef(p);
  useEffect(() => {
    let raf = 0;
    const tick = () => {
      const next = easeStep(cur.current, { x, y }, factor);
      cur.current = next;
      setP(next);
      if (next.x !== x || next.y !== y) raf = requestAnimationFrame(tick);
    };
    raf = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(raf);
  }, [x, y, factor]);
  return p;
}
