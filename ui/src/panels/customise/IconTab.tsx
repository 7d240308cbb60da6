// The Icon tab: tile style, colours, picture, appearance, stack options,
// shape and the tile designer.

import { useState } from 'react';
import { playTick, useT, type FolderPatch, type FolderRecord } from '../../core';
import {
  ANIM_FOLDER,
  ANIM_FOLDER_FILE,
  ANIM_GRID,
  ANIM_LAYERS,
  AnimatedIcon,
  Card,
  SectionHeader,
  SegmentedControl,
  ToggleRow,
  type LottieData,
} from '../../kit';
import { randomGlyphIconId } from '../../tile';
import { BackgroundImageControl } from './BackgroundImageControl';
import { ColorDotRow, GradientDotRow } from './ColorDots';
import { PanelSlider } from './PanelSlider';
import { StyleButton, WIDE_BUTTON } from './StyleButton';
import { TileDesigner } from './TileDesigner';
import {
  CLASSIC_STYLES,
  DESIGNED_STYLES,
  activeStyleButton,
  colorDotPatch,
  colorDotSelected,
  densePatch,
  gradientDotPatch,
  opacityPatch,
  roundOn,
  roundPatch,
  stylePatch,
  tileImageRemovePatch,
  type StyleButton as StyleButtonKind,
  tileImageUploadPatch,
} from './logic/iconTab';

interface IconTabProps {
  draft: FolderRecord;
  onUpdateDraft: (patch: FolderPatch) => void;
  onShuffleApps?: () => void;
}

function SquircleGlyph() {
  return (
    <svg width="20" height="20" viewBox="0 0 20 20" aria-hidden="true">
      <path d="M10 2.5c5.2 0 7.5 2.3 7.5 7.5s-2.3 7.5-7.5 7.5-7.5-2.3-7.5-7.5 2.3-7.5 7.5-7.5Z" fill="none" stroke="currentColor" strokeWidth="1.6" />
    </svg>
  );
}

function FolderGlyph() {
  return (
    <svg width="20" height="20" viewBox="0 0 24 24" aria-hidden="true">
      <path d="M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V7Z" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinejoin="round" />
    </svg>
  );
}

function ShuffleButton({ label, onClick }: { label: string; onClick: () => void }) {
  const [replay, setReplay] = useState(0);
  return (
    <button
      type="button"
      onMouseEnter={() => setReplay((n) => n + 1)}
      onClick={() => {
        playTick();
        onClick();
      }}
      style={{ ...WIDE_BUTTON, height: 32, marginTop: 6, background: 'var(--bg-card-hover)' }}
    >
      <AnimatedIcon data={ANIM_GRID} size={15} playToken={replay} />
      {label}
    </button>
  );
}

const STYLE_BUTTONS: readonly { kind: StyleButtonKind; label: string; anim: LottieData; animSize?: number; animSpeed?: number }[] = [
  { kind: 'classic', label: 'icon.styleClassic', anim: ANIM_LAYERS, animSize: 21, animSpeed: 0.75 },
  { kind: 'stack', label: 'icon.styleStack', anim: ANIM_FOLDER },
  { kind: 'folder', label: 'icon.styleFolder', anim: ANIM_FOLDER_FILE, animSize: 22 },
];

export function IconTab({ draft, onUpdateDraft, onShuffleApps }: IconTabProps) {
  const t = useT();
  const d = draft;
  const active = activeStyleButton(d.style);
  const classic = CLASSIC_STYLES.has(d.style);
  const designed = DESIGNED_STYLES.has(d.style);
  const stack = d.style === 'stack';
  const hasImage = !!d.bgImage;

  return (
    <div data-icon-tab="">
      <Card>
        <SectionHeader>{t('icon.style')}</SectionHeader>
        <div style={{ display: 'flex', gap: 6 }}>
          {STYLE_BUTTONS.map((b, i) => (
            <StyleButton
              key={b.kind}
              label={t(b.label)}
              testId={b.kind}
              active={active === b.kind}
              tick={i}
              anim={b.anim}
              animSize={b.animSize}
              animSpeed={b.animSpeed}
              onClick={() => onUpdateDraft(stylePatch(d, b.kind, randomGlyphIconId))}
            />
          ))}
        </div>
      </Card>

      <Card>
        {!hasImage ? (
          <>
            <SectionHeader>{t('icon.colorSection')}</SectionHeader>
            <ColorDotRow
              isSelected={(id) => colorDotSelected(d, id)}
              onPick={(id, wasSelected) => {
                if (!wasSelected) playTick();
                onUpdateDraft(colorDotPatch(d, id));
              }}
            />
            <GradientDotRow isSelected={(id) => d.tileGradient === id} onPick={(id) => onUpdateDraft(gradientDotPatch(d, id))} />
            <PanelSlider
              label={t('icon.opacity')}
              value={Math.round((d.bgOpacity ?? 1) * 100)}
              min={10}
              max={100}
              step={5}
              onChange={(v) => onUpdateDraft(opacityPatch(d, v / 100))}
            />
            <PanelSlider label={t('popupTab.matte')} value={d.glassMatte} min={0} max={100} onChange={(v) => onUpdateDraft({ glassMatte: v })} />
          </>
        ) : null}
        {hasImage || designed ? (
          <div style={{ marginTop: hasImage ? 0 : 8 }}>
            <BackgroundImageControl
              image={d.bgImage}
              scale={d.bgImageScale}
              effect={{ kind: 'saturation', value: d.bgImageSaturation, onChange: (v) => onUpdateDraft({ bgImageSaturation: v }) }}
              onUpload={(url, color) => onUpdateDraft(tileImageUploadPatch(d, url, color))}
              onRemove={() => onUpdateDraft(tileImageRemovePatch(d))}
              onScaleChange={(v) => onUpdateDraft({ bgImageScale: v })}
            />
          </div>
        ) : null}
      </Card>

      {classic ? (
        <Card>
          <SectionHeader>{t('icon.appearance')}</SectionHeader>
          <ToggleRow label={t('icon.dense')} on={d.style === 'ios3'} divider={false} onChange={(on) => onUpdateDraft(densePatch(on))} />
          <ToggleRow label={t('icon.round')} on={roundOn(d)} onChange={(on) => onUpdateDraft(roundPatch(d, on))} />
          <ToggleRow label={t('icon.glossy')} on={!!d.glossyOn} onChange={(on) => onUpdateDraft({ glossyOn: on })} />
          <ToggleRow label={t('icon.lift')} on={!!d.depthLift} onChange={(on) => onUpdateDraft({ depthLift: on })} />
        </Card>
      ) : null}

      {stack ? (
        <Card>
          <SectionHeader>{t('icon.stackSection')}</SectionHeader>
          <div style={{ margin: '2px 0 8px' }}>
            <div style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', marginBottom: 4 }}>{t('icon.direction')}</div>
            <SegmentedControl
              items={[
                { id: 'br', label: '↘' },
                { id: 'down', label: '↓' },
                { id: 'bl', label: '↙' },
              ]}
              value={d.stackDirection ?? 'br'}
              onChange={(id) => onUpdateDraft({ stackDirection: id as FolderRecord['stackDirection'] })}
            />
          </div>
          <div style={{ margin: '0 0 8px' }}>
            <div style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', marginBottom: 4 }}>{t('icon.depth')}</div>
            <SegmentedControl
              items={[
                { id: '2', label: '2' },
                { id: '3', label: '3' },
                { id: '4', label: '4' },
              ]}
              value={String(d.stackDepth ?? 3)}
              onChange={(id) => onUpdateDraft({ stackDepth: parseInt(id, 10) })}
            />
          </div>
          <ToggleRow label={t('icon.depthFade')} on={!!d.depthFade} onChange={(on) => onUpdateDraft({ depthFade: on })} />
          <ToggleRow label={t('icon.depthBlur')} on={!!d.depthBlur} onChange={(on) => onUpdateDraft({ depthBlur: on })} />
          <PanelSlider label={t('icon.iconScale')} value={d.stackIconScale} min={80} max={120} step={5} defaultValue={100} onChange={(v) => onUpdateDraft({ stackIconScale: v })} />
          <PanelSlider label={t('icon.spacing')} value={d.stackSpacing} min={60} max={140} step={5} defaultValue={100} onChange={(v) => onUpdateDraft({ stackSpacing: v })} />
          {onShuffleApps ? <ShuffleButton label={t('icon.shuffle')} onClick={onShuffleApps} /> : null}
        </Card>
      ) : null}

      {designed ? (
        <Card>
          <SectionHeader>{t('icon.shape')}</SectionHeader>
          <div style={{ display: 'flex', gap: 6, marginBottom: 10 }}>
            <StyleButton label={t('icon.shapeSquare')} testId="squircle" active={d.style === 'custom'} tick={0} glyph={<SquircleGlyph />} onClick={() => onUpdateDraft({ style: 'custom' })} />
            <StyleButton label={t('icon.shapeFolder')} testId="macfolder" active={d.style === 'macfolder'} tick={1} glyph={<FolderGlyph />} onClick={() => onUpdateDraft({ style: 'macfolder' })} />
          </div>
          <TileDesigner draft={d} onUpdateDraft={onUpdateDraft} />
        </Card>
      ) : null}
    </div>
  );
}
