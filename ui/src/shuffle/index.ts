export { ShuffleStylesButton } from './ShuffleStylesButton';
export { Shuffler, randomStyleMove, pageShuffle, shufflePresets, type StyleMove } from './shuffler';
export { pickRelatedName, presetTags, SHUFFLE_NAMES } from './names';
export { seededRandom, type Rng } from './random';
export { shuffleDraft, restoreShuffle, canRestoreShuffle } from './shuffleAction';
