export { PresetGallery, type PresetGalleryProps } from './PresetGallery';
export { PresetsModal, type PresetsModalProps } from './PresetsModal';
export * from './logic';
