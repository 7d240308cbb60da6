// Keeps a fade element's opacity in step with its scroll area: on scroll, on
// resize of the area or its children, on children added or removed and on
// window resize, at most once per animation frame.

import { useEffect, type RefObject } from 'react';
import { scrollFadeOpacity } from './logic/scrollFade';

export function useScrollFade(
  scrollRef: RefObject<HTMLElement | null>,
  fadeRef: RefObject<HTMLElement | null>,
  distance = 44,
  fromTop = false,
): void {
  useEffect(() => {
    const el = scrollRef.current;
    if (!el) return;
    let frame = 0;
    const update = () => {
      frame = 0;
      const fade = fadeRef.current;
      if (fade) fade.style.opacity = String(scrollFadeOpacity(el, distance, fromTop));
    };
    const later = () => {
      if (!frame) frame = requestAnimationFrame(update);
    };
    update();
    el.addEventListener('scroll', later, { passive: true });
    window.addEventListener('resize', later);
    const ro = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(later) : null;
    const observeChildren = () => {
      if (!ro) return;
      ro.disconnect();
      ro.observe(el);
      for (const c of Array.from(el.children)) ro.observe(c);
    };
    observeChildren();
    const mo = typeof MutationObserver !== 'undefined' ? new MutationObserver(() => {
      observeChildren();
      later();
    }) : null;
    mo?.observe(el, { childList: true, subtree: true });
    return () => {
      if (frame) cancelAnimationFrame(frame);
      el.removeEventListener('scroll', later);
      window.removeEventListener('resize', later);
      ro?.disconnect();
      mo?.disconnect();
    };
  }, [scrollRef, fadeRef, distance, fromTop]);
}
