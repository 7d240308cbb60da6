// The picture of a folder: a square tile in one of seven styles. Everything
// it decides lives in tileLook.ts and design.ts; this file only lays it out.

import { useState, type ComponentType, type CSSProperties, type ReactNode } from 'react';
import {
  BackdropPicture,
  BRAND,
  darkenHex,
  FONT_STACK,
  hexToRgba,
  mixHex,
  randomBase36,
  ROUNDED_FONT_STACK,
  useResolvedTheme,
  type AppItem,
  type TileDepthFields,
  type TilePictureFields,
} from '../core';
import { GLASS_MATTE_BLUR, GLASS_MATTE_ZOOM, LiquidGlass } from '../glass';
import { gradientStopsOriented, isFullBleed } from './colorRules';
import { DEFAULT_TILE_DESIGN, fitTileText, IMAGE_ICON_BOOST, tileShowsContent, tileTextLines, type TileDesign } from './design';
import { FOLDER_FRONT_BOX, FOLDER_FRONT_RECT, FOLDER_SHAPE_PATH, FOLDER_SHAPE_PATH_UNIT, TILE_CORNER_FACTOR } from './geometry';
import { FolderOutlineGlyph, ICON_BY_ID, isPictureIconId } from './packs';
import {
  designGlyphColor,
  gridPlan,
  resolveTileLook,
  resolveTileStyle,
  stackCardCount,
  stackLayout,
  type DropShadow,
  type TileLook,
  type TileLookInput,
} from './tileLook';

/** The tile colours a caller may set outright. */
type TileColourInputs = Pick<TileLookInput, 'bgColor' | 'bgColorHex' | 'bgOpacity' | 'placeholderColor' | 'shadowOpacity' | 'borderColor' | 'surfaceColor'>;

interface FolderIconProps extends TileColourInputs, TileDepthFields, TilePictureFields {
  size?: number;
  apps?: readonly AppItem[];
  onClick?: () => void;
  label?: ReactNode;
  style?: string;
  roundIcons?: boolean;
  fillPlaceholders?: boolean;
  cornerRadius?: number;
  tileDesign?: Partial<TileDesign> | null;
  stackDirection?: 'br' | 'down' | 'bl';
  stackIconScale?: number;
  stackSpacing?: number;
  dropShadow?: DropShadow;
  glowOn?: boolean;
  tileGradient?: string | null;
  gradientFlipped?: boolean;
  appTileFilter?: string;
  glassWallpaperUrl?: string | null;
  glassFreeze?: boolean;
  glassPr?: number;
  iconFillScale?: number;
  glassFrost?: number;
  glassMatte?: number;
  bgTint?: number;
  bgOffsetX?: number;
  bgBlur?: number;
  lightDirX?: number;
  lightDirY?: number;
  bareShell?: boolean;
  forceTheme?: 'light' | 'dark';
}

type AppIconComponent = ComponentType<{ size?: number; color?: string; strokeWidth?: number; round?: boolean }>;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

const GLOSS_BACKGROUND =
  'linear-gradient(115deg, rgba(255,255,255,0) 40%, rgba(255,255,255,0.16) 50%, rgba(255,255,255,0.04) 58%, rgba(255,255,255,0) 62%), radial-gradient(120% 86% at 50% -24%, rgba(255,255,255,0.52) 0%, rgba(255,255,255,0.20) 56%, rgba(255,255,255,0) 72%)';
const GLOSS_SHADOW = 'inset 0 1px 0 rgba(255,255,255,0.45), inset 0 -1px 2px rgba(0,0,0,0.10)';

function AppGlyph({ app, size, round }: { app: AppItem; size: number; round: boolean }) {
  const Icon = app.icon as AppIconComponent | undefined;
  if (!Icon) return null;
  return <Icon size={size} color={app.iconColor || 'white'} strokeWidth={2} round={round} />;
}

const centred: CSSProperties = { display: 'flex', alignItems: 'center', justifyContent: 'center' };

/** One cell of a grid style. */
function GridCell(props: {
  app: AppItem | null;
  cell: number;
  size: number;
  round: boolean;
  placeholder: string;
  depthLift?: boolean;
  appTileFilter?: string;
}) {
  const { app, cell, size, round, placeholder } = props;
  const radius = round ? '50%' : 0.22 * cell;
  const base: CSSProperties = { ...centred, width: cell, height: cell, borderRadius: radius, flex: 'none', position: 'relative' };
  if (!app) return <div data-cell="empty" style={{ ...base, background: placeholder }} />;
  const lift = props.depthLift ? `0 ${(0.05 * size).toFixed(1)}px ${(0.14 * size).toFixed(1)}px rgba(0,0,0,0.42)` : undefined;
  if (isFullBleed(app)) {
    const iconSize = round ? cell : Math.round(cell * 1.25);
    const filter = props.depthLift
      ? [props.appTileFilter, `drop-shadow(0 ${0.035 * size}px ${0.07 * size}px rgba(0,0,0,0.45))`].filter(Boolean).join(' ')
      : props.appTileFilter;
    return (
      <div data-cell="app" data-app-id={app.id} style={{ ...base, overflow: round ? 'hidden' : 'visible', filter }}>
        <AppGlyph app={app} size={iconSize} round={round} />
      </div>
    );
  }
  return (
    <div
      data-cell="app"
      data-app-id={app.id}
      style={{ ...base, background: app.bg, boxShadow: lift ?? '0 1px 1px rgba(0,0,0,0.08)', filter: props.appTileFilter }}
    >
      <AppGlyph app={app} size={Math.round(cell * 0.6)} round={false} />
    </div>
  );
}

interface DesignContext {
  size: number;
  design: Partial<TileDesign>;
  macfolder: boolean;
  color: string;
  bgImage?: string | null;
  style: string;
}

/** A design's icon or text, centred in its box. */
function DesignContent({ size, design, macfolder, color, bgImage, style }: DesignContext) {
  const factor = macfolder ? 0.46 : 0.58;
  const stretch = macfolder ? 0.91 / 0.85 : 1;
  if (design.contentType === 'text') {
    const lines = tileTextLines(design.text);
    const empty = !lines.some((l) => /\S/u.test(l));
    if (empty && bgImage) return null;
    if (!empty && !tileShowsContent(style, design, bgImage)) return null;
    const text = empty ? 'Aa' : lines.join('\n');
    const fitted = macfolder ? fitTileText(text, size * 0.46 * 0.8, size * 0.8) : fitTileText(text, size * 0.58 * 0.7, size * 0.84);
    return (
      <div
        data-design="text"
        style={{
          color,
          opacity: empty ? 0.35 : 1,
          fontFamily: ROUNDED_FONT_STACK,
          fontWeight: 700,
          fontSize: (fitted * num(design.textSize, 100)) / 100,
          lineHeight: 1.2,
          letterSpacing: '-0.02em',
          whiteSpace: 'pre',
          textAlign: 'center',
        }}
      >
        {text}
      </div>
    );
  }
  if (!tileShowsContent(style, design, bgImage)) return null;
  const base = (size * factor * num(design.iconSize, 100)) / 100;
  const id = design.icon ?? '';
  const Icon = ICON_BY_ID[id];
  const rotation = num(design.iconRotation, 0);
  const transform = [stretch !== 1 ? `scaleX(${stretch})` : '', rotation ? `rotate(${rotation}deg)` : ''].filter(Boolean).join(' ') || undefined;
  if (!Icon) {
    return (
      <div data-design="fallback" style={{ ...centred, transform: stretch !== 1 ? `scaleX(${stretch})` : undefined }}>
        <FolderOutlineGlyph size={base} color={color} />
      </div>
    );
  }
  const iconSize = isPictureIconId(id) ? base * IMAGE_ICON_BOOST : base;
  return (
    <div data-design="icon" data-icon-id={id} style={{ ...centred, color, transform }}>
      <Icon size={iconSize} color={color} strokeWidth={2} />
    </div>
  );
}

/** The background image of a tile (with its adjustments), 2 px beyond it, behind the content. */
function BackgroundImageLayer({ url, tile, clipId }: { url: string; tile: TilePictureFields; clipId?: string }) {
  const sat = num(tile.bgImageSaturation, 100);
  const hue = num(tile.bgImageHue, 0);
  const warmth = clamp(num(tile.bgImageWarmth, 0), -100, 100);
  const filter = [sat !== 100 ? `saturate(${(sat / 100).toFixed(2)})` : '', hue !== 0 ? `hue-rotate(${hue}deg)` : '']
    .filter(Boolean)
    .join(' ');
  const clip: CSSProperties = clipId ? { clipPath: `url(#${clipId})`, inset: 0 } : { inset: -2 };
  return (
    <div style={{ position: 'absolute', ...clip, zIndex: clipId ? undefined : -1, overflow: 'hidden', pointerEvents: 'none' }}>
      <BackdropPicture src={url} style={{ transform: `scale(${num(tile.bgImageScale, 100) / 100})`, filter: filter || undefined }} />
      {warmth !== 0 && (
        <div
          style={{
            position: 'absolute',
            inset: 0,
            background: warmth > 0 ? '#ff8a3d' : '#4d9be8',
            mixBlendMode: 'soft-light',
            opacity: Math.min(1, (Math.abs(warmth) / 100) * 0.9),
          }}
        />
      )}
    </div>
  );
}

function shadowFilter(size: number, dropShadow: DropShadow | undefined, shadowOpacity: number, glowOn?: boolean): string | undefined {
  const parts: string[] = [];
  if (dropShadow !== 'off' && shadowOpacity !== 0) {
    if (dropShadow === 'small') parts.push(`drop-shadow(0 ${0.02 * size}px ${0.06 * size}px rgba(0,0,0,0.10))`);
    else if (dropShadow === 'large') parts.push(`drop-shadow(0 ${0.06 * size}px ${0.14 * size}px rgba(0,0,0,0.30))`);
    else parts.push(`drop-shadow(0 ${0.04 * size}px ${0.1 * size}px rgba(0,0,0,${shadowOpacity}))`);
  }
  if (glowOn) parts.push(`drop-shadow(0 0 ${0.1 * size}px ${hexToRgba(BRAND.primary, 0.65)})`);
  return parts.length ? parts.join(' ') : undefined;
}

/** The "macfolder" style: a plate with the folder outline and a design in its front panel. */
function MacFolderTile(props: FolderIconProps & { size: number; look: TileLook; dark: boolean; uid: string; design: Partial<TileDesign>; glyphColor: string }) {
  const { size: s, look, design, uid } = props;
  const opacity = num(props.bgOpacity, 1);
  const dominant = props.bgImage && props.bgImageDominantColor ? props.bgImageDominantColor : undefined;
  const plateBase = dominant ?? look.gradientHead ?? look.tileColor ?? '#73D7FF';
  const mode = design.colorMode;
  const darkPlate = mode === 'auto-dark' || ((!mode || mode === 'auto') && props.dark);
  const plate = darkPlate ? mixHex(plateBase, '#000000', 0.55) : mixHex(plateBase, '#ffffff', 0.82);
  const ring = darkPlate ? hexToRgba(plateBase, 0.45) : hexToRgba(mixHex(plateBase, '#000000', 0.35), 0.3);
  const h = look.gradientHead ?? look.tileColor;
  const oriented = look.gradient ? gradientStopsOriented(look.gradient.css, props.gradientFlipped) : [];
  const frontStops =
    oriented.length >= 2
      ? oriented.map((st) => ({ offset: st.offset, color: st.color, opacity: st.alpha ?? 1 }))
      : [
          { offset: 0, color: h ?? '#73D7FF', opacity: 1 },
          { offset: 1, color: h ? darkenHex(h, 0.93) : '#6BCBF3', opacity: 1 },
        ];
  const clipId = `${uid}-clip`;
  const unitClipId = `${uid}-uclip`;
  return (
    <div data-tile-box="" style={{ position: 'relative', width: s, height: s, isolation: 'isolate' }}>
      {!props.surfaceColor && (
        <div
          data-plate=""
          style={{ position: 'absolute', inset: 0, borderRadius: TILE_CORNER_FACTOR * s, background: plate, boxShadow: `inset 0 0 0 ${Math.max(0.5, 0.008 * s)}px ${ring}` }}
        />
      )}
      <div
        style={{
          position: 'absolute',
          inset: 0,
          transform: 'scale(0.85, 0.91)',
          filter: shadowFilter(s, props.dropShadow, num(props.shadowOpacity, 0.18), props.glowOn),
        }}
      >
        <svg width={0} height={0} style={{ position: 'absolute' }} aria-hidden="true">
          <defs>
            <clipPath id={unitClipId} clipPathUnits="objectBoundingBox">
              <path d={FOLDER_SHAPE_PATH_UNIT} />
            </clipPath>
          </defs>
        </svg>
        {props.surfaceColor ? (
          <svg width={s} height={s} viewBox="0 0 1024 1024" style={{ position: 'absolute', inset: 0 }} aria-hidden="true">
            <defs>
              <clipPath id={clipId}>
                <path d={FOLDER_SHAPE_PATH} />
              </clipPath>
            </defs>
            <path d={FOLDER_SHAPE_PATH} fill={props.surfaceColor} />
            <rect x={0} y={0} width={1024} height={258} fill="rgba(0,0,0,0.08)" clipPath={`url(#${clipId})`} />
          </svg>
        ) : (
          <>
            <div
              data-frost=""
              style={{
                position: 'absolute',
                inset: 0,
                clipPath: `url(#${unitClipId})`,
                background: 'rgba(255, 255, 255, 0.22)',
                backdropFilter: 'blur(20px) saturate(100%)',
                WebkitBackdropFilter: 'blur(20px) saturate(100%)',
              }}
            />
            <svg width={s} height={s} viewBox="0 0 1024 1024" style={{ position: 'absolute', inset: 0, overflow: 'visible' }} aria-hidden="true">
              <defs>
                <linearGradient id={`${uid}-back`} gradientUnits="userSpaceOnUse" x1={0} y1={124} x2={0} y2={962}>
                  <stop offset={0} stopColor={h ? darkenHex(h, 0.85) : '#57ADDB'} />
                  <stop offset={0.23} stopColor={h ? darkenHex(h, 0.66) : '#098DD6'} />
                </linearGradient>
                <linearGradient id={`${uid}-front`} gradientUnits="userSpaceOnUse" x1={0} y1={258} x2={0} y2={914}>
                  {frontStops.map((st, i) => (
                    <stop key={i} offset={st.offset} stopColor={st.color} stopOpacity={st.opacity} />
                  ))}
                </linearGradient>
                <linearGradient id={`${uid}-gloss`} gradientUnits="userSpaceOnUse" x1={0} y1={258} x2={0} y2={660}>
                  <stop offset={0} stopColor="#ffffff" stopOpacity={0.3} />
                  <stop offset={1} stopColor="#ffffff" stopOpacity={0.04} />
                </linearGradient>
              </defs>
              <path d={FOLDER_SHAPE_PATH} fill="none" stroke="rgba(255, 255, 255, 0.35)" strokeWidth={(1024 / s) * 0.75} />
              <g opacity={0.4 + 0.6 * opacity}>
                <path d={FOLDER_SHAPE_PATH} fill={`url(#${uid}-back)`} />
                <rect {...FOLDER_FRONT_RECT} fill={`url(#${uid}-front)`} />
                <rect {...FOLDER_FRONT_RECT} fill={`url(#${uid}-gloss)`} />
                <rect x={42} y={816} width={940} height={18} fill="rgba(255,255,255,0.10)" />
                <rect x={42} y={853} width={940} height={18} fill="rgba(255,255,255,0.10)" />
              </g>
            </svg>
          </>
        )}
        {props.bgImage && (
          <BackgroundImageLayer url={props.bgImage} tile={props} clipId={unitClipId} />
        )}
        <div
          data-front-box=""
          style={{ position: 'absolute', ...FOLDER_FRONT_BOX, borderRadius: 0.08 * s, overflow: 'hidden', ...centred }}
        >
          <DesignContent size={s} design={design} macfolder color={props.glyphColor} bgImage={props.bgImage} style="macfolder" />
        </div>
      </div>
    </div>
  );
}

/** Cards of the "stack" style. */
function StackCards(props: {
  apps: readonly AppItem[];
  size: number;
  placeholder: string;
  p: FolderIconProps;
}) {
  const { apps, size, placeholder, p } = props;
  const depth = stackCardCount(p.stackDepth);
  const shown = apps.slice(0, depth);
  const cards: (AppItem | null)[] = shown.length ? shown : Array.from({ length: depth }, () => null);
  const layout = stackLayout({
    size,
    count: cards.length,
    direction: p.stackDirection ?? 'br',
    spacing: p.stackSpacing,
    iconScale: p.stackIconScale,
    depthScale: p.depthScale,
    depthFade: p.depthFade,
    depthBlur: p.depthBlur,
  });
  const c = layout.card;
  return (
    <div style={{ position: 'relative', width: layout.box, height: layout.box, flex: 'none' }}>
      {layout.cards.map((card) => {
        const app = cards[card.index];
        const full = !!app && isFullBleed(app);
        const filter = [card.blur ? `blur(${card.blur}px)` : '', app ? p.appTileFilter ?? '' : ''].filter(Boolean).join(' ') || undefined;
        return (
          <div
            key={card.index}
            data-cell={app ? 'app' : 'empty'}
            data-app-id={app?.id}
            style={{
              ...centred,
              position: 'absolute',
              left: layout.box / 2 - c / 2 + card.x,
              top: layout.box / 2 - c / 2 + card.y,
              width: c,
              height: c,
              transform: `scale(${card.scale})`,
              zIndex: card.zIndex,
              opacity: card.opacity,
              borderRadius: card.radius,
              background: app ? (full ? undefined : app.bg) : placeholder,
              boxShadow: app && !full ? '0 1px 3px rgba(0,0,0,0.16)' : undefined,
              filter,
            }}
          >
            {app && <AppGlyph app={app} size={full ? Math.round(c * num(p.iconFillScale, 1.25)) : 0.55 * c} round={false} />}
          </div>
        );
      })}
    </div>
  );
}

/** A folder drawn as a square tile. */
export function FolderIcon(props: FolderIconProps) {
  const resolved = useResolvedTheme();
  const [uid] = useState(() => `mf${randomBase36(7)}`);
  const size = num(props.size, 64);
  const apps = props.apps ?? [];
  const style = resolveTileStyle(props.style);
  const dark = (props.forceTheme ?? resolved) === 'dark';
  const round = (!!props.roundIcons || style === 'round') && style !== 'stack';
  const radius = num(props.cornerRadius, TILE_CORNER_FACTOR * size);
  const opacity = num(props.bgOpacity, 1);
  const look = resolveTileLook({
    size,
    style,
    dark,
    bgColor: props.bgColor ?? 'grey',
    bgColorHex: props.bgColorHex,
    bgOpacity: opacity,
    placeholderColor: props.placeholderColor,
    shadowOpacity: props.shadowOpacity,
    borderColor: props.borderColor,
    surfaceColor: props.surfaceColor,
    bgImage: props.bgImage,
    bgImageDominantColor: props.bgImageDominantColor,
    dropShadow: props.dropShadow,
    glowOn: props.glowOn,
    tileGradient: props.tileGradient,
    gradientFlipped: props.gradientFlipped,
    glassWallpaperUrl: props.glassWallpaperUrl,
    glassMatte: props.glassMatte,
  });
  const design: Partial<TileDesign> = props.tileDesign ?? DEFAULT_TILE_DESIGN;
  const designed = style === 'custom' || style === 'macfolder';
  const glyphColor = designed
    ? designGlyphColor({
        macfolder: style === 'macfolder',
        colorMode: design.colorMode,
        contrast: design.contrast,
        glyphTint: design.glyphTint,
        bgColor: props.bgColor ?? 'grey',
        tileColor: look.tileColor,
        gradientHead: look.gradientHead,
        bgImage: props.bgImage,
        bgImageDominantColor: props.bgImageDominantColor,
        dark,
      })
    : '';

  let tile: ReactNode;
  if (style === 'macfolder') {
    tile = <MacFolderTile {...props} size={size} look={look} dark={dark} uid={uid} design={design} glyphColor={glyphColor} />;
  } else {
    const matte = clamp(num(props.glassMatte, 0), 0, 100);
    const boxStyle: CSSProperties = {
      position: 'relative',
      width: size,
      height: size,
      boxSizing: 'border-box',
      isolation: 'isolate',
      borderRadius: radius,
      overflow: 'hidden',
      boxShadow: look.boxShadow,
      backgroundColor: props.bareShell && !props.surfaceColor ? 'transparent' : look.boxBackground,
      backdropFilter: props.bareShell ? undefined : look.backdropFilter,
      WebkitBackdropFilter: props.bareShell ? undefined : look.backdropFilter,
      ...centred,
    };
    // The fill also stays on the box under the glass: it shows wherever the
    // glass cannot draw.
    const fillOnBox = !!look.fill;
    if (look.useGradientBorder && look.gradientBorder && fillOnBox) {
      // The fill on the padding box, the border gradient on the border box;
      // the box's own colour (the wash, or the surface colour) stays beneath.
      boxStyle.border = '1px solid transparent';
      boxStyle.backgroundImage = `${look.fill}, ${look.gradientBorder}`;
      boxStyle.backgroundClip = 'padding-box, border-box';
      boxStyle.backgroundOrigin = 'padding-box, border-box';
    } else {
      if (fillOnBox) boxStyle.backgroundImage = look.fill;
      if (look.boxBorder) boxStyle.border = look.boxBorder;
    }

    let content: ReactNode = null;
    if (style === 'custom') {
      content = (
        <div style={{ ...centred, width: 0.58 * size, height: 0.58 * size, position: 'relative' }}>
          <DesignContent size={size} design={design} macfolder={false} color={glyphColor} bgImage={props.bgImage} style="custom" />
        </div>
      );
    } else if (style === 'stack') {
      content = <StackCards apps={apps} size={size} placeholder={look.placeholder} p={props} />;
    } else if (style === 'flat') {
      const first = apps[0];
      if (!first) {
        content = <FolderOutlineGlyph size={0.45 * size} color={look.tileColor ? 'rgba(255,255,255,0.85)' : 'rgba(255,255,255,0.55)'} />;
      } else {
        const full = isFullBleed(first);
        content = (
          <div
            data-cell="app"
            data-app-id={first.id}
            style={{
              ...centred,
              width: 0.5 * size,
              height: 0.5 * size,
              borderRadius: 0.11 * size,
              background: full ? undefined : first.bg,
              boxShadow: full ? undefined : '0 2px 6px rgba(0,0,0,0.18)',
              filter: props.appTileFilter,
            }}
          >
            <AppGlyph app={first} size={full ? Math.round(0.5 * size * (round ? 1 : 1.22)) : 0.275 * size} round={full && round} />
          </div>
        );
      }
    } else {
      const plan = gridPlan(style, apps.length, size, { fillPlaceholders: props.fillPlaceholders, iconFillScale: props.iconFillScale });
      content = (
        <div
          data-grid=""
          style={{ display: 'grid', gridTemplateColumns: `repeat(${plan.columns}, ${plan.cell}px)`, gap: plan.gap, flex: 'none' }}
        >
          {plan.cells.map((idx, i) => (
            <GridCell
              key={idx === null ? `p${i}` : `a${idx}`}
              app={idx === null ? null : apps[idx]}
              cell={plan.cell}
              size={size}
              round={round}
              placeholder={look.placeholder}
              depthLift={props.depthLift}
              appTileFilter={props.appTileFilter}
            />
          ))}
        </div>
      );
    }

    const glassColor = look.tileColor && !look.gradient ? look.tileColor : dark ? '#0a0a0c' : '#ffffff';
    const glassOpacity = look.gradient ? 0 : look.tileColor ? opacity : 0.14;
    tile = (
      <div data-tile-box="" style={boxStyle}>
        {props.bgImage && (
          <BackgroundImageLayer url={props.bgImage} tile={props} />
        )}
        {look.glassOn && style !== 'custom' && (
          <>
            <LiquidGlass
              wallpaperUrl={props.glassWallpaperUrl}
              radius={radius}
              colorHex={glassColor}
              colorOpacity={glassOpacity}
              extraBlur={
                (num(props.glassFrost, 0) / 100) * 8 + (matte / 100) * GLASS_MATTE_BLUR * (size / 256) + (num(props.bgBlur, 0) * size) / 256
              }
              bgScale={1 + clamp(num(props.glassMatte, 0) / 100, 0, 1) * GLASS_MATTE_ZOOM}
              matte={matte / 100}
              bgTint={props.bgTint}
              bgOffsetX={props.bgOffsetX}
              lightDirX={props.lightDirX}
              lightDirY={props.lightDirY}
              freezeTime={props.glassFreeze}
              pixelRatioOverride={props.glassPr}
            />
            {look.gradient && look.fill && (
              <div data-gradient-layer="" style={{ position: 'absolute', inset: 0, zIndex: -1, borderRadius: 'inherit', backgroundImage: look.fill, pointerEvents: 'none' }} />
            )}
          </>
        )}
        {props.glossyOn && style !== 'custom' && (
          <div
            data-gloss=""
            style={{ position: 'absolute', inset: 0, zIndex: 1, borderRadius: radius, background: GLOSS_BACKGROUND, boxShadow: GLOSS_SHADOW, pointerEvents: 'none' }}
          />
        )}
        {/* The content lies above the gloss, in every style. */}
        <div data-tile-content="" style={{ position: 'absolute', inset: 0, zIndex: 2, ...centred }}>
          {content}
        </div>
      </div>
    );
    if (style === 'custom') {
      tile = <div style={{ transition: 'transform 0.3s cubic-bezier(0.32, 0.72, 0, 1)' }}>{tile}</div>;
    }
  }

  const label =
    props.label !== undefined && props.label !== null && props.label !== '' ? (
      <span
        style={{
          fontSize: 11,
          color: 'white',
          fontFamily: FONT_STACK,
          textShadow: '0 1px 2px rgba(0,0,0,0.4)',
          maxWidth: size + 12,
          whiteSpace: 'nowrap',
          overflow: 'hidden',
          textOverflow: 'ellipsis',
        }}
      >
        {props.label}
      </span>
    ) : null;
  const wrapper: CSSProperties = { display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 6 };
  if (props.onClick) {
    return (
      <button
        type="button"
        data-folder-icon={style}
        onClick={props.onClick}
        style={{ ...wrapper, background: 'none', border: 'none', padding: 0, margin: 0, cursor: 'pointer', font: 'inherit' }}
      >
        {tile}
        {label}
      </button>
    );
  }
  return (
    <div data-folder-icon={style} style={wrapper}>
      {tile}
      {label}
    </div>
  );
}
