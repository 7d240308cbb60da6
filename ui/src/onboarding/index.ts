// Onboarding and the coach marks.
export { OnboardingOverlay } from './OnboardingOverlay';
export { OnboardingFlow } from './OnboardingFlow';
export { OnboardingDemo } from './OnboardingDemo';
export { PreviewTips } from './PreviewTips';
export { PinReadyTip } from './PinReadyTip';
