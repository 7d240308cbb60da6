// The two previews the stage lays out: the draft's Dock tile (dragged to
// stack the previews, tilted less) and its editable popup card.

import type { CSSProperties, MutableRefObject, ReactNode } from 'react';
import { motion, type MotionValue } from 'framer-motion';
import type { AppItem, FolderRecord } from '../../core';
import { useIsRTL } from '../../core/i18n';
import { FloatingMenu } from '../../kit';
import { FolderIcon } from '../../tile';
import { TILE_INSET, type LiftedItemStyle as ItemLook } from './lift';
import type { IconDrag } from './stageEffects';

export const LAYOUT_EASE = [0.32, 0.72, 0, 1] as const;
const LOOK_TRANSITION = { duration: 0.38, ease: LAYOUT_EASE };


/** What a glass tile needs: the image behind the band it refracts, and how it is drawn. */
export interface TileGlassInputs {
  url: string | null;
  tint: number;
  offsetX: number;
  blur: number;
  lightDirX: number;
  lightDirY: number;
}

export interface StageIconProps {
  draft: FolderRecord;
  apps: AppItem[];
  isDark: boolean;
  lifted: boolean;
  look: ItemLook;
  /** The icon's drawn side, and the side it is rendered at before scaling down. */
  shown: number;
  renderPx: number;
  wrapScale: number;
  rotX: MotionValue<number>;
  rotY: MotionValue<number>;
  drag: IconDrag;
  iconRef: MutableRefObject<HTMLDivElement | null>;
  frame: ReactNode;
  glass: TileGlassInputs;
  onContextMenu: (ev: React.MouseEvent) => void;
  /** Changes whenever the previews may move in the stage (see `stageLayoutKey`). */
  layoutKey: string;
}

export function StageIcon(props: StageIconProps) {
  const { draft, apps, isDark, lifted, look, shown, renderPx, drag, glass } = props;
  return (
    <motion.div
      layout
      layoutDependency={props.layoutKey}
      transition={{ layout: { duration: 0.5, ease: LAYOUT_EASE } }}
      style={{ position: 'relative', zIndex: lifted ? look.z : 1, x: drag.iconX, y: drag.iconY }}
    >
      <motion.div
        animate={{ scale: look.scale, filter: `brightness(${look.brightness}) blur(${look.blur}px)` }}
        transition={LOOK_TRANSITION}
        style={{ transformPerspective: 1100, rotateX: props.rotX, rotateY: props.rotY, scale: props.wrapScale }}
      >
        <motion.div
          ref={props.iconRef}
          data-preview-icon=""
          data-tip-anchor="preview"
          onPointerDown={drag.onIconDown}
          onPointerMove={drag.onIconMove}
          onPointerUp={drag.onIconUp}
          onPointerCancel={drag.onIconCancel}
          onContextMenu={props.onContextMenu}
          style={{ position: 'relative', width: shown, height: shown, cursor: 'grab', touchAction: 'none', scale: drag.iconTap }}
        >
          {props.frame}
          {/* Placed by its left edge: in flow, right to left, the wider box would spill out to the left. */}
          <div style={{ position: 'absolute', left: 0, top: 0, width: renderPx, height: renderPx, transform: `scale(${shown / renderPx})`, transformOrigin: 'top left' }}>
            <FolderIcon
              size={renderPx}
              apps={apps}
              style={draft.style}
              roundIcons={draft.roundIcons}
              fillPlaceholders
              bgColor={draft.bgColor}
              bgColorHex={draft.bgColorHex}
              bgOpacity={draft.bgOpacity}
              shadowOpacity={isDark ? 0.14 : 0.2}
              tileDesign={draft.tileDesign}
              glossyOn={draft.glossyOn}
              depthLift={draft.depthLift}
              depthFade={draft.depthFade}
              depthScale={draft.depthScale}
              depthBlur={draft.depthBlur}
              stackDepth={draft.stackDepth}
              stackDirection={draft.stackDirection}
              stackIconScale={draft.stackIconScale}
              stackSpacing={draft.stackSpacing}
              bgImage={draft.bgImage ?? undefined}
              bgImageScale={draft.bgImageScale}
              bgImageSaturation={draft.bgImageSaturation}
              bgImageHue={draft.bgImageHue}
              bgImageWarmth={draft.bgImageWarmth}
              bgImageDominantColor={draft.bgImageDominantColor ?? undefined}
              dropShadow={draft.dropShadow}
              glowOn={draft.glowOn}
              tileGradient={draft.tileGradient ?? undefined}
              gradientFlipped={draft.gradientFlipped}
              appTileFilter={draft.appIconFilter}
              glassWallpaperUrl={glass.url ?? undefined}
              glassFrost={draft.glassFrost}
              glassMatte={draft.glassMatte}
              bgTint={glass.tint}
              bgOffsetX={glass.offsetX}
              bgBlur={glass.blur}
              lightDirX={glass.lightDirX}
              lightDirY={glass.lightDirY}
            />
          </div>
        </motion.div>
      </motion.div>
    </motion.div>
  );
}

export interface StageCardProps {
  lifted: boolean;
  look: ItemLook;
  /** Whether the customise column edits the card (it then does not shrink on press). */
  active: boolean;
  followX: MotionValue<number>;
  followY: MotionValue<number>;
  rotX: MotionValue<number>;
  rotY: MotionValue<number>;
  /** The card's scale in the band; below 1 it is scaled down around its natural size. */
  scale: number;
  natural: { w: number; h: number };
  frame: ReactNode;
  children: ReactNode;
  /** Changes whenever the previews may move in the stage (see `stageLayoutKey`). */
  layoutKey: string;
}

export function StageCard(props: StageCardProps) {
  const { lifted, look, scale, natural } = props;
  const rtl = useIsRTL();
  const shrink: CSSProperties | undefined =
    scale >= 1
      ? undefined
      : {
          transform: `scale(${scale})`,
          // Toward the start edge, where the box keeps its place.
          transformOrigin: rtl ? 'top right' : 'top left',
          marginInlineEnd: -natural.w * (1 - scale),
          marginBottom: -natural.h * (1 - scale),
          transition: 'transform 0.24s ease, margin 0.24s ease',
        };
  return (
    <motion.div
      layout
      layoutDependency={props.layoutKey}
      transition={{ layout: { duration: 0.5, ease: LAYOUT_EASE } }}
      style={{ position: 'relative', zIndex: lifted ? look.z : 2, x: props.followX, y: props.followY }}
    >
      <motion.div
        animate={{ scale: look.scale }}
        whileTap={props.active ? undefined : { scale: 0.96 }}
        transition={LOOK_TRANSITION}
        style={{ transformPerspective: 1100, rotateX: props.rotX, rotateY: props.rotY, position: 'relative' }}
      >
        {props.frame}
        <div style={shrink}>{props.children}</div>
      </motion.div>
    </motion.div>
  );
}

/**
 * What places the two previews in the stage: its size, their order, the
 * icon's side and the card's size and scale. Their layout animations measure
 * the previews only when it changes, not on every draw (a look change that
 * leaves the sizes alone moves nothing, and measuring forces a layout of the
 * window).
 */
export function stageLayoutKey(o: { stage: { w: number; h: number }; stacked: boolean; icon: number; card: { w: number; h: number }; cardScale: number; zoom: number; empty: boolean }): string {
  return [o.stage.w, o.stage.h, o.stacked ? 1 : 0, o.icon, o.card.w, o.card.h, o.cardScale, o.zoom, o.empty ? 1 : 0].join(' ');
}

/** The frame around the preview the customise column edits, frosting the band behind it (not while resizing). */
export function stageFrameStyle(o: { active: boolean; radius: number; colour: string; resizing: boolean }): CSSProperties {
  const frost = o.active && !o.resizing ? 'blur(24px) saturate(135%) brightness(1.05)' : undefined;
  return {
    position: 'absolute',
    inset: -TILE_INSET,
    borderRadius: o.radius,
    border: `2px solid ${o.active ? o.colour : 'transparent'}`,
    backdropFilter: frost,
    WebkitBackdropFilter: frost,
    pointerEvents: 'none',
    zIndex: -1,
  };
}

/** The icon's menu for an atmosphere preset: back to the classic tile. */
export function ClassicIconMenu(props: { at: { x: number; y: number }; label: string; onShowClassic: () => void; onClose: () => void }) {
  return (
    <FloatingMenu
      compact
      x={props.at.x}
      y={props.at.y}
      minWidth={160}
      box={{ width: 160, height: 40 }}
      items={[{ id: 'classic', label: props.label, onSelect: props.onShowClassic }]}
      onClose={props.onClose}
    />
  );
}
