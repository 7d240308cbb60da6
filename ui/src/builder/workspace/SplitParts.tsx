// The pieces of the centre column drawn over the band and between band and
// picker: the band's tint and dimming, the show-picker button, the resize
// handle and the fullscreen hint.

import { memo, useState } from 'react';
import { useT } from '../../core';
import { ANIM_SEARCH_LIST, AnimatedIcon } from '../../kit';
import { hueSliderCss } from '../../tile';
import { BandGlass } from './PreviewAdjust';

/** The search list, played once each time the pointer comes over the button. */
function SearchListGlyph({ playToken }: { playToken: number }) {
  return <AnimatedIcon data={ANIM_SEARCH_LIST} size={14} playToken={playToken} colorVar="--glass-bar-fg" />;
}

/** The band's hue over its picture, and its dimming while the name is edited. */
export const BandShades = memo(function BandShades({ tint, dimmed }: { tint: number; dimmed: boolean }) {
  return (
    <>
      {tint > 0 ? (
        <div style={{ position: 'absolute', inset: 0, background: hueSliderCss(tint), mixBlendMode: 'soft-light', opacity: 0.35, pointerEvents: 'none' }} />
      ) : null}
      <div style={{ position: 'absolute', inset: 0, background: 'black', opacity: dimmed ? 0.18 : 0, transition: 'opacity 0.25s', pointerEvents: 'none' }} />
    </>
  );
});

/** The button that opens the collapsed picker. */
export const ShowPickerButton = memo(function ShowPickerButton({ onOpen }: { onOpen: () => void }) {
  const t = useT();
  const [searchPlay, setSearchPlay] = useState(0);
  return (
    <button
      type="button"
      data-tip-anchor="apppicker"
      data-show-picker=""
      title={t('picker.show')}
      onPointerEnter={() => setSearchPlay((n) => n + 1)}
      onClick={(e) => {
        e.stopPropagation();
        onOpen();
      }}
      style={{
        position: 'absolute',
        left: '50%',
        bottom: 14,
        transform: 'translateX(-50%)',
        height: 33,
        padding: '0 13px 0 11px',
        borderRadius: 100,
        border: 'none',
        display: 'flex',
        alignItems: 'center',
        gap: 6,
        background: 'var(--glass-bar-bg)',
        backdropFilter: 'blur(12px) saturate(135%)',
        WebkitBackdropFilter: 'blur(12px) saturate(135%)',
        color: 'var(--glass-bar-fg)',
        fontSize: 12,
        fontWeight: 500,
        cursor: 'pointer',
        zIndex: 20,
        animation: 'vk-pill-rise 0.32s cubic-bezier(0.32, 0.72, 0, 1) both',
        isolation: 'isolate',
      }}
    >
      <BandGlass />
      <SearchListGlyph playToken={searchPlay} />
      {t('picker.showLabel')}
    </button>
  );
});

/** Shown while the handle is dragged into the fullscreen zone. */
export function FullscreenHint() {
  return (
    <div
      style={{
        position: 'absolute',
        left: 0,
        right: 0,
        bottom: 28,
        textAlign: 'center',
        color: 'rgba(255,255,255,0.85)',
        fontSize: 12,
        textShadow: '0 1px 3px rgba(0,0,0,0.4)',
        pointerEvents: 'none',
      }}
    >
      Release for fullscreen
    </div>
  );
}

/** The handle that straddles the band's lower edge; clearer while hovered, dragged or rested near. */
export function BandHandle(props: {
  dragging: boolean;
  rested: boolean;
  hover: boolean;
  onHover: (on: boolean) => void;
  onPointerDown: (e: React.PointerEvent) => void;
}) {
  const { dragging, rested, hover, onHover, onPointerDown } = props;
  const t = useT();
  const opacity = dragging || hover ? 1 : rested ? 0.6 : 0.28;
  return (
    <div
      data-band-handle=""
      title={t('preview.dragResize')}
      onPointerDown={onPointerDown}
      onMouseEnter={() => onHover(true)}
      onMouseLeave={() => onHover(false)}
      style={{
        position: 'absolute',
        left: '50%',
        bottom: -9,
        transform: 'translateX(-50%)',
        width: 68,
        height: 18,
        cursor: 'ns-resize',
        display: 'flex',
        alignItems: 'flex-start',
        justifyContent: 'center',
        zIndex: 25,
        touchAction: 'none',
      }}
    >
      <div
        style={{
          marginTop: 2,
          width: 32,
          height: 3,
          borderRadius: 2,
          background: 'white',
          boxShadow: '0 0 0 0.5px rgba(0,0,0,0.25)',
          opacity: 0.92 * opacity,
          transition: 'opacity 0.4s',
        }}
      />
    </div>
  );
}
