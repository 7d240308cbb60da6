// The Icon tab: tile style, colours, picture, appearance, stack options,
// shape and the tile designer.

import { useMemo, useRef, useState } from 'react';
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

const SQUIRCLE_GLYPH = <SquircleGlyph />;
const FOLDER_GLYPH = <FolderGlyph />;
const STACK_DIRECTIONS = [
  { id: 'br', label: '↘' },
  { id: 'down', label: '↓' },
  { id: 'bl', label: '↙' },
];
const STACK_DEPTHS = [
  { id: '2', label: '2' },
  { id: '3', label: '3' },
  { id: '4', label: '4' },
];

/**
 * The tab's handlers, the same functions for the tab's whole life: they read
 * the draft as it is when they run, so the controls whose own values did not
 * change are not drawn again by an edit of another field.
 */
function useIconHandlers(draft: FolderRecord, onUpdateDraft: (patch: FolderPatch) => void) {
  const latest = useRef({ draft, onUpdateDraft });
  latest.current = { draft, onUpdateDraft };
  return useMemo(() => {
    const d = () => latest.current.draft;
    const send = (patch: FolderPatch) => latest.current.onUpdateDraft(patch);
    const field =
      <K extends keyof FolderPatch>(key: K) =>
      (value: FolderPatch[K]) =>
        send({ [key]: value } as FolderPatch);
    return {
      style: STYLE_BUTTONS.map((b) => () => send(stylePatch(d(), b.kind, randomGlyphIconId))),
      pickColor: (id: string, wasSelected: boolean) => {
        if (!wasSelected) playTick();
        send(colorDotPatch(d(), id));
      },
      pickGradient: (id: string) => send(gradientDotPatch(d(), id)),
      opacity: (v: number) => send(opacityPatch(d(), v / 100)),
      matte: field('glassMatte'),
      saturation: field('bgImageSaturation'),
      upload: (url: string, color: string | null) => send(tileImageUploadPatch(d(), url, color)),
      remove: () => send(tileImageRemovePatch(d())),
      imageScale: field('bgImageScale'),
      dense: (on: boolean) => send(densePatch(on)),
      round: (on: boolean) => send(roundPatch(d(), on)),
      glossy: field('glossyOn'),
      lift: field('depthLift'),
      direction: (id: string) => send({ stackDirection: id as FolderRecord['stackDirection'] }),
      depth: (id: string) => send({ stackDepth: parseInt(id, 10) }),
      fade: field('depthFade'),
      blur: field('depthBlur'),
      iconScale: field('stackIconScale'),
      spacing: field('stackSpacing'),
      square: () => send({ style: 'custom' }),
      folder: () => send({ style: 'macfolder' }),
    };
  }, []);
}

export function IconTab({ draft, onUpdateDraft, onShuffleApps }: IconTabProps) {
  const t = useT();
  const d = draft;
  const on = useIconHandlers(draft, onUpdateDraft);
  const active = activeStyleButton(d.style);
  const classic = CLASSIC_STYLES.has(d.style);
  const designed = DESIGNED_STYLES.has(d.style);
  const stack = d.style === 'stack';
  const hasImage = !!d.bgImage;
  const saturation = d.bgImageSaturation;
  const imageEffect = useMemo(() => ({ kind: 'saturation' as const, value: saturation, onChange: on.saturation }), [saturation, on]);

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
              onClick={on.style[i]}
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
              onPick={on.pickColor}
            />
            <GradientDotRow isSelected={(id) => d.tileGradient === id} onPick={on.pickGradient} />
            <PanelSlider
              label={t('icon.opacity')}
              value={Math.round((d.bgOpacity ?? 1) * 100)}
              min={10}
              max={100}
              step={5}
              onChange={on.opacity}
            />
            <PanelSlider label={t('popupTab.matte')} value={d.glassMatte} min={0} max={100} onChange={on.matte} />
          </>
        ) : null}
        {hasImage || designed ? (
          <div style={{ marginTop: hasImage ? 0 : 8 }}>
            <BackgroundImageControl
              image={d.bgImage}
              scale={d.bgImageScale}
              effect={imageEffect}
              onUpload={on.upload}
              onRemove={on.remove}
              onScaleChange={on.imageScale}
            />
          </div>
        ) : null}
      </Card>

      {classic ? (
        <Card>
          <SectionHeader>{t('icon.appearance')}</SectionHeader>
          <ToggleRow label={t('icon.dense')} on={d.style === 'ios3'} divider={false} onChange={on.dense} />
          <ToggleRow label={t('icon.round')} on={roundOn(d)} onChange={on.round} />
          <ToggleRow label={t('icon.glossy')} on={!!d.glossyOn} onChange={on.glossy} />
          <ToggleRow label={t('icon.lift')} on={!!d.depthLift} onChange={on.lift} />
        </Card>
      ) : null}

      {stack ? (
        <Card>
          <SectionHeader>{t('icon.stackSection')}</SectionHeader>
          <div style={{ margin: '2px 0 8px' }}>
            <div style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', marginBottom: 4 }}>{t('icon.direction')}</div>
            <SegmentedControl
              items={STACK_DIRECTIONS}
              value={d.stackDirection ?? 'br'}
              onChange={on.direction}
            />
          </div>
          <div style={{ margin: '0 0 8px' }}>
            <div style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', marginBottom: 4 }}>{t('icon.depth')}</div>
            <SegmentedControl
              items={STACK_DEPTHS}
              value={String(d.stackDepth ?? 3)}
              onChange={on.depth}
            />
          </div>
          <ToggleRow label={t('icon.depthFade')} on={!!d.depthFade} onChange={on.fade} />
          <ToggleRow label={t('icon.depthBlur')} on={!!d.depthBlur} onChange={on.blur} />
          <PanelSlider label={t('icon.iconScale')} value={d.stackIconScale} min={80} max={120} step={5} defaultValue={100} onChange={on.iconScale} />
          <PanelSlider label={t('icon.spacing')} value={d.stackSpacing} min={60} max={140} step={5} defaultValue={100} onChange={on.spacing} />
          {onShuffleApps ? <ShuffleButton label={t('icon.shuffle')} onClick={onShuffleApps} /> : null}
        </Card>
      ) : null}

      {designed ? (
        <Card>
          <SectionHeader>{t('icon.shape')}</SectionHeader>
          <div style={{ display: 'flex', gap: 6, marginBottom: 10 }}>
            <StyleButton label={t('icon.shapeSquare')} testId="squircle" active={d.style === 'custom'} tick={0} glyph={SQUIRCLE_GLYPH} onClick={on.square} />
            <StyleButton label={t('icon.shapeFolder')} testId="macfolder" active={d.style === 'macfolder'} tick={1} glyph={FOLDER_GLYPH} onClick={on.folder} />
          </div>
          <TileDesigner draft={d} onUpdateDraft={onUpdateDraft} />
        </Card>
      ) : null}
    </div>
  );
}
