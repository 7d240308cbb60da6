// Controls that live on the preview band: the adjust menu (tint, position,
// blur, scale, light direction), the background image with its cross-fade,
// the background switcher and the round glass buttons.

import { memo, useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { PREVIEW_BLUE_WALLPAPER, playTick, trackEvent, useAppStore, useIsRTL, useResolvedTheme, useT, type AppData } from '../../core';
import { LIGHT_DIR_LIMIT, LiquidGlass } from '../../glass';
import { hueSliderStops } from '../../tile';
import { useDismiss } from '../../kit';
import { useStablePreviewBackground } from '../preview/previewBackground';
import { BG_FADE_MS, BgImageCrossfade, type BgLayers } from './bgImageLoader';

// ------------------------------------------------------------ slider snapping

function snapTint(v: number): number {
  if (v <= 2) return 0;
  for (const s of hueSliderStops) if (Math.abs(v - s) <= 2) return s;
  return v;
}
const snapCentre = (centre: number) => (v: number) => (Math.abs(v - centre) <= 2 ? centre : v);

interface SliderSpec {
  key: string;
  field: 'previewBgTint' | 'previewBgOffsetX' | 'previewBgBlur' | 'previewZoom';
  min: number;
  max: number;
  step: number;
  centre: number;
  snap: (v: number) => number;
  rainbow?: boolean;
}

const ADJUST_SLIDERS: readonly SliderSpec[] = [
  { key: 'preview.tint', field: 'previewBgTint', min: 0, max: 100, step: 1, centre: 0, snap: snapTint, rainbow: true },
  { key: 'preview.position', field: 'previewBgOffsetX', min: -50, max: 50, step: 1, centre: 0, snap: snapCentre(0) },
  { key: 'preview.blur', field: 'previewBgBlur', min: 0, max: 40, step: 1, centre: 0, snap: snapCentre(0) },
  { key: 'bg.scale', field: 'previewZoom', min: 100, max: 160, step: 5, centre: 100, snap: snapCentre(100) },
];

function setField(field: SliderSpec['field'], v: number): void {
  const s = useAppStore.getState();
  if (field === 'previewBgTint') s.setPreviewBgTint(v);
  else if (field === 'previewBgOffsetX') s.setPreviewBgOffsetX(v);
  else if (field === 'previewBgBlur') s.setPreviewBgBlur(v);
  else s.setPreviewZoom(v);
}

function AdjustSlider({ spec }: { spec: SliderSpec }) {
  const t = useT();
  const value = useAppStore((s) => s[spec.field]);
  const pct = ((value - spec.min) / (spec.max - spec.min)) * 100;
  return (
    <label style={{ display: 'flex', flexDirection: 'column', gap: 4, fontSize: 11, fontWeight: 500 }}>
      <span>{t(spec.key)}</span>
      <input
        type="range"
        className={spec.rainbow ? 'vk-slider vk-slider--rainbow' : 'vk-slider'}
        data-adjust={spec.field}
        min={spec.min}
        max={spec.max}
        step={spec.step}
        value={value}
        onChange={(e) => setField(spec.field, spec.snap(Number(e.target.value)))}
        onContextMenu={(e) => {
          e.preventDefault();
          setField(spec.field, spec.centre);
        }}
        style={
          {
            width: '100%',
            '--vk-slider-pct': `${pct}%`,
            '--vk-slider-accent': 'var(--brand-primary)',
            '--vk-slider-track': 'rgba(255,255,255,0.22)',
          } as CSSProperties
        }
      />
    </label>
  );
}

const PAD = 54;
const KNOB = 14;
const REACH = PAD / 2 - 8;

function padToLight(dx: number, dy: number): [number, number] {
  const cx = Math.max(-REACH, Math.min(REACH, dx));
  const cy = Math.max(-REACH, Math.min(REACH, dy));
  return [(cx / REACH) * LIGHT_DIR_LIMIT, (cy / REACH) * LIGHT_DIR_LIMIT];
}

export function LightDirectionPad() {
  const t = useT();
  const x = useAppStore((s) => s.previewLightDirX);
  const y = useAppStore((s) => s.previewLightDirY);
  const ref = useRef<HTMLDivElement>(null);
  const drag = useRef<number | null>(null);
  const apply = (e: React.PointerEvent) => {
    const r = ref.current?.getBoundingClientRect();
    if (!r) return;
    const [lx, ly] = padToLight(e.clientX - (r.left + r.width / 2), e.clientY - (r.top + r.height / 2));
    useAppStore.getState().setPreviewLightDir(lx, ly);
  };
  const cx = Math.max(-1, Math.min(1, x / LIGHT_DIR_LIMIT)) * REACH;
  const cy = Math.max(-1, Math.min(1, y / LIGHT_DIR_LIMIT)) * REACH;
  return (
    <div style={{ gridRow: '1 / span 2', display: 'flex', flexDirection: 'column', gap: 4, fontSize: 11, fontWeight: 500 }}>
      <span>{t('preview.light')}</span>
      <div
        ref={ref}
        role="slider"
        tabIndex={0}
        title={t('preview.lightReset')}
        aria-label={t('preview.light')}
        aria-valuetext={`${Math.round(x * 100)}, ${Math.round(y * 100)}`}
        onPointerDown={(e) => {
          if (e.button !== 0) return;
          drag.current = e.pointerId;
          e.currentTarget.setPointerCapture?.(e.pointerId);
          apply(e);
        }}
        onPointerMove={(e) => {
          if (drag.current === e.pointerId) apply(e);
        }}
        onPointerUp={() => (drag.current = null)}
        onContextMenu={(e) => {
          e.preventDefault();
          useAppStore.getState().setPreviewLightDir(0, -LIGHT_DIR_LIMIT);
        }}
        style={{
          position: 'relative',
          width: PAD,
          height: PAD,
          borderRadius: 12,
          border: '0.5px solid rgba(255,255,255,0.22)',
          backgroundImage: 'radial-gradient(rgba(255,255,255,0.25) 1px, transparent 1.2px)',
          backgroundSize: '8px 8px',
          backgroundOrigin: 'content-box',
          padding: 6,
          boxSizing: 'border-box',
          cursor: 'crosshair',
          touchAction: 'none',
        }}
      >
        <div
          style={{
            position: 'absolute',
            left: PAD / 2 + cx - KNOB / 2,
            top: PAD / 2 + cy - KNOB / 2,
            width: KNOB,
            height: KNOB,
            borderRadius: '50%',
            background: 'white',
            boxShadow: '0 1px 3px rgba(0,0,0,0.3)',
            pointerEvents: 'none',
          }}
        />
      </div>
    </div>
  );
}

export function PreviewAdjustMenu({ open, onClose }: { open: boolean; onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  const [mounted, setMounted] = useState(open);
  useEffect(() => {
    if (open) {
      setMounted(true);
      return undefined;
    }
    const timer = setTimeout(() => setMounted(false), 130);
    return () => clearTimeout(timer);
  }, [open]);
  useDismiss(open, ref, onClose);
  if (!mounted) return null;
  const stop = (e: React.SyntheticEvent) => e.stopPropagation();
  return (
    <div
      ref={ref}
      role="menu"
      data-adjust-menu=""
      onMouseDown={stop}
      onPointerDown={stop}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
      }}
      style={{
        position: 'absolute',
        top: 12,
        left: '50%',
        transform: 'translateX(-50%)',
        width: 340,
        boxSizing: 'border-box',
        padding: '12px 20px',
        background: 'rgba(28,28,30,0.32)',
        backdropFilter: 'blur(30px) saturate(150%)',
        WebkitBackdropFilter: 'blur(30px) saturate(150%)',
        borderRadius: 18,
        color: 'var(--glass-bar-fg)',
        display: 'grid',
        gridTemplateColumns: 'auto 1fr 1fr',
        columnGap: 16,
        rowGap: 14,
        zIndex: 40,
        animation: open ? 'vk-rate-in-top 340ms cubic-bezier(0.16,1,0.3,1) both' : 'vk-rate-out-top 130ms cubic-bezier(0.4,0,1,1) both',
      }}
    >
      <LightDirectionPad />
      {ADJUST_SLIDERS.map((s) => (
        <AdjustSlider key={s.field} spec={s} />
      ))}
    </div>
  );
}

// ------------------------------------------------------------ background image

export const PreviewBackgroundImage = memo(function PreviewBackgroundImage({ url, offsetX, blur }: { url: string | null; offsetX: number; blur: number }) {
  const [layers, setLayers] = useState<BgLayers>({ current: null, next: null, nextVisible: false });
  const fade = useRef<BgImageCrossfade | null>(null);
  const first = useRef<string | null>(null);
  if (!fade.current) fade.current = new BgImageCrossfade(setLayers);
  useEffect(() => {
    fade.current?.show(url);
  }, [url]);
  useEffect(() => () => fade.current?.dispose(), []);
  // The first image comes in blurred once: never again after a blur of its
  // own or another image (a blur set back to 0 replayed it).
  const introOver = useRef(false);
  if (!first.current && layers.current) first.current = layers.current;
  if (first.current && (blur > 0 || layers.current !== first.current)) introOver.current = true;
  const pos = `${Math.max(0, Math.min(100, 50 + offsetX))}% 50%`;
  const img = (src: string, style: CSSProperties) => (
    <div
      key={src}
      data-bg-image={src}
      style={{
        position: 'absolute',
        inset: 0,
        backgroundImage: `url("${src}")`,
        backgroundSize: 'cover',
        backgroundPosition: pos,
        filter: blur > 0 ? `blur(${blur}px)` : undefined,
        transform: blur > 0 ? `scale(${(1 + blur / 160).toFixed(3)})` : undefined,
        ...style,
      }}
    />
  );
  return (
    <div data-preview-bg="" style={{ position: 'absolute', inset: 0, overflow: 'hidden', borderRadius: 'inherit', pointerEvents: 'none' }}>
      {layers.current
        ? img(layers.current, {
            // Not held after the end: a held end keyframe leaves a zero blur
            // on the whole band, which still costs a filter pass every frame.
            animation: !introOver.current ? 'vk-bg-in 0.5s cubic-bezier(0.22,0.61,0,1) backwards' : undefined,
          })
        : null}
      {layers.next ? img(layers.next, { opacity: layers.nextVisible ? 1 : 0, transition: `opacity ${BG_FADE_MS}ms ease` }) : null}
    </div>
  );
});

// ------------------------------------------------------------ background modes

type BgMode = AppData['previewBgMode'];

export function offeredModes(s: Pick<AppData, 'useUserWallpaper' | 'wallpaperUrl' | 'systemWallpaperIsBlueDefault'>): BgMode[] {
  return (['wallpaper', 'blue', 'transparent'] as BgMode[]).filter((m) => {
    if (m === 'wallpaper') return s.useUserWallpaper && Boolean(s.wallpaperUrl) && s.wallpaperUrl !== PREVIEW_BLUE_WALLPAPER;
    if (m === 'blue') return !(s.useUserWallpaper && s.systemWallpaperIsBlueDefault);
    return true;
  });
}

export function shownMode(stored: BgMode, offered: BgMode[]): BgMode {
  return offered.includes(stored) ? stored : offered[0];
}

/** A faint liquid-glass layer behind a control on the band, while the band shows an image. */
export function BandGlass({ radius = 16, bezelScale, thicknessScale, hidden }: { radius?: number; bezelScale?: number; thicknessScale?: number; hidden?: boolean }) {
  // The band's picture, kept while a new one loads; the gradient in transparent mode.
  const url = useStablePreviewBackground();
  const dark = useResolvedTheme() === 'dark';
  if (!url) return null;
  return (
    <div aria-hidden style={{ position: 'absolute', inset: 0, borderRadius: 'inherit', overflow: 'hidden', pointerEvents: 'none', zIndex: -1, opacity: hidden ? 0 : 1, transition: 'opacity 0.2s' }}>
      <LiquidGlass wallpaperUrl={url} radius={radius} colorHex={dark ? '#1c1c1e' : '#ffffff'} colorOpacity={0.16} bezelScale={bezelScale} thicknessScale={thicknessScale} />
    </div>
  );
}

const glassPill: CSSProperties = {
  background: 'var(--glass-bar-bg)',
  backdropFilter: 'blur(12px) saturate(135%)',
  WebkitBackdropFilter: 'blur(12px) saturate(135%)',
};

function Swatch({ mode, wallpaperUrl }: { mode: BgMode; wallpaperUrl: string | null }) {
  const bg =
    mode === 'wallpaper'
      ? wallpaperUrl
        ? `center / cover url("${wallpaperUrl}")`
        : 'linear-gradient(160deg, #c3cdde 0%, #9fb0c8 100%)'
      : mode === 'blue'
        ? `center / cover url("${PREVIEW_BLUE_WALLPAPER}")`
        : 'radial-gradient(circle at 35% 30%, rgba(255,255,255,0.9), transparent 60%), var(--bg-window)';
  return <div style={{ width: 22, height: 22, borderRadius: '50%', background: bg, boxShadow: 'inset 0 0 0 0.5px rgba(0,0,0,0.2)' }} />;
}

export const PreviewBackgroundSwitcher = memo(function PreviewBackgroundSwitcher() {
  const t = useT();
  const rtl = useIsRTL();
  const stored = useAppStore((s) => s.previewBgMode);
  const useUser = useAppStore((s) => s.useUserWallpaper);
  const wallpaperUrl = useAppStore((s) => s.wallpaperUrl);
  const blueDefault = useAppStore((s) => s.systemWallpaperIsBlueDefault);
  const offered = offeredModes({ useUserWallpaper: useUser, wallpaperUrl, systemWallpaperIsBlueDefault: blueDefault });
  const mode = shownMode(stored, offered);
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  const leave = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => {
    if (!offered.includes(stored) && stored !== 'wallpaper') useAppStore.getState().setPreviewBg(offered[0]);
  }, [stored, offered]);
  useDismiss(open, ref, () => setOpen(false));
  const n = offered.length;
  const order = [mode, ...offered.filter((m) => m !== mode)];
  const labels: Record<BgMode, string> = { wallpaper: t('previewBg.wallpaper'), blue: t('previewBg.blue'), transparent: t('previewBg.transparent') };
  return (
    <div
      ref={ref}
      role="group"
      aria-label={t('previewBg.title')}
      data-bg-switcher=""
      onMouseEnter={() => leave.current && clearTimeout(leave.current)}
      onMouseLeave={() => {
        leave.current = setTimeout(() => setOpen(false), 450);
      }}
      style={{
        position: 'absolute',
        ...(rtl ? { bottom: 10, right: 10 } : { top: 10, left: 10 }),
        zIndex: 30,
        padding: open ? 32 : 0,
        margin: open ? -32 : 0,
      }}
    >
      <div
        style={{
          ...glassPill,
          height: 32,
          width: open ? 5 * 2 + n * 22 + (n - 1) * 7 : 32,
          borderRadius: 16,
          display: 'flex',
          alignItems: 'center',
          gap: 7,
          padding: '0 5px',
          boxSizing: 'border-box',
          overflow: 'hidden',
          position: 'relative',
          isolation: 'isolate',
          transition: 'width 0.34s cubic-bezier(0.32, 0.72, 0, 1)',
        }}
      >
        <BandGlass hidden={open} />
        {(open ? order : [mode]).map((m, i) => (
          <button
            key={m}
            type="button"
            data-bg-mode={m}
            aria-pressed={m === mode}
            title={labels[m]}
            aria-label={labels[m]}
            onClick={(e) => {
              e.stopPropagation();
              playTick();
              if (!open) {
                setOpen(true);
                return;
              }
              if (m !== stored) useAppStore.getState().setPreviewBg(m);
              setOpen(false);
            }}
            style={{
              padding: 0,
              border: 'none',
              background: 'transparent',
              cursor: 'pointer',
              flex: 'none',
              opacity: 1,
              animation: open && i > 0 ? `vk-fade-in 0.2s ${0.04 * i}s both` : undefined,
            }}
          >
            <Swatch mode={m} wallpaperUrl={wallpaperUrl} />
          </button>
        ))}
      </div>
    </div>
  );
});

// ------------------------------------------------------------ round glass buttons

export function GlassRoundButton({
  label,
  onClick,
  children,
  disabled,
  style,
  tipAnchor,
}: {
  label: string;
  onClick: () => void;
  children: ReactNode;
  disabled?: boolean;
  style?: CSSProperties;
  tipAnchor?: string;
}) {
  const [hover, setHover] = useState(false);
  const pressed = useRef(false);
  const ref = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    // A press fires on its release over the button; dragged away and released
    // elsewhere, it does nothing.
    const up = (e: MouseEvent) => {
      if (!pressed.current) return;
      pressed.current = false;
      const el = ref.current;
      if (!el || disabled) return;
      const r = el.getBoundingClientRect();
      const over =
        (e.target instanceof Node && el.contains(e.target)) ||
        (r.width > 0 && e.clientX >= r.left && e.clientX <= r.right && e.clientY >= r.top && e.clientY <= r.bottom);
      if (over) onClick();
    };
    window.addEventListener('mouseup', up);
    return () => window.removeEventListener('mouseup', up);
  }, [onClick, disabled]);
  return (
    <button
      ref={ref}
      type="button"
      aria-label={label}
      title={label}
      data-tip-anchor={tipAnchor}
      disabled={disabled}
      onMouseDown={(e) => {
        if (e.button === 0) pressed.current = true;
        e.stopPropagation();
      }}
      onClick={(e) => {
        e.stopPropagation();
        // A keyboard click has no press before it.
        if (e.detail === 0 && !disabled) onClick();
      }}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      style={{
        ...glassPill,
        width: 32,
        height: 32,
        borderRadius: 999,
        border: 'none',
        padding: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        color: 'var(--glass-bar-fg)',
        boxShadow: `inset 0 1px 0.5px rgba(255,255,255,0.30), inset 0 0 0 0.5px rgba(255,255,255,0.14), 0 1px 3px rgba(0,0,0,0.12)${hover ? ', inset 0 0 0 100px rgba(255,255,255,0.08)' : ''}`,
        opacity: disabled ? 0.4 : 1,
        cursor: disabled ? 'default' : 'pointer',
        position: 'relative',
        isolation: 'isolate',
        ...style,
      }}
    >
      <BandGlass bezelScale={0.8} thicknessScale={0.55} />
      {children}
    </button>
  );
}

export const CreatorModeSwitch = memo(function CreatorModeSwitch() {
  const t = useT();
  const on = useAppStore((s) => s.creatorMode);
  const [hover, setHover] = useState(false);
  return (
    // The band's top right corner in every language: in a right-to-left
    // layout the band's other top corner lies under the window's buttons.
    <div style={{ position: 'absolute', top: 10, right: 10, zIndex: 30 }} onMouseEnter={() => setHover(true)} onMouseLeave={() => setHover(false)}>
      <GlassRoundButton
        label={t('general.creatorMode')}
        tipAnchor="more"
        onClick={() => {
          playTick();
          const next = !useAppStore.getState().creatorMode;
          useAppStore.getState().setCreatorMode(next);
          trackEvent('creator_mode_toggled', { on: next });
        }}
      >
        <svg width="19" height="12.5" viewBox="0 0 19 12.5" aria-hidden data-creator-on={on ? '' : undefined}>
          <defs>
            <mask id="vk-creator-knob">
              <rect width="19" height="12.5" fill="white" />
              <circle cx={on ? 12.75 : 6.25} cy="6.25" r="4.2" fill="black" />
            </mask>
          </defs>
          <rect width="19" height="12.5" rx="6.25" fill="currentColor" mask="url(#vk-creator-knob)" opacity={on ? 1 : hover ? 0.85 : 0.7} />
        </svg>
      </GlassRoundButton>
    </div>
  );
});
