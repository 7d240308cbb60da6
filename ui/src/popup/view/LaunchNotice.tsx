// The short notice a popup shows when an application could not be opened.

import { useEffect, useState } from 'react';

export const LAUNCH_NOTICE_MS = 3500;

export interface LaunchNoticeState {
  text: string;
  /** A new failure of the same app shows the notice afresh. */
  seq: number;
}

/** The notice to show now: set by `show`, gone by itself after 3.5 s. */
export function useLaunchNotice(): [LaunchNoticeState | null, (text: string) => void] {
  const [notice, setNotice] = useState<LaunchNoticeState | null>(null);
  useEffect(() => {
    if (!notice) return undefined;
    const t = setTimeout(() => setNotice(null), LAUNCH_NOTICE_MS);
    return () => clearTimeout(t);
  }, [notice]);
  return [notice, (text) => setNotice((n) => ({ text, seq: (n?.seq ?? 0) + 1 }))];
}

export function LaunchNotice({ notice }: { notice: LaunchNoticeState | null }) {
  if (!notice) return null;
  return (
    <div
      key={notice.seq}
      data-launch-notice=""
      role="alert"
      style={{
        position: 'absolute',
        left: '50%',
        bottom: 14,
        transform: 'translateX(-50%)',
        zIndex: 50,
        maxWidth: 'calc(100% - 28px)',
        padding: '7px 14px 7px 11px',
        borderRadius: 100,
        display: 'flex',
        alignItems: 'center',
        gap: 7,
        background: 'var(--bg-menu)',
        backdropFilter: 'blur(28px) saturate(100%)',
        WebkitBackdropFilter: 'blur(28px) saturate(100%)',
        border: '0.5px solid var(--border)',
        boxShadow: 'var(--shadow-soft)',
        color: 'var(--text-primary)',
        fontSize: 12,
        whiteSpace: 'nowrap',
        overflow: 'hidden',
        textOverflow: 'ellipsis',
        pointerEvents: 'none',
      }}
    >
      <svg width={14} height={14} viewBox="0 0 16 16" aria-hidden style={{ flex: 'none' }}>
        <circle cx={8} cy={8} r={8} fill="#FF9F0A" />
        <rect x={7.1} y={3.6} width={1.8} height={5.6} rx={0.9} fill="white" />
        <circle cx={8} cy={11.6} r={1.05} fill="white" />
      </svg>
      <span style={{ overflow: 'hidden', textOverflow: 'ellipsis' }}>{notice.text}</span>
    </div>
  );
}
