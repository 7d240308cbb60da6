// The sidebar's preset list: the style presets by group as small live
// previews of the draft, and the shuffle button below them.

import { memo, useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { BRAND, playTick, useAppStore, useResolvedTheme, useT } from '../../core';
import { localizedGroupName, localizedPresetName } from '../../core/i18n';
import { styleResetPatch, type AppItem, type FolderPatch, type FolderRecord } from '../../core/store/model';
import { AnimatedIcon, menuSurfaceStyle, SECTION_HEADER_STYLE } from '../../kit';
import { ANIM_SHUFFLE } from '../../kit/animations';
import { EFFECT_PRESET_GROUPS, STYLE_PRESETS, findCatalogPreset, type CatalogPreset } from '../../presets';
import { FolderIcon, effectiveTileOpacity, placeholderTint } from '../../tile';
import { GalleryMemory, interleavePresets, presetClick } from './logic';
import { styleShuffler } from './shuffleSeam';

export interface PresetGalleryProps {
  selectedApps: readonly AppItem[];
  activePreset: { id: string; group?: string | null } | null;
  onApplyPreset(preset: CatalogPreset): void;
  onOpenSettings?(): void;
}

// The cycle memories live as long as the page.
const memory = new GalleryMemory();

export function PresetGallery({ selectedApps, activePreset, onApplyPreset }: PresetGalleryProps) {
  const hasDraft = useAppStore((s) => s.draftFolder !== null);
  const onClick = (preset: CatalogPreset) => {
    playTick();
    const s = useAppStore.getState();
    const action = presetClick(preset, activePreset, s.draftFolder, memory);
    if (action.kind === 'apply') {
      onApplyPreset(preset);
      useAppStore.getState().updatePresetParams(action.params);
    } else {
      s.updatePresetParams(action.patch);
    }
  };
  return (
    <div data-preset-gallery="" style={{ display: 'flex', flexDirection: 'column' }}>
      <PresetList apps={selectedApps} activeId={activePreset?.id ?? null} onPick={onClick} />
      {hasDraft ? <ShuffleStylesButton /> : null}
    </div>
  );
}

function PresetList({ apps, activeId, onPick }: { apps: readonly AppItem[]; activeId: string | null; onPick(p: CatalogPreset): void }) {
  const t = useT();
  const groups = useMemo(
    () => STYLE_PRESETS.filter((g) => g.items.length > 0 && g.group !== 'Layouts').map((g) => ({ group: g.group, items: interleavePresets(g.items) })),
    [],
  );
  return (
    <div data-preset-list="" style={{ display: 'flex', flexDirection: 'column', gap: 16 }}>
      {groups.map((g, gi) => (
        <section key={g.group} data-preset-group={g.group}>
          <div style={{ ...SECTION_HEADER_STYLE, margin: '0 2px 8px' }}>{localizedGroupName(t, g.group)}</div>
          <div data-tip-anchor={gi === 0 ? 'presets' : undefined} style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 8 }}>
            {g.items.map((p) => (
              <PresetCard key={p.id} preset={p} apps={apps} active={p.id === activeId} onPick={onPick} />
            ))}
          </div>
        </section>
      ))}
    </div>
  );
}

interface PresetCardProps {
  preset: CatalogPreset;
  apps: readonly AppItem[];
  active: boolean;
  onPick(p: CatalogPreset): void;
}

const PresetCard = memo(function PresetCard({ preset, apps, active, onPick }: PresetCardProps) {
  const t = useT();
  const [hover, setHover] = useState(false);
  const label = localizedPresetName(t, preset.label);
  const style: CSSProperties = {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    justifyContent: 'center',
    gap: 8,
    padding: 8,
    aspectRatio: '1 / 1',
    borderRadius: 12,
    cursor: 'pointer',
    minWidth: 0,
    background: active ? `color-mix(in srgb, ${BRAND} 20%, transparent)` : hover ? 'var(--bg-card-hover)' : 'transparent',
    border: active ? `1px solid color-mix(in srgb, ${BRAND} 55%, transparent)` : hover ? '1px solid transparent' : '0.5px solid var(--border)',
    font: 'inherit',
    color: 'var(--text-primary)',
  };
  return (
    <button
      type="button"
      data-preset-card={preset.id}
      data-active={active ? '' : undefined}
      aria-pressed={active}
      onClick={() => onPick(preset)}
      onPointerEnter={() => setHover(true)}
      onPointerLeave={() => setHover(false)}
      style={style}
    >
      <PresetIcon preset={preset} apps={apps} />
      <span style={{ fontSize: 12, fontWeight: active ? 600 : 500, maxWidth: '100%', whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
        {label}
      </span>
    </button>
  );
});

/** The preset drawn as a 48-point tile holding the draft's first apps; rebuilt only for a new preset, apps or theme. */
const PresetIcon = memo(function PresetIcon({ preset, apps }: { preset: CatalogPreset; apps: readonly AppItem[] }) {
  const dark = useResolvedTheme() === 'dark';
  const s = (preset.snapshot ?? {}) as Partial<FolderRecord>;
  const pick = <K extends keyof FolderRecord>(k: K): FolderRecord[K] | undefined =>
    (s[k] !== undefined ? s[k] : (preset as Record<string, unknown>)[k]) as FolderRecord[K] | undefined;
  const effect = EFFECT_PRESET_GROUPS.has(preset.group);
  const style = effect ? 'custom' : (pick('style') ?? preset.style);
  const colour = s.bgColor ?? preset.popupColor;
  const hex = s.bgColorHex ?? null;
  let opacity = effectiveTileOpacity(colour, s.bgOpacity ?? preset.popupOpacity, hex);
  if (dark) opacity = Math.max(0.5, opacity);
  const count = style === 'ios3' ? 9 : 4;
  return (
    <FolderIcon
      size={48}
      apps={apps.slice(0, count)}
      fillPlaceholders
      style={style}
      bgColor={colour}
      bgColorHex={hex}
      bgOpacity={opacity}
      placeholderColor={placeholderTint(hex, opacity, dark)}
      tileDesign={pick('tileDesign') ?? null}
      glossyOn={!!pick('glossyOn')}
      depthLift={!!pick('depthLift')}
      tileGradient={pick('tileGradient') ?? null}
      stackSpacing={pick('stackSpacing')}
      bgImage={pick('bgImage') ?? null}
      bgImageScale={pick('bgImageScale') ?? 100}
      bgImageSaturation={pick('bgImageSaturation') ?? 100}
      bgImageHue={pick('bgImageHue') ?? 0}
      bgImageWarmth={pick('bgImageWarmth') ?? 0}
      bgImageDominantColor={pick('bgImageDominantColor') ?? null}
      glowOn={false}
      dropShadow="off"
      borderColor="transparent"
    />
  );
});

// ---------------------------------------------------------------- shuffle

// A copy of the draft taken before the last shuffle.
let beforeShuffle: FolderRecord | null = null;

const RESTORE_SKIPS = new Set(['id', 'apps', 'inDock', 'type']);

function ShuffleStylesButton() {
  const t = useT();
  const [hover, setHover] = useState(false);
  const [token, setToken] = useState(0);
  const [menu, setMenu] = useState(false);
  const [canRestore, setCanRestore] = useState(beforeShuffle !== null);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!menu) return undefined;
    const onDown = (e: PointerEvent) => {
      if (!(e.target as Element | null)?.closest?.('[data-random-menu]')) setMenu(false);
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setMenu(false);
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [menu]);

  const shuffle = () => {
    playTick();
    const s = useAppStore.getState();
    const d = s.draftFolder;
    const shuffler = styleShuffler();
    if (!d || !shuffler) return;
    const move = shuffler.randomStyleMove(d);
    if (!move) return;
    beforeShuffle = { ...d };
    setCanRestore(true);
    if (move.kind === 'preset') s.applyPresetToDraft(move.preset, false);
    else s.updateDraft(move.patch);
    if (d.apps.length > 0) {
      const name = shuffler.pickRelatedName(d.name, move.kind === 'preset' ? move.preset : null);
      if (name) useAppStore.getState().updateDraft({ name });
    }
  };

  const restore = () => {
    setMenu(false);
    const saved = beforeShuffle;
    if (!saved) return;
    // The copy goes over the style defaults, so that what the shuffle added is gone again.
    const patch: Record<string, unknown> = { ...styleResetPatch };
    for (const [k, v] of Object.entries(saved)) if (!RESTORE_SKIPS.has(k)) patch[k] = v;
    useAppStore.getState().updateDraft(patch as FolderPatch);
    beforeShuffle = null;
    setCanRestore(false);
  };

  return (
    <div ref={box} style={{ position: 'relative', marginTop: 12 }} data-random-menu-anchor="">
      <button
        type="button"
        data-shuffle-styles=""
        onClick={shuffle}
        onContextMenu={(e) => {
          e.preventDefault();
          setMenu((m) => !m);
        }}
        onPointerEnter={() => {
          setHover(true);
          setToken((n) => n + 1);
        }}
        onPointerLeave={() => setHover(false)}
        style={{
          width: '100%',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          gap: 6,
          padding: '8px 10px',
          borderRadius: 7,
          border: 'none',
          boxShadow: 'inset 0 0 0 0.5px var(--border)',
          background: hover ? 'var(--bg-control-solid-hover)' : 'transparent',
          color: 'var(--text-primary)',
          fontSize: 12,
          fontWeight: 500,
          cursor: 'pointer',
          font: 'inherit',
        }}
      >
        <AnimatedIcon data={ANIM_SHUFFLE} size={18} playToken={token} />
        <span style={{ fontSize: 12, fontWeight: 500 }}>{t('icon.random')}</span>
      </button>
      {menu ? (
        <div data-random-menu="" role="menu" style={{ ...menuSurfaceStyle, position: 'absolute', left: 0, right: 0, bottom: 'calc(100% + 4px)', padding: 5, zIndex: 20 }}>
          <button
            type="button"
            role="menuitem"
            disabled={!canRestore}
            onClick={restore}
            style={{
              width: '100%',
              display: 'flex',
              alignItems: 'center',
              gap: 8,
              padding: '6px 8px',
              border: 'none',
              borderRadius: 6,
              background: 'transparent',
              color: canRestore ? 'var(--text-primary)' : 'var(--text-tertiary)',
              font: 'inherit',
              fontSize: 12,
              cursor: canRestore ? 'pointer' : 'default',
            }}
          >
            <svg width="14" height="14" viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
              <path d="M3.5 8a4.5 4.5 0 1 0 1.4-3.3" />
              <path d="M3 2.5v3h3" />
            </svg>
            {t('random.restorePrev')}
          </button>
        </div>
      ) : null}
    </div>
  );
}

/** Looks a preset up by id among the style and layout presets (the draft's active preset). */
export function galleryPreset(id: string | null | undefined): CatalogPreset | null {
  return findCatalogPreset(id);
}
