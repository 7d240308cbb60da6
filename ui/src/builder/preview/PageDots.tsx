// The page dots under a paged preview card. The strip's two halves are
// invisible buttons that turn to the page on their side: in a right-to-left
// layout the left half leads to the next page, and is named so.

import { useIsRTL, useT } from '../../core';
import { dotWindow } from './stageMath';

export interface PageDotsProps {
  page: number;
  count: number;
  size: number;
  colour: string;
  outer: number;
  onTurn: (delta: 1 | -1) => void;
}

export function PageDots({ page, count, size, colour, outer, onTurn }: PageDotsProps) {
  const t = useT();
  const rtl = useIsRTL();
  const dots = dotWindow(page, count);
  const half = (side: 'left' | 'right') => {
    // The half towards the start of the reading direction goes back.
    const back = (side === 'left') !== rtl;
    return (
      <button
        type="button"
        data-page-turn={back ? 'prev' : 'next'}
        aria-label={t(back ? 'preview.prevPage' : 'preview.nextPage')}
        onPointerDown={(e) => {
          e.stopPropagation();
          onTurn(back ? -1 : 1);
        }}
        style={{ position: 'absolute', [side]: 0, top: 0, width: '50%', height: '100%', opacity: 0, border: 'none', cursor: 'pointer' }}
      />
    );
  };
  return (
    <div
      data-page-dots=""
      style={{ position: 'relative', height: 28, marginBottom: -outer / 2, display: 'flex', justifyContent: 'center', alignItems: 'center' }}
    >
      {Array.from({ length: dots.end - dots.start }, (_, k) => {
        const i = dots.start + k;
        const shrunk = (k === 0 && dots.shrinkFirst) || (i === dots.end - 1 && dots.shrinkLast);
        const px = shrunk ? Math.max(3, Math.round(size * 0.6)) : size;
        return (
          <div key={i} style={{ width: 20, display: 'flex', justifyContent: 'center' }}>
            <div
              data-dot={i}
              style={{
                width: px,
                height: px,
                borderRadius: '50%',
                background: colour,
                opacity: i === page ? 0.9 : shrunk ? 0.22 : 0.3,
                transform: i === page ? 'scale(1.05)' : undefined,
              }}
            />
          </div>
        );
      })}
      {half('left')}
      {half('right')}
    </div>
  );
}
