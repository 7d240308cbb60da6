// The customise column of the editor: the Icon, Popup and Grid tabs over the
// draft folder, with the sound toggle in its corner.

import { useEffect, useMemo, useRef, useState } from 'react';
import { FONT_STACK, playTick, useAppStore, useIsRTL, useT, type FolderPatch, type FolderRecord } from '../../core';
import { PANEL_MARGIN, RADII, useOverlayScrollbar } from '../../kit';
import { presetEffectPanel } from '../../presets';
import { GridTab } from './GridTab';
import { IconTab } from './IconTab';
import { PopupTab } from './PopupTab';
import { PresetEffectPanel } from './PresetEffectPanel';
import { useScrollFade } from './useScrollFade';

interface CustomizePanelProps {
  draft: FolderRecord;
  activeTab: string;
  onTabChange: (id: string) => void;
  onUpdateDraft: (patch: FolderPatch) => void;
  onShuffleApps?: () => void;
  onAddPage?: () => void;
  /** Changes that keep the folder's preset (the effect panel's); the store's `updatePresetParams`. */
  onUpdatePresetParams?: (patch: FolderPatch) => void;
}

const CUSTOMIZE_PANEL_WIDTH = 250;

function SpeakerGlyph({ on }: { on: boolean }) {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" strokeLinejoin="round">
      <path d="M2.5 6h2.2L8 3.2v9.6L4.7 10H2.5z" fill="currentColor" stroke="none" />
      {on ? (
        <>
          <path d="M10.2 5.8a3 3 0 0 1 0 4.4" />
          <path d="M11.9 4.1a5.4 5.4 0 0 1 0 7.8" />
        </>
      ) : (
        <path d="M10.5 6l3 4M13.5 6l-3 4" />
      )}
    </svg>
  );
}

export function SoundToggleButton() {
  const t = useT();
  const on = useAppStore((s) => s.soundEnabled);
  const text = on ? t('sound.mute') : t('sound.unmute');
  return (
    <button
      type="button"
      title={text}
      aria-label={text}
      data-sound-toggle=""
      onClick={() => {
        useAppStore.getState().setSoundEnabled(!on);
        playTick();
      }}
      style={{
        position: 'absolute',
        top: 4,
        right: 4,
        width: 32,
        height: 34,
        padding: 0,
        border: 'none',
        borderRadius: `${RADII.button + 2}px 18px ${RADII.button + 2}px ${RADII.button + 2}px`,
        cursor: 'pointer',
        color: 'var(--text-tertiary)',
        background: 'transparent',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        zIndex: 3,
      }}
    >
      <SpeakerGlyph on={on} />
    </button>
  );
}

const TABS: readonly { id: string; key: string; tick: number }[] = [
  { id: 'icon', key: 'tabs.icon', tick: 0 },
  { id: 'folder', key: 'tabs.popup', tick: 1 },
  { id: 'grid', key: 'tabs.grid', tick: 2 },
];

/** The tab an `activeTab` value stands for: anything but "icon" and "grid" is the Popup tab. */
function panelTabOf(activeTab: string): 'icon' | 'folder' | 'grid' {
  return activeTab === 'icon' || activeTab === 'grid' ? activeTab : 'folder';
}

function TabButton({ label, active, anchor, onClick }: { label: string; active: boolean; anchor?: string; onClick: () => void }) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      data-tip-anchor={anchor}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onClick}
      style={{
        position: 'relative',
        padding: '2px 0 6px',
        border: 'none',
        background: 'transparent',
        cursor: 'pointer',
        fontFamily: FONT_STACK,
        fontSize: 13,
        fontWeight: 600,
        color: active
          ? 'var(--text-strong)'
          : hover
            ? 'var(--text-medium)'
            : 'color-mix(in srgb, var(--text-tertiary) 68%, transparent)',
      }}
    >
      {label}
      {active ? (
        <span aria-hidden="true" style={{ position: 'absolute', left: 0, right: 0, bottom: -10.5, height: 2, borderRadius: 1, background: 'var(--brand-primary)' }} />
      ) : null}
    </button>
  );
}

export function CustomizePanel({ draft, activeTab, onTabChange, onUpdateDraft, onShuffleApps, onAddPage, onUpdatePresetParams }: CustomizePanelProps) {
  const t = useT();
  const rtl = useIsRTL();
  const tab = panelTabOf(activeTab);
  const scrollRef = useRef<HTMLDivElement>(null);
  const fadeRef = useRef<HTMLDivElement>(null);
  useOverlayScrollbar(scrollRef, { trackPadTop: 12, trackPadBottom: 34 });
  useScrollFade(scrollRef, fadeRef);
  const effect = useMemo(() => presetEffectPanel(draft.presetId), [draft.presetId]);
  // Another tab or another folder starts at the top.
  useEffect(() => {
    if (scrollRef.current) scrollRef.current.scrollTop = 0;
  }, [tab, draft.id]);
  const sendPreset = onUpdatePresetParams ?? ((p: FolderPatch) => useAppStore.getState().updatePresetParams(p));
  // The sound button and the tabs show nothing of the draft: an edit leaves them as they are.
  const head = useMemo(
    () => (
      <>
        {!rtl ? <SoundToggleButton /> : null}
        <div role="tablist" style={{ display: 'flex', gap: 16, padding: '14px 10px 10px 26px', borderBottom: '0.5px solid var(--divider)', flex: 'none' }}>
          {TABS.map((tb) => (
            <TabButton
              key={tb.id}
              label={t(tb.key)}
              active={tab === tb.id}
              anchor={tb.id === 'icon' ? 'customize' : undefined}
              onClick={() => {
                if (tab === tb.id) return;
                playTick(tb.tick);
                onTabChange(tb.id);
              }}
            />
          ))}
        </div>
      </>
    ),
    [rtl, t, tab, onTabChange],
  );

  return (
    <div
      data-customize-panel=""
      style={{
        position: 'relative',
        width: CUSTOMIZE_PANEL_WIDTH,
        flex: 'none',
        zIndex: 2,
        boxSizing: 'border-box',
        marginTop: PANEL_MARGIN,
        marginBottom: PANEL_MARGIN,
        marginInlineEnd: PANEL_MARGIN,
        marginInlineStart: 0,
        height: `calc(100% - ${PANEL_MARGIN * 2}px)`,
        borderRadius: RADII.panel,
        background: 'var(--bg-customize-panel)',
        backdropFilter: 'blur(24px) saturate(100%)',
        WebkitBackdropFilter: 'blur(24px) saturate(100%)',
        boxShadow: '0 0 0 0.5px rgba(0,0,0,0.08), 0 1px 3px rgba(0,0,0,0.04), 0 8px 24px rgba(0,0,0,0.06)',
        overflow: 'hidden',
        display: 'flex',
        flexDirection: 'column',
        fontFamily: FONT_STACK,
      }}
    >
      {head}
      <div style={{ position: 'relative', flex: 1, minHeight: 0 }}>
        <div ref={scrollRef} className="vk-no-scroll-gutter" data-customize-scroll="" style={{ position: 'absolute', inset: 0, overflowY: 'auto', padding: '12px 12px 24px' }}>
          {tab === 'icon' ? (
            <IconTab key={draft.id} draft={draft} onUpdateDraft={onUpdateDraft} onShuffleApps={onShuffleApps} />
          ) : tab === 'grid' ? (
            <GridTab key={draft.id} draft={draft} onUpdateDraft={onUpdateDraft} onAddPage={onAddPage} />
          ) : (
            <PopupTab
              key={draft.id}
              draft={draft}
              onUpdateDraft={onUpdateDraft}
              effectPanel={effect ? <PresetEffectPanel draft={draft} panel={effect} onUpdatePresetParams={sendPreset} /> : undefined}
            />
          )}
        </div>
        <div
          ref={fadeRef}
          aria-hidden="true"
          style={{ position: 'absolute', left: 0, right: 0, bottom: 0, height: 44, pointerEvents: 'none', background: 'linear-gradient(to top, var(--bg-customize-panel), transparent)' }}
        />
      </div>
    </div>
  );
}
