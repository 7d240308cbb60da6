import { describe, expect, it } from 'vitest';
import { overlayThumb } from './useOverlayScrollbar';

describe('overlay scroll thumb', () => {
  it('a list three times as tall as its view, pads of 4, has a thumb max(24, (C - 8) / 3) high', () => {
    const g = overlayThumb(900, 300, 40, 0, { top: 4, bottom: 4 });
    expect(g).toEqual({ hidden: false, height: Math.max(24, (300 - 8) / 3), top: 44 });
    const end = overlayThumb(900, 300, 40, 600, { top: 4, bottom: 4 });
    expect(end.hidden === false && end.top + end.height).toBeCloseTo(40 + 300 - 4);
    expect(overlayThumb(301, 300, 0, 0, { top: 4, bottom: 4 })).toEqual({ hidden: true });
    expect(overlayThumb(3000, 60, 0, 0, { top: 4, bottom: 4 })).toMatchObject({ height: 24 });
  });
});
