// The builder window's root: boots the page, relays the clicked folder to
// the popup page, keeps the native side in step with the store, registers
// the shortcuts, and mounts the workspace and the Dock synchronisation. It
// renders no layout of its own.

import { Suspense, lazy, useEffect, useState, useSyncExternalStore, type ComponentType } from 'react';
import { ThemeSync, useAppStore, useT } from '../core';
import { ErrorBoundary, ErrorNotice } from '../kit';
import { libraryClaim, onLibraryClaim } from './root/onePage';
import { startPageBoot } from './root/boot';
import {
  useBodyClasses,
  useBoot,
  useDocumentState,
  useGlassPreload,
  useNativeSync,
  useOwnDockIcon,
  usePermissionPrompts,
  useRelay,
  useShortcuts,
  useTray,
  useUpdateTimer,
  useWallpaperRefresh,
} from './root/effects';
import { ToastHost } from './toasts/ToastHost';

/**
 * A part whose code loads where first needed, or earlier through `preload`:
 * once its code is in, it is drawn at once. (A `lazy` part suspends on its
 * first draw even then, and the draw that follows runs at the lowest
 * priority, where every store change during the start puts it off again.)
 */
function preloadable(load: () => Promise<ComponentType>): { preload: () => Promise<ComponentType>; Part: ComponentType } {
  let loaded: ComponentType | null = null;
  const preload = () =>
    load().then((c) => {
      loaded = c;
      return c;
    });
  const Lazy = lazy(() => preload().then((c) => ({ default: c })));
  function Part() {
    const C = loaded ?? Lazy;
    return <C />;
  }
  return { preload, Part };
}

// The workspace and the Dock synchronisation load where first needed.
const workspace = preloadable(() => import('./workspace').then((m) => m.BuilderShell));
const dockSync = preloadable(() => import('../tile/sync').then((m) => m.DockSync));
const BuilderShell = workspace.Part;
const DockSync = dockSync.Part;
const UpdateDialog = lazy(() => import('./update').then((m) => ({ default: m.UpdateDialog })));
const OnboardingOverlay = lazy(() => import('../onboarding').then((m) => ({ default: m.OnboardingOverlay })));
const OnboardingFlow = lazy(() => import('../onboarding').then((m) => ({ default: m.OnboardingFlow })));

const ONBOARDING_HASH = '#onboarding';
const readHash = () => (typeof location === 'undefined' ? '' : location.hash);

/**
 * Starts the builder page as soon as its code is in, before React draws it:
 * the boot's loads start, and the code of the workspace and of the Dock
 * synchronisation loads, so that the root's first draw holds them and is
 * not put off by the start's store changes. Answers when that code is in
 * (or has failed to load: the part then shows its error where it is drawn).
 * The root's own boot effect finds the boot started and does nothing more.
 */
export async function startBuilderPage(): Promise<void> {
  startPageBoot();
  if (readHash() === ONBOARDING_HASH) return;
  await Promise.all([workspace.preload(), dockSync.preload()]).catch(() => undefined);
}

/** The location hash, followed as it changes. */
function useLocationHash(): string {
  const [hash, setHash] = useState(readHash);
  useEffect(() => {
    const on = () => setHash(readHash());
    window.addEventListener('hashchange', on);
    return () => window.removeEventListener('hashchange', on);
  }, []);
  return hash;
}

/** A welcome that cannot be drawn is skipped rather than leaving the window empty. */
function SkipOnboarding(): null {
  useEffect(() => useAppStore.getState().dismissOnboarding(), []);
  return null;
}

/** The welcome replayed on its own (location "#onboarding"): its end shows the tours again. */
function ReplayedOnboarding() {
  const done = () => {
    useAppStore.getState().replayTours();
    history.replaceState(null, '', location.pathname + location.search);
    window.dispatchEvent(new HashChangeEvent('hashchange'));
  };
  return (
    <Suspense fallback={null}>
      <OnboardingFlow onDone={done} />
    </Suspense>
  );
}

/** The update dialog, loaded the first time it opens. */
function UpdateDialogSlot() {
  const open = useAppStore((s) => s.updateModalOpen);
  const [wanted, setWanted] = useState(open);
  if (open && !wanted) setWanted(true);
  return wanted ? (
    <Suspense fallback={null}>
      <UpdateDialog />
    </Suspense>
  ) : null;
}

// The root's effects live in a child that renders nothing, so that the store
// values they follow re-render only it, never the workspace.
function RootEffects(): null {
  useBoot();
  useDocumentState();
  useBodyClasses();
  useRelay();
  useTray();
  useNativeSync();
  useOwnDockIcon();
  useShortcuts();
  useWallpaperRefresh();
  useUpdateTimer();
  usePermissionPrompts();
  useGlassPreload();
  return null;
}

/**
 * What the builder shows when its workspace cannot be drawn: the notice with
 * "Reload", and the folders by name, each of which opens it in the editor
 * (drawing the workspace again).
 */
function BuilderFallback({ reset }: { reset: () => void }) {
  const folders = useAppStore((s) => s.folders);
  const open = (id: string) => {
    useAppStore.getState().setEditingId(id);
    reset();
  };
  return (
    <div data-main-root="" data-builder-fallback="" style={{ height: '100%', display: 'flex', flexDirection: 'column', background: 'var(--bg-window)', overflow: 'auto' }}>
      <ErrorNotice style={{ flex: 'none', paddingTop: 48 }} />
      <ul data-fallback-folders="" style={{ listStyle: 'none', margin: '0 auto', padding: '8px 24px 24px', width: 'min(100%, 360px)', boxSizing: 'border-box' }}>
        {(Array.isArray(folders) ? folders : []).map((f, i) => (
          <li key={typeof f?.id === 'string' ? f.id : i}>
            <button
              type="button"
              onClick={() => typeof f?.id === 'string' && open(f.id)}
              style={{ width: '100%', margin: '2px 0', padding: '8px 12px', borderRadius: 8, border: 'none', background: 'var(--bg-card-hover, rgba(0,0,0,0.05))', color: 'var(--text-primary)', font: '13px -apple-system, system-ui, sans-serif', textAlign: 'left', cursor: 'pointer' }}
            >
              {typeof f?.name === 'string' ? f.name : ''}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

/** Shown by a builder page that another page's library claim refused. */
function OtherPageNotice() {
  const t = useT();
  return (
    <div data-main-root="" data-other-page="" style={{ height: '100%', display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', background: 'var(--bg-window)' }}>
      <p role="alert" style={{ maxWidth: 360, margin: 0, textAlign: 'center', color: 'var(--text-primary)', font: '13px -apple-system, system-ui, sans-serif' }}>
        {t('error.otherPage')}
      </p>
      <ErrorNotice compact style={{ paddingTop: 8 }} />
    </div>
  );
}

export default function MainWindowRoot() {
  const onboarding = useAppStore((s) => s.onboardingActive);
  const claim = useSyncExternalStore(onLibraryClaim, libraryClaim);
  const hash = useLocationHash();
  if (claim === 'refused') return <OtherPageNotice />;
  if (hash === ONBOARDING_HASH) {
    return (
      <>
        <RootEffects />
        <ThemeSync />
        <ReplayedOnboarding />
      </>
    );
  }

  return (
    <>
      <RootEffects />
      <ThemeSync />
      <ToastHost />
      {onboarding ? (
        <ErrorBoundary where="onboarding" fallback={() => <SkipOnboarding />}>
          <Suspense fallback={<div style={{ position: 'fixed', inset: 0, background: 'var(--bg-window)' }} />}>
            <OnboardingOverlay />
          </Suspense>
        </ErrorBoundary>
      ) : (
        <>
          <ErrorBoundary where="builder" fallback={(_e, reset) => <BuilderFallback reset={reset} />}>
            <Suspense fallback={<div className="vk-shell" data-main-root="" style={{ height: '100%', background: 'var(--bg-window)' }} />}><BuilderShell /></Suspense>
          </ErrorBoundary>
          <ErrorBoundary where="update dialog" fallback={() => null}>
            <UpdateDialogSlot />
          </ErrorBoundary>
          <ErrorBoundary where="Dock synchronisation" fallback={() => null}>
            <Suspense fallback={null}>
              <DockSync />
            </Suspense>
          </ErrorBoundary>
        </>
      )}
    </>
  );
}
