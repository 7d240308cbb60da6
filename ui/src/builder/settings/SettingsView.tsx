// The settings view of the builder window: a sidebar of sections with the
// update button, and a scrolling pane whose controls write the store's
// settings. Command-[ and the close button go back.

import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { FONT_STACK, TYPE_SCALE, installStyle, playTick, useAppStore, useT } from '../../core';
import { PANEL_MARGIN, RADII } from '../../kit';
import { startWindowDragFrom } from '../workspace/windowDrag';
import { AboutLinks, AccentSwatches, LanguageMenu, PermissionRow, ShortcutsCard, UpdateButton } from './parts';
import { PlacementCards, ThemeCards } from './PreviewCards';
import { PARALLAX_STRENGTH, SETTINGS_GROUPS, SETTINGS_SECTIONS, WINDOW_SCALE, edgeFades, edgeMask, type SettingsSectionId } from './sections';
import { SettingsCard, SettingsHeader, SettingsRow, SettingsSegmented, SettingsShown, SettingsSlider, SettingsSwitch, SettingsToggle } from './widgets';

const SIDEBAR_WIDTH = 250;
/** The body's width from which the popup section's last two cards sit side by side. */
const WIDE_BODY = 620;

function SectionGlyph({ id }: { id: SettingsSectionId }) {
  const common = { fill: 'none', stroke: 'currentColor', strokeWidth: 1.5, strokeLinecap: 'round' as const, strokeLinejoin: 'round' as const };
  switch (id) {
    case 'general':
      return (
        <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
          <circle cx="7" cy="7" r="2.2" {...common} />
          <path d="M7 1.5v1.6M7 10.9v1.6M1.5 7h1.6M10.9 7h1.6M3.1 3.1l1.1 1.1M9.8 9.8l1.1 1.1M3.1 10.9l1.1-1.1M9.8 4.2l1.1-1.1" {...common} />
        </svg>
      );
    case 'appearance':
      return (
        <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
          <circle cx="7" cy="7" r="5" {...common} />
          <path d="M7 2a5 5 0 0 1 0 10z" fill="currentColor" />
        </svg>
      );
    case 'popup':
      return (
        <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
          <rect x="2" y="2" width="10" height="8" rx="2" {...common} />
          <path d="M5.5 12.5h3" {...common} />
        </svg>
      );
    default:
      return (
        <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
          <rect x="1.5" y="3.5" width="11" height="7" rx="1.6" {...common} />
          <path d="M4 6h.01M6 6h.01M8 6h.01M10 6h.01M4.5 8.2h5" {...common} />
        </svg>
      );
  }
}

function SectionIcon({ id, gradient }: { id: SettingsSectionId; gradient: string }) {
  return (
    <span style={{ position: 'relative', width: 24, height: 24, flex: 'none', borderRadius: 6, background: gradient, overflow: 'hidden', display: 'inline-flex', alignItems: 'center', justifyContent: 'center', color: 'var(--settings-icon-glyph)' }}>
      <span className="vk-settings-icon-dim" style={{ position: 'absolute', inset: 0 }} />
      <span style={{ position: 'relative', display: 'inline-flex' }}>
        <SectionGlyph id={id} />
      </span>
    </span>
  );
}

const VIEW_STYLE = `
.vk-settings-icon-dim { background: transparent; }
[data-theme='dark'] .vk-settings-icon-dim, .dark .vk-settings-icon-dim { background: rgba(0,0,0,0.15); }
`;
// Installed with the code (fetched ahead, when the page is idle): a style
// sheet added while the view opens would make the whole page's style be
// worked out again in that frame.
installStyle('vk-settings-view-style', VIEW_STYLE);

function CloseGlyph() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M2.5 2.5l7 7M9.5 2.5l-7 7" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
    </svg>
  );
}

// The parts below are memoised: the body's measures re-render the view, and
// should draw again only what they change.
const SettingsSidebar = memo(function SettingsSidebar({ section, onSection, onBack }: { section: SettingsSectionId; onSection: (id: SettingsSectionId) => void; onBack: () => void }) {
  const t = useT();
  return (
    <aside
      data-settings-sidebar=""
      style={{
        width: SIDEBAR_WIDTH,
        flex: 'none',
        margin: `${PANEL_MARGIN}px 0 ${PANEL_MARGIN}px 0`,
        marginInlineStart: PANEL_MARGIN,
        borderRadius: RADII.panel,
        background: 'var(--bg-sidebar)',
        backdropFilter: 'blur(24px)',
        WebkitBackdropFilter: 'blur(24px)',
        boxShadow: '0 1px 4px rgba(0,0,0,0.06)',
        display: 'flex',
        flexDirection: 'column',
        position: 'relative',
        fontFamily: FONT_STACK,
      }}
    >
      <div data-drag-region="" onMouseDown={(e) => startWindowDragFrom(e)} style={{ height: 36, flex: 'none' }} />
      <button
        type="button"
        title={t('settings.closeTip')}
        aria-label={t('settings.closeAria')}
        data-settings-close=""
        onClick={onBack}
        style={{ position: 'absolute', top: 6, insetInlineEnd: 6, width: 32, height: 32, border: 'none', borderRadius: 16, background: 'transparent', color: 'var(--text-secondary)', cursor: 'pointer', display: 'inline-flex', alignItems: 'center', justifyContent: 'center' }}
      >
        <CloseGlyph />
      </button>
      <nav style={{ flex: 1, minHeight: 0, overflowY: 'auto', padding: '4px 10px' }}>
        {SETTINGS_GROUPS.map((g, gi) => (
          <div key={gi} style={{ marginTop: gi === 0 ? 0 : 14 }}>
            {g.headerKey ? <div style={{ ...TYPE_SCALE.caption, color: 'var(--text-tertiary)', padding: '0 8px 6px' }}>{t(g.headerKey)}</div> : null}
            {g.sections.map((id) => {
              const s = SETTINGS_SECTIONS.find((x) => x.id === id)!;
              const active = id === section;
              return (
                <button
                  key={id}
                  type="button"
                  data-settings-section={id}
                  aria-current={active ? 'page' : undefined}
                  onClick={() => onSection(id)}
                  style={{
                    display: 'flex',
                    alignItems: 'center',
                    gap: 10,
                    width: '100%',
                    height: 34,
                    padding: '0 8px',
                    border: 'none',
                    borderRadius: 8,
                    cursor: 'pointer',
                    textAlign: 'start',
                    ...TYPE_SCALE.body,
                    fontWeight: active ? 600 : 500,
                    color: 'var(--text-primary)',
                    background: active ? 'var(--bg-input-strong)' : 'transparent',
                  }}
                >
                  <SectionIcon id={id} gradient={s.gradient} />
                  {t(s.labelKey)}
                </button>
              );
            })}
          </div>
        ))}
      </nav>
      <div style={{ padding: 10, flex: 'none' }}>
        <UpdateButton />
      </div>
    </aside>
  );
});

const Footer = memo(function Footer() {
  const t = useT();
  const version = useAppStore((s) => s.appVersion);
  const year = new Date().getFullYear();
  return (
    <div data-settings-footer="" style={{ flex: 'none', padding: '8px 28px 14px', textAlign: 'center', ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)' }}>
      <div>{t('about.version', { v: version ?? '' })}</div>
      <div>
        © {year} Vellumkite · {t('about.madeWithCare')}
      </div>
    </div>
  );
});

function TwoColumns({ children, wide = true }: { children: ReactNode; wide?: boolean }) {
  return <div style={{ display: 'grid', gridTemplateColumns: wide ? '1fr 1fr' : '1fr', gap: 10 }}>{children}</div>;
}

function GeneralSection() {
  const t = useT();
  // Only what the section shows: it stays mounted while the settings are
  // closed, and should not draw again for every change of the store.
  const s = useAppStore(
    useShallow((st) => ({
      launchAtLogin: st.launchAtLogin,
      setLaunchAtLogin: st.setLaunchAtLogin,
      updateMode: st.updateMode,
      setUpdateMode: st.setUpdateMode,
      showMenuBarIcon: st.showMenuBarIcon,
      setShowMenuBarIcon: st.setShowMenuBarIcon,
      shareAnalytics: st.shareAnalytics,
      setShareAnalytics: st.setShareAnalytics,
    })),
  );
  return (
    <>
      <SettingsHeader first>{t('general.general')}</SettingsHeader>
      <TwoColumns>
        <SettingsToggle label={t('general.launchAtLogin')} on={s.launchAtLogin} onChange={(v) => s.setLaunchAtLogin(v)} />
        <SettingsToggle label={t('general.autoUpdates')} on={s.updateMode === 'automatic'} onChange={(v) => s.setUpdateMode(v ? 'automatic' : 'manual')} />
        <SettingsToggle label={t('general.showMenuBar')} on={s.showMenuBarIcon} onChange={(v) => s.setShowMenuBarIcon(v)} />
        <SettingsCard>
          <SettingsRow label={t('appearance.language')}>
            <LanguageMenu />
          </SettingsRow>
        </SettingsCard>
      </TwoColumns>
      <div style={{ marginTop: 10 }}>
        <SettingsToggle label={t('general.shareAnalytics')} on={s.shareAnalytics} onChange={(v) => s.setShareAnalytics(v)} />
      </div>
      <SettingsHeader>{t('general.about')}</SettingsHeader>
      <AboutLinks />
    </>
  );
}

function AppearanceSection() {
  const t = useT();
  const s = useAppStore(
    useShallow((st) => ({
      matchSystemAccent: st.matchSystemAccent,
      reduceMotion: st.reduceMotion,
      reduceTransparency: st.reduceTransparency,
      setMatchSystemAccent: st.setMatchSystemAccent,
      setReduceMotion: st.setReduceMotion,
      setReduceTransparency: st.setReduceTransparency,
      setSoundEnabled: st.setSoundEnabled,
      setUseUserWallpaper: st.setUseUserWallpaper,
      soundEnabled: st.soundEnabled,
      useUserWallpaper: st.useUserWallpaper,
    })),
  );
  return (
    <>
      <SettingsHeader first>{t('appearance.theme')}</SettingsHeader>
      <ThemeCards />
      <SettingsHeader>{t('appearance.wallpaperSound')}</SettingsHeader>
      <TwoColumns>
        <SettingsToggle label={t('appearance.useWallpaper')} on={s.useUserWallpaper} onChange={(v) => void s.setUseUserWallpaper(v)} />
        <SettingsToggle label={t('appearance.appSounds')} on={s.soundEnabled} onChange={(v) => s.setSoundEnabled(v)} />
      </TwoColumns>
      <PermissionRow />
      <SettingsHeader>{t('appearance.accent')}</SettingsHeader>
      <SettingsCard>
        <SettingsRow label={<AccentSwatches />}>
          <span style={{ display: 'inline-flex', alignItems: 'center', gap: 8, ...TYPE_SCALE.body, color: 'var(--text-primary)' }}>
            {t('appearance.matchSystemAccent')}
            <SettingsSwitch on={s.matchSystemAccent} onChange={(v) => s.setMatchSystemAccent(v)} />
          </span>
        </SettingsRow>
      </SettingsCard>
      <SettingsHeader>{t('appearance.visualEffects')}</SettingsHeader>
      <TwoColumns>
        <SettingsToggle label={t('appearance.reduceTransparency')} on={s.reduceTransparency} onChange={(v) => s.setReduceTransparency(v)} />
        <SettingsToggle label={t('appearance.reduceMotion')} on={s.reduceMotion} onChange={(v) => s.setReduceMotion(v)} />
      </TwoColumns>
    </>
  );
}

function PopupSection({ wide }: { wide: boolean }) {
  const t = useT();
  const s = useAppStore(
    useShallow((st) => ({
      closeAfterLaunch: st.closeAfterLaunch,
      closeOnMouseLeave: st.closeOnMouseLeave,
      dockGlassMode: st.dockGlassMode,
      folderAlwaysOnTop: st.folderAlwaysOnTop,
      hoverIconZoom: st.hoverIconZoom,
      parallaxDirection: st.parallaxDirection,
      parallaxInvert: st.parallaxInvert,
      parallaxStrength: st.parallaxStrength,
      popoverSize: st.popoverSize,
      setCloseAfterLaunch: st.setCloseAfterLaunch,
      setCloseOnMouseLeave: st.setCloseOnMouseLeave,
      setDockGlassMode: st.setDockGlassMode,
      setFolderAlwaysOnTop: st.setFolderAlwaysOnTop,
      setHoverIconZoom: st.setHoverIconZoom,
      setParallaxDirection: st.setParallaxDirection,
      setParallaxInvert: st.setParallaxInvert,
      setParallaxStrength: st.setParallaxStrength,
      setPopoverSize: st.setPopoverSize,
      setSwipeSpeed: st.setSwipeSpeed,
      swipeSpeed: st.swipeSpeed,
    })),
  );
  const pushAfter = (fn: () => void) => () => {
    fn();
    useAppStore.getState().requestDockPush();
  };
  return (
    <>
      <SettingsHeader first>{t('popup.placement')}</SettingsHeader>
      <PlacementCards />
      <SettingsHeader>{t('popup.folderSize')}</SettingsHeader>
      <SettingsCard>
        <SettingsRow label={t('popup.windowScale')}>
          <SettingsSlider label={t('popup.windowScale')} {...WINDOW_SCALE} value={s.popoverSize} onChange={(v) => s.setPopoverSize(v)} />
        </SettingsRow>
      </SettingsCard>
      <SettingsHeader>{t('popup.parallax')}</SettingsHeader>
      <SettingsCard>
        <SettingsRow label={t('popup.parallaxStrength')} last={false}>
          <SettingsSlider label={t('popup.parallaxStrength')} {...PARALLAX_STRENGTH} value={s.parallaxStrength} onChange={(v) => s.setParallaxStrength(v)} />
        </SettingsRow>
        <SettingsRow label={t('popup.parallaxDirection')} last={false} wrap>
          <div style={{ minWidth: 240 }}>
            <SettingsSegmented
              label={t('popup.parallaxDirection')}
              value={s.parallaxDirection}
              onChange={(v) => s.setParallaxDirection(v as 'vertical' | 'horizontal' | 'all')}
              options={[
                { id: 'vertical', label: t('popup.parallaxDir.vertical') },
                { id: 'horizontal', label: t('popup.parallaxDir.horizontal') },
                { id: 'all', label: t('popup.parallaxDir.all') },
              ]}
            />
          </div>
        </SettingsRow>
        <SettingsRow label={t('popup.parallaxInvert')} hint={t('popup.parallaxInvertHint')}>
          <SettingsSwitch on={s.parallaxInvert} onChange={(v) => s.setParallaxInvert(v)} />
        </SettingsRow>
      </SettingsCard>
      <SettingsHeader>{t('popup.behavior')}</SettingsHeader>
      <TwoColumns>
        <SettingsToggle label={t('popup.closeAfterLaunch')} on={s.closeAfterLaunch} onChange={(v) => s.setCloseAfterLaunch(v)} />
        <SettingsToggle label={t('popup.closeOnLeave')} on={s.closeOnMouseLeave} onChange={(v) => s.setCloseOnMouseLeave(v)} />
        <SettingsToggle label={t('popup.keepOnTop')} on={s.folderAlwaysOnTop} onChange={(v) => pushAfter(() => s.setFolderAlwaysOnTop(v))()} />
        <SettingsToggle label={t('popup.hoverIconZoom')} on={s.hoverIconZoom} onChange={(v) => s.setHoverIconZoom(v)} />
      </TwoColumns>
      <div style={{ marginTop: 10 }}>
        <TwoColumns wide={wide}>
          <SettingsCard>
            <SettingsRow label={t('popup.glassBg')} wrap>
              <div style={{ minWidth: 200 }}>
                <SettingsSegmented
                  label={t('popup.glassBg')}
                  value={s.dockGlassMode}
                  onChange={(v) => s.setDockGlassMode(v as 'wallpaper' | 'windows')}
                  options={[
                    { id: 'wallpaper', label: t('popup.glassBgWallpaper') },
                    { id: 'windows', label: t('popup.glassBgWindows'), badge: t('common.beta') },
                  ]}
                />
              </div>
            </SettingsRow>
          </SettingsCard>
          <SettingsCard>
            <SettingsRow label={t('popup.swipeSpeed')} wrap>
              <div style={{ minWidth: 160 }}>
                <SettingsSegmented
                  label={t('popup.swipeSpeed')}
                  value={s.swipeSpeed}
                  onChange={(v) => s.setSwipeSpeed(v)}
                  options={[
                    { id: 'medium', label: t('popup.speedMedium') },
                    { id: 'fast', label: t('popup.speedFast') },
                  ]}
                />
              </div>
            </SettingsRow>
          </SettingsCard>
        </TwoColumns>
      </div>
    </>
  );
}

function KeyboardSection() {
  const t = useT();
  return (
    <>
      <SettingsHeader first>{t('keys.global')}</SettingsHeader>
      <ShortcutsCard />
    </>
  );
}

const PANE_CLOSED: CSSProperties = { contentVisibility: 'hidden' };
/** The sections kept once drawn (the shortcuts' key recorder takes every key while it listens). */
const KEPT_SECTIONS: readonly SettingsSectionId[] = ['general', 'appearance', 'popup'];

const SectionContent = memo(function SectionContent({ section, wide }: { section: SettingsSectionId; wide: boolean }) {
  switch (section) {
    case 'general':
      return <GeneralSection />;
    case 'appearance':
      return <AppearanceSection />;
    case 'popup':
      return <PopupSection wide={wide} />;
    default:
      return <KeyboardSection />;
  }
});

/**
 * `shown` false keeps the view mounted but closed: the builder hides it
 * rather than dropping it, so that opening it again draws nothing new. A
 * closed view goes back to its first section, as a new one would open.
 */
export function SettingsView({ onBack, shown = true }: { onBack: () => void; shown?: boolean }) {
  const t = useT();
  const [section, setSection] = useState<SettingsSectionId>('general');
  const [wasShown, setWasShown] = useState(shown);
  if (shown !== wasShown) {
    setWasShown(shown);
    if (!shown && section !== 'general') setSection('general');
  }
  // Sections once shown stay mounted, their content skipped while another
  // shows: going back to one only shows it again. The shortcuts' section is
  // the exception (`KEPT_SECTIONS`).
  const [visited, setVisited] = useState<readonly SettingsSectionId[]>([section]);
  if (!visited.includes(section)) setVisited([...visited, section]);
  // Once the view shows, the page's next idle moment draws the other kept
  // sections out of sight, so that even a first visit to one only shows it.
  useEffect(() => {
    if (!shown || typeof requestIdleCallback !== 'function') return;
    const idle = requestIdleCallback(() => setVisited((v) => (KEPT_SECTIONS.every((id) => v.includes(id)) ? v : [...new Set([...v, ...KEPT_SECTIONS])])), { timeout: 2000 });
    return () => cancelIdleCallback(idle);
  }, [shown]);
  const viewRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  const fades = useRef({ top: 0, bottom: 0 });
  const scrolled = useRef(false);
  // Whether the popup section's two cards fit side by side.
  const [wide, setWide] = useState(true);

  // A stored "slow" swipe is no longer offered: it becomes "medium".
  useEffect(() => {
    if (useAppStore.getState().swipeSpeed === 'slow') useAppStore.getState().setSwipeSpeed('medium');
  }, []);

  const back = useRef(onBack);
  back.current = onBack;
  const shownNow = useRef(shown);
  shownNow.current = shown;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!shownNow.current || e.defaultPrevented || !e.metaKey || e.key !== '[') return;
      e.preventDefault();
      back.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // The body is measured when it scrolls and when it or its content changes
  // size (a new section is one), never right after a render: a measure there
  // would force the new section's style and layout ahead of the frame. The
  // observer is called back after the frame's layout and before its paint,
  // so the first frame of a section already has its fades. The fades are
  // written to the body's style directly: a scroll re-renders nothing.
  const measure = () => {
    const el = bodyRef.current;
    if (!el) return;
    scrolled.current = el.scrollTop > 0;
    const next = edgeFades(el.scrollTop, el.scrollHeight, el.clientHeight);
    if (next.top !== fades.current.top || next.bottom !== fades.current.bottom) {
      fades.current = next;
      const mask = edgeMask(next);
      el.style.maskImage = mask;
      el.style.webkitMaskImage = mask;
    }
    setWide(el.getBoundingClientRect().width >= WIDE_BODY);
  };
  // A new section starts at its top; the body is only scrolled back when the
  // user had scrolled it (the scroll then measures it again).
  const firstSection = useRef(true);
  useLayoutEffect(() => {
    if (firstSection.current) {
      firstSection.current = false;
      return;
    }
    const el = bodyRef.current;
    if (el && scrolled.current) el.scrollTop = 0;
  }, [section]);
  // Closing: nothing inside keeps the keyboard's focus (a focused control
  // would still answer keys). Opening: the body starts at its top.
  useLayoutEffect(() => {
    const view = viewRef.current;
    const el = bodyRef.current;
    if (!shown) {
      const focused = document.activeElement;
      if (view && focused instanceof HTMLElement && view.contains(focused)) focused.blur();
    } else if (el && scrolled.current) el.scrollTop = 0;
  }, [shown]);
  useEffect(() => {
    const el = bodyRef.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => measure());
    ro.observe(el);
    if (el.firstElementChild) ro.observe(el.firstElementChild);
    return () => ro.disconnect();
  }, []);

  const sectionNow = useRef(section);
  sectionNow.current = section;
  const pick = useCallback((id: SettingsSectionId) => {
    if (id === sectionNow.current) return;
    playTick();
    setSection(id);
  }, []);
  const current = SETTINGS_SECTIONS.find((s) => s.id === section)!;
  const mask = edgeMask(fades.current);

  return (
    <div
      ref={viewRef}
      data-settings-view=""
      data-settings-section-open={section}
      data-settings-hidden={shown ? undefined : ''}
      style={{ display: 'flex', flex: 1, height: '100%', minWidth: 0, fontFamily: FONT_STACK, pointerEvents: 'auto' }}
    >
      <SettingsSidebar section={section} onSection={pick} onBack={onBack} />
      <section style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', height: '100%' }}>
        {section === 'general' ? (
          <div data-drag-region="" onMouseDown={(e) => startWindowDragFrom(e)} style={{ height: 18, flex: 'none' }} />
        ) : (
          <div
            data-drag-region=""
            onMouseDown={(e) => startWindowDragFrom(e)}
            style={{ height: 42, flex: 'none', display: 'flex', alignItems: 'flex-end', padding: '0 28px', ...TYPE_SCALE.display, color: 'var(--text-strong)' }}
          >
            <h1 style={{ margin: 0, font: 'inherit' }}>{t(current.labelKey)}</h1>
          </div>
        )}
        <div
          ref={bodyRef}
          data-settings-body=""
          onScroll={measure}
          className="vk-no-scroll-gutter"
          style={{ flex: 1, minHeight: 0, overflowY: 'auto', padding: '14px 28px 26px', boxSizing: 'border-box', maskImage: mask, WebkitMaskImage: mask }}
        >
          <div>
            {SETTINGS_SECTIONS.map(({ id }) =>
              id === section || (KEPT_SECTIONS.includes(id) && visited.includes(id)) ? (
                <div key={id} data-settings-pane={id} style={id === section ? undefined : PANE_CLOSED}>
                  <SettingsShown.Provider value={shown && id === section}>
                    <SectionContent section={id} wide={id === 'popup' ? wide : true} />
                  </SettingsShown.Provider>
                </div>
              ) : null,
            )}
          </div>
        </div>
        <Footer />
      </section>
    </div>
  );
}

export default SettingsView;
