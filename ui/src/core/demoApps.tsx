// The demonstration application list shown until the installed applications
// are known (and always outside the native shell).

import type { ComponentType } from 'react';
import type { AppIconProps, AppItem } from './store/model';

/** A demonstration glyph: drawn at a size, in a colour, with a stroke width. */
interface DemoGlyphProps extends AppIconProps {
  color?: string;
  strokeWidth?: number;
}

const GLYPHS: Record<string, string> = {
  globe: 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18zM3 12h18M12 3c2.5 2.7 3.8 5.7 3.8 9s-1.3 6.3-3.8 9c-2.5-2.7-3.8-5.7-3.8-9S9.5 5.7 12 3z',
  mail: 'M4 6h16v12H4zM4 7l8 6 8-6',
  message: 'M4 5h16v11H9l-5 4z',
  hash: 'M9 4 7 20M17 4l-2 16M4 9h16M3 15h16',
  layers: 'M12 3 3 8l9 5 9-5zM3 13l9 5 9-5',
  pen: 'M4 20l4-1L19 8l-3-3L5 16zM14 7l3 3',
  code: 'M8 7l-5 5 5 5M16 7l5 5-5 5',
  terminal: 'M4 6l6 6-6 6M12 18h8',
  github: 'M7 4a2 2 0 1 0 0 4 2 2 0 0 0 0-4zM7 8v8M7 16a2 2 0 1 0 0 4 2 2 0 0 0 0-4zM17 6a2 2 0 1 0 0 4 2 2 0 0 0 0-4zM17 10c0 4-4 3.5-8.5 6.5',
  music: 'M8.5 17.5V6.5l10-2.5v11M8.5 17.5a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0zM18.5 15a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0zM8.5 10l10-2.5',
  spark: 'M12 3l2 7 7 2-7 2-2 7-2-7-7-2 7-2z',
  calc: 'M6 3h12v18H6zM9 7h6M9 12h.01M12 12h.01M15 12h.01M9 16h.01M12 16h.01M15 16h.01',
  gear: 'M12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6zM12 2v3M12 19v3M4.9 4.9 7 7M17 17l2.1 2.1M2 12h3M19 12h3M4.9 19.1 7 17M17 7l2.1-2.1',
  edit: 'M4 20h4L19 9l-4-4L4 16zM13 7l4 4',
  bolt: 'M13 2 4 14h7l-1 8 9-12h-7z',
  cursor: 'M5 3l14 7-6 2-2 6z',
  album: 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18zM12 10a2 2 0 1 0 0 4 2 2 0 0 0 0-4z',
};

function glyph(name: string, glyphColor: string): ComponentType<DemoGlyphProps> {
  function DemoGlyph({ size = 24, color = glyphColor, strokeWidth = 2 }: DemoGlyphProps) {
    if (name === 'play') {
      return (
        <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden="true">
          <path d="M8 5v14l11-7z" fill={color} />
        </svg>
      );
    }
    return (
      <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden="true" fill="none" stroke={color} strokeWidth={strokeWidth} strokeLinecap="round" strokeLinejoin="round">
        <path d={GLYPHS[name] ?? GLYPHS.spark} />
      </svg>
    );
  }
  DemoGlyph.displayName = `DemoGlyph(${name})`;
  return DemoGlyph;
}

const ROWS: [string, string, string, string, string, string?][] = [
  ['safari', 'Safari', 'Browsers', '#0070f3', 'globe'],
  ['chrome', 'Chrome', 'Browsers', '#ea4335', 'globe'],
  ['firefox', 'Firefox', 'Browsers', '#ff7139', 'globe'],
  ['arc', 'Arc', 'Browsers', '#1a1a1a', 'globe'],
  ['mail', 'Mail', 'Communication', '#1d8df5', 'mail'],
  ['slack', 'Slack', 'Communication', '#611f69', 'hash'],
  ['discord', 'Discord', 'Communication', '#5865f2', 'message'],
  ['messages', 'Messages', 'Communication', '#34c759', 'message'],
  ['notion', 'Notion', 'Productivity', '#1a1a1a', 'layers', '#ffffff'],
  ['linear', 'Linear', 'Productivity', '#5e6ad2', 'bolt'],
  ['things', 'Things', 'Productivity', '#1f6feb', 'edit'],
  ['notes', 'Notes', 'Productivity', '#ffcc00', 'edit', '#1a1a1a'],
  ['figma', 'Figma', 'Design', '#0acf83', 'pen'],
  ['sketch', 'Sketch', 'Design', '#fdb000', 'pen', '#1a1a1a'],
  ['vscode', 'VS Code', 'Developer', '#007acc', 'code'],
  ['cursor', 'Cursor', 'Developer', '#0a0a0a', 'cursor'],
  ['terminal', 'Terminal', 'Developer', '#1a1a1a', 'terminal', '#34c759'],
  ['github', 'GitHub', 'Developer', '#1a1a1a', 'github'],
  ['spotify', 'Spotify', 'Media', '#1db954', 'music'],
  ['music', 'Music', 'Media', '#ff2d55', 'album'],
  ['youtube', 'YouTube', 'Media', '#ff0000', 'play'],
  ['chatgpt', 'ChatGPT', 'AI', '#10a37f', 'spark'],
  ['claude', 'Claude', 'AI', '#f3b043', 'spark'],
  ['calc', 'Calculator', 'Utilities', '#5a5a5e', 'calc'],
  ['settings', 'System Settings', 'Utilities', '#8e8e93', 'gear'],
];

export const DEMO_APP_LIST: readonly AppItem[] = ROWS.map(([id, label, cat, bg, g, color]) => ({
  id,
  label,
  cat,
  bg,
  iconColor: color ?? '#ffffff',
  icon: glyph(g, color ?? '#ffffff'),
}));
