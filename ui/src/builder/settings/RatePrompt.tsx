// The card that asks for a review once the user has pinned a folder, seen
// its popup and kept styling. It never returns once dismissed. The builder
// keeps it mounted while Settings covers the editor (`hidden`), so that its
// timer runs on; a card shown and then covered counts as dismissed.

import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { FONT_STACK, TYPE_SCALE, appLogoImage, playTick, trackEvent, useAppStore, useResolvedTheme, useT } from '../../core';
import { REVIEW_URL, openLink } from './links';
import { RATE_PROMPT_DELAY_MS, RATE_PROMPT_LEAVE_MS, createRateTracker } from './ratePrompt';

function Stars() {
  return (
    <span aria-hidden="true" style={{ display: 'inline-flex', gap: 2 }}>
      {[0, 1, 2, 3, 4].map((i) => (
        <svg key={i} width="12" height="12" viewBox="0 0 12 12">
          <defs>
            <linearGradient id={`vk-rate-star-${i}`} x1="0" y1="0" x2="0" y2="1">
              <stop offset="0" stopColor="#FFD60A" />
              <stop offset="1" stopColor="#FF9F0A" />
            </linearGradient>
          </defs>
          <path d="M6 .8l1.55 3.2 3.5.5-2.55 2.45.6 3.5L6 8.8 2.9 10.45l.6-3.5L.95 4.5l3.5-.5z" fill={`url(#vk-rate-star-${i})`} />
        </svg>
      ))}
    </span>
  );
}

export function RatePrompt({ hidden = false }: { hidden?: boolean }) {
  const t = useT();
  const theme = useResolvedTheme();
  const accent = useAppStore((s) => s.accentColor);
  const force = useAppStore((s) => s.ratePromptForce);
  const done = useAppStore((s) => s.ratePromptDone);
  const [visible, setVisible] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  // Set on the first dismissing click: a second one during the leave does nothing.
  const leavingRef = useRef(false);

  useEffect(() => {
    const tracker = createRateTracker();
    const check = () => {
      const s = useAppStore.getState();
      const go = tracker.step({
        ratePromptDone: s.ratePromptDone,
        anyInDock: s.folders.some((f) => f.inDock !== false && f.apps.length > 0),
        dockPopupViewed: s.dockPopupViewed,
        styleEditCount: s.styleEditCount,
      });
      if (go) timers.current.push(setTimeout(() => setVisible(true), RATE_PROMPT_DELAY_MS));
    };
    check();
    const off = useAppStore.subscribe(check);
    const pending = timers.current;
    return () => {
      off();
      pending.forEach(clearTimeout);
    };
  }, []);

  const shown = (visible || force) && !done;
  const onScreen = shown && !hidden;
  useEffect(() => {
    if (useAppStore.getState().ratePromptVisible !== onScreen) useAppStore.getState().setRatePromptVisible(onScreen);
  }, [onScreen]);
  useEffect(() => () => useAppStore.getState().setRatePromptVisible(false), []);

  const finish = () => {
    setVisible(false);
    setLeaving(false);
    leavingRef.current = false;
    useAppStore.getState().setRatePromptForce(false);
    useAppStore.getState().setRatePromptDone();
  };
  const dismiss = () => {
    leavingRef.current = true;
    setLeaving(true);
    timers.current.push(setTimeout(finish, RATE_PROMPT_LEAVE_MS));
  };

  // Seen, then covered by Settings: the user has moved on from it.
  const seen = useRef(false);
  useEffect(() => {
    if (onScreen) seen.current = true;
    else if (hidden && shown && seen.current) finish();
  }, [onScreen, hidden, shown]);

  if (!onScreen || typeof document === 'undefined') return null;
  return createPortal(
    <div
      data-rate-prompt=""
      role="dialog"
      aria-label={t('rate.title')}
      style={{
        position: 'fixed',
        left: 14,
        right: 14,
        bottom: 14,
        minHeight: 62,
        zIndex: 80,
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        padding: '10px 12px',
        boxSizing: 'border-box',
        borderRadius: 18,
        background: 'var(--glass-bar-bg)',
        color: 'var(--glass-bar-fg)',
        backdropFilter: 'blur(30px)',
        WebkitBackdropFilter: 'blur(30px)',
        fontFamily: FONT_STACK,
        animation: leaving ? `vk-rate-out ${RATE_PROMPT_LEAVE_MS}ms ease-in both` : 'vk-rate-in 340ms cubic-bezier(0.2,0.8,0.2,1) both',
      }}
    >
      <img alt="" src={appLogoImage(theme, accent)} width={38} height={38} style={{ flex: 'none', borderRadius: 9 }} />
      <div style={{ flex: 1, minWidth: 0 }}>
        <div style={{ ...TYPE_SCALE.headline }}>{t('rate.title')}</div>
        <Stars />
      </div>
      <button
        type="button"
        onClick={() => {
          if (leavingRef.current) return;
          playTick();
          if (REVIEW_URL) void openLink(REVIEW_URL);
          trackEvent('rate_review_open');
          dismiss();
        }}
        style={{ flex: 'none', height: 30, padding: '0 14px', borderRadius: 15, border: 'none', cursor: 'pointer', background: 'var(--brand-primary)', color: 'var(--on-brand)', ...TYPE_SCALE.callout, fontWeight: 600 }}
      >
        {t('rate.cta')}
      </button>
      <button
        type="button"
        aria-label={t('common.close')}
        onClick={() => {
          if (leavingRef.current) return;
          playTick();
          dismiss();
        }}
        style={{ flex: 'none', width: 24, height: 24, borderRadius: 12, border: 'none', cursor: 'pointer', background: 'transparent', color: 'inherit', opacity: 0.7 }}
      >
        ✕
      </button>
    </div>,
    document.body,
  );
}
