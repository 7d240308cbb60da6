// The Popup tab: its own look or the tile's, colour, gradient, opacity,
// matte and picture, typography, legibility, corner radius and the folder's
// shortcut; folders of the effect presets show their effect panel instead of
// the colour controls.

import type { ReactNode } from 'react';
import { playClick, playTick, playWhoosh, useT, type FolderPatch, type FolderRecord } from '../../core';
import { Card, SectionHeader, SegmentedControl, ToggleCard, ToggleRow } from '../../kit';
import { BackgroundImageControl } from './BackgroundImageControl';
import { ColorDotRow, GradientDotRow } from './ColorDots';
import { FolderShortcutRow } from './FolderShortcutField';
import { PanelSlider } from './PanelSlider';
import {
  CORNER_MAX,
  CORNER_MIN,
  appNamesOn,
  appNamesPatch,
  customizePatch,
  headerPatch,
  popupColorPatch,
  popupColorSelected,
  popupGradientPatch,
  popupImageRemovePatch,
  popupImageUploadPatch,
  shownCornerRadius,
  shownHeader,
  type HeaderChoice,
} from './logic/popupTab';

interface PopupTabProps {
  draft: FolderRecord;
  onUpdateDraft: (patch: FolderPatch) => void;
  /** The effect panel shown in place of the colour controls, when the folder has one. */
  effectPanel?: ReactNode;
}

const fieldLabel = (text: string) => (
  <div style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', margin: '8px 0 4px', userSelect: 'none' }}>{text}</div>
);

export function PopupTab({ draft: d, onUpdateDraft, effectPanel }: PopupTabProps) {
  const t = useT();
  const customised = !!d.popupCustomized;
  const view = d.appsView ?? 'icons';

  return (
    <div data-popup-tab="">
      {effectPanel ? (
        effectPanel
      ) : (
        <>
          <ToggleCard
            title={t('popupTab.customize')}
            subtext={customised ? t('popupTab.customizeOn') : t('popupTab.customizeOff')}
            on={customised}
            onChange={(on) => onUpdateDraft(customizePatch(d, on))}
          />
          {customised ? (
            <Card>
              <SectionHeader>{t('popupTab.color')}</SectionHeader>
              {!d.popupBgImage ? (
                <>
                  <ColorDotRow
                    isSelected={(id) => popupColorSelected(d, id)}
                    onPick={(id, was) => {
                      if (!was) playTick();
                      onUpdateDraft(popupColorPatch(d, id));
                    }}
                  />
                  <GradientDotRow isSelected={(id) => d.popupGradient === id} onPick={(id) => onUpdateDraft(popupGradientPatch(d, id))} />
                </>
              ) : null}
              <PanelSlider
                label={t('popupTab.opacity')}
                value={Math.round((d.popupOpacity ?? 1) * 100)}
                min={10}
                max={100}
                onChange={(v) => onUpdateDraft({ popupOpacity: v / 100 })}
              />
              <PanelSlider label={t('popupTab.matte')} value={d.glassMatte} min={0} max={100} onChange={(v) => onUpdateDraft({ glassMatte: v })} />
              <div style={{ marginTop: 8 }}>
                <BackgroundImageControl
                  image={d.popupBgImage}
                  scale={d.popupBgImageScale}
                  effect={{ kind: 'brightness', value: d.popupBgImageBrightness, onChange: (v) => onUpdateDraft({ popupBgImageBrightness: v }) }}
                  onUpload={(url, color) => onUpdateDraft(popupImageUploadPatch(url, color))}
                  onRemove={() => onUpdateDraft(popupImageRemovePatch)}
                  onScaleChange={(v) => onUpdateDraft({ popupBgImageScale: v })}
                />
              </div>
            </Card>
          ) : null}
        </>
      )}

      <Card>
        <SectionHeader>{t('popupTab.font')}</SectionHeader>
        {fieldLabel(t('popupTab.fontColor'))}
        <SegmentedControl
          items={[
            { id: 'auto', label: t('popupTab.colorAuto') },
            { id: 'white', label: t('popupTab.colorWhite') },
            { id: 'black', label: t('popupTab.colorBlack') },
          ]}
          value={d.fontColor || 'auto'}
          onChange={(id) => onUpdateDraft({ fontColor: id })}
        />
        {fieldLabel(t('popupTab.header'))}
        <SegmentedControl
          items={[
            { id: 'left', label: t('popupTab.headerLeft') },
            { id: 'center', label: t('popupTab.headerCenter') },
            { id: 'off', label: t('popupTab.headerOff') },
          ]}
          value={shownHeader(d)}
          onChange={(id) => onUpdateDraft(headerPatch(id as HeaderChoice))}
        />
        {fieldLabel(t('popupTab.size'))}
        <SegmentedControl
          items={[
            { id: 'small', label: 'S' },
            { id: 'medium', label: 'M' },
            { id: 'large', label: 'L' },
          ]}
          value={d.titleSize ?? 'medium'}
          onChange={(id) => onUpdateDraft({ titleSize: id as FolderRecord['titleSize'] })}
        />
        <div style={{ height: 6 }} />
        {view === 'icons' ? (
          <ToggleRow label={t('popupTab.showAppNames')} on={appNamesOn(d)} divider={false} onChange={(on) => onUpdateDraft(appNamesPatch(on))} />
        ) : null}
        <ToggleRow label={t('popupTab.textShadow')} on={d.textLegibility === 'shadow'} divider={view === 'icons'} onChange={(on) => onUpdateDraft({ textLegibility: on ? 'shadow' : 'off' })} />
        <ToggleRow label={t('popupTab.textBackdrop')} on={d.textLegibility === 'scrim'} onChange={(on) => onUpdateDraft({ textLegibility: on ? 'scrim' : 'off' })} />
      </Card>

      <Card>
        <PanelSlider
          label={t('popupTab.cornerRadius')}
          value={shownCornerRadius(d)}
          min={CORNER_MIN}
          max={CORNER_MAX}
          step={2}
          suffix=" px"
          onLive={(v) => {
            if (v === CORNER_MIN) playClick();
            else if (v === CORNER_MAX) playWhoosh();
          }}
          onChange={(v) => onUpdateDraft({ cornerRadius: v })}
        />
      </Card>

      <Card>
        <FolderShortcutRow draft={d} onUpdateDraft={onUpdateDraft} />
      </Card>
    </div>
  );
}
