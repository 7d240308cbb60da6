// The badge the welcome scene draws a demonstration application with. The
// demonstration catalogue itself lives with the store (DEMO_APP_LIST), which
// falls back to it outside the shell.

import type { CSSProperties } from 'react';
import { useIsRTL } from '../core';
import { AppGlyphBadge, type Glyph } from '../kit';
import { isFullBleed } from '../tile';

interface DemoAppIconProps {
  app: { bg: string; icon: Glyph; iconColor?: string; fullBleedIcon?: boolean };
  size: number;
  glyphSize: number;
}

/** One demonstration app: its glyph on a coloured badge (mirrored right to left). */
export function DemoAppIcon({ app, size, glyphSize }: DemoAppIconProps) {
  const rtl = useIsRTL();
  const flip: CSSProperties | undefined = rtl ? { transform: 'scaleX(-1)' } : undefined;
  const Icon = app.icon;
  if (isFullBleed(app)) {
    return (
      <div style={{ width: size, height: size, borderRadius: Math.round(size * 0.24), display: 'flex', alignItems: 'center', justifyContent: 'center', ...flip }}>
        <Icon size={size} color={app.iconColor} />
      </div>
    );
  }
  return (
    <AppGlyphBadge
      bg={app.bg}
      icon={Icon}
      iconColor={app.iconColor ?? '#ffffff'}
      size={size}
      iconSize={glyphSize}
      shadow="0 1px 3px rgba(0,0,0,0.16)"
      style={flip}
    />
  );
}
