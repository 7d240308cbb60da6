// The three tips shown over the card the first time a pinned folder opens.

import { useEffect, useRef, useState, type ReactNode } from 'react';
import { playTick } from '../../core';
import type { Translate } from '../../core/i18n';

export function GlassPillButton({ lightText, onClick, label }: { lightText: boolean; onClick: () => void; label: string }) {
  const [hover, setHover] = useState(false);
  const [pressed, setPressed] = useState(false);
  const bg = lightText ? `rgba(255,255,255,${hover ? 0.24 : 0.18})` : `rgba(0,0,0,${hover ? 0.11 : 0.08})`;
  return (
    <button
      type="button"
      data-tour-button=""
      onClick={onClick}
      onPointerEnter={() => setHover(true)}
      onPointerLeave={() => {
        setHover(false);
        setPressed(false);
      }}
      onPointerDown={() => setPressed(true)}
      onPointerUp={() => setPressed(false)}
      style={{
        border: 'none',
        borderRadius: 999,
        padding: '7px 16px',
        fontSize: 12.5,
        fontWeight: 600,
        fontFamily: 'inherit',
        color: lightText ? 'rgba(255,255,255,0.95)' : 'rgba(0,0,0,0.78)',
        background: bg,
        backdropFilter: 'blur(8px)',
        WebkitBackdropFilter: 'blur(8px)',
        transform: pressed ? 'scale(0.97)' : 'scale(1)',
        transition: 'transform 0.12s ease, background 0.15s ease',
        cursor: 'default',
      }}
    >
      {label}
    </button>
  );
}

const stroke = (color: string) => ({ fill: 'none', stroke: color, strokeWidth: 1.6, strokeLinecap: 'round', strokeLinejoin: 'round' }) as const;

function MouseIcon({ color }: { color: string }) {
  return (
    <svg width="22" height="22" viewBox="0 0 24 24" aria-hidden="true">
      <rect x="6" y="3" width="12" height="18" rx="6" {...stroke(color)} />
      <path d="M12 3v6M6.5 9h11" {...stroke(color)} />
      <path d="M12.6 3.6a5.5 5.5 0 0 1 4.8 5" stroke={color} strokeWidth={3} fill="none" opacity={0.6} />
    </svg>
  );
}

function ResizeIcon({ color }: { color: string }) {
  return (
    <svg width="22" height="22" viewBox="0 0 24 24" aria-hidden="true">
      <path d="M14 4h6v6M10 20H4v-6M20 4l-7 7M4 20l7-7" {...stroke(color)} />
    </svg>
  );
}

function MoveIcon({ color }: { color: string }) {
  return (
    <svg width="22" height="22" viewBox="0 0 24 24" aria-hidden="true">
      <path d="M12 3v18M3 12h18M9 6l3-3 3 3M9 18l3 3 3-3M6 9l-3 3 3 3M18 9l3 3-3 3" {...stroke(color)} />
    </svg>
  );
}

const STEPS: { key: string; icon: (c: string) => ReactNode }[] = [
  { key: 'folderTour.step1', icon: (c) => <MouseIcon color={c} /> },
  { key: 'folderTour.step2', icon: (c) => <ResizeIcon color={c} /> },
  { key: 'folderTour.step3', icon: (c) => <MoveIcon color={c} /> },
];

export interface FolderTourProps {
  lightText: boolean;
  textColor: string;
  cornerRadius: number;
  t: Translate;
  onDone: () => void;
  /** The tip shown, when the host keeps it (the same tour over another folder's card goes on where it was). */
  step?: number;
  onStep?: (step: number) => void;
}

export function FolderTour({ lightText, textColor, cornerRadius, t, onDone, step: hostStep, onStep }: FolderTourProps) {
  const [ownStep, setOwnStep] = useState(0);
  const step = hostStep ?? ownStep;
  const setStep = onStep ?? setOwnStep;
  const stepRef = useRef(step);
  stepRef.current = step;
  const doneRef = useRef(onDone);
  doneRef.current = onDone;
  const last = step === STEPS.length - 1;

  const advance = () => {
    playTick();
    if (stepRef.current >= STEPS.length - 1) doneRef.current();
    else setStep(stepRef.current + 1);
  };
  const advanceRef = useRef(advance);
  advanceRef.current = advance;

  // Ahead of the card's own keys, and not passed on.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        e.stopImmediatePropagation();
        advanceRef.current();
      } else if (e.key === 'Escape') {
        e.preventDefault();
        e.stopImmediatePropagation();
        doneRef.current();
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  const dot = (i: number) => ({
    height: 6,
    width: i === step ? 18 : 6,
    borderRadius: 3,
    background: lightText
      ? i === step ? 'rgba(255,255,255,0.95)' : 'rgba(255,255,255,0.32)'
      : i === step ? 'rgba(0,0,0,0.72)' : 'rgba(0,0,0,0.20)',
    transition: 'width 0.2s ease, background 0.2s ease',
  });

  return (
    <div
      role="dialog"
      aria-label={t('folderTour.label')}
      data-folder-tour=""
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 30,
        borderRadius: cornerRadius,
        padding: '18px 16px 15px',
        boxSizing: 'border-box',
        background: lightText ? 'rgba(24,26,32,0.34)' : 'rgba(248,249,252,0.44)',
        backdropFilter: 'blur(7px)',
        WebkitBackdropFilter: 'blur(7px)',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 12,
        color: textColor,
        animation: 'vk-tour-in 0.28s cubic-bezier(0.16,1,0.3,1)',
      }}
    >
      <div key={step} style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 8, animation: 'vk-tour-step 0.3s ease' }}>
        {STEPS[step].icon(textColor)}
        <div style={{ fontSize: 12.5, lineHeight: 1.42, fontWeight: 500, maxWidth: 210, textAlign: 'center' }}>{t(STEPS[step].key)}</div>
      </div>
      <div style={{ display: 'flex', gap: 5 }}>
        {STEPS.map((s, i) => (
          <span key={s.key} style={dot(i)} />
        ))}
      </div>
      <GlassPillButton lightText={lightText} onClick={advance} label={t(last ? 'folderTour.done' : 'folderTour.next')} />
    </div>
  );
}
