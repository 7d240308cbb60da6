// The three-step welcome over the whole builder window.

import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK, TYPE_SCALE, installStyle, playTick, useResolvedTheme, useT } from '../core';
import { BrandButton } from '../kit';
import { LiquidGlass } from '../glass';
import { OnboardingDemo } from './OnboardingDemo';

const FLOW_STYLE = `
@keyframes ob-fade-up { from { transform: translateY(8px); opacity: 0; } to { transform: none; opacity: 1; } }
@keyframes ob-bob { 0%, 100% { transform: none; } 50% { transform: translateY(-2.5px) scale(1.014); } }
@keyframes ob-fly-blur { 0% { filter: blur(1.6px); } 60% { filter: blur(0.8px); } 100% { filter: blur(0); } }
@keyframes ob-tap { 0%, 100% { scale: 1; } 35% { scale: 0.86; } }
@keyframes ob-emerge-from-depth { 0% { scale: 0.8; opacity: 0; } 62% { scale: 1.03; opacity: 1; } 100% { scale: 1; opacity: 1; } }
@keyframes ob-text-in { from { transform: translateY(7px); opacity: 0; filter: blur(3px); } to { transform: none; opacity: 1; filter: none; } }
@keyframes ob-style-in { from { opacity: 0; scale: 0.92; } to { opacity: 1; scale: 1; } }
@keyframes ob-popup-in { from { opacity: 0; scale: 0.7; } to { opacity: 1; scale: 1; } }
@media (prefers-reduced-motion: reduce) {
  [data-ob-scene] *, [data-ob-scene], [data-ob-copy] *, [data-ob-copy] {
    animation-duration: 1ms !important; animation-delay: 0s !important; animation-iteration-count: 1 !important;
    transition-duration: 1ms !important; transition-delay: 0s !important;
  }
}
`;

type Stop = [string, string, string];
const CENTRES: readonly [number, number, number, number, number][] = [
  [18, 85, 32, 58, 56],
  [16, 86, 34, 56, 56],
  [20, 83, 32, 60, 54],
];
const LIGHT: readonly Stop[] = [
  ['#cfe1ff', '#ddccff', '#ffdcec'],
  ['#d2f1e6', '#cfe6ff', '#ecf9d6'],
  ['#d4e4ff', '#e7dcff', '#d3f1ff'],
];
const DARK: readonly Stop[] = [
  ['rgba(96,128,228,0.42)', 'rgba(150,112,224,0.34)', 'rgba(224,120,170,0.22)'],
  ['rgba(72,196,150,0.38)', 'rgba(86,150,228,0.34)', 'rgba(168,200,96,0.22)'],
  ['rgba(96,140,228,0.40)', 'rgba(150,120,224,0.32)', 'rgba(96,190,228,0.24)'],
];

/** The background picture of step `i` (0-based). */
function stepGradient(i: number, dark: boolean): string {
  const [x1, x2, y2, x3, y3] = CENTRES[i];
  const [c1, c2, c3] = (dark ? DARK : LIGHT)[i];
  return (
    `radial-gradient(120% 80% at ${x1}% 40%, ${c1} 0%, transparent 58%), ` +
    `radial-gradient(115% 80% at ${x2}% ${y2}%, ${c2} 0%, transparent 56%), ` +
    `radial-gradient(135% 72% at ${x3}% ${y3}%, ${c3} 0%, transparent 62%)`
  );
}

const STEPS = [
  { title: 'onb.s1Title', sub: 'onb.s1Sub' },
  { title: 'onb.s2Title', sub: 'onb.s2Sub' },
  { title: 'onb.s3Title', sub: 'onb.s3Sub' },
] as const;

function Dot({ active, index, onClick }: { active: boolean; index: number; onClick: () => void }) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      aria-label={`Go to step ${index + 1}`}
      aria-current={active ? 'step' : undefined}
      data-ob-dot={index}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onClick}
      style={{
        width: active ? 22 : 6,
        height: 6,
        padding: 0,
        border: 'none',
        borderRadius: 3,
        cursor: 'pointer',
        background: active ? 'var(--brand-primary)' : hover ? 'var(--text-muted)' : 'var(--border-strong)',
        transition: 'width 0.3s cubic-bezier(0.4,0,0.2,1), background 0.2s',
      }}
    />
  );
}

export function OnboardingFlow({ onDone }: { onDone: () => void }) {
  installStyle('vk-onboarding-style', FLOW_STYLE);
  const t = useT();
  const dark = useResolvedTheme() === 'dark';
  const [step, setStep] = useState<0 | 1 | 2>(0);
  const [hover, setHover] = useState<'visual' | 'button' | null>(null);
  const [closeHover, setCloseHover] = useState(false);
  const done = useRef(onDone);
  done.current = onDone;

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      done.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const advance = () => {
    playTick();
    if (step === 2) onDone();
    else setStep((s) => (s + 1) as 0 | 1 | 2);
  };
  const last = step === 2;
  const closeBg = dark ? `rgba(255,255,255,${closeHover ? 0.13 : 0.07})` : `rgba(0,0,0,${closeHover ? 0.08 : 0.045})`;
  const gap = (weight: number): CSSProperties => ({ flex: `${weight} 1 0`, minHeight: 0 });

  return (
    <div
      data-onboarding=""
      data-ob-copy=""
      data-ob-step={step + 1}
      style={{ position: 'fixed', inset: 0, zIndex: 60, background: 'var(--bg-window)', fontFamily: FONT_STACK, display: 'flex', flexDirection: 'column', overflow: 'hidden' }}
    >
      <div aria-hidden="true" style={{ position: 'absolute', left: 0, right: 0, top: 0, height: '78%', maskImage: 'linear-gradient(to bottom, #000 0%, #000 50%, transparent 92%)', WebkitMaskImage: 'linear-gradient(to bottom, #000 0%, #000 50%, transparent 92%)', pointerEvents: 'none' }}>
        {STEPS.map((_, i) => (
          <div key={i} style={{ position: 'absolute', inset: 0, background: stepGradient(i, dark), opacity: i === step ? 1 : 0, transition: 'opacity 0.6s cubic-bezier(0.4,0,0.2,1)' }} />
        ))}
      </div>
      <button
        type="button"
        aria-label={t('common.close')}
        data-ob-close=""
        onMouseEnter={() => setCloseHover(true)}
        onMouseLeave={() => setCloseHover(false)}
        onClick={() => onDone()}
        style={{ position: 'absolute', top: 18, right: 18, zIndex: 2, width: 28, height: 28, borderRadius: 14, border: 'none', cursor: 'pointer', background: closeBg, color: 'var(--text-secondary)', display: 'inline-flex', alignItems: 'center', justifyContent: 'center', padding: 0 }}
      >
        <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
          <path d="M1.5 1.5l7 7M8.5 1.5l-7 7" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
        </svg>
      </button>
      <div data-drag-region="" style={{ position: 'relative', flex: 1, minHeight: 0, display: 'flex', flexDirection: 'column', alignItems: 'center', padding: '0 36px' }}>
        <div style={gap(1.325)} />
        <div
          data-ob-demo=""
          onClick={advance}
          onMouseEnter={() => setHover('visual')}
          onMouseLeave={() => setHover(null)}
          style={{ height: 200, flex: 'none', display: 'flex', alignItems: 'center', justifyContent: 'center', cursor: 'pointer' }}
        >
          <div style={{ transform: 'scale(1.18)' }}>
            <OnboardingDemo step={step} hoverSource={hover} />
          </div>
        </div>
        <div style={gap(1.325)} />
        <h1 key={`t${step}`} data-ob-title="" style={{ margin: 0, ...TYPE_SCALE.display, color: 'var(--text-primary)', textAlign: 'center', minHeight: 26, animation: 'ob-text-in 0.5s both' }}>
          {t(STEPS[step].title)}
        </h1>
        <p
          key={`s${step}`}
          style={{ margin: '8px 0 0', ...TYPE_SCALE.callout, color: 'var(--text-secondary)', maxWidth: 380, minHeight: 42, textAlign: 'center', whiteSpace: 'pre-line', animation: 'ob-text-in 0.5s 0.07s both' }}
        >
          {t(STEPS[step].sub)}
        </p>
        <div style={gap(0.06)} />
      </div>
      <div style={{ position: 'relative', display: 'grid', gridTemplateColumns: '1fr auto 1fr', alignItems: 'center', padding: '12px 26px 22px', animation: 'ob-fade-up 0.5s 0.2s both' }}>
        <div style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>{t('onb.footnote')}</div>
        <div style={{ display: 'flex', gap: 6, justifyContent: 'center' }}>
          {STEPS.map((_, i) => (
            <Dot key={i} index={i} active={i === step} onClick={() => setStep(i as 0 | 1 | 2)} />
          ))}
        </div>
        <div style={{ display: 'flex', justifyContent: 'flex-end' }}>
          <div data-ob-next="" onMouseEnter={() => setHover('button')} onMouseLeave={() => setHover(null)} style={{ width: 110 }}>
            <BrandButton size="sm" silent label={last ? t('onb.getStarted') : t('onb.continue')} onClick={advance} />
          </div>
        </div>
      </div>
      {last && typeof document !== 'undefined'
        ? createPortal(
            <div aria-hidden="true" style={{ position: 'fixed', left: -9999, top: 0, width: 96, height: 96 }}>
              <LiquidGlass radius={16} wallpaperUrl={null} />
            </div>,
            document.body,
          )
        : null}
    </div>
  );
}
