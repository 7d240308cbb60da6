// The background-picture control: an upload button, or the picture's
// thumbnail with its remove button, scale and one effect slider. A chosen
// file is decoded and brought down to a bounded picture before it is handed on.

import { useEffect, useRef, useState } from 'react';
import { FONT_STACK, TYPE_SCALE, trackEvent, useT } from '../../core';
import { ANIM_UPLOAD, AnimatedIcon, SectionHeader, iconAverageColor } from '../../kit';
import { PanelSlider } from './PanelSlider';
import { WIDE_BUTTON } from './StyleButton';
import { preparePicture, UnreadablePictureError, type PictureDecoder } from './logic/upload';

type ImageEffectKind = 'saturation' | 'brightness' | 'blur';

interface BackgroundImageControlProps {
  image: string | null | undefined;
  scale: number | null | undefined;
  effect: { kind: ImageEffectKind; value: number | null | undefined; onChange: (v: number) => void };
  onUpload: (dataUrl: string, dominant: string | null) => void;
  onRemove: () => void;
  onScaleChange: (v: number) => void;
  heading?: string;
  onTintedSurface?: boolean;
  /** Replaces the page's decoder (tests). */
  decoder?: PictureDecoder;
}

const EFFECT_RANGE: Record<ImageEffectKind, { min: number; max: number; def: number; key: string }> = {
  saturation: { min: 0, max: 200, def: 100, key: 'bg.saturation' },
  brightness: { min: 70, max: 130, def: 100, key: 'bg.brightness' },
  blur: { min: 0, max: 20, def: 0, key: 'bg.blur' },
};

/** The analytics format of a chosen file: its MIME subtype in lower case. */
function uploadFormat(type: string | null | undefined): string {
  const sub = (type ?? '').split('/')[1];
  return sub ? sub.toLowerCase() : 'unknown';
}

export function BackgroundImageControl({ image, scale, effect, onUpload, onRemove, onScaleChange, heading, onTintedSurface = false, decoder }: BackgroundImageControlProps) {
  const t = useT();
  const inputRef = useRef<HTMLInputElement>(null);
  const [hover, setHover] = useState(false);
  const [replay, setReplay] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const generation = useRef(0);
  // A picture still being prepared when the control goes (another folder is
  // shown) is dropped, never written to whatever folder is open by then.
  useEffect(() => () => void generation.current++, []);
  // The latest props: the draft may change while a picture is prepared.
  const uploadRef = useRef(onUpload);
  uploadRef.current = onUpload;

  const choose = () => inputRef.current?.click();
  const onFile = async (file: File | undefined) => {
    if (!file) return;
    trackEvent('background_image_uploaded', { format: uploadFormat(file.type) });
    const gen = ++generation.current;
    setBusy(true);
    try {
      const pic = await preparePicture(file, decoder);
      if (gen !== generation.current) return;
      setError(null);
      uploadRef.current(pic.dataUrl, null);
      const color = await iconAverageColor(pic.dataUrl);
      if (gen === generation.current) uploadRef.current(pic.dataUrl, color);
    } catch (e) {
      if (gen !== generation.current) return;
      setError(t('bg.unreadable'));
      if (!(e instanceof UnreadablePictureError)) console.warn('[upload]', e);
    } finally {
      if (gen === generation.current) setBusy(false);
    }
  };

  const eff = EFFECT_RANGE[effect.kind];
  const filter =
    effect.kind === 'saturation'
      ? `saturate(${(effect.value ?? 100) / 100})`
      : effect.kind === 'brightness'
        ? `brightness(${(effect.value ?? 100) / 100})`
        : undefined;

  const fileInput = (
    <input
      ref={inputRef}
      type="file"
      accept="image/*"
      data-bg-file=""
      style={{ display: 'none' }}
      onChange={(e) => {
        const f = e.currentTarget.files?.[0];
        // Cleared so that the same file can be chosen again.
        e.currentTarget.value = '';
        void onFile(f);
      }}
    />
  );

  return (
    <div data-bg-image-control="" style={{ fontFamily: FONT_STACK }}>
      <SectionHeader>{heading ?? t('bg.header')}</SectionHeader>
      {fileInput}
      {!image ? (
        <button
          type="button"
          aria-label={t('bg.chooseAria')}
          aria-busy={busy || undefined}
          onMouseEnter={() => {
            setHover(true);
            setReplay((n) => n + 1);
          }}
          onMouseLeave={() => setHover(false)}
          onClick={choose}
          style={{
            ...WIDE_BUTTON,
            height: 34,
            fontFamily: FONT_STACK,
            background: hover
              ? 'color-mix(in srgb, var(--ui-tint-fg, #000) 9%, transparent)'
              : onTintedSurface
                ? 'color-mix(in srgb, var(--ui-tint-fg, #000) 5%, transparent)'
                : 'var(--bg-card-hover)',
          }}
        >
          <AnimatedIcon data={ANIM_UPLOAD} size={16} playToken={replay} />
          {t('bg.upload')}
        </button>
      ) : (
        <div style={{ display: 'flex', gap: 12, alignItems: 'flex-start' }}>
          <div style={{ position: 'relative', flex: 'none', width: 56, height: 56 }}>
            <button
              type="button"
              aria-label={t('bg.chooseAria')}
              onClick={choose}
              data-bg-thumb=""
              style={{
                width: 56,
                height: 56,
                padding: 0,
                border: 'none',
                borderRadius: 8,
                cursor: 'pointer',
                backgroundImage: `url("${image}")`,
                backgroundSize: 'cover',
                backgroundPosition: 'center',
                filter,
              }}
            />
            <button
              type="button"
              aria-label={t('bg.removeAria')}
              title={t('bg.removeAria')}
              onClick={() => {
                generation.current++;
                setError(null);
                onRemove();
              }}
              style={{
                position: 'absolute',
                top: -6,
                right: -6,
                width: 18,
                height: 18,
                padding: 0,
                border: 'none',
                borderRadius: '50%',
                cursor: 'pointer',
                background: 'rgba(0,0,0,0.55)',
                display: 'flex',
                alignItems: 'center',
                justifyContent: 'center',
              }}
            >
              <svg width="8" height="8" viewBox="0 0 8 8" aria-hidden="true">
                <path d="M1 1l6 6M7 1L1 7" stroke="#fff" strokeWidth="1.5" strokeLinecap="round" />
              </svg>
            </button>
          </div>
          <div style={{ flex: 1, minWidth: 0 }}>
            <PanelSlider label={t('bg.scale')} value={scale} min={100} max={200} defaultValue={100} onChange={onScaleChange} />
            <PanelSlider label={t(eff.key)} value={effect.value} min={eff.min} max={eff.max} defaultValue={eff.def} onChange={effect.onChange} />
          </div>
        </div>
      )}
      {error ? (
        <div role="alert" data-bg-error="" style={{ marginTop: 6, ...TYPE_SCALE.footnote, color: 'var(--danger)' }}>
          {error}
        </div>
      ) : null}
    </div>
  );
}
