// The tile that follows the pointer while an app is dragged in the preview,
// from its grid or from the picker; it spins after a long struggle.

import type { CSSProperties } from 'react';
import type { AppItem } from '../../core';
import type { PopupMetrics } from '../../popup/layout';
import { AppTileFace } from './AppTileFace';

// The body hangs from the pointer by its left edge: in flow, right to left,
// it would spill out to the left of its zero-wide parent.
const PLACED: CSSProperties = { position: 'absolute', left: 0, top: 0 };

export function DragGhost({ app, x, y, m, scale, spinning, textLight }: { app: AppItem; x: number; y: number; m: PopupMetrics; scale: number; spinning: boolean; textLight: boolean }) {
  const base: CSSProperties = {
    position: 'fixed',
    left: x,
    top: y,
    pointerEvents: 'none',
    zIndex: 9800,
  };
  let body;
  if (m.view === 'list') {
    body = (
      <div
        style={{
          ...PLACED,
          transform: 'translate(-24px, -50%)',
          width: m.listWFull,
          height: m.listRowH,
          borderRadius: 9,
          background: textLight ? 'rgba(60,60,64,0.92)' : 'rgba(255,255,255,0.92)',
          display: 'flex',
          alignItems: 'center',
          gap: 8,
          padding: '0 8px',
          color: textLight ? 'white' : '#1a1a1a',
          fontSize: m.listFontPx,
          boxShadow: '0 8px 20px rgba(0,0,0,0.25)',
        }}
      >
        <AppTileFace app={app} m={m} size={m.listIconPx} round={false} />
        {app.label}
      </div>
    );
  } else {
    const w = m.view === 'tiles' ? m.cellW : m.tileSize;
    const h = m.view === 'tiles' ? m.tilesH : m.tileSize;
    body = (
      <div
        style={{
          ...PLACED,
          transform: 'translate(-50%, -50%)',
          width: w,
          height: h,
          borderRadius: m.view === 'tiles' ? m.tilesRadius : m.tileRadius,
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          background: m.view === 'tiles' ? app.bg : 'transparent',
          filter: 'drop-shadow(0 8px 16px rgba(0,0,0,0.3))',
        }}
      >
        <AppTileFace app={app} m={m} size={m.view === 'tiles' ? m.tilesIconPx : m.tileSize} round={false} />
      </div>
    );
  }
  return (
    <div style={base} data-drag-ghost="">
      <div
        style={{
          // Scaled about the pointer; the body below is placed relative to it.
          transform: `scale(${scale})`,
          transformOrigin: '0 0',
          width: 0,
          height: 0,
        }}
      >
      <div
        style={{
          animation: spinning ? 'vk-ghost-spin 1200ms linear infinite' : undefined,
          boxShadow: spinning ? '0 0 24px rgba(0,0,0,0.45)' : undefined,
          borderRadius: 16,
        }}
      >
        {body}
      </div>
      </div>
    </div>
  );
}
