// The builder window's root: boots the page, relays the clicked folder to
// the popup page, keeps the native side in step with the store, registers
// the shortcuts, and mounts the workspace and the Dock synchronisation. It
// renders no layout of its own.

import { Suspense, lazy, type ComponentType } from 'react';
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
import { FallbackBuilder } from './root/FallbackBuilder';

type Loader = () => Promise<Record<string, unknown>>;

// Pieces that load where first needed; until one is part of the build the
// root goes without it (the workspace has a plain stand-in).
const workspaceModules = import.meta.glob(['./workspace/index.ts', './workspace/index.tsx']) as Record<string, Loader>;
const dockSyncModules = import.meta.glob(['../tile/sync/index.ts', '../tile/sync/index.tsx']) as Record<string, Loader>;

function lazyExport(modules: Record<string, Loader>, name: string): ComponentType | null {
  const load = Object.values(modules)[0];
  if (!load) return null;
  return lazy(async () => {
    const m = await load();
    const C = m[name] as ComponentType | undefined;
    if (typeof C !== 'function' && (typeof C !== 'object' || C === null)) {
      console.warn(`[vk] ${name} is not part of this build`);
      return { default: (() => null) as ComponentType };
    }
    return { default: C };
  });
}

const BuilderShell = lazyExport(workspaceModules, 'BuilderShell');
const DockSync = lazyExport(dockSyncModules, 'DockSync');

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
      {onboarding ? null : (
        <>
          <Suspense fallback={<div className="vk-shell" data-main-root="" style={{ height: '100%', background: 'var(--bg-window)' }} />}>{BuilderShell ? <BuilderShell /> : <FallbackBuilder />}</Suspense>
          {DockSync ? (
            <Suspense fallback={null}>
              <DockSync />
            </Suspense>
          ) : null}
        </>
      )}
    </>
  );
}
