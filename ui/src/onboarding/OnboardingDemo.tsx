// The welcome's animated scene: step 1 the logo with apps floating round
// it, step 2 four apps flying into a folder that then shows three tile
// styles, step 3 the folder in the Dock opening its popup.

import { useEffect, useMemo, useState, type CSSProperties } from 'react';
import { DEMO_APP_LIST, appLogoImage, useAppStore, useIsRTL, useResolvedTheme, type AppItem, BRAND } from '../core';
import { FolderIcon } from '../tile';
import type { Glyph } from '../kit';
import { DemoAppIcon } from './DemoAppIcon';
import { demoSets, demoSource, orderDemoApps, runPhases } from './demo';

const prefersReducedMotion = () =>
  typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;

// Right to left the whole scene is mirrored; pictures are turned back so
// that they read as they are (letters of app icons, the folders' tiles).
const UNMIRROR: CSSProperties = { transform: 'scaleX(-1)' };

function AppBadge({ app, size, glyph, style }: { app: AppItem; size: number; glyph: number; style?: CSSProperties }) {
  const rtl = useIsRTL();
  const Icon = app.icon;
  const inner =
    Icon && (app.fullBleedIcon || app.bg === 'transparent') ? (
      <div style={{ width: size, height: size, borderRadius: size * 0.24, overflow: 'hidden', ...(rtl ? UNMIRROR : null) }}>
        <Icon size={size} />
      </div>
    ) : (
      <DemoAppIcon app={{ bg: app.bg, icon: (Icon ?? (() => null)) as Glyph, iconColor: app.iconColor, fullBleedIcon: false }} size={size} glyphSize={glyph} />
    );
  return <div style={{ width: size, height: size, flex: 'none', ...style }}>{inner}</div>;
}

interface FloatSpec {
  size: number;
  glyph: number;
  x: number;
  y: number;
  rot: number;
  blur: number;
  opacity: number;
  delay: number;
  bob: [number, number];
  shadow?: string;
}

const SHARP = '0 6px 12px rgba(0,0,0,0.28)';
const FLOATS: readonly FloatSpec[] = [
  { size: 38, glyph: 19, x: -117, y: -72, rot: -14, blur: 3, opacity: 0.5, delay: 0.32, bob: [3.4, 1.65] },
  { size: 45, glyph: 22, x: 225, y: -4, rot: -9, blur: 0.4, opacity: 0.95, delay: 0.82, bob: [3.4, 1.65], shadow: '0 3px 6px rgba(0,0,0,0.14)' },
  { size: 35, glyph: 18, x: 126, y: 80, rot: 10, blur: 2.5, opacity: 0.55, delay: 0.42, bob: [4, 1.5] },
  { size: 40, glyph: 19, x: -220, y: 4, rot: 8, blur: 0.3, opacity: 0.95, delay: 0.72, bob: [4, 1.5], shadow: '0 3px 7px rgba(0,0,0,0.16)' },
  { size: 45, glyph: 22, x: 135, y: -76, rot: -10, blur: 0, opacity: 1, delay: 0.52, bob: [3, 1.55], shadow: SHARP },
  { size: 48, glyph: 24, x: -126, y: 68, rot: 12, blur: 0, opacity: 1, delay: 0.62, bob: [3, 1.55], shadow: SHARP },
];

const CLUSTER = [
  { x: 68, y: -34, rot: 6, bob: 3.4 },
  { x: 124, y: -34, rot: -5, bob: 3 },
  { x: 68, y: 34, rot: -6, bob: 3 },
  { x: 124, y: 34, rot: 5, bob: 3.4 },
];

const DOCK_ICON = 60;

const at = (x: number, y: number): CSSProperties => ({ position: 'absolute', left: 160 + x, top: 80 + y, transform: 'translate(-50%, -50%)' });

export function OnboardingDemo({ step, hoverSource }: { step: 0 | 1 | 2; hoverSource: 'visual' | 'button' | null }) {
  const theme = useResolvedTheme();
  const dark = theme === 'dark';
  const accent = useAppStore((s) => s.accentColor);
  const native = useAppStore((s) => s.nativeApps);
  const rtl = useIsRTL();
  const [phase, setPhase] = useState(0);

  useEffect(() => {
    setPhase(0);
    return runPhases(step, prefersReducedMotion(), setPhase);
  }, [step]);

  const sets = useMemo(() => demoSets<AppItem>(orderDemoApps<AppItem>(demoSource<AppItem>(native, DEMO_APP_LIST))), [native]);
  const logo = useMemo(() => appLogoImage(theme, accent), [theme, accent]);

  const visual = hoverSource === 'visual';
  const size = step === 2 ? 48 : 90;
  const radius = size * (step === 0 ? 0.2472 : 0.225);
  // The whole scene is mirrored in right-to-left locales: positions stay as they are.
  const shift = step === 1 ? -116 : 0;
  const filled = step === 1 && phase >= 2;
  const hoverScale = hoverSource === 'visual' ? 0.95 : hoverSource === 'button' ? 1.05 : 1;
  const deepShadow = hoverSource && !filled;
  const frosted = step !== 0;
  const waiting = frosted && !filled && !(step === 2);
  const tileBg = !frosted
    ? 'transparent'
    : waiting
      ? `linear-gradient(155deg, rgba(255,255,255,${dark ? 0.16 : 0.72}), rgba(255,255,255,${dark ? 0.05 : 0.34}))`
      : dark
        ? 'linear-gradient(155deg, rgba(56,56,58,0.97), rgba(27,27,29,0.97))'
        : 'linear-gradient(155deg, #FBFCFD, #F4F6F8)';
  const surface = dark ? '#2A2A2C' : '#F7F8FA';
  const dockMoved = step === 2 && phase >= 2;

  const folder = (
    <div
      data-ob-folder=""
      style={{
        ...at(shift, step === 2 ? (dockMoved ? 38 + 60 : 38) : 0),
        width: size,
        height: size,
        borderRadius: radius,
        background: tileBg,
        backdropFilter: frosted ? 'blur(12px) saturate(150%)' : undefined,
        WebkitBackdropFilter: frosted ? 'blur(12px) saturate(150%)' : undefined,
        boxShadow: step === 0 ? 'none' : deepShadow ? '0 14px 30px rgba(0,0,0,0.22)' : '0 6px 16px rgba(0,0,0,0.14)',
        transform: `translate(-50%, -50%) scale(${hoverScale})`,
        transition: 'transform 0.35s cubic-bezier(0.34,1.3,0.64,1), box-shadow 0.3s, top 0.6s cubic-bezier(0.2,0.8,0.2,1), opacity 0.85s',
        opacity: filled ? 0 : 1,
        animation: step === 0 ? 'ob-emerge-from-depth 0.85s 0.1s both' : step === 2 && phase >= 2 ? 'ob-tap 0.4s both' : undefined,
        outline: step === 2 && phase >= 2 ? '2px solid var(--brand-primary)' : undefined,
        outlineOffset: 2,
        overflow: 'hidden',
      }}
    >
      {step === 0 ? <img alt="" src={logo} style={{ width: '100%', height: '100%', display: 'block', ...(rtl ? UNMIRROR : null) }} /> : null}
      {step === 1 ? (
        <div style={{ position: 'absolute', inset: size * 0.12, display: 'grid', gridTemplateColumns: '1fr 1fr', gap: size * 0.08 }}>
          {sets.folder.map((_, i) => (
            <div key={i} style={{ borderRadius: size * 0.08, background: dark ? 'rgba(255,255,255,0.08)' : 'rgba(0,0,0,0.05)' }} />
          ))}
        </div>
      ) : null}
      {step === 2 ? (
        <div style={{ position: 'absolute', inset: size * 0.14, display: 'grid', gridTemplateColumns: '1fr 1fr', gap: size * 0.06 }}>
          {sets.folder.map((a, i) => (
            <AppBadge key={i} app={a} size={size * 0.33} glyph={size * 0.18} />
          ))}
        </div>
      ) : null}
    </div>
  );

  return (
    <div data-ob-scene="" style={{ position: 'relative', width: 320, height: 160, transform: rtl ? 'scaleX(-1)' : undefined }}>
      {step === 0 ? (
        <>
          <div style={{ ...at(0, 0), width: 300, height: 130, background: 'radial-gradient(ellipse 150px 65px at center, rgba(150,190,255,0.18) 0%, rgba(150,190,255,0.05) 50%, transparent 85%)' }} />
          {FLOATS.map((f, i) => (
            <div
              key={i}
              style={{
                ...at(f.x * (visual ? 0.9 : 1), f.y),
                transition: 'left 0.4s cubic-bezier(0.2,0.8,0.2,1)',
                opacity: f.opacity,
                filter: f.blur ? `blur(${f.blur}px)` : undefined,
              }}
            >
              <div style={{ animation: `ob-fade-up 0.65s cubic-bezier(0.34,1.3,0.64,1) ${f.delay}s both` }}>
                <div style={{ transform: `rotate(${f.rot}deg)` }}>
                  <div style={{ animation: `ob-bob ${f.bob[0]}s ease-in-out ${f.bob[1]}s infinite` }}>
                    <AppBadge app={sets.floating[i]} size={f.size} glyph={f.glyph} style={{ borderRadius: f.size * 0.24, boxShadow: f.shadow }} />
                  </div>
                </div>
              </div>
            </div>
          ))}
        </>
      ) : null}
      {step === 1 ? (
        <>
          {CLUSTER.map((c, i) => {
            const flown = phase >= 1;
            const cell = size * 0.45;
            const gx = shift + (i % 2 === 0 ? -1 : 1) * size * 0.22;
            const gy = (i < 2 ? -1 : 1) * size * 0.22;
            return (
              <div
                key={i}
                data-ob-cluster=""
                style={{
                  ...at(flown ? gx : c.x, flown ? gy : c.y),
                  opacity: filled ? 0 : 1,
                  transition: `left 0.95s cubic-bezier(0.5,0,0.2,1) ${i * 0.09}s, top 0.95s cubic-bezier(0.5,0,0.2,1) ${i * 0.09}s, opacity 0.85s`,
                  animation: flown ? `ob-fly-blur 0.95s ${i * 0.09}s both` : undefined,
                  zIndex: 2,
                }}
              >
                <div style={{ transform: `rotate(${flown ? 0 : c.rot}deg) scale(${flown ? cell / 48 : 1})`, transition: `transform 0.95s cubic-bezier(0.5,0,0.2,1) ${i * 0.09}s` }}>
                  <div style={{ animation: flown ? undefined : `ob-bob ${c.bob}s ease-in-out infinite` }}>
                    <AppBadge app={sets.folder[i]} size={48} glyph={23} style={{ borderRadius: 11.5, boxShadow: '0 8px 16px rgba(0,0,0,0.30)' }} />
                  </div>
                </div>
              </div>
            );
          })}
          {phase < 1 ? (
            <svg style={{ ...at(shift + 76, 0) }} width="28" height="16" viewBox="0 0 28 16" aria-hidden="true">
              <path d="M26 8H3M9 2L3 8l6 6" fill="none" stroke={BRAND.primary} strokeWidth="2.4" strokeLinecap="round" strokeLinejoin="round" />
            </svg>
          ) : null}
          {filled
            ? (['ios', 'stack', 'round'] as const).map((style, i) => (
                <div key={style} style={{ ...at((i - 1) * 116, 0), animation: `ob-style-in 0.6s cubic-bezier(0.34,1.3,0.64,1) ${i * 0.28}s both` }}>
                  <div style={rtl ? UNMIRROR : undefined}>
                    <FolderIcon size={90} style={style} apps={sets.folder as AppItem[]} surfaceColor={surface} iconFillScale={style === 'round' ? 1.1 : undefined} />
                  </div>
                </div>
              ))
            : null}
        </>
      ) : null}
      {step === 2 ? (
        <>
          <div style={{ ...at(0, dockMoved ? 38 + 60 : 38), transition: 'top 0.6s cubic-bezier(0.2,0.8,0.2,1)' }}>
            <div
              style={{
                width: 332,
                height: 76,
                borderRadius: 23,
                background: dark ? 'rgba(60,60,64,0.55)' : 'rgba(255,255,255,0.5)',
                backdropFilter: 'blur(16px) saturate(150%)',
                WebkitBackdropFilter: 'blur(16px) saturate(150%)',
                border: '0.5px solid rgba(255,255,255,0.35)',
                animation: 'ob-fade-up 0.5s both',
              }}
            />
          </div>
          {[-120, -60, 60, 120].map((x, i) => (
            <div key={x} data-ob-dock-icon="" style={{ ...at(x, dockMoved ? 38 + 60 : 38), transition: 'top 0.6s cubic-bezier(0.2,0.8,0.2,1)' }}>
              <div style={{ animation: `ob-fade-up 0.5s ${0.55 + i * 0.08}s both` }}>
                <AppBadge app={sets.dock[i]} size={DOCK_ICON} glyph={DOCK_ICON / 2} style={{ borderRadius: DOCK_ICON * 0.23 }} />
              </div>
            </div>
          ))}
          {dockMoved ? (
            <div
              data-ob-popup=""
              style={{
                ...at(0, -6),
                padding: 8,
                borderRadius: 22,
                display: 'grid',
                gridTemplateColumns: 'repeat(3, 46px)',
                gap: 6,
                background: dark ? 'rgba(44,44,46,0.8)' : 'rgba(255,255,255,0.78)',
                backdropFilter: 'blur(16px) saturate(150%)',
                WebkitBackdropFilter: 'blur(16px) saturate(150%)',
                boxShadow: '0 12px 30px rgba(0,0,0,0.2)',
                animation: 'ob-popup-in 0.5s cubic-bezier(0.34,1.4,0.64,1) both',
              }}
            >
              {sets.popup.map((a, i) => (
                <div key={i} style={{ animation: `ob-fade-up 0.35s ${0.26 + i * 0.04}s both` }}>
                  <AppBadge app={a} size={46} glyph={22} style={{ borderRadius: 11 }} />
                </div>
              ))}
            </div>
          ) : null}
        </>
      ) : null}
      {folder}
    </div>
  );
}
