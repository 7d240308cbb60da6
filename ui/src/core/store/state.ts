// The store's type and defaults: the intersection of its slices (one file
// each under `slices/`), each owning its fields and the actions that write them.

import { SLICES } from './slices';
import type { LibraryActions, LibraryData } from './slices/library';
import type { NoticesActions, NoticesData } from './slices/notices';
import type { OnboardingActions, OnboardingData } from './slices/onboarding';
import type { PinOutcomesActions, PinOutcomesData } from './slices/pinOutcomes';
import type { PlayActions, PlayData } from './slices/play';
import type { PreviewLookActions, PreviewLookData } from './slices/previewLook';
import type { SessionActions, SessionData } from './slices/session';
import type { SettingsActions, SettingsData } from './slices/settings';
import type { ShuffleActions, ShuffleData } from './slices/shuffle';
import type { UiActions, UiData } from './slices/ui';
import type { UpdateActions, UpdateData } from './slices/update';

export { PREVIEW_BLUE_LUMA, PREVIEW_BLUE_WALLPAPER } from './slices/previewLook';
export type { Toast, ToastAction } from './slices/notices';
export type { UpdateProgress } from './slices/update';
export type { BakeFrameIcon, BakeFramePopup } from './slices/ui';
export type { PinHintHolder } from './slices/onboarding';
export type { ShuffleCopy } from './slices/shuffle';

/** The store's data fields: every slice's. */
export type AppData = LibraryData &
  UiData &
  PreviewLookData &
  SettingsData &
  OnboardingData &
  NoticesData &
  UpdateData &
  PinOutcomesData &
  ShuffleData &
  PlayData &
  SessionData;

/** The store's actions: every slice's. */
export type AppActions = LibraryActions &
  UiActions &
  PreviewLookActions &
  SettingsActions &
  OnboardingActions &
  NoticesActions &
  UpdateActions &
  PinOutcomesActions &
  ShuffleActions &
  PlayActions &
  SessionActions;

export type AppState = AppData & AppActions;

/** The defaults of every field. */
export function initialData(): AppData {
  const out = {} as AppData;
  for (const slice of Object.values(SLICES)) Object.assign(out, slice.data());
  return out;
}
