// The update dialog: the new version's release notes, the download with its
// progress, and the install with a relaunch. A view of the store's update
// state; it keeps no state of its own. The notes are network text and are
// rendered as plain text only.

import { useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import {
  CHANGELOG_MD,
  CHANGELOG_VERSION,
  FONT_STACK,
  appLogoImage,
  useAppStore,
  useResolvedTheme,
  useT,
  installStyle,
} from '../../core';
import { PrimaryButton, RADII } from '../../kit';
import { formatBytes, parseReleaseNotes, progressWidth, type NoteSection } from './notes';

const DIALOG_STYLE = `
@keyframes df-fade-in { from { opacity: 0; } to { opacity: 1; } }
@keyframes df-spin { to { transform: rotate(360deg); } }
`;

function Logo({ size }: { size: number }) {
  const theme = useResolvedTheme();
  const accent = useAppStore((s) => s.accentColor);
  // The second variant: its pupils look to the side.
  const src = useMemo(() => appLogoImage(theme, accent, true), [theme, accent]);
  return (
    <img
      alt=""
      src={src}
      width={size}
      height={size}
      style={{ flex: 'none', borderRadius: size * 0.225, filter: 'drop-shadow(0 5px 12px color-mix(in srgb, var(--brand-primary) 30%, transparent))' }}
    />
  );
}

function CloseButton({ onClick, label }: { onClick: () => void; label: string }) {
  return (
    <button
      type="button"
      aria-label={label}
      data-update-close=""
      onClick={onClick}
      style={{ position: 'absolute', top: 14, insetInlineEnd: 14, width: 22, height: 22, borderRadius: 11, border: 'none', cursor: 'pointer', background: 'var(--bg-input-strong)', color: 'var(--text-secondary)', display: 'inline-flex', alignItems: 'center', justifyContent: 'center', padding: 0 }}
    >
      <svg width="9" height="9" viewBox="0 0 9 9" aria-hidden="true">
        <path d="M1.5 1.5l6 6M7.5 1.5l-6 6" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" />
      </svg>
    </button>
  );
}

// Progress comes up to once a frame, and a width transition given a new end
// before its first frame starts again from where it stood: retargeted that
// often, the fill never moves. It takes a new width at most once per
// transition, the latest one last.
const FILL_STEP_MS = 250;

function useSteppedWidth(w: number): number {
  const [shown, setShown] = useState(w);
  const appliedAt = useRef(0);
  useEffect(() => {
    if (w === shown) return;
    const timer = setTimeout(() => {
      appliedAt.current = Date.now();
      setShown(w);
    }, Math.max(0, appliedAt.current + FILL_STEP_MS - Date.now()));
    return () => clearTimeout(timer);
  }, [w, shown]);
  return shown;
}

function ProgressBar({ pct }: { pct: number | null | undefined }) {
  const w = progressWidth(pct);
  const fill = useSteppedWidth(w);
  return (
    <div data-update-progress={w} role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={w} style={{ height: 6, borderRadius: 3, background: 'var(--bg-card-hover)', overflow: 'hidden' }}>
      <div
        style={{
          width: `${fill}%`,
          height: '100%',
          borderRadius: 3,
          background: 'linear-gradient(90deg, color-mix(in srgb, var(--brand-primary) 82%, white), var(--brand-primary))',
          transition: 'width 0.25s',
        }}
      />
    </div>
  );
}

function Notes({ sections }: { sections: NoteSection[] }) {
  return (
    <div data-update-notes="" style={{ maxHeight: 264, overflowY: 'auto', display: 'flex', flexDirection: 'column', gap: 14 }}>
      {sections.map((s, si) => (
        <div key={si}>
          {s.title ? <div style={{ fontSize: 12, fontWeight: 700, color: 'var(--text-primary)', marginBottom: 5 }}>{s.title}</div> : null}
          <div style={{ display: 'flex', flexDirection: 'column', gap: 5 }}>
            {s.items.map((it, ii) => (
              <div key={ii} style={{ fontSize: 13, lineHeight: 1.5, color: 'var(--text-primary)' }}>
                {it.title ? (
                  <span style={{ fontWeight: 600 }}>
                    {it.title}
                    {it.desc ? ': ' : ''}
                  </span>
                ) : null}
                {it.desc}
                {(it.subs ?? []).map((sub, k) => (
                  <div key={k} style={{ color: 'var(--text-medium)' }}>
                    {sub}
                  </div>
                ))}
              </div>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
}

function ErrorLine({ text }: { text: string }) {
  return (
    <div role="alert" data-update-error="" style={{ fontSize: 12.5, lineHeight: 1.4, color: 'var(--danger, #FF3B30)' }}>
      {text}
    </div>
  );
}

const titleStyle: CSSProperties = { fontSize: 16, fontWeight: 700, color: 'var(--text-primary)' };

export function UpdateDialog() {
  installStyle('vk-update-dialog-style', DIALOG_STYLE);
  const t = useT();
  const open = useAppStore((s) => s.updateModalOpen);
  const phase = useAppStore((s) => s.updatePhase);
  const version = useAppStore((s) => s.availableUpdateVersion) ?? CHANGELOG_VERSION;
  const rawNotes = useAppStore((s) => s.availableUpdateNotes) ?? CHANGELOG_MD;
  const current = useAppStore((s) => s.appVersion) ?? '';
  const progress = useAppStore((s) => s.updateProgress);
  const error = useAppStore((s) => s.updateError);
  const sections = useMemo(() => parseReleaseNotes(rawNotes), [rawNotes]);

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      const s = useAppStore.getState();
      e.preventDefault();
      e.stopPropagation();
      if (s.updatePhase === 'notes' || s.updatePhase === 'ready') s.closeUpdateModal();
      else if (s.updatePhase === 'downloading') s.cancelUpdateDownload();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [open]);

  if (!open) return null;
  const s = useAppStore.getState();
  const notesPhase = phase === 'notes';
  const closable = phase === 'notes' || phase === 'ready';
  const status =
    progress && typeof progress.downloaded === 'number' && progress.total
      ? t('update.bytesOf', { done: formatBytes(progress.downloaded), total: formatBytes(progress.total) })
      : t('update.starting');

  return (
    <div
      data-update-dialog={phase}
      data-drag-region=""
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 100,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        padding: 24,
        boxSizing: 'border-box',
        background: 'var(--modal-backdrop)',
        backdropFilter: 'blur(28px) saturate(100%)',
        WebkitBackdropFilter: 'blur(28px) saturate(100%)',
        animation: 'df-fade-in 0.18s ease-out both',
        fontFamily: FONT_STACK,
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={notesPhase ? t('update.availableTitle') : phase === 'downloading' ? t('update.downloadingTitle') : t('update.readyTitle')}
        style={{
          position: 'relative',
          width: notesPhase ? 'min(480px, 100%)' : 'min(420px, 100%)',
          padding: notesPhase ? 24 : 22,
          boxSizing: 'border-box',
          display: 'flex',
          flexDirection: 'column',
          gap: 16,
          background: 'var(--bg-window)',
          borderRadius: RADII.modal,
          border: '0.5px solid var(--border)',
          boxShadow: '0 16px 44px rgba(0,0,0,0.20), 0 1px 3px rgba(0,0,0,0.10)',
        }}
      >
        {closable ? <CloseButton label={t('common.close')} onClick={() => s.closeUpdateModal()} /> : null}
        {notesPhase ? (
          <>
            <div style={{ display: 'flex', alignItems: 'center', gap: 14, paddingInlineEnd: 24 }}>
              <Logo size={52} />
              <div>
                <div style={{ fontSize: 17, fontWeight: 700, color: 'var(--text-primary)' }}>{t('update.availableTitle')}</div>
                <div style={{ fontSize: 13, color: 'var(--text-secondary)', marginTop: 2 }}>{t('update.availableBody', { version, current })}</div>
              </div>
            </div>
            <div style={{ background: 'var(--bg-input-strong)', border: '0.5px solid var(--divider)', borderRadius: 12, padding: '12px 14px', display: 'flex', flexDirection: 'column', gap: 10 }}>
              <div
                data-update-notes-header=""
                style={{ fontFamily: 'ui-monospace, SFMono-Regular, Menlo, monospace', fontSize: 11, fontWeight: 600, textTransform: 'uppercase', letterSpacing: 0.6, color: 'var(--text-tertiary)' }}
              >
                {`Vellumkite ${version} — ${t('update.releaseNotes')}`}
              </div>
              <Notes sections={sections} />
            </div>
            {error === 'download' ? <ErrorLine text={t('update.downloadFailed')} /> : null}
            <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 12 }}>
              <button
                type="button"
                onClick={() => s.skipUpdate()}
                style={{ height: 34, padding: '0 14px', borderRadius: 17, border: '0.5px solid var(--border-input)', background: 'var(--bg-input)', color: 'var(--text-primary)', cursor: 'pointer', fontFamily: FONT_STACK, fontSize: 13, fontWeight: 500 }}
              >
                {t('update.skip')}
              </button>
              <PrimaryButton onClick={() => s.startUpdateDownload()} style={{ width: 'auto', height: 36, padding: '0 18px', fontSize: 13, display: 'inline-flex', alignItems: 'center', gap: 8 }}>
                <svg width="13" height="13" viewBox="0 0 14 14" aria-hidden="true">
                  <path d="M7 1.5v7.5M3.8 6L7 9.2 10.2 6M2 12.2h10" fill="none" stroke="currentColor" strokeWidth="1.7" strokeLinecap="round" strokeLinejoin="round" />
                </svg>
                {error === 'download' ? t('update.retry') : t('update.install')}
              </PrimaryButton>
            </div>
          </>
        ) : phase === 'downloading' ? (
          <>
            <div style={{ display: 'flex', alignItems: 'center', gap: 14 }}>
              <Logo size={54} />
              <div style={titleStyle}>{t('update.downloadingTitle')}</div>
            </div>
            <ProgressBar pct={progress?.pct} />
            <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between' }}>
              <span data-update-status="" style={{ fontSize: 12, color: 'var(--text-secondary)', fontVariantNumeric: 'tabular-nums' }}>
                {status}
              </span>
              <button
                type="button"
                onClick={() => s.cancelUpdateDownload()}
                style={{ height: 28, padding: '0 12px', borderRadius: 14, border: 'none', background: 'var(--bg-input-strong)', color: 'var(--text-primary)', cursor: 'pointer', fontFamily: FONT_STACK, fontSize: 12.5, fontWeight: 500 }}
              >
                {t('update.cancel')}
              </button>
            </div>
          </>
        ) : (
          <>
            <div style={{ display: 'flex', alignItems: 'center', gap: 14, paddingInlineEnd: 24 }}>
              <Logo size={54} />
              <div style={titleStyle}>{phase === 'installing' ? t('update.installing') : t('update.readyTitle')}</div>
            </div>
            <ProgressBar pct={100} />
            {error === 'install' ? <ErrorLine text={t('update.installFailed')} /> : null}
            <div style={{ display: 'flex', justifyContent: 'flex-end' }}>
              <PrimaryButton
                disabled={phase === 'installing'}
                onClick={() => s.installUpdateNow()}
                style={{ width: 'auto', height: 36, padding: '0 18px', fontSize: 13, display: 'inline-flex', alignItems: 'center', gap: 8 }}
              >
                {phase === 'installing' ? (
                  <>
                    <span
                      aria-hidden="true"
                      style={{ width: 12, height: 12, boxSizing: 'border-box', borderRadius: 6, border: '1.5px solid currentColor', borderTopColor: 'transparent', animation: 'df-spin 0.8s linear infinite' }}
                    />
                    {t('update.installing')}
                  </>
                ) : (
                  t('update.installRelaunch')
                )}
              </PrimaryButton>
            </div>
          </>
        )}
      </div>
    </div>
  );
}

export default UpdateDialog;
