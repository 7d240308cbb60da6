// An application's tile as the preview's cells and drag ghosts draw it: the
// app's colour with its glyph, or a full-bleed icon slightly enlarged.

import type { AppItem } from '../../core';
import type { PopupMetrics } from '../../popup/layout';
import { BLEED_ICON_BOOST } from '../../popup/cells';
import { isFullBleed } from '../../tile';

export function AppTileFace({ app, m, size, round }: { app: AppItem; m: PopupMetrics; size: number; round: boolean }) {
  const Icon = app.icon;
  const full = isFullBleed(app);
  const radius = round ? size / 2 : Math.round((size * 15) / 52);
  const inner = full ? Math.round(size * BLEED_ICON_BOOST) : m.iconSize * (size / Math.max(1, m.tileSize));
  return (
    <div
      style={{
        width: size,
        height: size,
        borderRadius: radius,
        background: full ? 'transparent' : app.bg,
        boxShadow: full ? 'none' : '0 1px 3px rgba(0,0,0,0.16)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        overflow: full ? 'visible' : 'hidden',
        flex: 'none',
      }}
    >
      {Icon ? <Icon size={Math.round(inner)} round={round && full} color={full ? undefined : app.iconColor || '#ffffff'} /> : null}
    </div>
  );
}
