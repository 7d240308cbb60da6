// The effect panel of a folder made from an effect preset: the effect's own
// controls, alternative palettes, pictures or an own picture, and liquid
// glass with its thickness. Every change goes to `onUpdatePresetParams`, so
// the folder keeps its preset while being tuned.

import { Fragment, type ReactNode } from 'react';
import { playTick, useT, type FolderPatch, type FolderRecord } from '../../core';
import { Card, Divider, SectionHeader, SegmentedControl, ToggleRow } from '../../kit';
import { angleToDirection, FX_DIRECTION_ANGLE, FX_DIRECTIONS, patchByPath, getByPath, type PresetEffectPanelMatch } from '../../presets';
import { dropDarkestKeepTwo, gradientCss } from '../../tile';
import { BackgroundImageControl } from './BackgroundImageControl';
import { PanelSlider } from './PanelSlider';
import {
  activePalette,
  controlNumber,
  glassTogglePatch,
  offersOwnPicture,
  otherVariants,
  ownPicture,
  paletteVariants,
  palettePatch,
  panelControls,
  pictureSquarePatch,
  pictureSquares,
  showsGlassThickness,
  shownOption,
  snapshotColors,
  type PanelControl,
} from './logic/presetEffect';
import { popupImageRemovePatch, popupImageUploadPatch } from './logic/popupTab';

interface PresetEffectPanelProps {
  draft: FolderRecord;
  panel: PresetEffectPanelMatch;
  onUpdatePresetParams: (patch: FolderPatch) => void;
}

const GLOSS = 'linear-gradient(150deg, rgba(255,255,255,0.42) 0%, rgba(255,255,255,0.10) 26%, transparent 48%)';
const rowLabel = (text: string) => <div style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', margin: '6px 0 4px', userSelect: 'none' }}>{text}</div>;

function ControlRow({ draft, control: c, label, send }: { draft: FolderRecord; control: PanelControl; label: string; send: (value: unknown) => void }) {
  if (c.kind === 'direction') {
    const dir = angleToDirection(controlNumber(draft, c));
    return (
      <div data-effect-control={c.id}>
        {rowLabel(label)}
        <SegmentedControl items={FX_DIRECTIONS.map((d) => ({ id: d.id, label: d.label }))} value={dir} onChange={(id) => send(FX_DIRECTION_ANGLE[id as keyof typeof FX_DIRECTION_ANGLE])} />
      </div>
    );
  }
  if (c.kind === 'toggle') {
    const v = getByPath(draft, c.bind);
    const on = v === undefined ? !!c.defaultValue : !!v;
    return (
      <div data-effect-control={c.id}>
        <ToggleRow label={label} on={on} divider={false} onChange={(next) => send(next)} />
      </div>
    );
  }
  if (c.kind === 'segmented') {
    const opts = c.options ?? [];
    return (
      <div data-effect-control={c.id}>
        {rowLabel(label)}
        <SegmentedControl
          items={opts.map((o) => ({ id: o.id, label: o.label }))}
          value={shownOption(draft, c) ?? ''}
          onChange={(id) => {
            const o = opts.find((x) => x.id === id);
            if (o) send(o.value);
          }}
        />
      </div>
    );
  }
  return (
    <div data-effect-control={c.id}>
      <PanelSlider
        label={label}
        value={controlNumber(draft, c)}
        min={c.min}
        max={c.max}
        step={c.step}
        defaultValue={typeof c.defaultValue === 'number' ? c.defaultValue : undefined}
        suffix=""
        onChange={(v) => send(v)}
      />
    </div>
  );
}

function Swatch({ colors, label, active, onPick }: { colors: string[]; label: string; active: boolean; onPick: () => void }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={active}
      data-palette={label}
      data-active={active || undefined}
      onClick={() => {
        if (!active) playTick();
        onPick();
      }}
      style={{
        aspectRatio: '1',
        padding: 0,
        border: 'none',
        borderRadius: '23.5%',
        cursor: 'pointer',
        background: `${GLOSS}, ${gradientCss(dropDarkestKeepTwo(colors), { depth: false })}`,
        boxShadow: active
          ? `inset 0 1px 0 rgba(255,255,255,0.35), 0 0 0 1px var(--bg-card), 0 0 0 3px var(--brand-primary)`
          : 'inset 0 1px 0 rgba(255,255,255,0.35)',
      }}
    />
  );
}

export function PresetEffectPanel({ draft: d, panel, onUpdatePresetParams: send }: PresetEffectPanelProps) {
  const t = useT();
  const controls = panelControls(d, panel);
  const palettes = paletteVariants(panel);
  const snapColors = snapshotColors(panel);
  const squares = pictureSquares(panel);
  const showBackground = otherVariants(panel).length > 0 || squares.length > 0;
  const active = activePalette(d, panel);
  const sections: ReactNode[] = [];

  if (controls.length > 0) {
    sections.push(
      <div key="effects" data-effect-section="effects">
        <SectionHeader>{t('presetPanel.effects')}</SectionHeader>
        {controls.map((c, i) => (
          <Fragment key={c.id}>
            {i > 0 ? <Divider tight /> : null}
            <ControlRow draft={d} control={c} label={c.translate ? t(c.label) : c.label} send={(v) => send(patchByPath(d, c.bind, v) as FolderPatch)} />
          </Fragment>
        ))}
      </div>,
    );
  }

  if (palettes.length > 0) {
    sections.push(
      <div key="colors" data-effect-section="colors">
        <SectionHeader>{t('presetPanel.colors')}</SectionHeader>
        <div style={{ display: 'grid', gridTemplateColumns: 'repeat(4, minmax(0, 1fr))', gap: 8 }}>
          {snapColors.length >= 2 ? (
            <Swatch colors={snapColors} label={t('presetPanel.original')} active={active === 'original'} onPick={() => send(palettePatch(d, panel, 'original'))} />
          ) : null}
          {palettes.map((p) => (
            <Swatch key={p.id} colors={p.colors ?? []} label={p.label} active={active === p.id} onPick={() => send(palettePatch(d, panel, p))} />
          ))}
        </div>
      </div>,
    );
  }

  if (showBackground) {
    sections.push(
      <div key="background" data-effect-section="background">
        <SectionHeader>{t('presetPanel.background')}</SectionHeader>
        {squares.length > 0 ? (
          <div style={{ display: 'grid', gridTemplateColumns: 'repeat(4, minmax(0, 1fr))', gap: 8 }}>
            {squares.map((sq) => {
              const on = d.popupBgImage === sq.url;
              return (
                <button
                  key={sq.id}
                  type="button"
                  title={sq.id === 'original' ? t('presetPanel.original') : sq.label}
                  aria-label={sq.id === 'original' ? t('presetPanel.original') : sq.label}
                  aria-pressed={on}
                  data-picture-square={sq.id}
                  onClick={() => {
                    playTick();
                    send(pictureSquarePatch(d, sq));
                  }}
                  style={{
                    aspectRatio: '1',
                    padding: 0,
                    border: 'none',
                    borderRadius: 8,
                    cursor: 'pointer',
                    backgroundImage: `url("${sq.url}")`,
                    backgroundSize: 'cover',
                    backgroundPosition: 'center',
                    boxShadow: on ? `0 0 0 1px var(--bg-card), 0 0 0 3px var(--brand-primary)` : 'inset 0 0 0 0.5px rgba(0,0,0,0.12)',
                  }}
                />
              );
            })}
          </div>
        ) : null}
        {offersOwnPicture(panel) ? (
          <>
            <Divider />
            <BackgroundImageControl
              heading={t('bg.addYourImage')}
              onTintedSurface
              image={ownPicture(d, panel)}
              scale={d.popupBgImageScale}
              effect={{ kind: 'brightness', value: d.popupBgImageBrightness, onChange: (v) => send({ popupBgImageBrightness: v }) }}
              onUpload={(url, color) => send(popupImageUploadPatch(url, color))}
              onRemove={() => send(popupImageRemovePatch)}
              onScaleChange={(v) => send({ popupBgImageScale: v })}
            />
          </>
        ) : null}
      </div>,
    );
  }

  sections.push(
    <div key="glass" data-effect-section="glass">
      <ToggleRow label={t('presetPanel.glassToggle')} on={d.liquidGlass === true} divider={false} onChange={(on) => send(glassTogglePatch(d, panel, on))} />
      {showsGlassThickness(d) ? (
        <>
          <Divider />
          <PanelSlider label={t('presetPanel.glassThickness')} value={d.glassSceneLevel} min={0} max={100} step={5} defaultValue={55} suffix="" onChange={(v) => send({ glassSceneLevel: v })} />
        </>
      ) : null}
    </div>,
  );

  return (
    <div data-preset-effect-panel={panel.preset.id}>
      <Card tinted style={{ ['--divider' as string]: 'var(--divider-on-tint)', ['--border' as string]: 'var(--border-on-tint)' }}>
        {sections.map((s, i) => (
          <Fragment key={i}>
            {i > 0 ? <Divider /> : null}
            {s}
          </Fragment>
        ))}
      </Card>
    </div>
  );
}
