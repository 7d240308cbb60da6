// The tile designer of the folder styles: icon or text content, the icon
// packs and their browser, colour theme, tint, contrast, rotation and size.

import { memo, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { FONT_STACK, TYPE_SCALE, playTick, useAppStore, useT, type FolderPatch, type FolderRecord } from '../../core';
import { SegmentedControl, TintPicker } from '../../kit';
import { ICON_PACKS, TILE_TEXT_MAX_CHARS, type IconPack } from '../../tile';
import { PanelSlider } from './PanelSlider';
import {
  activeIcon,
  contentTypePatch,
  currentDesign,
  designFieldPatch,
  iconKind,
  packOfIcon,
  pickIconPatch,
  shownThemeMode,
  themeModePatch,
  tileTextPatch,
  tintsFor,
  type ThemeMode,
} from './logic/iconTab';

interface TileDesignerProps {
  draft: FolderRecord;
  onUpdateDraft: (patch: FolderPatch) => void;
}

const label = (text: string) => (
  <div style={{ fontFamily: FONT_STACK, fontSize: 11, fontWeight: 500, color: 'var(--text-medium)', margin: '10px 0 4px', userSelect: 'none' }}>{text}</div>
);

function ThemeControls({ draft, onUpdateDraft }: TileDesignerProps) {
  const t = useT();
  const mode = shownThemeMode(draft);
  const design = currentDesign(draft);
  return (
    <>
      {label(t('icon.colorTheme'))}
      <SegmentedControl
        items={[
          { id: 'auto-light', label: t('icon.themeLight') },
          { id: 'auto-dark', label: t('icon.themeDark') },
        ]}
        value={mode}
        onChange={(id) => onUpdateDraft(themeModePatch(draft, id as ThemeMode))}
      />
      <TintPicker tints={tintsFor(mode)} tint={design.glyphTint} onPick={(c) => onUpdateDraft(designFieldPatch(draft, 'glyphTint', c))} />
      <PanelSlider label={t('icon.contrast')} value={design.contrast} min={0} max={100} defaultValue={50} onChange={(v) => onUpdateDraft(designFieldPatch(draft, 'contrast', v))} />
    </>
  );
}

/** A pack's card: drawn again only when it turns highlighted or not (not on every edit of the draft). */
const PackCard = memo(function PackCard({ pack, highlighted, onOpen }: { pack: IconPack; highlighted: boolean; onOpen: (id: IconPack['id']) => void }) {
  const t = useT();
  const name = t(pack.label);
  return (
    <button
      type="button"
      title={name}
      aria-label={t('packs.openAria', { name })}
      data-pack-card={pack.id}
      onClick={() => {
        playTick();
        onOpen(pack.id);
      }}
      style={{
        display: 'grid',
        gridTemplateColumns: '1fr 1fr',
        gap: 4,
        padding: 6,
        borderRadius: 10,
        cursor: 'pointer',
        background: highlighted ? 'color-mix(in srgb, var(--brand-primary) 20%, transparent)' : 'var(--bg-card-hover)',
        border: highlighted ? '1px solid color-mix(in srgb, var(--brand-primary) 55%, transparent)' : '1px solid transparent',
      }}
    >
      {pack.icons.slice(0, 4).map(({ id, icon: Icon }) => (
        <span key={id} style={{ display: 'flex', alignItems: 'center', justifyContent: 'center', aspectRatio: '1', borderRadius: 7, background: 'var(--bg-well)', color: 'var(--text-primary)' }}>
          <Icon size={20} />
        </span>
      ))}
    </button>
  );
});

/** The space from the element's top to the bottom of its scroller, less what follows it. */
function availableHeight(el: HTMLElement): number {
  let scroller: HTMLElement | null = el.parentElement;
  while (scroller && !/(auto|scroll)/.test(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
  const bottom = scroller ? scroller.getBoundingClientRect().bottom : window.innerHeight;
  let after = 0;
  for (let n = el.nextElementSibling; n; n = n.nextElementSibling) {
    const cs = getComputedStyle(n);
    after += (n as HTMLElement).getBoundingClientRect().height + parseFloat(cs.marginTop || '0') + parseFloat(cs.marginBottom || '0');
  }
  return Math.max(218, bottom - el.getBoundingClientRect().top - 12.5 - after);
}

export function IconPackBrowser({ pack, draft, onUpdateDraft, onBack }: TileDesignerProps & { pack: IconPack; onBack: (lastPicked: string | null) => void }) {
  const t = useT();
  const listRef = useRef<HTMLDivElement>(null);
  const [maxH, setMaxH] = useState(320);
  const [scrolled, setScrolled] = useState(false);
  const lastPicked = useRef<string | null>(null);
  const current = activeIcon(draft);
  const size = pack.id === 'objects' ? 32 : pack.id === 'design' ? 38 : 28;

  useLayoutEffect(() => {
    let frame = 0;
    const measure = () => {
      frame = 0;
      if (listRef.current) setMaxH(availableHeight(listRef.current));
    };
    const later = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    measure();
    window.addEventListener('resize', later);
    window.addEventListener('scroll', later, true);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      window.removeEventListener('resize', later);
      window.removeEventListener('scroll', later, true);
    };
  }, []);

  return (
    <div data-pack-browser={pack.id}>
      <div style={{ display: 'flex', alignItems: 'center', gap: 6, padding: '2px 0 6px', boxShadow: scrolled ? '0 4px 6px -5px rgba(0,0,0,0.25)' : 'none' }}>
        <button
          type="button"
          aria-label={t('icon.backToPacks')}
          title={t('icon.backToPacks')}
          onClick={() => onBack(lastPicked.current)}
          style={{ width: 24, height: 24, padding: 0, border: 'none', borderRadius: 6, cursor: 'pointer', background: 'var(--bg-card-hover)', color: 'var(--text-primary)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}
        >
          <svg className="vk-rtl-flip" width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
            <path d="M6.5 1.5 3 5l3.5 3.5" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round" />
          </svg>
        </button>
        <span style={{ ...TYPE_SCALE.headline, color: 'var(--text-primary)' }}>{t(pack.label)}</span>
        <span style={{ fontSize: 11, color: 'var(--text-tertiary)', fontVariantNumeric: 'tabular-nums' }}>{pack.icons.length}</span>
      </div>
      <div
        ref={listRef}
        className="vk-no-scroll-gutter"
        onScroll={(e) => setScrolled(e.currentTarget.scrollTop > 0)}
        style={{ display: 'grid', gridTemplateColumns: 'repeat(4, minmax(0, 1fr))', gap: 4, padding: '2px 0 12px', overflowY: 'auto', overscrollBehavior: 'contain', maxHeight: maxH }}
      >
        {pack.icons.map(({ id, icon: Icon }) => {
          const sel = id === current;
          return (
            <PackIconButton
              key={id}
              id={id}
              selected={sel}
              onPick={() => {
                playTick();
                if (!sel) lastPicked.current = id;
                onUpdateDraft(pickIconPatch(draft, id));
              }}
            >
              <Icon size={size} color={sel ? '#fff' : 'var(--text-primary)'} />
            </PackIconButton>
          );
        })}
      </div>
      {pack.id === 'emoji' ? (
        <div style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', marginTop: 4 }}>{t('icon.emojiFootnote')}</div>
      ) : null}
    </div>
  );
}

function PackIconButton({ id, selected, onPick, children }: { id: string; selected: boolean; onPick: () => void; children: React.ReactNode }) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      aria-label={`Pick ${id}`}
      aria-pressed={selected}
      data-pack-icon-button={id}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onPick}
      style={{
        aspectRatio: '1',
        minWidth: 0,
        padding: 0,
        border: 'none',
        borderRadius: 8,
        cursor: 'pointer',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        color: selected ? '#fff' : 'var(--text-primary)',
        background: selected ? (hover ? 'color-mix(in srgb, var(--brand-primary) 90%, #000)' : 'var(--brand-primary)') : 'var(--bg-well)',
      }}
    >
      {children}
    </button>
  );
}

export function TileDesigner({ draft, onUpdateDraft }: TileDesignerProps) {
  const t = useT();
  const design = currentDesign(draft);
  const [openPack, setOpenPack] = useState<IconPack['id'] | null>(null);
  const icon = activeIcon(draft);
  const kind = iconKind(icon);
  const activePack = packOfIcon(icon);
  const pack = openPack ? ICON_PACKS.find((p) => p.id === openPack) ?? null : null;

  useEffect(() => {
    if (design.contentType === 'text') setOpenPack(null);
  }, [design.contentType]);

  return (
    <div data-tile-designer="">
      {label(t('icon.content'))}
      <SegmentedControl
        items={[
          { id: 'icon', label: t('icon.chipIcon') },
          { id: 'text', label: t('icon.chipText') },
        ]}
        value={design.contentType}
        onChange={(id) => onUpdateDraft(contentTypePatch(draft, id as 'icon' | 'text'))}
      />
      {design.contentType === 'icon' ? (
        <>
          {pack ? (
            <div style={{ marginTop: 10 }}>
              <IconPackBrowser
                pack={pack}
                draft={draft}
                onUpdateDraft={onUpdateDraft}
                onBack={(last) => {
                  if (last) useAppStore.getState().addRecentTileIcon(last);
                  setOpenPack(null);
                }}
              />
            </div>
          ) : (
            <>
              <div style={{ display: 'flex', alignItems: 'baseline', gap: 6, margin: '12px 0 6px' }}>
                <span style={{ fontSize: 11, fontWeight: 500, color: 'var(--text-medium)' }}>{t('icon.packs')}</span>
                <span style={{ fontSize: 10, color: 'var(--text-tertiary)', fontVariantNumeric: 'tabular-nums' }}>{ICON_PACKS.length}</span>
              </div>
              <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 8 }}>
                {ICON_PACKS.map((p) => (
                  <PackCard key={p.id} pack={p} highlighted={activePack?.id === p.id} onOpen={setOpenPack} />
                ))}
              </div>
            </>
          )}
          {icon ? (
            <div style={{ marginTop: 4 }}>
              {kind === 'glyph' ? (
                <ThemeControls draft={draft} onUpdateDraft={onUpdateDraft} />
              ) : (
                <PanelSlider label={t('icon.rotation')} value={design.iconRotation} min={-180} max={180} defaultValue={0} suffix="°" onChange={(v) => onUpdateDraft(designFieldPatch(draft, 'iconRotation', v))} />
              )}
              <PanelSlider label={t('icon.size')} value={design.iconSize} min={60} max={150} defaultValue={100} onChange={(v) => onUpdateDraft(designFieldPatch(draft, 'iconSize', v))} />
            </div>
          ) : null}
        </>
      ) : (
        <>
          {label(t('tile.text'))}
          <div style={{ position: 'relative' }}>
            <input
              type="text"
              dir="auto"
              data-tile-text=""
              placeholder={t('tile.textPlaceholder')}
              maxLength={20}
              value={design.text ?? ''}
              onChange={(e) => onUpdateDraft(tileTextPatch(draft, e.currentTarget.value))}
              style={{
                width: '100%',
                boxSizing: 'border-box',
                height: 32,
                padding: '0 84px 0 10px',
                border: '0.5px solid var(--border)',
                borderRadius: 8,
                fontFamily: FONT_STACK,
                fontSize: 13,
                color: 'var(--text-primary)',
                background: 'var(--bg-well)',
                outline: 'none',
              }}
            />
            <span
              data-max-symbols=""
              style={{ position: 'absolute', insetInlineEnd: 8, top: '50%', transform: 'translateY(-50%)', fontSize: 10, color: 'var(--text-tertiary)', pointerEvents: 'none' }}
            >
              {t('tile.maxSymbols', { n: TILE_TEXT_MAX_CHARS })}
            </span>
          </div>
          <ThemeControls draft={draft} onUpdateDraft={onUpdateDraft} />
          <PanelSlider label={t('icon.size')} value={design.textSize} min={60} max={180} defaultValue={100} onChange={(v) => onUpdateDraft(designFieldPatch(draft, 'textSize', v))} />
        </>
      )}
    </div>
  );
}
