// The onboarding slice: the first-run flow, the tours and single hints the
// user has finished, the pin control's hint, and the rating prompt.

import type { StateCreator } from 'zustand';
import type { AppState } from '../state';
import { fieldSetter, ownSet, storedPart } from './helpers';

const ONBOARDING_STORED = [
  'onboardingComplete',
  'previewTipsDone',
  'creatorTipsDone',
  'pinReadyHintDone',
  'refreshHintDone',
  'colorPanelHintDone',
  'folderTourDone',
  'ratePromptDone',
] as const;

/** The tips that may point at the pin control. */
export type PinHintHolder = 'tour' | 'pinReady';

export interface OnboardingData {
  onboardingActive: boolean;
  onboardingComplete: boolean;
  previewTipsDone: boolean;
  creatorTipsDone: boolean;
  pinReadyHintDone: boolean;
  refreshHintDone: boolean;
  colorPanelHintDone: boolean;
  folderTourDone: boolean;
  /** A tip points at the pin control: it shows its hint ring. */
  pinHintActive: boolean;
  /** The tips pointing at the pin control now; the hint shows while any does. */
  pinHintHolders: readonly PinHintHolder[];
  ratePromptDone: boolean;
  ratePromptForce: boolean;
  ratePromptVisible: boolean;
}

export interface OnboardingActions {
  startOnboarding(): void;
  dismissOnboarding(): void;
  setFolderTourDone(v: boolean): void;
  setPreviewTipsDone(v: boolean): void;
  setCreatorTipsDone(v: boolean): void;
  setPinReadyHintDone(v: boolean): void;
  setRefreshHintDone(v: boolean): void;
  setColorPanelHintDone(v: boolean): void;
  /** The editor's tours show again. */
  replayTours(): void;
  /** `holder` starts or stops pointing at the pin control. */
  holdPinHint(holder: PinHintHolder, on: boolean): void;
  setRatePromptDone(): void;
  /** Whether the rating prompt is on screen. */
  setRatePromptVisible(v: boolean): void;
  /** Shows the rating prompt whatever its timing says; the prompt clears it when it ends. */
  setRatePromptForce(v: boolean): void;
}

export type OnboardingSlice = OnboardingData & OnboardingActions;

export function onboardingData(): OnboardingData {
  return {
    ...storedPart(ONBOARDING_STORED),
    onboardingActive: false,
    pinHintActive: false,
    pinHintHolders: [],
    ratePromptForce: false,
    ratePromptVisible: false,
  };
}

export const createOnboardingSlice: StateCreator<AppState, [], [], OnboardingSlice> = (rawSet) => {
  const set = ownSet<OnboardingData>(rawSet);
  const setter = fieldSetter(set);
  return {
    ...onboardingData(),
    startOnboarding: () => set({ onboardingActive: true }),
    dismissOnboarding: () => set({ onboardingActive: false, onboardingComplete: true }),
    setFolderTourDone: setter('folderTourDone'),
    setPreviewTipsDone: setter('previewTipsDone'),
    setCreatorTipsDone: setter('creatorTipsDone'),
    setPinReadyHintDone: setter('pinReadyHintDone'),
    setRefreshHintDone: setter('refreshHintDone'),
    setColorPanelHintDone: setter('colorPanelHintDone'),
    replayTours: () => set({ previewTipsDone: false, creatorTipsDone: false }),
    holdPinHint(holder, on) {
      set((s) => {
        if (s.pinHintHolders.includes(holder) === on) return {};
        const holders = on ? [...s.pinHintHolders, holder] : s.pinHintHolders.filter((h) => h !== holder);
        return { pinHintHolders: holders, pinHintActive: holders.length > 0 };
      });
    },
    setRatePromptDone: () => set({ ratePromptDone: true }),
    setRatePromptVisible: setter('ratePromptVisible'),
    setRatePromptForce: setter('ratePromptForce'),
  };
};
