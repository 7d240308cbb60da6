// The theme and placement cards of the settings: pictures over the user's
// wallpaper, recoloured for the accent and the reading direction, with their
// press, hover and placement animations.

import { useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import {
  ACCENT_PALETTES,
  DEFAULT_SHORTCUTS,
  FONT_STACK,
  TYPE_SCALE,
  acceleratorGlyphs,
  isRTL,
  playTick,
  systemPrefersDark,
  useAppStore,
  useT,
  installStyle,
} from '../../core';
import {
  DARK_WINDOW_SVG,
  DOCK_STRIP_SVG,
  LIGHT_WINDOW_SVG,
  POPUP_DARK_SVG,
  POPUP_LIGHT_SVG,
  TRAY_STRIP_SVG,
  illustrationUrl,
} from './illustrations';

const CARD_STYLE = `
@keyframes vk-set-press {
  0% { transform: scale(1); animation-timing-function: cubic-bezier(0.4,0,0.2,1); }
  42% { transform: scale(0.93); animation-timing-function: cubic-bezier(0.34,1.4,0.5,1); }
  100% { transform: scale(1); }
}
@keyframes vk-set-wipe {
  0% { clip-path: polygon(0 0, 0 0, 0 0); }
  45%, 55% { clip-path: polygon(0 0, 220% 0, 0 220%); }
  100% { clip-path: polygon(0 0, 0 0, 0 0); }
}
@keyframes vk-place-dock {
  0% { transform: var(--vk-place-base) scale(0.16, 0.02); }
  42% { transform: var(--vk-place-base) scale(0.46, 0.62); }
  80% { transform: var(--vk-place-base) scale(1.05, 1.03); }
  100% { transform: var(--vk-place-base) scale(1, 1); }
}
@keyframes vk-place-tray {
  0% { transform: var(--vk-place-base) translateY(-16px) scale(0.94); opacity: 0; }
  30% { opacity: 1; }
  100% { transform: var(--vk-place-base) translateY(0) scale(1); opacity: 1; }
}
@keyframes vk-place-center {
  0% { transform: var(--vk-place-base) scale(0.85); }
  60% { transform: var(--vk-place-base) scale(1.04); }
  100% { transform: var(--vk-place-base) scale(1); }
}
@keyframes vk-set-keys {
  0% { opacity: 0; transform: translate(-50%, 4px); }
  15%, 80% { opacity: 1; transform: translate(-50%, 0); }
  100% { opacity: 0; transform: translate(-50%, 0); }
}
[data-settings-card-pic] { transition: transform 0.25s cubic-bezier(0.2,0.8,0.2,1), filter 0.25s; }
[data-preview-card]:hover [data-settings-card-pic] { transform: scale(1.04); filter: brightness(1.05); }
`;
// Installed with the code, fetched ahead at idle: added when a section with
// cards first shows, the sheet would make the whole page's style be worked
// out again in that frame.
installStyle('vk-settings-cards-style', CARD_STYLE);


/** The recolouring options in effect. */
function useRecolor() {
  const locale = useAppStore((s) => s.locale);
  const accent = useAppStore((s) => s.accentColor);
  return useMemo(() => ({ rtl: isRTL(locale), accent: (ACCENT_PALETTES[accent] ?? ACCENT_PALETTES.blue).primary }), [locale, accent]);
}

interface CardProps {
  label: string;
  selected: boolean;
  index: number;
  press: boolean;
  onPick: () => void;
  children: (play: number) => ReactNode;
  onHover?: (on: boolean) => void;
  testId: string;
}

function PreviewCard({ label, selected, index, press, onPick, children, onHover, testId }: CardProps) {
  const wallpaper = useAppStore((s) => s.wallpaperUrl);
  const [play, setPlay] = useState(0);
  return (
    <button
      type="button"
      role="radio"
      aria-checked={selected}
      aria-label={label}
      data-preview-card={testId}
      onMouseEnter={() => onHover?.(true)}
      onMouseLeave={() => onHover?.(false)}
      onClick={() => {
        if (!selected) playTick(index);
        setPlay((n) => n + 1);
        onPick();
      }}
      style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 7, flex: 1, minWidth: 0, padding: 0, border: 'none', background: 'transparent', cursor: 'pointer', fontFamily: FONT_STACK }}
    >
      <div
        style={{
          position: 'relative',
          width: '100%',
          aspectRatio: '3 / 2',
          borderRadius: 9,
          overflow: 'hidden',
          backgroundImage: wallpaper ? `url("${wallpaper}")` : undefined,
          backgroundColor: 'var(--bg-card-hover)',
          backgroundSize: 'cover',
          backgroundPosition: 'center',
          outline: selected ? '2px solid var(--brand-primary)' : '0.5px solid var(--divider)',
          outlineOffset: selected ? 3 : 0,
        }}
      >
        <div
          key={press ? play : 0}
          style={{ position: 'absolute', inset: 0, animation: press && play > 0 ? 'vk-set-press 560ms both' : undefined }}
        >
          {children(play)}
        </div>
      </div>
      <span style={{ ...TYPE_SCALE.callout, color: selected ? 'var(--text-primary)' : 'var(--text-secondary)', fontWeight: selected ? 600 : 500 }}>{label}</span>
    </button>
  );
}

const picStyle: CSSProperties = { position: 'absolute', inset: 0, width: '100%', height: '100%', objectFit: 'contain', pointerEvents: 'none' };

export function ThemeCards() {
  const t = useT();
  const pref = useAppStore((s) => s.themePref);
  const recolor = useRecolor();
  const [hoverSystem, setHoverSystem] = useState(false);
  const light = useMemo(() => illustrationUrl(LIGHT_WINDOW_SVG, { ...recolor, flatten: true }), [recolor]);
  const dark = useMemo(() => illustrationUrl(DARK_WINDOW_SVG, { ...recolor, flatten: true }), [recolor]);
  const systemDark = systemPrefersDark();
  const cards = [
    { id: 'light', label: t('appearance.themeLight'), pic: light },
    { id: 'dark', label: t('appearance.themeDark'), pic: dark },
    { id: 'system', label: t('appearance.themeSystem'), pic: systemDark ? dark : light },
  ] as const;
  return (
    <div role="radiogroup" aria-label={t('appearance.theme')} style={{ display: 'flex', gap: 14 }}>
      {cards.map((c, i) => (
        <PreviewCard
          key={c.id}
          testId={`theme-${c.id}`}
          label={c.label}
          index={i}
          press
          selected={pref === c.id}
          onHover={c.id === 'system' ? setHoverSystem : undefined}
          onPick={() => useAppStore.getState().setThemePref(c.id)}
        >
          {() => (
            <>
              <img data-settings-card-pic="" alt="" src={c.pic} style={picStyle} />
              {c.id === 'system' && hoverSystem && pref !== 'system' ? (
                <img alt="" src={systemDark ? light : dark} style={{ ...picStyle, animation: 'vk-set-wipe 1500ms ease-in-out both' }} />
              ) : null}
            </>
          )}
        </PreviewCard>
      ))}
    </div>
  );
}

export function PlacementCards() {
  const t = useT();
  const placement = useAppStore((s) => s.folderPlacement);
  const size = useAppStore((s) => s.popoverSize);
  const theme = useAppStore((s) => s.themePref);
  const recolor = useRecolor();
  const darkPopup = theme === 'dark' || (theme === 'system' && systemPrefersDark());
  const popup = useMemo(() => illustrationUrl(darkPopup ? POPUP_DARK_SVG : POPUP_LIGHT_SVG, { ...recolor, rtl: false, flatten: true }), [recolor, darkPopup]);
  const dock = useMemo(() => illustrationUrl(DOCK_STRIP_SVG, { ...recolor, flatten: false }), [recolor]);
  const tray = useMemo(() => illustrationUrl(TRAY_STRIP_SVG, { ...recolor, flatten: false }), [recolor]);
  const scale = (k: number) => Math.max(0.3, (size / 100) * k);
  const glyphs = acceleratorGlyphs(DEFAULT_SHORTCUTS.openApp);
  // The tray item sits at 184 of 240 px, mirrored in right-to-left.
  const trayX = recolor.rtl ? 100 - 76.6 : 76.6;

  const choose = (p: 'dock' | 'tray' | 'center') => {
    const s = useAppStore.getState();
    s.setFolderPlacement(p);
    s.requestDockPush();
  };
  const popupImg = (key: number, pos: CSSProperties, base: string, anim: string | undefined, origin: string) => (
    <img
      key={key}
      alt=""
      data-placement-popup=""
      src={popup}
      style={{
        position: 'absolute',
        width: '50%',
        ...pos,
        ['--vk-place-base' as string]: base,
        transform: base,
        transformOrigin: origin,
        animation: anim,
        pointerEvents: 'none',
      } as CSSProperties}
    />
  );

  return (
    <div role="radiogroup" aria-label={t('popup.placement')} style={{ display: 'flex', gap: 14 }}>
      <PreviewCard testId="place-dock" label={t('popup.placeDock')} index={0} press={false} selected={placement === 'dock'} onPick={() => choose('dock')}>
        {(play) => (
          <div data-settings-card-pic="" style={{ position: 'absolute', inset: 0 }}>
            {popupImg(play, { left: '50%', bottom: '26%' }, `translateX(-50%) scale(${scale(0.64)})`, play > 0 ? 'vk-place-dock 360ms ease-out both' : undefined, 'center bottom')}
            <img alt="" src={dock} style={{ position: 'absolute', left: 0, bottom: 0, width: '100%', pointerEvents: 'none' }} />
          </div>
        )}
      </PreviewCard>
      <PreviewCard testId="place-tray" label={t('popup.placeTray')} index={1} press={false} selected={placement === 'tray'} onPick={() => choose('tray')}>
        {(play) => (
          <div data-settings-card-pic="" style={{ position: 'absolute', inset: 0 }}>
            <img alt="" src={tray} style={{ position: 'absolute', left: 0, top: 0, width: '100%', pointerEvents: 'none' }} />
            {popupImg(play, { left: `${trayX}%`, top: '14%' }, `translateX(-50%) scale(${scale(0.64)})`, play > 0 ? 'vk-place-tray 1500ms cubic-bezier(0.2,0.8,0.2,1) both' : undefined, 'center top')}
          </div>
        )}
      </PreviewCard>
      <PreviewCard testId="place-center" label={t('popup.placeCenter')} index={2} press selected={placement === 'center'} onPick={() => choose('center')}>
        {(play) => (
          <div data-settings-card-pic="" style={{ position: 'absolute', inset: 0 }}>
            {popupImg(play, { left: '50%', top: '50%' }, `translate(-50%, -50%) scale(${scale(1)})`, play > 0 ? 'vk-place-center 450ms 250ms ease-out both' : undefined, 'center center')}
            {play > 0 ? (
              <div key={`k${play}`} aria-hidden="true" style={{ position: 'absolute', left: '50%', bottom: '8%', display: 'flex', gap: 3, animation: 'vk-set-keys 2250ms ease-in-out both' }}>
                {glyphs.map((g, i) => (
                  <span key={i} style={{ minWidth: 14, height: 14, padding: '0 3px', borderRadius: 4, fontSize: 9, lineHeight: '14px', textAlign: 'center', background: 'rgba(255,255,255,0.85)', color: '#1D1D1F', boxShadow: '0 1px 2px rgba(0,0,0,0.2)' }}>
                    {g}
                  </span>
                ))}
              </div>
            ) : null}
          </div>
        )}
      </PreviewCard>
    </div>
  );
}
