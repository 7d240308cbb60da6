// The store's short notifications, stacked at the top of the builder window.

import { useLayoutEffect } from 'react';
import { useAppStore, type Toast } from '../../core';
import { useIsRTL } from '../../core/i18n';
import { installToastKeyframes, toastGlyph, type ToastGlyph } from './toastLook';

function Glyph({ glyph, color }: { glyph: ToastGlyph; color: string }) {
  return (
    <svg width={16} height={16} viewBox="0 0 16 16" aria-hidden style={{ flex: 'none' }} data-toast-glyph={glyph}>
      <circle cx={8} cy={8} r={8} fill={color} />
      {glyph === 'check' ? (
        <path d="M4.6 8.3l2.2 2.2 4.6-4.8" fill="none" stroke="white" strokeWidth={1.7} strokeLinecap="round" strokeLinejoin="round" />
      ) : glyph === 'info' ? (
        <>
          <circle cx={8} cy={4.7} r={1.05} fill="white" />
          <rect x={7.1} y={6.8} width={1.8} height={5} rx={0.9} fill="white" />
        </>
      ) : (
        <>
          <rect x={7.1} y={3.6} width={1.8} height={5.6} rx={0.9} fill="white" />
          <circle cx={8} cy={11.6} r={1.05} fill="white" />
        </>
      )}
    </svg>
  );
}

function ToastPill({ toast, rtl }: { toast: Toast; rtl: boolean }) {
  const { glyph, color } = toastGlyph(toast.kind);
  const action = toast.action;
  return (
    <div
      data-toast={toast.kind}
      style={{
        // The stack is centred with a translate, so the entrance animates the
        // pill's own offset from its place in the column.
        position: 'relative',
        left: '50%',
        transform: 'translate(-50%, 0)',
        // The pill's own content runs in the page's direction.
        direction: rtl ? 'rtl' : 'ltr',
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        width: 'max-content',
        maxWidth: 'calc(100vw - 48px)',
        borderRadius: 100,
        padding: '9px 16px 9px 13px',
        background: 'var(--bg-menu)',
        backdropFilter: 'blur(28px) saturate(100%)',
        WebkitBackdropFilter: 'blur(28px) saturate(100%)',
        border: '0.5px solid var(--border)',
        boxShadow: 'inset 0 0.5px 0 var(--glass-highlight), var(--shadow-soft)',
        fontSize: 13,
        color: 'var(--text-primary)',
        whiteSpace: 'nowrap',
        overflow: 'hidden',
        textOverflow: 'ellipsis',
        animation: 'vk-toast-in 280ms cubic-bezier(0.16, 1, 0.3, 1)',
        boxSizing: 'border-box',
      }}
    >
      <Glyph glyph={glyph} color={color} />
      <span data-toast-text="" style={{ overflow: 'hidden', textOverflow: 'ellipsis' }}>
        {toast.text}
      </span>
      {action ? (
        <button
          type="button"
          data-toast-action=""
          onClick={() => {
            useAppStore.getState().dismissToast(toast.id);
            action.run();
          }}
          style={{
            flex: 'none',
            marginLeft: 4,
            padding: '2px 8px',
            border: 'none',
            borderRadius: 100,
            background: 'var(--bg-card-hover)',
            color: 'var(--brand-primary)',
            font: 'inherit',
            fontWeight: 600,
            cursor: 'pointer',
            pointerEvents: 'auto',
          }}
        >
          {action.label}
        </button>
      ) : null}
    </div>
  );
}

export function ToastHost() {
  const toasts = useAppStore((s) => s.toasts);
  const rtl = useIsRTL();
  useLayoutEffect(() => installToastKeyframes(), []);
  if (toasts.length === 0) return null;
  return (
    <div
      data-toast-host=""
      role="status"
      aria-live="polite"
      style={{
        position: 'fixed',
        top: 40,
        left: 0,
        right: 0,
        display: 'flex',
        flexDirection: 'column',
        gap: 8,
        zIndex: 600,
        pointerEvents: 'none',
        // Left to right, so that the pills' centring offset (from the left)
        // holds in right-to-left languages too (they were pushed off the window).
        direction: 'ltr',
      }}
    >
      {toasts.map((t) => (
        <ToastPill key={t.id} toast={t} rtl={rtl} />
      ))}
    </div>
  );
}
