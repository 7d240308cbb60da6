// The settings' composite controls: the language menu, accent swatches, the
// Screen Recording row, the About links, the shortcuts card and the update
// button.

import { useContext, useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { useIsRTL } from '../../core/i18n';
import {
  ACCENT_OPTIONS,
  ACCENT_PALETTES,
  DEFAULT_SHORTCUTS,
  FONT_STACK,
  LOCALE_OPTIONS,
  TYPE_SCALE,
  isRTL,
  openScreenRecordingSettings,
  permissionScreenRecording,
  playTick,
  useAppStore,
  useResolvedTheme,
  useT,
  type LocaleCode,
} from '../../core';
import { ANIM_ARROW_RIGHT, ANIM_CHECK, ANIM_DOCUMENT, ANIM_GLOBE, ANIM_MAIL, ANIM_REFRESH, ANIM_SHIELD, AnimatedIcon, BrandButton, FloatingMenu, prepareStills, menuSurfaceStyle, ShortcutRecorder, useDismiss, type LottieData } from '../../kit';
import { PRIVACY_URL, SITE_URL, SUPPORT_EMAIL, TERMS_URL, displayAddress, mailtoUrl, openFooterLink } from './links';
import { LANGUAGE_ITEM_HEIGHT, LANGUAGE_MENU_PAD, languageMenuTop, resetMenuPosition } from './sections';
import { createUpdateButton, type UpdateButtonState } from './updateButton';
import { WINDOW_BUTTONS_BOX } from '../workspace/windowDrag';
import { SettingsCard, SettingsRow, SettingsShown } from './widgets';

// ---------------------------------------------------------------- language menu

function Chevron() {
  return (
    <svg width="8" height="11" viewBox="0 0 8 11" aria-hidden="true">
      <path d="M1 4l3-3 3 3M1 7l3 3 3-3" fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

export function LanguageMenu() {
  const t = useT();
  const locale = useAppStore((s) => s.locale);
  const creator = useAppStore((s) => s.creatorMode);
  const [open, setOpen] = useState(false);
  const [hover, setHover] = useState(false);
  const [pos, setPos] = useState<{ top: number; left?: number; right?: number; width: number } | null>(null);
  const rowRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const rtl = isRTL(locale);
  const index = Math.max(0, LOCALE_OPTIONS.findIndex((o) => o.code === locale));
  const current = LOCALE_OPTIONS[index];
  // The menu is drawn outside the view: it closes with the settings.
  const shown = useContext(SettingsShown);
  if (!shown && open) setOpen(false);

  useLayoutEffect(() => {
    if (!open || !rowRef.current) return;
    const r = rowRef.current.getBoundingClientRect();
    // The menu is at least as wide as the row, often wider: its end edge is
    // held on the row's end (its start edge, right to left), at least 8
    // points inside the window.
    const width = r.width;
    const left = rtl ? Math.max(8, r.left) : r.left;
    // Where it reaches the window's buttons (right to left, the row ends by
    // them), it stays below them: they are drawn over the page.
    const minTop = left < WINDOW_BUTTONS_BOX.right ? WINDOW_BUTTONS_BOX.bottom + 8 : undefined;
    const top = languageMenuTop(r.top + r.height / 2, index, LOCALE_OPTIONS.length, window.innerHeight, minTop);
    if (rtl) setPos({ top, left, width });
    else setPos({ top, right: Math.max(8, window.innerWidth - r.right), width });
  }, [open, index, rtl]);

  // The update dialog, when shown over the settings, takes Escape first.
  useDismiss(open, [rowRef, menuRef], () => setOpen(false), { escape: () => !useAppStore.getState().updateModalOpen });

  const toggle = () => {
    playTick();
    setOpen((o) => !o);
  };
  const lit = hover || open;
  return (
    <>
      <button
        ref={rowRef}
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-label={t('appearance.language')}
        data-language-button=""
        onMouseEnter={() => setHover(true)}
        onMouseLeave={() => setHover(false)}
        onClick={toggle}
        onKeyDown={(e) => {
          if (e.key === ' ' || e.key === 'Enter') {
            e.preventDefault();
            toggle();
          }
        }}
        style={{
          display: 'inline-flex',
          alignItems: 'center',
          justifyContent: 'space-between',
          gap: 8,
          minWidth: creator ? 144 : 108,
          height: 26,
          padding: '0 4px 0 10px',
          paddingInlineStart: 10,
          paddingInlineEnd: 4,
          borderRadius: 8,
          border: lit ? '0.5px solid var(--border)' : '0.5px solid transparent',
          background: lit ? 'var(--bg-hover-strong)' : 'transparent',
          color: 'var(--text-primary)',
          ...TYPE_SCALE.body,
          cursor: 'pointer',
        }}
      >
        <span>{current?.label}</span>
        <span style={{ width: 18, height: 18, borderRadius: 9, display: 'inline-flex', alignItems: 'center', justifyContent: 'center', background: 'var(--bg-input-strong)', color: 'var(--text-secondary)' }}>
          <Chevron />
        </span>
      </button>
      {open && pos
        ? createPortal(
            <div
              ref={menuRef}
              id="vk-language-menu"
              role="listbox"
              aria-label={t('appearance.language')}
              style={{
                ...menuSurfaceStyle,
                position: 'fixed',
                top: pos.top,
                left: pos.left,
                right: pos.right,
                minWidth: pos.width,
                padding: LANGUAGE_MENU_PAD,
                boxSizing: 'border-box',
                zIndex: 1000,
                fontFamily: FONT_STACK,
                animation: 'vk-menu-pop 140ms ease-out both',
              }}
            >
              {LOCALE_OPTIONS.map((o) => (
                <LanguageItem
                  key={o.code}
                  label={o.label}
                  current={o.code === locale}
                  onPick={() => {
                    setOpen(false);
                    if (o.code === locale) return;
                    playTick();
                    useAppStore.getState().setLocale(o.code as LocaleCode);
                  }}
                />
              ))}
            </div>,
            document.body,
          )
        : null}
    </>
  );
}

function LanguageItem({ label, current, onPick }: { label: string; current: boolean; onPick: () => void }) {
  const [hover, setHover] = useState(false);
  return (
    <div
      role="option"
      aria-selected={current}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onPick}
      style={{
        height: LANGUAGE_ITEM_HEIGHT,
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        padding: '0 10px',
        borderRadius: 6,
        cursor: 'pointer',
        ...TYPE_SCALE.body,
        fontWeight: current ? 600 : 500,
        color: current ? '#fff' : 'var(--text-primary)',
        background: current ? 'var(--brand-primary)' : hover ? 'var(--bg-card-hover)' : 'transparent',
      }}
    >
      <span style={{ flex: 1 }}>{label}</span>
      {current ? <span aria-hidden="true">✓</span> : null}
    </div>
  );
}

// ---------------------------------------------------------------- accent

export function AccentSwatches() {
  const t = useT();
  const accent = useAppStore((s) => s.accentColor);
  const matching = useAppStore((s) => s.matchSystemAccent);
  return (
    <div data-accent-swatches="" role="radiogroup" aria-label={t('appearance.accent')} style={{ display: 'flex', gap: 10, opacity: matching ? 0.4 : 1, pointerEvents: matching ? 'none' : 'auto' }}>
      {ACCENT_OPTIONS.map((o) => {
        const p = ACCENT_PALETTES[o.id];
        const selected = !matching && o.id === accent;
        return (
          <button
            key={o.id}
            type="button"
            role="radio"
            aria-checked={selected}
            aria-label={o.label}
            data-accent={o.id}
            disabled={matching}
            onClick={() => {
              if (o.id === accent) return;
              playTick();
              useAppStore.getState().setAccentColor(o.id);
            }}
            style={{
              width: 46,
              height: 26,
              borderRadius: 13,
              border: 'none',
              cursor: matching ? 'default' : 'pointer',
              background: `linear-gradient(155deg, ${p.primary} 0%, ${p.deep} 100%)`,
              transform: selected ? 'scale(1.05)' : 'none',
              outline: selected ? `2px solid ${p.primary}` : 'none',
              outlineOffset: 4,
              boxShadow: selected ? `0 0 12px ${p.primary}66` : '0 1px 2px rgba(0,0,0,0.15)',
              color: '#fff',
              fontSize: 12,
              fontWeight: 700,
              transition: 'transform 0.15s',
            }}
          >
            {selected ? '✓' : ''}
          </button>
        );
      })}
    </div>
  );
}

// ---------------------------------------------------------------- permission row

/** Shown while the user's wallpaper is on and Screen Recording is known to be refused. */
export function PermissionRow() {
  const t = useT();
  const useWallpaper = useAppStore((s) => s.useUserWallpaper);
  const [granted, setGranted] = useState<boolean | null>(null);
  // Asked each time the section shows, and on focus while it shows.
  const shown = useContext(SettingsShown);
  useEffect(() => {
    if (!shown) return;
    let gone = false;
    const ask = () =>
      void permissionScreenRecording().then((v) => {
        if (!gone) setGranted(v);
      });
    ask();
    window.addEventListener('focus', ask);
    return () => {
      gone = true;
      window.removeEventListener('focus', ask);
    };
  }, [shown]);
  if (!useWallpaper || granted !== false) return null;
  return (
    <div data-permission-row="" style={{ marginTop: 10 }}>
      <SettingsCard>
        <div style={{ display: 'flex', alignItems: 'center', gap: 12, padding: '10px 14px' }}>
          <div style={{ flex: 1, minWidth: 0 }}>
            <div style={{ ...TYPE_SCALE.body, color: 'var(--text-primary)' }}>{[t('perm.screenRecording'), t('perm.notGranted')].join(' · ')}</div>
            <div style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', marginTop: 2 }}>{t('perm.screenRecordingWhy')}</div>
          </div>
          <button
            type="button"
            onClick={() => {
              playTick();
              void openScreenRecordingSettings();
            }}
            style={{ flex: 'none', height: 26, padding: '0 12px', borderRadius: 13, border: 'none', cursor: 'pointer', background: 'var(--bg-input-strong)', color: 'var(--text-primary)', ...TYPE_SCALE.callout }}
          >
            {t('perm.openSettings')}
          </button>
        </div>
      </SettingsCard>
    </div>
  );
}

// ---------------------------------------------------------------- about links

function AboutLink({ icon, label, sub, onOpen }: { icon: LottieData; label: string; sub?: string; onOpen: () => void }) {
  const rtl = useIsRTL();
  const [play, setPlay] = useState(0);
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      data-about-link={label}
      onMouseEnter={() => {
        setHover(true);
        setPlay((n) => n + 1);
      }}
      onMouseLeave={() => setHover(false)}
      onClick={() => {
        playTick();
        onOpen();
      }}
      style={{ display: 'flex', alignItems: 'center', gap: 12, width: '100%', padding: '8px 12px', border: 'none', borderRadius: 8, background: hover ? 'var(--bg-card-hover)' : 'transparent', cursor: 'pointer', textAlign: 'start', fontFamily: FONT_STACK }}
    >
      <span style={{ width: 34, height: 34, flex: 'none', borderRadius: 9, background: 'var(--bg-input-strong)', display: 'inline-flex', alignItems: 'center', justifyContent: 'center' }}>
        <AnimatedIcon data={icon} size={20} playToken={play} colorVar="--brand-primary" playerOnPlay />
      </span>
      <span style={{ flex: 1, minWidth: 0 }}>
        <span style={{ display: 'block', ...TYPE_SCALE.body, color: 'var(--text-primary)' }}>{label}</span>
        {sub ? <span style={{ display: 'block', ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{sub}</span> : null}
      </span>
      <span style={{ flex: 'none', opacity: 0.7, transform: rtl ? 'scaleX(-1)' : 'none' }}>
        <AnimatedIcon data={ANIM_ARROW_RIGHT} size={14} playToken={hover ? play : 0} colorVar="--text-tertiary" playerOnPlay />
      </span>
    </button>
  );
}

const ABOUT_ICONS = [ANIM_GLOBE, ANIM_MAIL, ANIM_SHIELD, ANIM_DOCUMENT];

/**
 * Draws ahead, when the page is idle, the resting icons the settings open
 * with (the About links and the update button), so that even their first
 * opening makes no animation players.
 */
export function prepareSettingsIcons(): void {
  prepareStills([
    ...ABOUT_ICONS.map((data) => ({ data, colorVar: '--brand-primary' })),
    { data: ANIM_ARROW_RIGHT, colorVar: '--text-tertiary' },
    { data: ANIM_REFRESH, colorVar: '--brand-primary' },
  ]);
}

export function AboutLinks() {
  const t = useT();
  const ref = useRef<HTMLDivElement>(null);
  const [narrow, setNarrow] = useState(false);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => setNarrow(el.getBoundingClientRect().width < 560));
    ro.observe(el);
    return () => ro.disconnect();
  }, []);
  return (
    <div ref={ref}>
      <SettingsCard style={{ padding: 4, display: 'grid', gridTemplateColumns: narrow ? '1fr' : '1fr 1fr', gap: 2 }}>
        <AboutLink icon={ANIM_GLOBE} label={t('about.website')} sub={displayAddress(SITE_URL)} onOpen={() => void openFooterLink(SITE_URL)} />
        <AboutLink icon={ANIM_MAIL} label={t('about.support')} sub={SUPPORT_EMAIL} onOpen={() => void openFooterLink(mailtoUrl(SUPPORT_EMAIL))} />
        <AboutLink icon={ANIM_SHIELD} label={t('about.privacy')} onOpen={() => void openFooterLink(PRIVACY_URL)} />
        <AboutLink icon={ANIM_DOCUMENT} label={t('about.terms')} onOpen={() => void openFooterLink(TERMS_URL)} />
      </SettingsCard>
    </div>
  );
}

// ---------------------------------------------------------------- shortcuts

export function ShortcutsCard() {
  const t = useT();
  const shortcuts = useAppStore((s) => s.shortcuts);
  const dark = useResolvedTheme() === 'dark';
  const [menu, setMenu] = useState<{ x: number; y: number } | null>(null);
  const openApp = shortcuts.openApp || DEFAULT_SHORTCUTS.openApp;
  const newFolder = shortcuts.newFolder || DEFAULT_SHORTCUTS.newFolder;
  const differs = openApp !== DEFAULT_SHORTCUTS.openApp || newFolder !== DEFAULT_SHORTCUTS.newFolder;

  const set = (action: 'openApp' | 'newFolder') => (accel: string) => useAppStore.getState().setShortcut(action, accel);
  return (
    <>
      <SettingsCard
        onContextMenu={(e) => {
          e.preventDefault();
          setMenu(resetMenuPosition(e.clientX, e.clientY, window.innerWidth, window.innerHeight));
        }}
      >
        <SettingsRow label={t('keys.showHide')} last={false}>
          <ShortcutRecorder accel={openApp} others={[newFolder]} dark={dark} onChange={set('openApp')} />
        </SettingsRow>
        <SettingsRow label={t('keys.newFolder')}>
          <ShortcutRecorder accel={newFolder} others={[openApp]} dark={dark} onChange={set('newFolder')} />
        </SettingsRow>
      </SettingsCard>
      <div style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', margin: '8px 2px 0' }}>{t('keys.hint')}</div>
      {menu ? (
        <FloatingMenu
          data-shortcuts-menu=""
          compact
          x={menu.x}
          y={menu.y}
          minWidth={180}
          box={{ width: 202, height: 62 }}
          dismiss={{ escape: false }}
          onClose={() => setMenu(null)}
          items={[{ label: t('keys.reset'), disabled: !differs, onSelect: () => useAppStore.getState().resetShortcuts() }]}
        />
      ) : null}
    </>
  );
}

// ---------------------------------------------------------------- update button

function DownloadGlyph() {
  return (
    <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
      <path d="M7 1.5v7.5M3.8 6L7 9.2 10.2 6M2 12.2h10" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

const UPDATE_LABELS: Record<Exclude<UpdateButtonState, 'update'>, string> = {
  idle: 'about.checkUpdates',
  checking: 'about.checking',
  uptodate: 'about.upToDate',
  error: 'about.checkFailed',
};

export function UpdateButton() {
  const t = useT();
  const known = useAppStore((s) => s.availableUpdateVersion);
  const [state, setState] = useState<UpdateButtonState>(() => (useAppStore.getState().availableUpdateVersion ? 'update' : 'idle'));
  const [plays, setPlays] = useState(0);
  const [hover, setHover] = useState(false);
  const [failure, setFailure] = useState('');
  const machine = useRef<ReturnType<typeof createUpdateButton> | null>(null);
  // Made by the effect, so that an effect run again after its cleanup (as
  // StrictMode does) has a live machine rather than a disposed one.
  const stateNow = useRef(state);
  stateNow.current = state;
  useEffect(() => {
    const m = createUpdateButton(stateNow.current === 'checking' ? 'idle' : stateNow.current, {
      check: () => useAppStore.getState().checkForUpdatesNow(),
      onState: setState,
      onFailure: setFailure,
    });
    machine.current = m;
    return () => {
      m.dispose();
      if (machine.current === m) machine.current = null;
    };
  }, []);
  useEffect(() => {
    if (known) machine.current?.updateKnown();
  }, [known]);

  if (state === 'update') {
    return (
      <div data-update-button="update">
        <BrandButton label={t('update.download')} icon={<DownloadGlyph />} onClick={() => useAppStore.getState().openUpdateModal()} />
      </div>
    );
  }
  const wash = state === 'uptodate' ? 14 : hover ? 22 : 13;
  const icon = state === 'uptodate' ? ANIM_CHECK : ANIM_REFRESH;
  const style: CSSProperties = {
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    gap: 8,
    width: '100%',
    // Two lines where a language needs them ("Rechercher des mises à jour").
    minHeight: 38,
    padding: '4px 12px',
    borderRadius: 8,
    border: 'none',
    cursor: 'pointer',
    ...TYPE_SCALE.body,
    fontWeight: 600,
    color: 'var(--brand-primary)',
    background: `color-mix(in srgb, var(--brand-primary) ${wash}%, transparent)`,
  };
  return (
    <button
      type="button"
      data-update-button={state}
      title={state === 'error' ? failure : undefined}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={() => {
        setPlays((n) => n + 1);
        machine.current?.click();
      }}
      style={style}
    >
      <AnimatedIcon key={state} data={icon} size={16} colorVar="--brand-primary" loop={state === 'checking'} autoplay={state === 'checking' || state === 'uptodate'} playToken={state === 'idle' ? plays : undefined} playerOnPlay />
      <span style={{ minWidth: 0, textAlign: 'center' }}>{t(UPDATE_LABELS[state])}</span>
    </button>
  );
}
