// The panel sliders' value rules: integers, snapping to the default, and a
// stored value outside the range shown clamped (never written back by itself).

interface SliderRange {
  min: number;
  max: number;
  defaultValue?: number;
}

/** How far from the default a value snaps to it: 0 without a default. */
export function snapDistance(r: SliderRange): number {
  if (r.defaultValue === undefined) return 0;
  return Math.max(1, Math.min(3, Math.round((r.max - r.min) * 0.03)));
}

/**
 * The value a slider position writes: a whole number, snapped to the default
 * when near it. `snap` false takes the number as it is: an arrow key moves by
 * one step, which the snap would always take back to the default.
 */
export function sliderWriteValue(raw: number, r: SliderRange, snap = true): number {
  const v = Math.round(Math.min(r.max, Math.max(r.min, raw)));
  if (snap && r.defaultValue !== undefined && Math.abs(v - r.defaultValue) <= snapDistance(r)) return r.defaultValue;
  return v;
}

/** The value a slider shows for a stored value: clamped into the range; missing or not a number gives the default (else the minimum). */
export function sliderShownValue(stored: unknown, r: SliderRange): number {
  const fallback = r.defaultValue ?? r.min;
  const v = typeof stored === 'number' && Number.isFinite(stored) ? stored : fallback;
  return Math.min(r.max, Math.max(r.min, v));
}

/** Position of the value in percent of the range. */
export function sliderPercent(value: number, r: SliderRange): number {
  const span = r.max - r.min;
  if (!(span > 0) || !Number.isFinite(value)) return 0;
  return Math.min(100, Math.max(0, ((value - r.min) / span) * 100));
}
