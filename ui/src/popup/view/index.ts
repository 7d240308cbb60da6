// The folder card of the popup and the pieces the builder's preview shares.

export { FolderPopupView, type FolderPopupViewProps, type DetachedWindow, type PopupGlassInputs } from './FolderPopupView';
export { createEntrances, type Entrances } from './cardEffects';
export { LegibleText, type LegibleTextProps } from './LegibleText';
export { NoiseTexture, SparkleTexture, SurfaceTexture } from './textures';
export { FolderTour, GlassPillButton, type FolderTourProps } from './FolderTour';
export { usePrefersReducedMotion } from './hooks';
export { launchApp, launchIdOf, type LaunchDeps } from './launch';
export { LaunchNotice, useLaunchNotice } from './LaunchNotice';
export { cardKey, isEditableTarget } from './keys';
export { cardSurface, cardRadius, surfacePlan, type CardSurface as CardSurfaceValues, type SurfaceContext, type SurfacePlan } from './surface';
export { CardSurface, CardTitle, cardTitleTextStyle, CARD_Z, type CardSurfaceProps, type CardGlassInputs } from './CardSurface';
export { CardEffectLayer, type CardEffectLayerProps } from './CardEffect';
