// The opacity of a scroll area's edge fade.

interface ScrollMetrics {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

/**
 * clamp(remaining distance / distance, 0, 1), times clamp(offset / 30, 0, 1)
 * for a fade at the top; 0 when the content overflows by 2 px or less.
 */
export function scrollFadeOpacity(m: ScrollMetrics, distance = 44, fromTop = false): number {
  const overflow = m.scrollHeight - m.clientHeight;
  if (overflow <= 2) return 0;
  const clamp01 = (v: number) => Math.min(1, Math.max(0, v));
  const remaining = overflow - m.scrollTop;
  let o = clamp01(remaining / distance);
  if (fromTop) o *= clamp01(m.scrollTop / 30);
  return o;
}
