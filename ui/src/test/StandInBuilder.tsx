// A plain stand-in for the builder workspace in the root's tests: the folder
// list with a "New folder" button and the language menu.

import { useMemo, type CSSProperties } from 'react';
import {
  DEMO_APP_LIST,
  FONT_STACK,
  LOCALE_OPTIONS,
  TYPE_SCALE,
  applyAppRenames,
  unitWord,
  useAppStore,
  useT,
  type LocaleCode,
} from '../core';
import { startNewFolder } from '../builder/root/tray';

const page: CSSProperties = {
  boxSizing: 'border-box',
  height: '100%',
  padding: '44px 28px 28px',
  background: 'var(--bg-window)',
  fontFamily: FONT_STACK,
  overflow: 'auto',
};

const button: CSSProperties = {
  ...TYPE_SCALE.body,
  border: 'none',
  borderRadius: 8,
  padding: '7px 14px',
  background: 'var(--brand-primary, #3B9EFF)',
  color: 'var(--on-brand)',
  cursor: 'pointer',
};

export function StandInBuilder() {
  const t = useT();
  const locale = useAppStore((s) => s.locale);
  const folders = useAppStore((s) => s.folders);
  const renames = useAppStore((s) => s.appRenames);
  const nativeApps = useAppStore((s) => s.nativeApps);
  const hydrated = useAppStore((s) => s._hasHydrated);

  const apps = useMemo(
    () => applyAppRenames(nativeApps && nativeApps.length > 0 ? nativeApps : [...DEMO_APP_LIST], renames),
    [nativeApps, renames],
  );

  const newFolder = () => {
    const s = useAppStore.getState();
    startNewFolder(s);
    const used = new Set(s.folders.flatMap((f) => f.apps.map((a) => a.id)));
    const app = apps.find((a) => !used.has(a.id)) ?? apps[0];
    if (app) useAppStore.getState().addAppToDraft(app);
  };

  return (
    <div className="vk-shell" style={page} data-main-root="" data-fallback-builder="">
      <header style={{ display: 'flex', alignItems: 'center', gap: 12, marginBottom: 20 }}>
        <h1 style={{ ...TYPE_SCALE.display, margin: 0, flex: 1 }}>{t('folders.title')}</h1>
        <label style={{ ...TYPE_SCALE.callout, color: 'var(--text-secondary)' }}>
          {t('appearance.language')}{' '}
          <select
            data-locale-select=""
            value={locale}
            onChange={(e) => useAppStore.getState().setLocale(e.target.value as LocaleCode)}
          >
            {LOCALE_OPTIONS.map((o) => (
              <option key={o.code} value={o.code}>
                {o.label}
              </option>
            ))}
          </select>
        </label>
        <button type="button" style={button} onClick={newFolder} disabled={!hydrated} data-new-folder="">
          {t('folders.newFolder')}
        </button>
      </header>
      {folders.length === 0 ? (
        <p style={{ ...TYPE_SCALE.body, color: 'var(--text-secondary)' }} data-empty-library="">
          {t('sidebar.noFolders')}
        </p>
      ) : (
        <ul data-folder-list="" style={{ listStyle: 'none', margin: 0, padding: 0, display: 'grid', gap: 8 }}>
          {folders.map((f) => (
            <li
              key={f.id}
              data-folder-item={f.id}
              style={{
                display: 'flex',
                alignItems: 'center',
                gap: 12,
                padding: '10px 14px',
                borderRadius: 12,
                background: 'var(--bg-surface)',
                boxShadow: 'var(--shadow-soft)',
              }}
            >
              <span style={{ ...TYPE_SCALE.headline, flex: 1 }} data-folder-name="">
                {f.name}
              </span>
              <span style={{ ...TYPE_SCALE.callout, color: 'var(--text-secondary)' }}>
                {f.apps.length} {unitWord(locale, 'app', f.apps.length)}
              </span>
              {f.inDock ? (
                <span style={{ ...TYPE_SCALE.caption, color: 'var(--green-text)' }}>{t('card.pinned')}</span>
              ) : null}
              <button
                type="button"
                style={{ ...button, background: 'var(--bg-control)', color: 'var(--danger)' }}
                onClick={() => useAppStore.getState().deleteFolder(f.id)}
              >
                {t('card.delete')}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
