export { SettingsView } from './SettingsView';
export { RatePrompt } from './RatePrompt';
