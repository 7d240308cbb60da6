// The builder window's root: boots the page, relays the clicked folder to
// the popup page, keeps the native side in step with the store, registers
// the shortcuts, and mounts the workspace and the Dock synchronisation. It
// renders no layout of its own.

import { Suspense, lazy } from 'react';
import { ThemeSync, useAppStore } from '../core';
import {
  ONBOARDING_AVAILABLE,
  useBodyClasses,
  useBoot,
  useDocumentState,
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

// The workspace and the Dock synchronisation load where first needed.
const BuilderShell = lazy(() => import('./workspace').then((m) => ({ default: m.BuilderShell })));
const DockSync = lazy(() => import('../tile/sync').then((m) => ({ default: m.DockSync })));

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
  return null;
}

export default function MainWindowRoot() {
  // Until onboarding is part of the build, the builder stands in for it.
  const onboarding = useAppStore((s) => s.onboardingActive) && ONBOARDING_AVAILABLE;

  return (
    <>
      <RootEffects />
      <ThemeSync />
      <ToastHost />
      {onboarding ? null : (
        <>
          <Suspense fallback={<div className="vk-shell" data-main-root="" style={{ height: '100%', background: 'var(--bg-window)' }} />}><BuilderShell /></Suspense>
          <Suspense fallback={null}>
            <DockSync />
          </Suspense>
        </>
      )}
    </>
  );
}
