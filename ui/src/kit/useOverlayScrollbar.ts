// An overlay scroll thumb for a scroller whose own bar is hidden: drawn in
// the scroller's parent (made its offset parent), shown while scrolling, updated by direct
// style changes (the scroller's content never re-renders for it).

import { useEffect, type RefObject } from 'react';
import { watchScroller } from './watchScroller';

interface ThumbPads {
  top: number;
  bottom: number;
}

/**
 * The overlay thumb for a scroller: hidden when it does not scroll, else its
 * height and top (relative to the offset parent).
 */
export function overlayThumb(
  scrollHeight: number,
  clientHeight: number,
  offsetTop: number,
  scrollTop: number,
  pads: ThumbPads,
): { hidden: true } | { hidden: false; height: number; top: number } {
  if (scrollHeight <= clientHeight + 1) return { hidden: true };
  const track = clientHeight - pads.top - pads.bottom;
  const height = Math.max(24, (clientHeight / scrollHeight) * track);
  const range = scrollHeight - clientHeight;
  const progress = Math.min(1, Math.max(0, scrollTop / range));
  return { hidden: false, height, top: offsetTop + pads.top + progress * (track - height) };
}

interface OverlayScrollbarOptions {
  right?: number;
  width?: number;
  trackPad?: number;
  trackPadTop?: number;
  trackPadBottom?: number;
  hideDelay?: number;
}

export function useOverlayScrollbar(ref: RefObject<HTMLElement | null>, options: OverlayScrollbarOptions = {}): void {
  const { right = 3, width = 4, trackPad = 4, hideDelay = 800 } = options;
  const padTop = options.trackPadTop ?? trackPad;
  const padBottom = options.trackPadBottom ?? trackPad;

  useEffect(() => {
    const el = ref.current;
    const parent = el?.parentElement ?? null;
    if (!el || !parent || typeof document === 'undefined') return;
    const madeRelative = getComputedStyle(parent).position === 'static';
    const oldPosition = parent.style.position;
    if (madeRelative) parent.style.position = 'relative';

    const thumb = document.createElement('div');
    thumb.setAttribute('aria-hidden', 'true');
    thumb.dataset.overlayThumb = '';
    Object.assign(thumb.style, {
      position: 'absolute',
      right: `${right}px`,
      width: `${width}px`,
      borderRadius: `${width / 2}px`,
      background: 'var(--overlay-thumb)',
      zIndex: '50',
      pointerEvents: 'none',
      opacity: '0',
      transition: 'opacity 0.25s ease-out',
      top: '0px',
      height: '0px',
    } satisfies Partial<CSSStyleDeclaration>);
    parent.appendChild(thumb);

    let hidden = true;
    const place = () => {
      const g = overlayThumb(el.scrollHeight, el.clientHeight, el.offsetTop, el.scrollTop, { top: padTop, bottom: padBottom });
      hidden = g.hidden;
      if (g.hidden) {
        thumb.style.display = 'none';
        return;
      }
      thumb.style.display = '';
      thumb.style.top = `${g.top}px`;
      thumb.style.height = `${g.height}px`;
    };
    let hideTimer: ReturnType<typeof setTimeout> | null = null;
    const onScroll = () => {
      place();
      if (hidden) return;
      thumb.style.opacity = '1';
      if (hideTimer) clearTimeout(hideTimer);
      hideTimer = setTimeout(() => {
        thumb.style.opacity = '0';
      }, hideDelay);
    };
    place();
    const unwatch = watchScroller(el, el.firstElementChild, onScroll, place);
    return () => {
      unwatch();
      if (hideTimer) clearTimeout(hideTimer);
      thumb.remove();
      if (madeRelative) parent.style.position = oldPosition;
    };
  }, [ref, right, width, padTop, padBottom, hideDelay]);
}
