// Keeps the Dock in step with the store; mounted by the builder's root.

import { useEffect } from 'react';
import { isNativeShell, useAppStore } from '../../core';
import { dockPinnedStems, renameDockTile, restartDock, unpinFolderFromDock } from './commands';
import { connectDockSync, DockSyncEngine } from './engine';
import { bakeAndPinFolder } from './pin';
import { loadDockSignatures, saveDockSignatures } from './signature';

export function DockSync(): null {
  useEffect(() => {
    if (!isNativeShell()) return;
    const engine = new DockSyncEngine({
      getState: useAppStore.getState,
      bakeAndPin: (folder, restart) => bakeAndPinFolder(folder, restart),
      unpin: unpinFolderFromDock,
      restartDock,
      pinnedStems: dockPinnedStems,
      renameTile: renameDockTile,
      loadSignatures: () => loadDockSignatures(),
      saveSignatures: (m) => saveDockSignatures(m),
    });
    engine.start();
    const off = connectDockSync(engine, useAppStore.subscribe);
    return () => {
      off();
      engine.stop();
    };
  }, []);
  return null;
}
