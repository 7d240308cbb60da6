// What the picker's list needs from its scroller: the bottom fade, the
// category in view (shown as the title, its own header hidden) and, for a
// long list, the lines to draw. Read by direct measurement at most once a
// frame; state changes only when something moved.

import { useCallback, useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { bottomFadeMask, cardColumns, currentCategory, currentCategoryAt, listLines, type PickerListing } from './logic';
import { watchScroller } from '../../kit';

/**
 * Above this many items, springs and layout transitions would cost more than
 * a frame: a longer list draws only the lines near the view, without springs.
 */
export const MOTION_LIMIT = 30;
/** The long list redraws its lines each time the view has scrolled this far. */
const BAND_STEP = 240;

export function usePickerLayout(
  scrollRef: RefObject<HTMLElement | null>,
  contentRef: RefObject<HTMLElement | null>,
  listing: PickerListing,
  view: string,
  sortMode: string,
) {
  const [currentCat, setCurrentCat] = useState<string | null>(null);
  const [viewport, setViewport] = useState({ band: 0, height: 600, width: 480 });
  const long = listing.shown.length > MOTION_LIMIT;
  const columns = view === 'cards' ? cardColumns(viewport.width) : 1;
  const layout = useMemo(() => (long ? listLines(listing, view === 'cards', columns) : null), [long, listing, view, columns]);
  const layoutRef = useRef(layout);
  layoutRef.current = layout;
  const listingRef = useRef(listing);
  listingRef.current = listing;

  const frame = useRef(0);
  const measure = useCallback(() => {
    frame.current = 0;
    const sc = scrollRef.current;
    const content = contentRef.current;
    if (!sc || !content) return;
    // The mask sits on the scroller (its visible box), not on the tall content.
    const mask = bottomFadeMask(0, sc.clientHeight, sc.scrollHeight - sc.scrollTop);
    sc.style.maskImage = mask;
    sc.style.setProperty('-webkit-mask-image', mask);
    const band = Math.floor(sc.scrollTop / BAND_STEP);
    const height = sc.clientHeight;
    const width = sc.clientWidth;
    setViewport((v) => (v.band === band && v.height === height && v.width === width ? v : { band, height, width }));
    if (!listingRef.current.grouped) {
      setCurrentCat(null);
      return;
    }
    const lines = layoutRef.current;
    if (lines) {
      setCurrentCat(currentCategoryAt(lines.lines, sc.scrollTop));
      return;
    }
    const top = sc.getBoundingClientRect().top;
    const headers = [...content.querySelectorAll<HTMLElement>('[data-picker-group]')];
    const cat = currentCategory(
      headers.map((h) => ({ cat: h.dataset.pickerGroup ?? '', top: h.getBoundingClientRect().top })),
      top,
    );
    for (const h of headers) h.style.visibility = cat !== null && h.dataset.pickerGroup === cat ? 'hidden' : '';
    setCurrentCat(cat);
  }, [scrollRef, contentRef]);
  const schedule = useCallback(() => {
    if (!frame.current) frame.current = requestAnimationFrame(measure);
  }, [measure]);
  useEffect(() => {
    const sc = scrollRef.current;
    if (!sc) return;
    const unwatch = watchScroller(sc, contentRef.current, schedule, schedule);
    return () => {
      unwatch();
      if (frame.current) cancelAnimationFrame(frame.current);
      frame.current = 0;
    };
  }, [schedule, scrollRef, contentRef]);
  useEffect(schedule, [listing, view, schedule]);

  // Changing the sort mode rebuilds the list from the top.
  useEffect(() => {
    if (scrollRef.current) scrollRef.current.scrollTop = 0;
  }, [sortMode, scrollRef]);

  return {
    currentCat,
    layout,
    columns,
    bandTop: viewport.band * BAND_STEP - BAND_STEP,
    bandBottom: viewport.band * BAND_STEP + viewport.height + BAND_STEP * 2,
  };
}
