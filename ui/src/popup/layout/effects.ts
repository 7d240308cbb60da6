// Which animated background variants this build draws. A folder whose
// `bgFx` names any other variant is drawn, coloured and lettered as a card
// without an effect, so that its text is not chosen for a background that
// never shows.

import { FX_VARIANTS, PARTICLE_VARIANTS } from '../../backgrounds';

/** The variants the card's effect layers draw: every listed variant and the particle ones. */
export const DRAWN_EFFECT_VARIANTS: readonly string[] = [...FX_VARIANTS.map((v) => v.id), ...PARTICLE_VARIANTS];

const drawn = new Set(DRAWN_EFFECT_VARIANTS);

export function isDrawnEffect(variant: string | null | undefined): boolean {
  return typeof variant === 'string' && variant !== 'none' && drawn.has(variant);
}
