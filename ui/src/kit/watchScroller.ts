// Watching a scroller: its scrolls, and the size of it and of its content.

/**
 * Calls `onScroll` on each scroll of `el`, and `onResize` when `el` or
 * `content` changes size; answers the function that stops both.
 */
export function watchScroller(el: HTMLElement, content: Element | null, onScroll: () => void, onResize: () => void): () => void {
  el.addEventListener('scroll', onScroll, { passive: true });
  const ro = typeof ResizeObserver === 'function' ? new ResizeObserver(onResize) : null;
  ro?.observe(el);
  if (content) ro?.observe(content);
  return () => {
    el.removeEventListener('scroll', onScroll);
    ro?.disconnect();
  };
}
