// The welcome while onboarding runs. Finishing or closing it records that
// onboarding is done; the main page root, which locked the window's size
// while onboarding was active, makes it resizable again.

import { useAppStore } from '../core';
import { OnboardingFlow } from './OnboardingFlow';

export function OnboardingOverlay() {
  const active = useAppStore((s) => s.onboardingActive);
  if (!active) return null;
  return <OnboardingFlow onDone={() => useAppStore.getState().dismissOnboarding()} />;
}
