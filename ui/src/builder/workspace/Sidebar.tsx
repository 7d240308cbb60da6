// The builder's sidebar: new-folder and settings buttons, the draft's cover
// card with its pin button, and in Creator mode the folder library.

import { memo, useEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import {
  FONT_STACK,
  TYPE_SCALE,
  isNativeShell,
  playDelete,
  playTick,
  selectActivePreset,
  trackEvent,
  useAppStore,
  useDraftFolder,
  useFolderList,
  useT,
  type FolderRecord,
} from '../../core';
import { localizedPresetName, useIsRTL } from '../../core/i18n';
import { ErrorBoundary, FloatingMenu, PANEL_MARGIN, RADII, SECTION_HEADER_STYLE, useOverlayScrollbar, watchScroller } from '../../kit';
import { FolderIcon, effectiveTileOpacity, onPinResult, usePinFailed } from '../../tile';
import { SoundToggleButton } from '../../panels/customise';
import { cutTitle } from '../preview/titleCut';
import { FolderCardMenu } from './FolderCardMenu';
import { AGE_GROUP_KEYS, groupFoldersByAge } from './ageGroups';
import { PinButton } from './PinButton';
import { WINDOW_BUTTONS_BOX, startWindowDragFrom } from './windowDrag';

const SIDEBAR_WIDTH = 250;

const SIDEBAR_SHADOW = '0 0 0 0.5px rgba(0,0,0,0.08), 0 1px 3px rgba(0,0,0,0.04), 0 8px 24px rgba(0,0,0,0.06)';

export function PlusGlyph({ size = 16 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 16 16" aria-hidden>
      <path d="M8 3v10M3 8h10" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" />
    </svg>
  );
}

export function FolderOutline({ size = 24 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden>
      <path
        d="M3.5 7.5a2 2 0 0 1 2-2h4l2 2h7a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.6"
        strokeLinejoin="round"
      />
    </svg>
  );
}

function GearGlyph() {
  return (
    <svg width="17" height="17" viewBox="0 0 24 24" aria-hidden>
      <circle cx="12" cy="12" r="3.2" fill="none" stroke="currentColor" strokeWidth="1.8" />
      <path
        d="M12 2.8v2.4M12 18.8v2.4M21.2 12h-2.4M5.2 12H2.8M18.5 5.5l-1.7 1.7M7.2 16.8l-1.7 1.7M18.5 18.5l-1.7-1.7M7.2 7.2L5.5 5.5"
        stroke="currentColor"
        strokeWidth="1.8"
        strokeLinecap="round"
      />
    </svg>
  );
}

function HeaderButton({ title, label, onClick, children, endRadius }: { title: string; label: string; onClick: () => void; children: ReactNode; endRadius?: boolean }) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      title={title}
      aria-label={label}
      onClick={() => {
        playTick();
        onClick();
      }}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      style={{
        width: 32,
        height: 32,
        border: 'none',
        borderRadius: RADII.button + 2,
        borderStartEndRadius: endRadius ? 18 : undefined,
        background: hover ? 'var(--bg-card-hover)' : 'transparent',
        color: 'var(--text-secondary)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        cursor: 'pointer',
      }}
    >
      {children}
    </button>
  );
}

/** The draft's cover: icon, name, preset line, pin button; right click renames. */
export function DraftCoverCard() {
  const t = useT();
  const draft = useDraftFolder();
  const preset = useAppStore(selectActivePreset);
  const presetName = preset?.label ? localizedPresetName(t, preset.label) : preset?.name ? t(preset.name) : null;
  const [menu, setMenu] = useState<{ x: number; y: number } | null>(null);
  const [renaming, setRenaming] = useState(false);
  const [text, setText] = useState('');
  const [justPinned, setJustPinned] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const hasApps = (draft?.apps.length ?? 0) > 0;
  // A folder whose last pin failed has no tile: it never looks pinned.
  const failed = usePinFailed(draft?.id);
  const wanted = hasApps && draft?.inDock !== false;
  const pinned = wanted && !failed;
  const draftId = draft?.id;
  const seen = useRef({ id: draftId, wanted });
  const awaitingPin = useRef(false);
  const flashTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const setFlash = (on: boolean) => {
    if (flashTimer.current) clearTimeout(flashTimer.current);
    flashTimer.current = on ? setTimeout(() => setJustPinned(false), 2500) : null;
    setJustPinned(on);
  };
  // The folder just went into the Dock. Outside the shell that is all there
  // is to it; inside, "Pinned!" waits until the Dock synchronisation has
  // pinned the tile (a failed pin shows its warning instead, and a later
  // successful retry still says "Pinned!").
  // Opening another folder, pinned or not, is no pin of this one.
  useEffect(() => {
    const before = seen.current;
    seen.current = { id: draftId, wanted };
    if (before.id !== draftId) {
      awaitingPin.current = false;
      if (flashTimer.current) setFlash(false);
      return;
    }
    if (wanted && !before.wanted) {
      if (isNativeShell()) awaitingPin.current = true;
      else setFlash(true);
    }
    if (!wanted) awaitingPin.current = false;
  }, [wanted, draftId]);
  useEffect(() => {
    if (!isNativeShell() || !draftId) return undefined;
    return onPinResult((r) => {
      if (r.id !== draftId || !r.ok || !awaitingPin.current) return;
      awaitingPin.current = false;
      setFlash(true);
    });
  }, [draftId]);
  useEffect(() => () => {
    if (flashTimer.current) clearTimeout(flashTimer.current);
  }, []);
  useEffect(() => {
    if (renaming) {
      input.current?.focus();
      input.current?.select();
    }
  }, [renaming]);
  if (!draft) return null;

  const commit = () => {
    const v = text.trim();
    if (v && v !== draft.name) useAppStore.getState().updateDraft({ name: cutTitle(v) });
    setRenaming(false);
  };
  const second = justPinned
    ? t('cover.pinned')
    : presetName || (draft.freestyleLabel ? t(draft.freestyleLabel) : t('freestyle.madeByYou'));

  return (
    <div
      data-tip-anchor="cover"
      data-draft-cover=""
      onClick={(e) => {
        if (renaming || !hasApps) return;
        if ((e.target as HTMLElement).closest('input,button')) return;
        (e.currentTarget.querySelector('[data-pin-state]') as HTMLButtonElement | null)?.click();
      }}
      onContextMenu={(e) => {
        e.preventDefault();
        setMenu({ x: e.clientX, y: e.clientY });
      }}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 10,
        padding: '10px 8px 10px 13px',
        borderRadius: 10,
        background: pinned ? 'color-mix(in srgb, var(--brand-primary) 16%, transparent)' : 'var(--bg-card-hover)',
        cursor: hasApps ? 'pointer' : 'default',
      }}
    >
      <div style={{ width: 28, height: 32, display: 'flex', alignItems: 'center', justifyContent: 'center', flex: 'none', filter: 'drop-shadow(0 1px 2px rgba(0,0,0,0.12))' }}>
        <FolderIcon size={28} apps={draft.apps} style={draft.style || 'ios'} bgColor={draft.bgColor || 'grey'} bgColorHex={draft.bgColorHex} bgOpacity={effectiveTileOpacity(draft.bgColor || 'grey', draft.bgOpacity ?? 1, draft.bgColorHex)} tileDesign={draft.tileDesign} tileGradient={draft.tileGradient ?? undefined} {...tilePicture(draft)} />
      </div>
      <div style={{ flex: 1, minWidth: 0 }}>
        {renaming ? (
          <input
            ref={input}
            value={text}
            placeholder={t('sidebar.newFolder')}
            onChange={(e) => setText(cutTitle(e.target.value))}
            onBlur={commit}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                commit();
              } else if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                setRenaming(false);
              }
            }}
            style={{ ...TYPE_SCALE.body, fontWeight: 600, width: '100%', boxSizing: 'border-box', border: 'none', borderRadius: 5, padding: '1px 4px', outline: '1.5px solid var(--brand-primary)', background: 'var(--bg-elevated)', color: 'var(--text-primary)' }}
          />
        ) : (
          <div data-cover-name="" style={{ ...TYPE_SCALE.body, fontWeight: 600, color: 'var(--text-primary)', whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
            {draft.name || t('sidebar.newFolder')}
          </div>
        )}
        <div
          style={{
            ...TYPE_SCALE.footnote,
            fontWeight: justPinned ? 600 : undefined,
            color: pinned ? 'var(--brand-primary)' : 'var(--text-tertiary)',
            whiteSpace: 'nowrap',
            overflow: 'hidden',
            textOverflow: 'ellipsis',
          }}
        >
          {second}
        </div>
      </div>
      <PinButton />
      {menu ? (
        <FloatingMenu
          compact
          x={Math.min(menu.x, window.innerWidth - 200)}
          y={Math.min(menu.y, window.innerHeight - 50)}
          minWidth={160}
          box={{ width: 160, height: 40 }}
          items={[
            {
              id: 'rename',
              label: t('card.renameFolder'),
              onSelect: () => {
                setText(draft.name);
                setRenaming(true);
              },
            },
          ]}
          onClose={() => setMenu(null)}
        />
      ) : null}
    </div>
  );
}

function BatchPill({ children, onClick, danger, disabled }: { children: ReactNode; onClick: () => void; danger?: boolean; disabled?: boolean }) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      disabled={disabled}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={() => {
        if (disabled) return;
        playTick();
        onClick();
      }}
      style={{
        height: 32,
        padding: '0 16px',
        borderRadius: 16,
        fontFamily: FONT_STACK,
        fontSize: 12.5,
        fontWeight: 600,
        cursor: disabled ? 'default' : 'pointer',
        opacity: disabled ? 0.5 : 1,
        border: danger ? 'none' : '0.5px solid var(--border)',
        background: danger ? `rgba(255,90,95,${hover ? 1 : 0.9})` : 'var(--bg-elevated)',
        color: danger ? 'white' : 'var(--text-primary)',
      }}
    >
      {children}
    </button>
  );
}

/** A folder's background picture and its adjustments, as its Dock tile draws them. */
function tilePicture(f: FolderRecord) {
  return {
    bgImage: f.bgImage ?? undefined,
    bgImageScale: f.bgImageScale,
    bgImageSaturation: f.bgImageSaturation,
    bgImageHue: f.bgImageHue,
    bgImageWarmth: f.bgImageWarmth,
    bgImageDominantColor: f.bgImageDominantColor ?? undefined,
  };
}

/** Stands in for a folder card that cannot be drawn: the name, and a click opens the folder. */
function PlainFolderCard({ folder }: { folder: FolderRecord }) {
  return (
    <button
      type="button"
      data-folder-card-plain={folder.id}
      onClick={() => useAppStore.getState().setEditingId(folder.id)}
      style={{ padding: 10, borderRadius: RADII.card, border: '1px solid var(--border-subtle)', background: 'var(--bg-card)', color: 'var(--text-primary)', font: 'inherit', textAlign: 'left', cursor: 'pointer', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}
    >
      {typeof folder.name === 'string' ? folder.name : ''}
    </button>
  );
}

function MyFolderCard({ folder, selected, batch, onToggle }: { folder: FolderRecord; selected: boolean; batch: boolean; onToggle: () => void }) {
  const t = useT();
  const [hover, setHover] = useState(false);
  const [menu, setMenu] = useState(false);
  const cardRef = useRef<HTMLDivElement>(null);
  const s = useAppStore.getState;
  const failed = usePinFailed(folder.id);
  const inDock = folder.inDock !== false && !failed;
  return (
    <div
      ref={cardRef}
      role="button"
      tabIndex={0}
      data-my-folder={folder.id}
      data-in-dock={inDock ? '' : undefined}
      title={folder.name || t('sidebar.newFolder')}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={() => (batch ? onToggle() : s().setEditingId(folder.id))}
      onKeyDown={(e) => {
        if (e.key === 'Enter') (batch ? onToggle() : s().setEditingId(folder.id));
      }}
      onContextMenu={(e) => {
        e.preventDefault();
        if (!batch) setMenu(true);
      }}
      style={{
        position: 'relative',
        aspectRatio: '1 / 1',
        padding: 8,
        borderRadius: 12,
        boxSizing: 'border-box',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 6,
        cursor: 'pointer',
        border: `0.5px solid ${selected ? 'color-mix(in srgb, var(--brand-primary) 55%, transparent)' : 'var(--border)'}`,
        background: selected ? 'color-mix(in srgb, var(--brand-primary) 20%, transparent)' : hover ? 'var(--bg-card-hover)' : 'transparent',
      }}
    >
      <FolderIcon size={48} apps={folder.apps} style={folder.style} bgColor={folder.bgColor} bgColorHex={folder.bgColorHex} bgOpacity={effectiveTileOpacity(folder.bgColor, folder.bgOpacity ?? 1, folder.bgColorHex)} tileDesign={folder.tileDesign} tileGradient={folder.tileGradient ?? undefined} {...tilePicture(folder)} glowOn={false} shadowOpacity={0} borderColor="transparent" />
      <div data-my-folder-name="" style={{ ...TYPE_SCALE.footnote, color: 'var(--text-secondary)', maxWidth: '100%', whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>
        {folder.name || t('sidebar.newFolder')}
      </div>
      {selected ? (
        <div style={{ position: 'absolute', top: 6, insetInlineEnd: 6, width: 18, height: 18, borderRadius: '50%', background: 'var(--brand-primary)', color: 'white', display: 'flex', alignItems: 'center', justifyContent: 'center', fontSize: 11 }}>✓</div>
      ) : null}
      {menu ? (
        <FolderCardMenu
          anchorRef={cardRef}
          pinned={inDock}
          showPin
          onClose={() => setMenu(false)}
          onEdit={() => s().setEditingId(folder.id)}
          onDuplicate={() => s().duplicateFolder(folder.id)}
          onTogglePin={() => {
            if (folder.inDock === false) {
              s().pinFolder(folder.id);
              trackEvent('pin_to_dock', { via: 'my_folders' });
            } else if (failed) {
              // Still wanted in the Dock but without a tile: try again now.
              s().requestDockPush();
              trackEvent('pin_to_dock', { via: 'my_folders' });
            } else s().unpinFolder(folder.id);
          }}
          onDelete={() => {
            playDelete();
            s().deleteFolder(folder.id);
          }}
        />
      ) : null}
    </div>
  );
}

/** The library grouped by age; batch mode selects and deletes several at once. */
export function MyFolders({ now }: { now?: number }) {
  const t = useT();
  const folders = useFolderList();
  const [batch, setBatch] = useState(false);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const groups = useMemo(() => groupFoldersByAge(folders, now ?? Date.now()), [folders, now]);
  useEffect(() => {
    if (folders.length === 0) {
      setBatch(false);
      setSelected(new Set());
    }
  }, [folders.length]);

  if (folders.length === 0) {
    return (
      <div data-my-folders="" style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 10, paddingTop: 40, color: 'var(--text-tertiary)' }}>
        <div style={{ width: 44, height: 44, borderRadius: 12, background: 'var(--bg-card)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <FolderOutline size={22} />
        </div>
        <div style={{ ...TYPE_SCALE.footnote }}>{t('sidebar.noFolders')}</div>
      </div>
    );
  }
  const toggle = (id: string) =>
    setSelected((s) => {
      const n = new Set(s);
      if (n.has(id)) n.delete(id);
      else n.add(id);
      return n;
    });
  return (
    <div data-my-folders="" style={{ display: 'flex', flexDirection: 'column', gap: 16, minHeight: '100%' }}>
      {groups.map((g) => (
        <section key={g.group} data-age-group={g.group}>
          <div style={{ ...SECTION_HEADER_STYLE, margin: '0 2px 8px' }}>{t(AGE_GROUP_KEYS[g.group])}</div>
          <div style={{ display: 'grid', gridTemplateColumns: 'repeat(2, minmax(0, 1fr))', gap: 8 }}>
            {g.folders.map((f) => (
              <ErrorBoundary key={f.id} where="folder card" resetKey={f} fallback={() => <PlainFolderCard folder={f} />}>
                <MyFolderCard folder={f} batch={batch} selected={batch && selected.has(f.id)} onToggle={() => toggle(f.id)} />
              </ErrorBoundary>
            ))}
          </div>
        </section>
      ))}
      <div
        style={{
          position: 'sticky',
          bottom: 0,
          marginTop: 'auto',
          padding: '16px 0 26px',
          display: 'flex',
          justifyContent: 'center',
          gap: 8,
          background: 'linear-gradient(to bottom, transparent, var(--bg-sidebar) 18px)',
        }}
      >
        {batch ? (
          <>
            <BatchPill
              onClick={() => {
                setBatch(false);
                setSelected(new Set());
              }}
            >
              {t('picker.cancel')}
            </BatchPill>
            <BatchPill
              danger={selected.size > 0}
              disabled={selected.size === 0}
              onClick={() => {
                const del = useAppStore.getState().deleteFolder;
                for (const id of selected) del(id, { silent: true });
                setSelected(new Set());
                setBatch(false);
              }}
            >
              {selected.size > 0 ? `${t('card.delete')} ${selected.size}` : t('batch.title')}
            </BatchPill>
          </>
        ) : (
          <BatchPill onClick={() => setBatch(true)}>{t('batch.select')}</BatchPill>
        )}
      </div>
    </div>
  );
}

function SidebarTab({ label, active, onClick }: { label: string; active: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={() => {
        playTick();
        onClick();
      }}
      style={{
        flex: 1,
        height: 28,
        border: 'none',
        borderRadius: 7,
        fontFamily: FONT_STACK,
        fontSize: 12,
        fontWeight: active ? 600 : 500,
        color: active ? 'var(--text-segment-active)' : 'var(--text-secondary)',
        background: active ? 'var(--bg-segment-active)' : 'transparent',
        boxShadow: active ? '0 1px 2px rgba(0,0,0,0.08)' : undefined,
        cursor: 'pointer',
      }}
    >
      {label}
    </button>
  );
}

// Drawn again only for its own props and store fields: the draft's cover and
// the preset list below it follow the draft by themselves.
export const Sidebar = memo(function Sidebar({
  onNewFolder,
  onOpenSettings,
  presetList,
}: {
  onNewFolder: () => void;
  onOpenSettings: () => void;
  presetList?: ReactNode;
}) {
  const t = useT();
  const rtl = useIsRTL();
  const creator = useAppStore((s) => s.creatorMode);
  const tab = useAppStore((s) => s.styleTab);
  const hasFolders = useAppStore((s) => s.folders.length > 0);
  const scrollRef = useRef<HTMLDivElement>(null);
  const [fadeBottom, setFadeBottom] = useState(false);
  const [divider, setDivider] = useState(0);
  useOverlayScrollbar(scrollRef, { trackPadTop: 12, trackPadBottom: 24 });
  const showMine = creator && tab === 'mine';
  const onScroll = () => {
    const el = scrollRef.current;
    if (!el) return;
    setDivider(Math.min(1, el.scrollTop / 24));
    setFadeBottom(el.scrollTop + el.clientHeight < el.scrollHeight - 1);
  };
  // The list is measured when it scrolls, when it or its content changes size
  // and when other content takes its place, never after every render: a
  // measure right after a render forces a layout of the whole window.
  const placeholder = presetList === undefined;
  useEffect(() => {
    const el = scrollRef.current;
    if (!el) return undefined;
    onScroll();
    return watchScroller(el, el.firstElementChild, () => {}, onScroll);
  }, [showMine, placeholder]);
  const listPad = showMine ? (creator ? '20px 12px 0' : '10px 12px 0') : creator ? '20px 12px 34px' : '10px 12px 34px';
  const panel: CSSProperties = {
    width: SIDEBAR_WIDTH,
    flex: 'none',
    margin: `${PANEL_MARGIN}px 0 ${PANEL_MARGIN}px ${PANEL_MARGIN}px`,
    marginInlineStart: PANEL_MARGIN,
    borderRadius: RADII.panel,
    background: 'var(--bg-sidebar)',
    backdropFilter: 'blur(24px)',
    WebkitBackdropFilter: 'blur(24px)',
    boxShadow: SIDEBAR_SHADOW,
    display: 'flex',
    flexDirection: 'column',
    overflow: 'hidden',
    position: 'relative',
  };
  // The head (buttons, cover card and tabs) stays as it is when only the
  // preset list changes (a restyle of the draft marks another preset).
  const head = useMemo(
    () => (
      <>
        <div data-drag-region="" onMouseDown={(e) => startWindowDragFrom(e)} style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', padding: '8px 8px 6px', paddingInlineStart: WINDOW_BUTTONS_BOX.right /* the window's own buttons sit at the sidebar's top left */ }}>
          <div style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
            <HeaderButton title={t('sidebar.createTip')} label={t('sidebar.createNew')} onClick={onNewFolder}>
              <PlusGlyph />
            </HeaderButton>
          </div>
          <HeaderButton title={t('sidebar.settingsTip')} label={t('sidebar.settingsAria')} onClick={onOpenSettings} endRadius>
            <GearGlyph />
          </HeaderButton>
        </div>
        <div style={{ padding: '0 8px' }}>
          <DraftCoverCard />
        </div>
        {creator ? (
          <div role="tablist" style={{ display: 'flex', gap: 2, margin: '10px 12px 0', padding: 2, borderRadius: 9, background: 'var(--bg-card-hover)' }}>
            <SidebarTab label={t('tabs.presets')} active={tab !== 'mine'} onClick={() => useAppStore.getState().setStyleTab('packs')} />
            <SidebarTab label={t('folders.title')} active={tab === 'mine'} onClick={() => useAppStore.getState().setStyleTab('mine')} />
          </div>
        ) : null}
      </>
    ),
    [t, onNewFolder, onOpenSettings, creator, tab],
  );
  return (
    <aside data-sidebar="" style={panel}>
      {/* Right to left, the customise panel's top right corner is the window's
          inner edge: the sound toggle takes the sidebar's outer corner instead. */}
      {rtl ? <SoundToggleButton /> : null}
      {head}
      <div style={{ height: 0.5, background: 'var(--divider)', opacity: divider, marginTop: 8 }} />
      <div
        ref={scrollRef}
        data-tip-anchor={showMine ? undefined : 'presets'}
        className="vk-no-scroll-gutter"
        onScroll={onScroll}
        style={{ flex: 1, minHeight: 0, overflowY: showMine && !hasFolders ? 'hidden' : 'auto', padding: listPad, boxSizing: 'border-box', display: 'flex', flexDirection: 'column' }}
      >
        {showMine ? <MyFolders /> : presetList ?? <div data-preset-list="" />}
      </div>
      <div
        style={{
          position: 'absolute',
          left: 0,
          right: 0,
          bottom: 0,
          height: 44,
          pointerEvents: 'none',
          background: 'linear-gradient(to top, var(--bg-sidebar), transparent)',
          opacity: fadeBottom && !showMine ? 1 : 0,
          transition: 'opacity 0.2s',
        }}
      />
    </aside>
  );
});
