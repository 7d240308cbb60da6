// The sidebar's preset list: the style presets by group as small live
// previews of the draft, and the shuffle button below them.

import { memo, useCallback, useMemo, useRef, useState, type CSSProperties } from 'react';
import { TYPE_SCALE, playTick, useAppStore, useResolvedTheme, useT, type AppItem, type FolderRecord } from '../../core';
import { localizedGroupName, localizedPresetName } from '../../core/i18n';
import { SECTION_HEADER_STYLE } from '../../kit';
import { EFFECT_PRESET_GROUPS, STYLE_PRESETS, type CatalogPreset } from '../../presets';
import { FolderIcon, effectiveTileOpacity, placeholderTint } from '../../tile';
import { GalleryMemory, interleavePresets, presetClick } from './logic';
import { ShuffleStylesButton } from '../../shuffle';

interface PresetGalleryProps {
  selectedApps: readonly AppItem[];
  activePreset: { id: string; group?: string | null } | null;
  onApplyPreset(preset: CatalogPreset): void;
  onOpenSettings?(): void;
}

// The cycle memories live as long as the page.
const memory = new GalleryMemory();
// One element for every draw: the button reads what it needs from the store,
// and a preset click, which draws the gallery again, passes it by.
const SHUFFLE = <ShuffleStylesButton />;

export function PresetGallery({ selectedApps, activePreset, onApplyPreset }: PresetGalleryProps) {
  const hasDraft = useAppStore((s) => s.draftFolder !== null);
  // The click handler keeps its identity across renders (it reads the latest
  // props when called): a new one would redraw every card on each draft change.
  const latest = useRef({ activePreset, onApplyPreset });
  latest.current = { activePreset, onApplyPreset };
  const onClick = useCallback((preset: CatalogPreset) => {
    playTick();
    const s = useAppStore.getState();
    const action = presetClick(preset, latest.current.activePreset, s.draftFolder, memory);
    if (action.kind === 'apply') {
      latest.current.onApplyPreset(preset);
      useAppStore.getState().updatePresetParams(action.params);
    } else {
      s.updatePresetParams(action.patch);
    }
  }, []);
  return (
    <div data-preset-gallery="" style={{ display: 'flex', flexDirection: 'column' }}>
      <PresetList apps={selectedApps} activeId={activePreset?.id ?? null} onPick={onClick} />
      {hasDraft ? SHUFFLE : null}
    </div>
  );
}

const PresetList = memo(function PresetList({ apps, activeId, onPick }: { apps: readonly AppItem[]; activeId: string | null; onPick(p: CatalogPreset): void }) {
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
});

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
    background: active ? 'color-mix(in srgb, var(--brand-primary) 20%, transparent)' : hover ? 'var(--bg-card-hover)' : 'transparent',
    border: active ? '1px solid color-mix(in srgb, var(--brand-primary) 55%, transparent)' : hover ? '1px solid transparent' : '0.5px solid var(--border)',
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
      <span style={{ ...TYPE_SCALE.footnote, fontWeight: active ? 600 : 500, maxWidth: '100%', whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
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

