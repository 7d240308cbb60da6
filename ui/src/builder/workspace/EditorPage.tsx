// The editor: sidebar, centre column (previews and picker) and, in Creator
// mode, the customise column; the window resize that goes with Creator mode,
// and the editor's keyboard shortcuts.

import { Suspense, lazy, memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import {
  DEMO_APP_LIST,
  applyAppRenames,
  currentWindow,
  isNativeShell,
  setWindowSizeAnimated,
  TYPE_SCALE,
  trackEvent,
  useAppStore,
  useDraftFolder,
  useResolvedTheme,
  useT,
  type AppItem,
  type FolderPatch,
  type InsertOptions,
  type ReorderOptions,
} from '../../core';
import { BrandButton, ErrorBoundary, ErrorNotice } from '../../kit';
import { DraftEditsProvider, cutTitle, type DraftEditHandlers } from '../preview';
import { addPageToDraft } from './addPage';
import { CUSTOMIZE_COLUMN_WIDTH, creatorResize, fallbackResize, startupCreatorWidth } from './creatorWidth';
import { editorKeyAction } from './keyboard';
import { CustomizePanel } from '../../panels/customise';
import { PreviewPickerSplit } from './PreviewPickerSplit';
import { FolderOutline, PlusGlyph, Sidebar } from './Sidebar';
import { PresetGallery } from '../gallery';
import { EFFECT_PRESET_GROUPS, findCatalogPreset, type CatalogPreset } from '../../presets';

type View = 'editor' | 'settings';

const NO_APPS: AppItem[] = [];

/** Resizes the window for Creator mode `on`; never throws. */
export async function resizeForCreatorMode(on: boolean): Promise<void> {
  useAppStore.getState().setWindowResizeInFlight(true);
  try {
    const win = currentWindow();
    const scale = (await win.scaleFactor()) || 1;
    const inner = await win.innerSize();
    const width = inner.width / scale;
    const height = inner.height / scale;
    let monitor: { x: number; width: number } | null = null;
    let outerX = 0;
    let outerY = 0;
    try {
      const [mon, pos] = await Promise.all([win.currentMonitor(), win.outerPosition()]);
      outerX = pos.x / scale;
      outerY = pos.y / scale;
      if (mon) {
        const ms = mon.scaleFactor || 1;
        monitor = { x: mon.position.x / ms, width: mon.size.width / ms };
      }
    } catch {
      monitor = null;
    }
    const plan = creatorResize(on, width, outerX, monitor);
    if (plan.moveToX !== null) {
      try {
        // The shell places windows in logical points.
        await win.setPosition(Math.round(plan.moveToX), Math.round(outerY));
      } catch {
        /* the move is a courtesy */
      }
    }
    await setWindowSizeAnimated(plan.width, Math.round(height), plan.minWidth);
  } catch {
    const f = fallbackResize(on);
    try {
      await setWindowSizeAnimated(f.width, f.height, f.minWidth);
    } catch {
      /* nothing more to do */
    }
  } finally {
    useAppStore.getState().setWindowResizeInFlight(false);
  }
}

async function startupWidthCheck(): Promise<void> {
  try {
    const win = currentWindow();
    const scale = (await win.scaleFactor()) || 1;
    const inner = await win.innerSize();
    let monitorWidth: number | null = null;
    try {
      const mon = await win.currentMonitor();
      if (mon) monitorWidth = mon.size.width / (mon.scaleFactor || 1);
    } catch {
      monitorWidth = null;
    }
    const want = startupCreatorWidth(inner.width / scale, monitorWidth);
    if (want !== null) await setWindowSizeAnimated(want, Math.round(inner.height / scale), want);
  } catch {
    /* ignored */
  }
}

export function EditorEmptyState({ onCreate }: { onCreate: () => void }) {
  const t = useT();
  return (
    <div data-editor-empty="" style={{ flex: 1, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 14 }}>
      <div style={{ width: 56, height: 56, borderRadius: 16, background: 'var(--bg-card)', display: 'flex', alignItems: 'center', justifyContent: 'center', color: 'var(--text-tertiary)' }}>
        <FolderOutline size={26} />
      </div>
      <div style={{ ...TYPE_SCALE.footnote, color: 'var(--text-tertiary)', maxWidth: 240, textAlign: 'center' }}>{t('sidebar.pickOrCreate')}</div>
      <div style={{ width: 180 }}>
        <BrandButton label={t('sidebar.createNew')} icon={<PlusGlyph size={14} />} onClick={onCreate} />
      </div>
    </div>
  );
}

// The settings view and the rate prompt load on first use; the settings view
// is fetched in the background once the workspace is up, with the stills of
// its resting icons, so that Command-comma paints it at once. Once its code
// is in, the view is drawn directly: a `lazy` part suspends on its first
// draw even then, which would show an empty window for a frame.
let settingsCode: typeof import('../settings') | null = null;
const loadSettings = () =>
  import('../settings').then((m) => {
    settingsCode = m;
    return m;
  });
const LazySettingsView = lazy(() => loadSettings().then((m) => ({ default: m.SettingsView })));
const SettingsView = memo(function SettingsView({ onBack, shown }: { onBack: () => void; shown: boolean }) {
  const View = settingsCode?.SettingsView ?? LazySettingsView;
  return <View onBack={onBack} shown={shown} />;
});

// Once opened, the settings stay mounted under the editor, their content
// skipped by style, layout and paint while closed (`content-visibility`
// keeps what was worked out for it): opening them again only shows them.
// The layer covers the same box as the editor, open or closed, so that its
// layout holds. The layer itself never takes the pointer (the view inside
// sets its own, so that nothing inherited changes when the layer opens).
const SETTINGS_LAYER: CSSProperties = { position: 'absolute', inset: 0, display: 'flex', pointerEvents: 'none' };
const SETTINGS_LAYER_CLOSED: CSSProperties = { ...SETTINGS_LAYER, contentVisibility: 'hidden' };
// Each follows the store by itself: an edit of the draft does not draw them.
const RatePrompt = lazy(() => loadSettings().then((m) => ({ default: memo(m.RatePrompt) })));
const PreviewTips = lazy(() => import('../../onboarding').then((m) => ({ default: memo(m.PreviewTips) })));
const PinReadyTip = lazy(() => import('../../onboarding').then((m) => ({ default: memo(m.PinReadyTip) })));

/** The preset gallery of the sidebar, marking the draft's preset. */
function SidebarPresets({ apps, onApplyPreset, onOpenSettings }: { apps: readonly AppItem[]; onApplyPreset(p: CatalogPreset): void; onOpenSettings(): void }) {
  const activeId = useAppStore((s) => s.draftFolder?.presetId ?? null);
  const activePreset = useMemo(() => findCatalogPreset(activeId), [activeId]);
  return <PresetGallery selectedApps={apps} activePreset={activePreset} onApplyPreset={onApplyPreset} onOpenSettings={onOpenSettings} />;
}

export function EditorPage() {
  const theme = useResolvedTheme();
  const draft = useDraftFolder();
  const nativeApps = useAppStore((s) => s.nativeApps);
  const renames = useAppStore((s) => s.appRenames);
  const creator = useAppStore((s) => s.creatorMode);
  const nonce = useAppStore((s) => s.creatorToggleNonce);
  const hydrated = useAppStore((s) => s._hasHydrated);
  const resizeInFlight = useAppStore((s) => s.windowResizeInFlight);
  const navRequest = useAppStore((s) => s.navRequest);

  const [view, setView] = useState<View>('editor');
  const [settingsKept, setSettingsKept] = useState(false);
  if (view === 'settings' && !settingsKept) setSettingsKept(true);
  const [tab, setTab] = useState('icon');
  const [nameEditing, setNameEditing] = useState(false);
  const [frozenWidth, setFrozenWidth] = useState<number | null>(null);
  const [customOverflow, setCustomOverflow] = useState(creator);
  const centreRef = useRef<HTMLDivElement>(null);
  const native = isNativeShell();

  const allApps = useMemo<AppItem[]>(() => {
    const base = nativeApps && nativeApps.length > 0 ? nativeApps : native ? [] : [...DEMO_APP_LIST];
    return applyAppRenames(base, renames);
  }, [nativeApps, renames, native]);
  const toggleList = useMemo<AppItem[]>(
    () => applyAppRenames(nativeApps && nativeApps.length > 0 ? nativeApps : [...DEMO_APP_LIST], renames),
    [nativeApps, renames],
  );
  // Keyed on the apps alone: with a rename in effect every call gives a new
  // array, and the preset list redraws its icons for each new one.
  const draftAppList = draft?.apps ?? NO_APPS;
  const draftApps = useMemo(() => applyAppRenames(draftAppList, renames), [draftAppList, renames]);

  // Navigation requests from elsewhere (tray, shortcuts).
  useEffect(() => {
    if (!navRequest) return;
    setView(navRequest === 'settings' ? 'settings' : 'editor');
    useAppStore.getState().clearNavRequest();
  }, [navRequest]);

  // Command-comma asks for the settings through the store's flag; the view
  // takes the request and clears the flag, so the builder is not left dimmed.
  // Taken in the store's own notice rather than through a render of the
  // editor, so that the settings open in one pass.
  useEffect(() => {
    const take = () => {
      if (!useAppStore.getState().settingsPopupOpen) return;
      setView('settings');
      useAppStore.getState().closeSettingsPopup();
    };
    take();
    return useAppStore.subscribe((s, prev) => {
      if (s.settingsPopupOpen && !prev.settingsPopupOpen) take();
    });
  }, []);

  useEffect(() => {
    const idle = setTimeout(() => void loadSettings().then((m) => m.prepareSettingsIcons(), () => undefined), 1500);
    return () => clearTimeout(idle);
  }, []);

  // The tips and the rate prompt mount after the editor's first draw: parts
  // whose code is still loading during that draw would hold all of it back.
  const [extras, setExtras] = useState(false);
  useEffect(() => setExtras(true), []);

  // Leaving for the settings drops an empty draft.
  useEffect(() => {
    if (view === 'settings') {
      const d = useAppStore.getState().draftFolder;
      if (d && d.apps.length === 0) useAppStore.getState().discardDraft();
    }
  }, [view]);

  // Creator mode: window resize and column freeze, on each toggle after the first render.
  const firstNonce = useRef(nonce);
  const nonceAt = useRef(nonce);
  useLayoutEffect(() => {
    if (nonce === firstNonce.current) return;
    firstNonce.current = nonce;
    nonceAt.current = nonce;
    if (creator) setTimeout(() => setCustomOverflow(true), 220);
    else setCustomOverflow(false);
    if (!native) return;
    const w = centreRef.current?.getBoundingClientRect().width ?? null;
    if (w) setFrozenWidth(w);
    const release = setTimeout(() => {
      if (!useAppStore.getState().windowResizeInFlight) setFrozenWidth(null);
    }, 1200);
    void resizeForCreatorMode(creator);
    return () => clearTimeout(release);
  }, [nonce, creator, native]);
  useEffect(() => {
    if (resizeInFlight || frozenWidth === null) return;
    let r2 = 0;
    const r1 = requestAnimationFrame(() => {
      r2 = requestAnimationFrame(() => setFrozenWidth(null));
    });
    return () => {
      cancelAnimationFrame(r1);
      cancelAnimationFrame(r2);
    };
  }, [resizeInFlight, frozenWidth]);
  // Start-up check: Creator mode restored in a narrow window.
  const lastCheckedNonce = useRef(nonce);
  useEffect(() => {
    const sameUpdate = lastCheckedNonce.current !== nonce;
    lastCheckedNonce.current = nonce;
    if (!hydrated || !native || !creator || sameUpdate || useAppStore.getState().windowResizeInFlight) return;
    void startupWidthCheck();
  }, [hydrated, creator, nonce, native]);

  // Keyboard.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (view === 'settings') return;
      const act = editorKeyAction(e);
      if (!act) return;
      const s = useAppStore.getState();
      if (act === 'undo') s.undoDraft();
      else if (act === 'pin-toggle') {
        const d = s.draftFolder;
        if (!d || d.apps.length === 0) return;
        if (d.inDock === false) {
          s.pinFolder(d.id);
          trackEvent('pin_to_dock', { via: 'shortcut' });
        } else s.unpinFolder(d.id);
      } else if (act === 'reset') s.setEditingId(null);
      e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [view]);

  const onToggleApp = useCallback(
    (id: string) => {
      const s = useAppStore.getState();
      const d = s.draftFolder;
      if (!d) return;
      if (d.apps.some((a) => a.id === id)) s.removeAppFromDraft(id);
      else {
        const app = toggleList.find((a) => a.id === id) ?? allApps.find((a) => a.id === id);
        if (app) s.addAppToDraft(app);
      }
    },
    [toggleList, allApps],
  );
  const onClearApps = useCallback(() => {
    const s = useAppStore.getState();
    for (const a of [...(s.draftFolder?.apps ?? [])]) useAppStore.getState().removeAppFromDraft(a.id);
    useAppStore.getState().updateDraft({ pages: undefined, pageRows: undefined, pageCapacity: undefined });
    useAppStore.getState().setPreviewZoom(100);
  }, []);
  const onInsertAppAt = useCallback(
    (id: string, index: number, options?: InsertOptions) => {
      const s = useAppStore.getState();
      if (s.draftFolder?.apps.some((a) => a.id === id)) return;
      const app = toggleList.find((a) => a.id === id) ?? allApps.find((a) => a.id === id);
      if (app) s.insertAppAtPosition(app, index, options);
    },
    [toggleList, allApps],
  );
  const onReorderApps = useCallback((from: number, to: number, options?: ReorderOptions) => {
    useAppStore.getState().reorderDraftApps(from, to, options);
  }, []);
  const onRemoveApp = useCallback((id: string) => useAppStore.getState().removeAppFromDraft(id), []);
  const onUpdateDraft = useCallback((patch: FolderPatch) => useAppStore.getState().updateDraft(patch), []);
  const onUpdateName = useCallback((name: string) => useAppStore.getState().updateDraft({ name: cutTitle(name) }), []);
  const onShuffleApps = useCallback(() => {
    const s = useAppStore.getState();
    const apps = s.draftFolder?.apps ?? [];
    if (apps.length < 2) return;
    const next = apps.slice();
    for (let i = next.length - 1; i > 0; i--) {
      const j = Math.floor(Math.random() * (i + 1));
      [next[i], next[j]] = [next[j], next[i]];
    }
    s.updateDraft({ apps: next });
  }, []);
  const onAddPage = useCallback(() => {
    const s = useAppStore.getState();
    addPageToDraft(s.draftFolder, s.draftFolder?.apps ?? [], s.updateDraft);
  }, []);
  const onPickFocus = useCallback((f: null | 'folder') => setTab(f === 'folder' ? 'folder' : 'icon'), []);
  // Provided above the editor's columns, outside their memo: a new object on
  // each render would draw the previews again whenever the page renders.
  const previewEdits = useMemo<DraftEditHandlers>(
    () => ({
      onUpdateName,
      onReorderApps,
      onInsertAppAt,
      onRemoveApp,
      onUpdateDraft,
      onPickFocus,
      onAddPage,
      onNameEditingChange: setNameEditing,
    }),
    [onUpdateName, onReorderApps, onInsertAppAt, onRemoveApp, onUpdateDraft, onPickFocus, onAddPage],
  );

  const newFolder = useCallback(() => {
    useAppStore.getState().openPresetModal();
    setView('editor');
  }, []);
  const openSettings = useCallback(() => setView('settings'), []);
  const closeSettings = useCallback(() => setView('editor'), []);
  // A sidebar preset applies at once; without a draft it starts a folder.
  const applyPreset = useCallback((preset: CatalogPreset) => {
    const s = useAppStore.getState();
    if (s.draftFolder) {
      s.applyPresetToDraft(preset);
    } else {
      s.startFolderFromPreset(preset);
      trackEvent('folder_created', { preset: preset.id });
      setView('editor');
    }
    if (EFFECT_PRESET_GROUPS.has(preset.group)) setTab('folder');
  }, []);
  // The sidebar's list follows the draft's preset by itself: a preset click
  // leaves this element, and so the sidebar, as it is.
  const presetList = useMemo(
    () => <SidebarPresets apps={draftApps} onApplyPreset={applyPreset} onOpenSettings={openSettings} />,
    [draftApps, applyPreset, openSettings],
  );

  const focus: null | 'folder' = nameEditing ? 'folder' : null;
  const activeTarget: 'popup' | 'icon' | null = creator ? (tab === 'icon' ? 'icon' : 'popup') : null;
  const loading = native && nativeApps === null;

  // The editor's columns stay mounted under the settings (and the customise
  // panel with them, as it was left), and are made again only when what they
  // show changes: opening or leaving the settings only hides or shows them.
  const columns = useMemo(() => {
    const resizing = frozenWidth !== null;
    const centreStyle: CSSProperties = resizing ? { flex: `0 0 ${frozenWidth}px`, minWidth: 0 } : { flex: '1 1 0', minWidth: 0 };
    const customStyle: CSSProperties = resizing
      ? { flex: '1 1 0', width: 'auto', transition: 'opacity 0.2s ease-in-out' }
      : { flex: 'none', width: creator ? CUSTOMIZE_COLUMN_WIDTH : 0, transition: 'width 0.2s ease-in-out, opacity 0.2s ease-in-out' };
    return (
      <>
        <Sidebar
          onNewFolder={newFolder}
          onOpenSettings={openSettings}
          presetList={presetList}
        />
        <div ref={centreRef} style={{ ...centreStyle, height: '100%', display: 'flex' }}>
          {draft ? (
            <div style={{ flex: 1, minWidth: 0 }}>
              {/* A folder that cannot be drawn leaves the sidebar and its folder list usable. */}
              <ErrorBoundary where="editor" resetKey={draft.id} fallback={() => <ErrorNotice style={{ height: '100%' }} />}>
              <PreviewPickerSplit
                draft={draft}
                apps={draftApps}
                allApps={allApps}
                focus={focus}
                activeTarget={activeTarget}
                theme={theme}
                onToggleApp={onToggleApp}
                onClearApps={onClearApps}
                nameEditing={nameEditing}
                loading={loading}
              />
              </ErrorBoundary>
            </div>
          ) : (
            <EditorEmptyState onCreate={newFolder} />
          )}
        </div>
        <div
          data-customize-column=""
          aria-hidden={!creator}
          style={{
            ...customStyle,
            height: '100%',
            opacity: creator ? 1 : 0,
            pointerEvents: creator ? 'auto' : 'none',
            overflow: customOverflow && creator ? 'visible' : 'hidden',
            display: 'flex',
          }}
        >
          {creator && draft ? (
            <CustomizePanel
              draft={draft}
              activeTab={tab}
              onTabChange={setTab}
              onUpdateDraft={onUpdateDraft}
              onShuffleApps={onShuffleApps}
              onAddPage={onAddPage}
            />
          ) : null}
        </div>
      </>
    );
  }, [
    frozenWidth, creator, customOverflow, draft, draftApps, allApps, presetList, focus, activeTarget, theme, tab, nameEditing, loading,
    newFolder, openSettings, onToggleApp, onClearApps, onAddPage, onUpdateDraft, onShuffleApps,
  ]);

  // The same elements while the view stays: the tips and the rate prompt
  // follow the store by themselves, and a draft change passes them by.
  const tips = useMemo(
    () =>
      extras ? (
        <Suspense fallback={null}>
          <PreviewTips settingsOpen={view !== 'editor'} />
          {view === 'editor' ? <PinReadyTip /> : null}
        </Suspense>
      ) : null,
    [extras, view],
  );
  const ratePrompt = useMemo(
    () =>
      extras ? (
        <Suspense fallback={null}>
          <RatePrompt hidden={view === 'settings'} />
        </Suspense>
      ) : null,
    [extras, view],
  );

  return (
    <div data-editor-page="" style={{ display: 'flex', height: '100%', width: '100%', minWidth: 0 }}>
      <div style={{ display: view === 'editor' ? 'flex' : 'none', flex: 1, height: '100%', minWidth: 0 }}>
        <DraftEditsProvider value={previewEdits}>{columns}</DraftEditsProvider>
      </div>
      {tips}
      {settingsKept ? (
        <div data-settings-layer="" style={view === 'settings' ? SETTINGS_LAYER : SETTINGS_LAYER_CLOSED}>
          <Suspense fallback={<div data-settings-loading="" style={{ flex: 1 }} />}>
            <SettingsView onBack={closeSettings} shown={view === 'settings'} />
          </Suspense>
        </div>
      ) : null}
      {/* Mounted under Settings too: its timer outlives a visit to them. */}
      {ratePrompt}
    </div>
  );
}
