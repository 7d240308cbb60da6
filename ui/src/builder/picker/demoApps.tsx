// Demonstration applications for onboarding and other demos, their outline
// icon family, and the badge that draws one. The 25-entry catalogue shown
// outside the shell lives with the store (it falls back to it) and is
// re-exported here.

import type { CSSProperties, ReactNode } from 'react';
import { useIsRTL } from '../../core';
import { AppGlyphBadge, type Glyph } from '../../kit';
import { isFullBleed } from '../../tile';

export { DEMO_APP_LIST } from '../../core';

export interface OutlineIconProps {
  size?: number;
  color?: string;
  strokeWidth?: number;
  style?: CSSProperties;
}

function outline(name: string, body: ReactNode) {
  function OutlineIcon({ size = 24, color = 'currentColor', strokeWidth = 2, style }: OutlineIconProps) {
    return (
      <svg
        width={size}
        height={size}
        viewBox="0 0 24 24"
        fill="none"
        stroke={color}
        strokeWidth={strokeWidth}
        strokeLinecap="round"
        strokeLinejoin="round"
        aria-hidden="true"
        style={style}
      >
        {body}
      </svg>
    );
  }
  OutlineIcon.displayName = name;
  return OutlineIcon;
}

export const IconCompass = outline(
  'IconCompass',
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M15.5 8.5l-2 5-5 2 2-5z" />
  </>,
);
export const IconMessage = outline('IconMessage', <path d="M5 5.5h14a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5h-8l-4.5 3.5v-3.5H5A1.5 1.5 0 0 1 3.5 15V7A1.5 1.5 0 0 1 5 5.5z" />);
export const IconMusic = outline(
  'IconMusic',
  <>
    <path d="M9 17V6.5l10-2v10.5" />
    <circle cx="6.5" cy="17" r="2.5" />
    <circle cx="16.5" cy="15" r="2.5" />
  </>,
);
export const IconDocument = outline(
  'IconDocument',
  <>
    <path d="M6.5 3.5h7l4 4v13h-11z" />
    <path d="M13.5 3.5v4h4M9 12.5h6M9 16h4.5" />
  </>,
);
export const IconGrid = outline(
  'IconGrid',
  <>
    <rect x="4" y="4" width="6.5" height="6.5" rx="1.5" />
    <rect x="13.5" y="4" width="6.5" height="6.5" rx="1.5" />
    <rect x="4" y="13.5" width="6.5" height="6.5" rx="1.5" />
    <rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1.5" />
  </>,
);
export const IconSparkle = outline('IconSparkle', <path d="M12 3.5c.6 4.3 2.2 5.9 6.5 6.5-4.3.6-5.9 2.2-6.5 6.5-.6-4.3-2.2-5.9-6.5-6.5 4.3-.6 5.9-2.2 6.5-6.5zM18.5 16v4M16.5 18h4" />);
export const IconMap = outline('IconMap', <path d="M3.5 6.5l5-2 7 2.5 5-2v13l-5 2-7-2.5-5 2zM8.5 4.5v13M15.5 7v13" />);
export const IconImage = outline(
  'IconImage',
  <>
    <rect x="3.5" y="5" width="17" height="14" rx="2" />
    <circle cx="9" cy="10" r="1.5" />
    <path d="M20.5 16l-5-4.5-8 7.5" />
  </>,
);
export const IconCalendar = outline(
  'IconCalendar',
  <>
    <rect x="4" y="5.5" width="16" height="14.5" rx="2" />
    <path d="M4 10h16M8.5 3.5v4M15.5 3.5v4" />
  </>,
);
export const IconArrowRight = outline('IconArrowRight', <path d="M5 12h14M13.5 6.5L19 12l-5.5 5.5" />);

export interface DemoApp {
  id: string;
  label: string;
  cat: string;
  bg: string;
  icon: Glyph;
  iconColor?: string;
  fullBleedIcon?: boolean;
}

export const DEMO_APPS: readonly DemoApp[] = [
  { id: 'safari', label: 'Safari', cat: 'Browsers', bg: '#1d8df5', icon: IconCompass },
  { id: 'calendar', label: 'Calendar', cat: 'Utilities', bg: '#FF3B30', icon: IconCalendar },
  { id: 'messages', label: 'Messages', cat: 'Communication', bg: '#34C759', icon: IconMessage },
  { id: 'notes', label: 'Notes', cat: 'Utilities', bg: '#FFCC02', icon: IconDocument, iconColor: '#2c2c2a' },
];

export interface DemoAppIconProps {
  app: Pick<DemoApp, 'bg' | 'icon' | 'iconColor' | 'fullBleedIcon'>;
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
