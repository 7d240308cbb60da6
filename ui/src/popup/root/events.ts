// The events the popup page sends to the main page, each with the payload
// the main page's handler reads.

export type NavTarget = 'editor' | 'folders' | 'settings';

export const POPUP_READY = 'vellumkite://popup-ready';
export const FOLDER_DATA = 'vellumkite://folder-data';
export const POPUP_FRAME = 'vellumkite://popup-frame';
export const POPUP_BACKDROP = 'vellumkite://popup-backdrop';

export type PopupEvent =
  | { event: 'vk-popup-viewed'; payload: { folderId: string } }
  | { event: 'vk-popup-nav'; payload: { target: NavTarget; folderId: string } }
  | { event: 'vk-folder-patch'; payload: { id: string; patch: Record<string, unknown> } }
  | { event: 'vk-settings-patch'; payload: { folderTourDone: true } | { popoverSize: number } }
  | { event: 'vk-popup-pin'; payload: { folderId: string; action: 'unpin' | 'repin' } }
  | { event: 'vk-popup-float'; payload: { folderId: string; floatPos: { x: number; y: number } } | { folderId: string; floatOnTop: boolean } }
  | { event: 'vk-popup-placement'; payload: { placement: 'dock' | 'tray' | 'center' } };

export const popupViewed = (folderId: string): PopupEvent => ({ event: 'vk-popup-viewed', payload: { folderId } });

export const popupNav = (target: NavTarget, folderId: string): PopupEvent => ({
  event: 'vk-popup-nav',
  payload: { target, folderId },
});

export const folderPatch = (id: string, patch: Record<string, unknown>): PopupEvent => ({
  event: 'vk-folder-patch',
  payload: { id, patch },
});

export const tourDone = (): PopupEvent => ({ event: 'vk-settings-patch', payload: { folderTourDone: true } });

/** A detached popup's place, in whole logical points. */
export const floatMoved = (folderId: string, x: number, y: number): PopupEvent => ({
  event: 'vk-popup-float',
  payload: { folderId, floatPos: { x: Math.round(x), y: Math.round(y) } },
});

export const floatOnTop = (folderId: string, on: boolean): PopupEvent => ({
  event: 'vk-popup-float',
  payload: { folderId, floatOnTop: on },
});

export const placementChosen = (placement: 'dock' | 'tray' | 'center'): PopupEvent => ({
  event: 'vk-popup-placement',
  payload: { placement },
});
