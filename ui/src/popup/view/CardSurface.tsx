// The folder card's surface, drawn the same way in the popup and in the
// builder's editable preview: the box with its fill and shadow, then back to
// front the glass with its tint, the veil over a live backdrop, the popup
// gradient, the animated background's back layer, the folder's picture and
// the surface texture; the host's children (title, applications and, in the
// preview, its editing layers) come next, and over them the animated
// background's front layer and the stroke ring.

import { forwardRef, type CSSProperties, type HTMLAttributes, type MutableRefObject, type ReactNode } from 'react';
import type { FolderRecord } from '../../core';
import { LiquidGlass, type GlassMotion } from '../../glass';
import { CardEffectLayer } from './CardEffect';
import { LegibleText } from './LegibleText';
import type { SurfacePlan } from './surface';
import { SurfaceTexture } from './textures';

/** Stacking of the card's layers; hosts put their content at `CONTENT`. */
export const CARD_Z = {
  glass: 0,
  back: 1,
  texture: 2,
  content: 5,
  fxFront: 6,
  stroke: 8,
  flash: 9,
} as const;

export interface CardGlassInputs {
  bgTint?: number;
  bgOffsetX?: number;
  lightDirX?: number;
  lightDirY?: number;
  motionRef?: MutableRefObject<GlassMotion>;
}

export interface CardSurfaceProps extends Omit<HTMLAttributes<HTMLDivElement>, 'style'> {
  folder: FolderRecord;
  plan: SurfacePlan;
  /** The host's geometry (position, size, padding, zoom, layout); surface properties come from the plan. */
  style: CSSProperties;
  /** Overrides of the plan's shadow (the preview adds its lift). */
  boxShadow?: string;
  glassInputs?: CardGlassInputs;
  /** Whether the animated background is drawn (true by default; off for a card kept hidden). */
  effects?: boolean;
  children?: ReactNode;
}

/** A layer filling the card, under its corners, that lets the pointer through. */
export const cardLayer = (radius: number, z: number, extra: CSSProperties = {}): CSSProperties => ({
  position: 'absolute',
  inset: 0,
  borderRadius: radius,
  pointerEvents: 'none',
  zIndex: z,
  ...extra,
});

export const CardSurface = forwardRef<HTMLDivElement, CardSurfaceProps>(function CardSurface(
  { folder, plan, style, boxShadow, glassInputs = {}, effects = true, children, ...rest },
  ref,
) {
  const { radius, glass, image, texture, stroke } = plan;
  const boxStyle: CSSProperties = {
    ...style,
    borderRadius: radius,
    overflow: 'hidden',
    isolation: 'isolate',
    backgroundColor: plan.box.backgroundColor,
    backgroundImage: plan.box.backgroundImage,
    backdropFilter: plan.box.backdropFilter,
    WebkitBackdropFilter: plan.box.webkitBackdropFilter,
    boxShadow: boxShadow ?? plan.box.boxShadow,
  };
  const effectLayer = (which: 'back' | 'front', z: number) =>
    plan.effect && effects ? (
      <div data-card-fx={which} style={{ position: 'absolute', inset: -2, pointerEvents: 'none', zIndex: z }}>
        <CardEffectLayer folder={folder} variant={plan.effect} layer={which} glass={plan.s.glassOn} />
      </div>
    ) : null;

  return (
    <div ref={ref} {...rest} style={boxStyle}>
      {glass ? (
        <div style={cardLayer(radius, CARD_Z.glass, { overflow: 'hidden' })} data-card-glass="">
          {plan.tintUnderGlass ? (
            <div data-card-tint="under" style={cardLayer(radius, -2, { backgroundImage: plan.tintUnderGlass })} />
          ) : null}
          <LiquidGlass
            wallpaperUrl={glass.wallpaperUrl}
            radius={radius}
            colorHex={glass.colourHex}
            colorOpacity={glass.colourOpacity}
            extraBlur={glass.extraBlur}
            bgScale={glass.bgScale}
            bgBrightness={glass.bgBrightness}
            bezelScale={glass.bezelScale}
            thicknessScale={glass.thicknessScale}
            fitSelf={glass.fitSelf || undefined}
            bgTint={glass.followsBackdrop ? glassInputs.bgTint : undefined}
            bgOffsetX={glass.followsBackdrop ? glassInputs.bgOffsetX : undefined}
            lightDirX={glassInputs.lightDirX}
            lightDirY={glassInputs.lightDirY}
            matte={glass.matte}
            bgMotionRef={glassInputs.motionRef}
          />
          {plan.tintOverGlass ? (
            <div data-card-tint="over" style={cardLayer(radius, 1, { backgroundImage: plan.tintOverGlass })} />
          ) : null}
        </div>
      ) : null}
      {plan.veil ? <div data-card-veil="" style={cardLayer(radius, CARD_Z.back, { background: 'rgba(0,0,0,0.08)' })} /> : null}
      {plan.bgGradient ? <div data-card-gradient="" style={cardLayer(radius, CARD_Z.back, { background: plan.bgGradient })} /> : null}
      {effectLayer('back', CARD_Z.back)}
      {image ? (
        <div style={cardLayer(radius, CARD_Z.back, { overflow: 'hidden' })} data-card-image="">
          <div
            style={{
              position: 'absolute',
              inset: -image.overscan,
              backgroundImage: `url("${image.url}")`,
              backgroundSize: 'cover',
              backgroundPosition: 'center',
              transform: image.transform,
              filter: image.filter,
            }}
          />
          {image.warmth ? (
            <div
              style={cardLayer(0, 0, {
                background: image.warmth.colour,
                mixBlendMode: 'soft-light',
                opacity: image.warmth.opacity,
              })}
            />
          ) : null}
        </div>
      ) : null}
      {texture ? (
        <div style={cardLayer(radius, CARD_Z.texture)} data-card-texture={texture.texture}>
          <SurfaceTexture borderRadius={radius} texture={texture.texture} strength={texture.strength} dynamic={texture.dynamic} />
        </div>
      ) : null}
      {children}
      {effectLayer('front', CARD_Z.fxFront)}
      {stroke ? (
        <div
          data-card-stroke=""
          style={cardLayer(radius, CARD_Z.stroke, {
            padding: stroke.width,
            background: stroke.background,
            WebkitMask: 'linear-gradient(#000 0 0) content-box, linear-gradient(#000 0 0)',
            WebkitMaskComposite: 'xor',
            maskComposite: 'exclude',
            animation: stroke.animated ? 'vk-stroke-rot 4s linear infinite' : undefined,
          })}
        />
      ) : null}
    </div>
  );
});

/** The text style of the card's title (the preview's title field uses it too). */
export function cardTitleTextStyle(plan: SurfacePlan, fontPx: number, colour: string): CSSProperties {
  return { fontSize: fontPx, fontWeight: plan.weight, letterSpacing: -0.2, color: colour };
}

export interface CardTitleProps {
  plan: SurfacePlan;
  text: string;
  fontPx: number;
  colour: string;
  lightText: boolean;
}

/** The folder's name as the card's title, with the legibility treatment of its surface. */
export function CardTitle({ plan, text, fontPx, colour, lightText }: CardTitleProps) {
  return (
    <LegibleText
      text={text}
      legible={plan.legibility}
      lightText={lightText}
      tint={plan.scrimTint}
      scrimPad="1px 9px"
      maxWidth="100%"
      textStyle={cardTitleTextStyle(plan, fontPx, colour)}
    />
  );
}
