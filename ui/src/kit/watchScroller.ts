// Watching a scroller: its scrolls, and the size of it and of its content.

/**
 * Calls `onScroll` on each scroll of `el`, and `onResize` when `el` or
 * `content` changes size; answers the function that stops both.
 *
 * A scroller hidden with its view (no box: `display: none` on it or above
 * it) reports no resize: there is nothing to measure, and measuring would
 * redraw a view nobody sees. Its real size is reported when it is shown
 * again, since that is a resize too.
 */
export function watchScroller(el: HTMLElement, content: Element | null, onScroll: () => void, onResize: () => void): () => void {
  el.addEventListener('scroll', onScroll, { passive: true });
  // Layout is clean while observers are called back, so the test costs nothing.
  const resized = () => {
    if (el.getClientRects().length > 0) onResize();
  };
  const ro = typeof ResizeObserver === 'function' ? new ResizeObserver(resized) : null;
  ro?.observe(el);
  if (content) ro?.observe(content);
  return () => {
    el.removeEventListener('scroll', onScroll);
    ro?.disconnect();
  };
}
