// Dock synchronisation: folders that want to be in the Dock become tiles.

export { DockSync } from './DockSync';
export { onPinResult, emitPinResult, type PinResult } from './outcomes';
export { bakeAndPinFolder } from './pin';
export { DockSyncEngine, connectDockSync, type PinOutcome } from './engine';
export { dockPinnedStems, pinFolderToDock, renameDockTile, restartDock, unpinFolderFromDock } from './commands';
export {
  BAKE_VERSION,
  DOCK_SIGNATURES_KEY,
  PIN_FLOOD_LIMIT,
  folderHex,
  loadDockSignatures,
  previewFxTuple,
  saveDockSignatures,
  tileSignature,
  tileStem,
} from './signature';
