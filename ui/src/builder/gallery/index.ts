export { PresetGallery, galleryPreset, type PresetGalleryProps } from './PresetGallery';
export { PresetsModal, type PresetsModalProps } from './PresetsModal';
export { registerStyleShuffler, styleShuffler, type StyleMove, type StyleShuffler } from './shuffleSeam';
export * from './logic';
