// One application of the folder card: an icon tile with its label, a list
// row or a larger tile. A click launches it.

import { useState, type CSSProperties, type PointerEvent, type ReactNode } from 'react';
import type { AppItem } from '../../core';
import { isLightColor, legibilityStyle } from '../../glass';
import { LegibleText, type LegibleTextProps } from '../view/LegibleText';
import { tileToLabelGap } from '../layout/metrics';
import { isFullBleed } from '../../tile';
import {
  bigTileGlyphPx,
  iconGlyphPx,
  iconLabel,
  iconTileBackground,
  iconTileScale,
  iconTileShadow,
  listIcon,
  pressTint,
} from './cellStyle';

export interface AppCellListLayout {
  rowH: number;
  iconPx: number;
  fontPx: number;
  width: number;
  bleed: number;
}

export interface AppCellTileLayout {
  w: number;
  h: number;
  iconPx: number;
  fontPx: number;
  radius: number;
}

export interface AppCellProps {
  app: AppItem;
  textColor: string;
  onLaunch: () => void;
  tileSize: number;
  iconSize: number;
  /** "50%" for round icons, else a radius in px. */
  tileRadius: number | string;
  showLabel: boolean;
  density: string;
  sizeKey: string;
  labelOverflow: number;
  labelScale: number;
  labelShrinkMax: number;
  labelLines: number;
  legible: string;
  lightText: boolean;
  weight: number;
  hoverZoom: boolean;
  glassOn: boolean;
  scrimTint?: string | null;
  tileFilter?: string;
  list?: AppCellListLayout;
  bigTile?: AppCellTileLayout;
}

const EASE_OUT = 'cubic-bezier(0.16, 1, 0.3, 1)';

const buttonReset: CSSProperties = {
  border: 'none',
  margin: 0,
  background: 'none',
  font: 'inherit',
  color: 'inherit',
  cursor: 'default',
  outline: 'none',
  WebkitTapHighlightColor: 'transparent',
  position: 'relative',
  boxSizing: 'border-box',
};

function Glyph({ app, size, round, color }: { app: AppItem; size: number; round: boolean; color: string }): ReactNode {
  const Icon = app.icon;
  if (!Icon) return null;
  return (
    <span style={{ display: 'flex', alignItems: 'center', justifyContent: 'center', color, lineHeight: 0 }} aria-hidden>
      <Icon size={size} round={round} color={color} />
    </span>
  );
}

export function AppCell(props: AppCellProps) {
  const { app, onLaunch, list, bigTile } = props;
  const [hovered, setHovered] = useState(false);
  const [pressed, setPressed] = useState(false);

  const handlers = {
    onClick: () => onLaunch(),
    onPointerEnter: () => setHovered(true),
    onPointerLeave: () => {
      setHovered(false);
      setPressed(false);
    },
    onPointerDown: (e: PointerEvent) => {
      if (e.button === 0) setPressed(true);
    },
    onPointerUp: () => setPressed(false),
    onPointerCancel: () => setPressed(false),
  };
  const common = {
    type: 'button' as const,
    'aria-label': app.label,
    'data-app-id': app.id,
    ...handlers,
  };

  const fullBleed = isFullBleed(app);
  const round = props.tileRadius === '50%';
  const iconColor = app.iconColor || '#ffffff';
  const tint = pressTint(props.scrimTint, props.lightText);
  // The app's name over the card, legible as the folder asks.
  const nameText = (fit: Pick<LegibleTextProps, 'maxWidth' | 'lines' | 'scrimPad' | 'textStyle'>) => (
    <LegibleText text={app.label} legible={props.legible} lightText={props.lightText} tint={props.scrimTint ?? undefined} {...fit} />
  );

  if (list) {
    const { box, glyph } = listIcon(list.iconPx, fullBleed, round);
    const highlight = pressed ? tint : hovered ? (props.lightText ? 'rgba(255,255,255,0.14)' : 'rgba(0,0,0,0.07)') : 'transparent';
    return (
      <button
        {...common}
        style={{
          ...buttonReset,
          display: 'flex',
          alignItems: 'center',
          gap: 10,
          width: list.width,
          height: list.rowH,
          padding: 0,
          borderRadius: 8,
          textAlign: 'start',
        }}
      >
        <span
          aria-hidden
          style={{
            position: 'absolute',
            insetInlineStart: -Math.max(list.bleed, 6),
            insetInlineEnd: -list.bleed,
            top: '50%',
            height: list.iconPx + 16,
            transform: 'translateY(-50%)',
            borderRadius: 9,
            background: highlight,
            transition: 'background 0.12s ease',
            pointerEvents: 'none',
          }}
        />
        <span
          style={{
            position: 'relative',
            flex: 'none',
            width: box,
            height: box,
            borderRadius: round ? '50%' : fullBleed ? 0 : 6,
            background: fullBleed ? 'transparent' : app.bg,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            filter: props.tileFilter || undefined,
          }}
        >
          <Glyph app={app} size={glyph} round={round} color={iconColor} />
        </span>
        <span style={{ position: 'relative', minWidth: 0, display: 'flex' }}>
          {nameText({
            maxWidth: Math.max(0, list.width - box - 16),
            scrimPad: '4px 8px',
            textStyle: { fontSize: list.fontPx, fontWeight: props.weight, color: props.textColor },
          })}
        </span>
      </button>
    );
  }

  if (bigTile) {
    const light = props.lightText;
    const coloured = !fullBleed;
    const veil = coloured ? 'rgba(255,255,255,0.07)' : light ? 'rgba(255,255,255,0.05)' : 'rgba(0,0,0,0.03)';
    const background = coloured
      ? app.bg
      : props.legible === 'scrim'
        ? (legibilityStyle('scrim', light, props.scrimTint).background as string)
        : light
          ? 'rgba(255,255,255,0.06)'
          : 'rgba(0,0,0,0.035)';
    const labelColor = coloured ? (isLightColor(app.bg) ? '#1c1c1e' : '#ffffff') : props.textColor;
    const glyph = bigTileGlyphPx(bigTile.iconPx, fullBleed, round);
    return (
      <button
        {...common}
        style={{
          ...buttonReset,
          width: bigTile.w,
          height: bigTile.h,
          padding: 10,
          borderRadius: bigTile.radius,
          background,
          border: coloured ? 'none' : `0.5px solid ${light ? 'rgba(255,255,255,0.11)' : 'rgba(0,0,0,0.06)'}`,
          boxShadow: coloured ? '0 2px 8px rgba(0,0,0,0.16)' : 'none',
          display: 'flex',
          flexDirection: 'column',
          justifyContent: 'space-between',
          alignItems: 'flex-start',
          overflow: 'hidden',
          textAlign: 'start',
          transform: `scale(${pressed ? 0.97 : 1})`,
          transition: `transform 0.24s ${EASE_OUT}`,
        }}
      >
        <span aria-hidden style={{ position: 'absolute', inset: 0, background: hovered || pressed ? (pressed ? tint : veil) : 'transparent', pointerEvents: 'none', transition: 'background 0.12s ease' }} />
        <span style={{ position: 'relative', filter: props.tileFilter || undefined, lineHeight: 0 }}>
          <Glyph app={app} size={glyph} round={round} color={coloured ? '#ffffff' : iconColor} />
        </span>
        <span
          style={{
            position: 'relative',
            fontSize: bigTile.fontPx,
            fontWeight: 600,
            lineHeight: 1.2,
            color: labelColor,
            display: '-webkit-box',
            WebkitLineClamp: 2,
            WebkitBoxOrient: 'vertical',
            overflow: 'hidden',
            overflowWrap: 'anywhere',
            maxWidth: '100%',
          }}
        >
          {app.label}
        </span>
      </button>
    );
  }

  // Icons view.
  const label = iconLabel({
    label: app.label,
    sizeKey: props.sizeKey,
    density: props.density,
    labelShrinkMax: props.labelShrinkMax,
    labelScale: props.labelScale,
    labelLines: props.labelLines,
  });
  const glyph = iconGlyphPx(fullBleed, round, props.tileSize, props.iconSize);
  return (
    <button
      {...common}
      style={{
        ...buttonReset,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        gap: tileToLabelGap(props.density),
        padding: '0 4px',
        borderRadius: 10,
      }}
    >
      <span
        style={{
          position: 'relative',
          width: props.tileSize,
          height: props.tileSize,
          flex: 'none',
          borderRadius: props.tileRadius,
          background: iconTileBackground(app, fullBleed, props.glassOn),
          boxShadow: iconTileShadow(fullBleed, props.glassOn),
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          overflow: fullBleed ? 'visible' : 'hidden',
          transform: `scale(${iconTileScale(pressed, hovered, props.hoverZoom)})`,
          transition: `transform 0.24s ${EASE_OUT}`,
          filter: props.tileFilter || undefined,
        }}
      >
        <Glyph app={app} size={glyph} round={round} color={iconColor} />
        {pressed && !fullBleed ? (
          <span aria-hidden style={{ position: 'absolute', inset: 0, background: tint, pointerEvents: 'none' }} />
        ) : null}
      </span>
      {props.showLabel ? (
        <span style={{ height: label.boxH, display: 'flex', justifyContent: 'center', alignItems: 'flex-start' }}>
          {nameText({
            maxWidth: props.tileSize + props.labelOverflow,
            lines: label.lines,
            textStyle: {
              fontSize: label.fontPx,
              fontWeight: props.weight,
              color: props.textColor,
              lineHeight: `${Math.round(label.base * 1.2)}px`,
            },
          })}
        </span>
      ) : null}
    </button>
  );
}
