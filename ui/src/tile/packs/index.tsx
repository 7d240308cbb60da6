// The four icon packs a tile design can show: emoji, two picture packs and
// the two-tone glyphs. Picture files ship with the page under
// assets/packs/, so they load from the page's own origin, never the network.

import type { ComponentType } from 'react';
import { PICTURE_PACK_VERSION } from './art/version';
import { GLYPH_DEFS, type GlyphDef } from './glyphs';

interface PackIconProps {
  size?: number;
  color?: string;
  strokeWidth?: number;
}

type PackIconKind = 'emoji' | 'picture' | 'glyph';

type PackIconComponent = ComponentType<PackIconProps> & {
  kind: PackIconKind;
  /** Emoji icons: the character. */
  emoji?: string;
  /** Picture icons: the image URL. */
  imageUrl?: string;
  /** Glyph icons: the shapes. */
  glyph?: GlyphDef;
};

interface PackIcon {
  id: string;
  icon: PackIconComponent;
}

export interface IconPack {
  id: 'emoji' | 'objects' | 'glyphs' | 'design';
  /** Translation key of the pack's name. */
  label: string;
  fullColor: boolean;
  icons: PackIcon[];
}

export const EMOJI_FONT_FAMILY = '"Apple Color Emoji", "Segoe UI Emoji", "Noto Color Emoji", sans-serif';

const EMOJI: readonly [string, string][] = [
  ['emoji-house', '🏠'], ['emoji-rocket', '🚀'], ['emoji-star', '⭐'], ['emoji-heart', '❤️'],
  ['emoji-fire', '🔥'], ['emoji-sparkles', '✨'], ['emoji-music', '🎵'], ['emoji-art', '🎨'],
  ['emoji-book', '📚'], ['emoji-pencil', '✏️'], ['emoji-notebook', '📓'], ['emoji-briefcase', '💼'],
  ['emoji-camera', '📷'], ['emoji-clapper', '🎬'], ['emoji-game', '🎮'], ['emoji-gear', '⚙️'],
  ['emoji-wrench', '🔧'], ['emoji-bulb', '💡'], ['emoji-lock', '🔒'], ['emoji-magnifier', '🔍'],
  ['emoji-chart', '📈'], ['emoji-money', '💰'], ['emoji-cart', '🛒'], ['emoji-card', '💳'],
  ['emoji-plane', '✈️'], ['emoji-car', '🚗'], ['emoji-burger', '🍔'], ['emoji-coffee', '☕'],
  ['emoji-sun', '☀️'], ['emoji-moon', '🌙'], ['emoji-cloud', '☁️'], ['emoji-rainbow', '🌈'],
  ['emoji-leaf', '🍀'], ['emoji-cat', '🐱'], ['emoji-dog', '🐶'], ['emoji-bolt', '⚡'],
];

const MISC = (prefix: string) => Array.from({ length: 6 }, (_, i) => `${prefix}-misc-0${i + 1}`);

const OBJECT_ICON_IDS: readonly string[] = [
  'obj-add-folder', 'obj-banana', 'obj-bomb', 'obj-btc', 'obj-burger', 'obj-camera', 'obj-circles-shape',
  'obj-clock', 'obj-coins', 'obj-color-bucket', 'obj-compass', 'obj-cupcake', 'obj-egg', 'obj-eggplant',
  'obj-flash', 'obj-folder-b', 'obj-grape', 'obj-heart', 'obj-licorice', 'obj-lock', ...MISC('obj'),
  'obj-music', 'obj-notebook', 'obj-pizza', 'obj-pumpkin', 'obj-sphere', 'obj-tomato', 'obj-trash',
  'obj-trophy', 'obj-sun-cloud', 'obj-wave',
];

const DESIGN_ICON_IDS: readonly string[] = [
  'dsn-a-cursor', 'dsn-at', 'dsn-auto-layout-icon', 'dsn-auto-layout', 'dsn-checkbox', 'dsn-comment',
  'dsn-community-icon', 'dsn-component', 'dsn-dev-mode-switch', 'dsn-dev-mode', 'dsn-duplicate-cursor',
  'dsn-false', 'dsn-figma-v2', 'dsn-framed-again', 'dsn-hand-v1', 'dsn-hand-v2', 'dsn-hand-v3', 'dsn-hand-v4',
  'dsn-handoff', 'dsn-hash-frame', 'dsn-me-myself-i', 'dsn-misc-01', 'dsn-misc-02', 'dsn-mobile-first',
  'dsn-pen-tool-shape', 'dsn-pen-tooled-heart', 'dsn-pen-tooled-like', 'dsn-pixelated-heart',
  'dsn-publish-button', 'dsn-shift-a', 'dsn-supafast', 'dsn-switch', 'dsn-takeoff-cursor', 'dsn-true',
  'dsn-underscore', 'dsn-you-me-component',
];

/** Featured icons of each pack, shown first. */
export const FEATURED_ICONS: Readonly<Record<IconPack['id'], readonly string[]>> = {
  emoji: ['emoji-heart', 'emoji-fire', 'emoji-sparkles', 'emoji-rocket', 'emoji-star'],
  objects: ['obj-heart', 'obj-compass', 'obj-trophy', 'obj-camera', 'obj-flash', 'obj-burger'],
  glyphs: ['heart', 'camera', 'cmd', 'flower2'],
  design: ['dsn-pixelated-heart', 'dsn-dev-mode', 'dsn-component', 'dsn-misc-02'],
};

const base = import.meta.env?.BASE_URL || '/';

/** The picture's file under the page's assets; the digest keeps caches honest. */
function pictureUrl(folder: 'objects' | 'design', id: string): string {
  return `${base}assets/packs/${folder}/${id}.svg?v=${PICTURE_PACK_VERSION}`;
}

export const OBJECT_ICON_URLS: Readonly<Record<string, string>> = Object.fromEntries(
  OBJECT_ICON_IDS.map((id) => [id, pictureUrl('objects', id)]),
);
export const DESIGN_ICON_URLS: Readonly<Record<string, string>> = Object.fromEntries(
  DESIGN_ICON_IDS.map((id) => [id, pictureUrl('design', id)]),
);

function emojiIcon(id: string, char: string): PackIconComponent {
  const Icon = ({ size = 24 }: PackIconProps) => (
    <span
      role="img"
      aria-label={id.slice('emoji-'.length)}
      style={{
        display: 'inline-block',
        fontFamily: EMOJI_FONT_FAMILY,
        fontSize: size,
        lineHeight: 1,
        width: size,
        height: size,
        textAlign: 'center',
      }}
    >
      {char}
    </span>
  );
  Icon.displayName = `EmojiIcon(${id})`;
  return Object.assign(Icon, { kind: 'emoji' as const, emoji: char });
}

function pictureIcon(id: string, url: string): PackIconComponent {
  const Icon = ({ size = 24 }: PackIconProps) => (
    <img
      src={url}
      alt=""
      aria-hidden="true"
      data-pack-icon={id}
      draggable={false}
      width={size}
      height={size}
      style={{ width: size, height: size, objectFit: 'contain', display: 'block' }}
    />
  );
  Icon.displayName = `PictureIcon(${id})`;
  return Object.assign(Icon, { kind: 'picture' as const, imageUrl: url });
}

function glyphIcon(def: GlyphDef): PackIconComponent {
  const Icon = ({ size = 24, color = 'currentColor' }: PackIconProps) => (
    <svg width={size} height={size} viewBox={def.viewBox ?? '0 0 26 26'} fill={color} aria-hidden="true" style={{ display: 'block' }}>
      {def.paths.map((p, i) => (
        <path key={i} d={p.d} opacity={p.secondary ? 0.3 : undefined} />
      ))}
    </svg>
  );
  Icon.displayName = `GlyphIcon(${def.id})`;
  return Object.assign(Icon, { kind: 'glyph' as const, glyph: def });
}

function featuredFirst(pack: IconPack['id'], icons: PackIcon[]): PackIcon[] {
  const featured = FEATURED_ICONS[pack];
  const byId = new Map(icons.map((i) => [i.id, i]));
  const head = featured.map((id) => byId.get(id)).filter((i): i is PackIcon => !!i);
  return [...head, ...icons.filter((i) => !featured.includes(i.id))];
}

export const ICON_PACKS: readonly IconPack[] = [
  {
    id: 'emoji',
    label: 'packs.emoji',
    fullColor: false,
    icons: featuredFirst('emoji', EMOJI.map(([id, ch]) => ({ id, icon: emojiIcon(id, ch) }))),
  },
  {
    id: 'objects',
    label: 'packs.objects',
    fullColor: true,
    icons: featuredFirst('objects', OBJECT_ICON_IDS.map((id) => ({ id, icon: pictureIcon(id, OBJECT_ICON_URLS[id]) }))),
  },
  {
    id: 'glyphs',
    label: 'packs.glyphs',
    fullColor: false,
    icons: featuredFirst('glyphs', GLYPH_DEFS.map((def) => ({ id: def.id, icon: glyphIcon(def) }))),
  },
  {
    id: 'design',
    label: 'packs.design',
    fullColor: true,
    icons: featuredFirst('design', DESIGN_ICON_IDS.map((id) => ({ id, icon: pictureIcon(id, DESIGN_ICON_URLS[id]) }))),
  },
];

export const ICON_BY_ID: Readonly<Record<string, PackIconComponent>> = Object.fromEntries(
  ICON_PACKS.flatMap((p) => p.icons.map((i) => [i.id, i.icon])),
);

/** A picture icon (objects or design): drawn larger where a design fills a tile. */
export function isPictureIconId(id: string | null | undefined): boolean {
  return !!id && (id.startsWith('obj-') || id.startsWith('dsn-'));
}

export const FOLDER_OUTLINE_PATH = 'M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V7Z';

/** The fallback icon: a stroked folder outline. */
export function FolderOutlineGlyph({ size = 24, color = 'currentColor' }: PackIconProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" stroke={color} strokeWidth={1.6} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true" style={{ display: 'block' }}>
      <path d={FOLDER_OUTLINE_PATH} />
    </svg>
  );
}
