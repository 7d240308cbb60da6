// The folder's animated background inside the card. `CardSurface` mounts it
// twice, as the back layer (over the glass, the veil and the popup gradient,
// under the picture and the texture) and as the front layer (over the
// applications), each in a wrapper that overhangs the card by 2 px and
// ignores the pointer. Only variants listed in `DRAWN_EFFECT_VARIANTS`
// (popup/layout/effects.ts) reach it.

import type { ReactNode } from 'react';
import { BackgroundFx } from '../../backgrounds';
import type { FolderRecord } from '../../core';

export interface CardEffectLayerProps {
  folder: FolderRecord;
  /** The `bgFx` variant, one this build draws. */
  variant: string;
  layer: 'back' | 'front';
  /** The surface behind is liquid glass. */
  glass: boolean;
}

export function CardEffectLayer({ folder, layer, glass }: CardEffectLayerProps): ReactNode {
  return <BackgroundFx fx={folder.bgFx} layer={layer} glass={glass} />;
}
