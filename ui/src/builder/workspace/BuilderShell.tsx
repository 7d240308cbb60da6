// The builder window's workspace: the editor, the boot overlay while the
// stored state loads, and the shell-wide settings shortcut.

import { useEffect, useLayoutEffect, useState } from 'react';
import { installStyle, useAppStore } from '../../core';
import { ANIM_SPINNER, AnimatedIcon } from '../../kit';
import { EditorPage } from './EditorPage';
import { PresetsModal } from '../gallery';
import { startPresetStudio } from '../../presets/studio';
import { isSettingsKey } from './keyboard';

/** The circle spinner: a looping line drawing in the tertiary text colour. */
function Spinner() {
  return <AnimatedIcon data={ANIM_SPINNER} size={40} autoplay loop colorVar="--text-tertiary" />;
}

/** Covers the shell until the store is booted; fades out, then unmounts. */
export function BootOverlay() {
  const booted = useAppStore((s) => s.booted);
  const [mounted, setMounted] = useState(!booted);
  useEffect(() => {
    if (!booted) {
      setMounted(true);
      return undefined;
    }
    const timer = setTimeout(() => setMounted(false), 340);
    return () => clearTimeout(timer);
  }, [booted]);
  if (!mounted) return null;
  return (
    <div
      data-boot-overlay=""
      aria-busy={!booted}
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 9000,
        background: 'var(--bg-window)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        opacity: booted ? 0 : 1,
        transition: 'opacity 0.3s',
        pointerEvents: booted ? 'none' : 'auto',
      }}
    >
      <Spinner />
    </div>
  );
}

const SHELL_STYLE = `
@property --vk-stroke-a { syntax: '<angle>'; inherits: false; initial-value: 0deg; }
@keyframes vk-stroke-rot { to { --vk-stroke-a: 360deg; } }
@keyframes vk-ghost-spin { to { transform: rotate(360deg); } }
@keyframes vk-fade-in { from { opacity: 0; } to { opacity: 1; } }
@keyframes vk-pill-rise { from { opacity: 0; transform: translate(-50%, 6px) scale(0.92); } to { opacity: 1; transform: translate(-50%, 0) scale(1); } }
@keyframes vk-page-slide-in-right { from { transform: translateX(var(--vk-page-shift, 100%)); } to { transform: none; } }
@keyframes vk-page-slide-in-left { from { transform: translateX(calc(-1 * var(--vk-page-shift, 100%))); } to { transform: none; } }
@keyframes vk-page-slide-out-left { from { transform: none; } to { transform: translateX(calc(-1 * var(--vk-page-shift, 100%))); } }
@keyframes vk-bg-in { from { filter: blur(12px); transform: scale(1.06); } to { filter: none; transform: none; } }
@keyframes vk-rate-in-top { from { opacity: 0; transform: translate(-50%, -8px) scale(0.97); } to { opacity: 1; transform: translate(-50%, 0) scale(1); } }
@keyframes vk-rate-out-top { from { opacity: 1; transform: translate(-50%, 0); } to { opacity: 0; transform: translate(-50%, -6px) scale(0.98); } }
.vk-page-turning * { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }
.vk-shell { transition: filter 0.28s; }
body.vk-modal-open .vk-shell { filter: brightness(0.94) saturate(0.96); }
[data-theme='dark'] body.vk-modal-open .vk-shell, .dark body.vk-modal-open .vk-shell { filter: brightness(0.86); }
.vk-no-scroll-gutter { scrollbar-width: none; }
.vk-no-scroll-gutter::-webkit-scrollbar { display: none; }
`;


export function BuilderShell() {
  installStyle('vk-shell-style', SHELL_STYLE);
  const editingId = useAppStore((s) => s.editingId);
  const hydrated = useAppStore((s) => s._hasHydrated);
  const presetModalOpen = useAppStore((s) => s.presetModalOpen);

  // The editor always has a draft: a blank one whenever nothing is being edited.
  useLayoutEffect(() => {
    if (editingId === null && hydrated) useAppStore.getState().startBlank();
  }, [editingId, hydrated]);

  // The preset studio has no view; its data loads once when the page starts.
  useEffect(() => {
    void startPresetStudio();
  }, []);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!isSettingsKey(e)) return;
      e.preventDefault();
      useAppStore.getState().openSettingsPopup();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <div className="vk-shell" data-builder-shell="" style={{ position: 'relative', display: 'flex', width: '100%', height: '100%', background: 'var(--bg-shell)', overflow: 'hidden' }}>
      <main style={{ flex: 1, minWidth: 0, height: '100%', display: 'flex' }}>
        <EditorPage />
      </main>
      {presetModalOpen ? (
        <PresetsModal onClose={() => useAppStore.getState().closePresetModal()} onPickPreset={(p) => useAppStore.getState().pickPreset(p)} />
      ) : null}
      <BootOverlay />
    </div>
  );
}

export default BuilderShell;
