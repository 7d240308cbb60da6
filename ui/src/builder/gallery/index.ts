export { PresetGallery } from './PresetGallery';
export { PresetsModal } from './PresetsModal';
export * from './logic';
