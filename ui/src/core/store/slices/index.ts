// The store's slices, each owning its fields and the actions that write them.
// `useAppStore` is all of them in one store.

import type { StateCreator } from 'zustand';
import type { AppState } from '../state';
import { createLibrarySlice, libraryData } from './library';
import { createNoticesSlice, noticesData } from './notices';
import { createOnboardingSlice, onboardingData } from './onboarding';
import { createPinOutcomesSlice, pinOutcomesData } from './pinOutcomes';
import { createPlaySlice, playData } from './play';
import { createPreviewLookSlice, previewLookData } from './previewLook';
import { createSessionSlice, sessionData } from './session';
import { createSettingsSlice, settingsData } from './settings';
import { createShuffleSlice, shuffleData } from './shuffle';
import { createUiSlice, uiData } from './ui';
import { createUpdateSlice, updateData } from './update';

/** Every slice: its creator and its fields' defaults. */
export const SLICES = {
  library: { create: createLibrarySlice, data: libraryData },
  ui: { create: createUiSlice, data: uiData },
  previewLook: { create: createPreviewLookSlice, data: previewLookData },
  settings: { create: createSettingsSlice, data: settingsData },
  onboarding: { create: createOnboardingSlice, data: onboardingData },
  notices: { create: createNoticesSlice, data: noticesData },
  update: { create: createUpdateSlice, data: updateData },
  pinOutcomes: { create: createPinOutcomesSlice, data: pinOutcomesData },
  shuffle: { create: createShuffleSlice, data: shuffleData },
  play: { create: createPlaySlice, data: playData },
  session: { create: createSessionSlice, data: sessionData },
} as const;

export type SliceName = keyof typeof SLICES;

/** The whole store: every slice's fields and actions. */
export const createAppState: StateCreator<AppState> = (...a) => ({
  ...createLibrarySlice(...a),
  ...createUiSlice(...a),
  ...createPreviewLookSlice(...a),
  ...createSettingsSlice(...a),
  ...createOnboardingSlice(...a),
  ...createNoticesSlice(...a),
  ...createUpdateSlice(...a),
  ...createPinOutcomesSlice(...a),
  ...createShuffleSlice(...a),
  ...createPlaySlice(...a),
  ...createSessionSlice(...a),
});

export type { LibraryData, LibraryActions } from './library';
export type { UiData, UiActions, BakeFrameIcon, BakeFramePopup } from './ui';
export { PREVIEW_BLUE_LUMA, PREVIEW_BLUE_WALLPAPER, type PreviewLookData, type PreviewLookActions } from './previewLook';
export type { SettingsData, SettingsActions } from './settings';
export type { OnboardingData, OnboardingActions, PinHintHolder } from './onboarding';
export { TOAST_LIFETIME_MS, type NoticesData, type NoticesActions, type Toast, type ToastAction } from './notices';
export {
  SIMULATED_UPDATE_BYTES,
  UPDATE_PROGRESS_MIN_MS,
  progressThrottle,
  _supersedeUpdateSteps,
  type UpdateData,
  type UpdateActions,
  type UpdateProgress,
} from './update';
export type { PinOutcomesData, PinOutcomesActions } from './pinOutcomes';
export type { ShuffleData, ShuffleActions, ShuffleCopy } from './shuffle';
export { effectsPlay, type PlayData, type PlayActions } from './play';
export type { SessionData, SessionActions } from './session';
