// The lift of a picked item over its neighbours, and a point that eases
// after a moving target; used by the preview stage.

import { useEffect, useRef, useState } from 'react';

/** How far a frame sits outside the tile or card it surrounds, in points. */
export const TILE_INSET = 8;

export interface LiftedItemStyle {
  scale: number;
  brightness: number;
  blur: number;
  z: number;
  lifted?: true;
}

/**
 * The look of item `index` while `liftedIndex` is lifted: the lifted item
 * grows and comes forward, the others shrink, dim, blur and fall back; with
 * nothing lifted every item is at rest.
 */
export function liftedItemStyle(index: number, liftedIndex: number | null | undefined): LiftedItemStyle {
  if (liftedIndex === null || liftedIndex === undefined) return { scale: 1, brightness: 1, blur: 0, z: 0 };
  if (index === liftedIndex) return { scale: 1.06, brightness: 1, blur: 0, z: 20, lifted: true };
  return { scale: 0.94, brightness: 0.72, blur: 0.8, z: -30 };
}

export interface Point {
  x: number;
  y: number;
}

export const EASED_POINT_FACTOR = 0.12;
const SNAP_DISTANCE = 0.001;

/** One frame of the approach: `factor` of the remaining way, or the target itself once closer than the snap distance. */
export function easePointStep(from: Point, to: Point, factor: number): Point {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  if (Math.hypot(dx, dy) < SNAP_DISTANCE) return { x: to.x, y: to.y };
  return { x: from.x + dx * factor, y: from.y + dy * factor };
}

/**
 * (x, y) followed frame by frame: the point moves `factor` of the remaining
 * distance each animation frame and stops on the target; a new target
 * carries on from where the point is.
 */
export function useEasedPoint(x: number, y: number, factor = EASED_POINT_FACTOR): Point {
  const [point, setPoint] = useState<Point>({ x, y });
  const current = useRef(point);
  useEffect(() => {
    const target = { x, y };
    let raf = 0;
    const frame = () => {
      const next = easePointStep(current.current, target, factor);
      current.current = next;
      setPoint(next);
      if (next.x !== target.x || next.y !== target.y) raf = requestAnimationFrame(frame);
    };
    if (current.current.x !== x || current.current.y !== y) raf = requestAnimationFrame(frame);
    return () => cancelAnimationFrame(raf);
  }, [x, y, factor]);
  return point;
}
