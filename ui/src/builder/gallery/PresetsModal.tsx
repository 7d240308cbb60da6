// "New folder": a modal that starts a folder from one of the layout presets.

import { useEffect, useRef, useState } from 'react';
import { TYPE_SCALE, useAppStore, useT } from '../../core';
import { RADII, useDismiss } from '../../kit';
import { LAYOUT_PRESETS, type CatalogPreset } from '../../presets';
import { FolderIcon } from '../../tile';
import { startWindowDragFrom } from '../workspace/windowDrag';

interface PresetsModalProps {
  onClose(): void;
  onPickPreset(preset: CatalogPreset): void;
}

const LAYOUT_LABEL_KEYS: Record<string, string> = {
  Stack: 'icon.styleStack',
  Round: 'icon.round',
  Dense: 'icon.dense',
  Classic: 'icon.styleClassic',
};

const EASE = 'cubic-bezier(0.16,1,0.3,1)';

// A press on the scrim moves the window once the pointer travels this far;
// a press that stays put is a click and closes the modal.
const SCRIM_DRAG_SLOP = 4;

export function PresetsModal({ onClose, onPickPreset }: PresetsModalProps) {
  const t = useT();
  const step = useAppStore((s) => s.presetModalStep);
  const [shown, setShown] = useState(false);
  const backdrop = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => setShown(true), 10);
    return () => clearTimeout(timer);
  }, []);
  // Escape closes the modal only: the kit's dismiss consumes it before the
  // editor's own Escape (which leaves the folder being edited) can see it.
  // The backdrop covers the window and answers its own clicks.
  useDismiss(true, backdrop, onClose);
  // The scrim is a title bar as well: the window drag starts only once the
  // press moves, as the native drag would swallow the click that closes.
  const press = useRef<{ x: number; y: number; dragged: boolean } | null>(null);

  return (
    <div
      ref={backdrop}
      data-presets-modal=""
      data-drag-region=""
      onMouseDown={(e) => {
        press.current = e.button === 0 && e.target === e.currentTarget ? { x: e.clientX, y: e.clientY, dragged: false } : null;
      }}
      onMouseMove={(e) => {
        const p = press.current;
        if (!p || p.dragged || (e.buttons & 1) === 0) return;
        if (Math.hypot(e.clientX - p.x, e.clientY - p.y) < SCRIM_DRAG_SLOP) return;
        p.dragged = true;
        startWindowDragFrom({ button: 0, detail: 1, target: e.currentTarget });
      }}
      onClick={(e) => {
        const dragged = press.current?.dragged ?? false;
        press.current = null;
        if (e.target === e.currentTarget && !dragged) onClose();
      }}
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 300,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        background: 'rgba(0,0,0,0.32)',
        opacity: shown ? 1 : 0,
        transition: `opacity 200ms ${EASE}`,
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t('gallery.newFolder')}
        style={{
          width: 600,
          maxWidth: '100%',
          maxHeight: '100%',
          overflow: 'auto',
          background: 'var(--bg-window)',
          border: '0.5px solid var(--border)',
          borderRadius: RADII.modal,
          boxShadow: '0 28px 80px rgba(0,0,0,0.32), 0 8px 24px rgba(0,0,0,0.16)',
          transform: shown ? 'translateY(0)' : 'translateY(12px)',
          transition: `transform 220ms ${EASE}`,
        }}
      >
        <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', padding: '18px 22px 14px' }}>
          <div style={{ ...TYPE_SCALE.title, color: 'var(--text-primary)' }}>{t('gallery.newFolder')}</div>
          <button
            type="button"
            aria-label={t('common.close')}
            title={t('common.close')}
            onClick={onClose}
            style={{
              width: 28,
              height: 28,
              borderRadius: '50%',
              border: 'none',
              background: 'var(--bg-card-hover)',
              color: 'var(--text-secondary)',
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
              cursor: 'pointer',
            }}
          >
            <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
              <path d="M1 1l8 8M9 1l-8 8" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" />
            </svg>
          </button>
        </div>
        {step === 'folder-layouts' ? (
          <div style={{ padding: '0 22px 22px' }}>
            <div style={{ fontSize: 11, fontWeight: 600, textTransform: 'uppercase', letterSpacing: 0.6, color: 'var(--text-label)', marginBottom: 10 }}>
              {t('gallery.selectStyle')}
            </div>
            <div style={{ display: 'grid', gridTemplateColumns: `repeat(${LAYOUT_PRESETS.items.length}, 1fr)`, gap: 10 }}>
              {LAYOUT_PRESETS.items.map((p) => (
                <LayoutPresetCard key={p.id} preset={p} label={LAYOUT_LABEL_KEYS[p.label] ? t(LAYOUT_LABEL_KEYS[p.label]) : p.label} onPick={onPickPreset} />
              ))}
            </div>
          </div>
        ) : null}
      </div>
    </div>
  );
}

function LayoutPresetCard({ preset, label, onPick }: { preset: CatalogPreset; label: string; onPick(p: CatalogPreset): void }) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      data-layout-preset={preset.id}
      onClick={() => onPick(preset)}
      onPointerEnter={() => setHover(true)}
      onPointerLeave={() => setHover(false)}
      style={{
        aspectRatio: '1 / 1',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 10,
        padding: 10,
        border: '0.5px solid var(--border)',
        borderRadius: RADII.card + 6,
        background: hover ? 'var(--bg-card-hover)' : 'transparent',
        color: 'var(--text-primary)',
        font: 'inherit',
        cursor: 'pointer',
      }}
    >
      <FolderIcon
        size={72}
        apps={[]}
        style={preset.style}
        bgColor={preset.popupColor}
        bgOpacity={preset.popupOpacity}
        glossyOn={!!preset.glossyOn}
        depthLift={!!preset.depthLift}
        depthFade={!!preset.depthFade}
        depthScale={!!preset.depthScale}
        depthBlur={!!preset.depthBlur}
        stackDepth={preset.stackDepth ?? 3}
        shadowOpacity={0.18}
      />
      <span style={{ ...TYPE_SCALE.footnote }}>{label}</span>
    </button>
  );
}
