export { SettingsView } from './SettingsView';
export { RatePrompt } from './RatePrompt';
export { prepareSettingsIcons } from './parts';
