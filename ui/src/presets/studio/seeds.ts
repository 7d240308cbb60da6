// The presets and categories the studio starts from: the built-in style
// presets, then two sets of effect drafts written as short look lines.

import type { FolderRecord } from '../../core';
import { FX_VARIANTS, PARTICLE_VARIANTS } from '../../backgrounds';

export type StudioLook = Partial<FolderRecord> & Record<string, unknown>;

export const BASE_CATEGORIES = ['Materials', 'Themes', 'Seasons', 'Function', 'Layouts'];

export const DRAFT_CATEGORIES_V1: readonly { id: string; name: string; note: string }[] = [
  { id: 'cosmos', name: 'Cosmos', note: 'Deep space & sci-fi' },
  { id: 'subculture', name: 'Subculture', note: 'Music & anime energy' },
  { id: 'pop', name: 'Pop', note: 'Bright, glossy, toy-box' },
  { id: 'cinema', name: 'Cinema', note: 'Filmic moods' },
  { id: 'underwater', name: 'Underwater', note: 'Aquatic & reef' },
];

export interface SeedDraft {
  key: string;
  label: string;
  category: string;
  status: 'draft' | 'ready';
  note: string;
  look: StudioLook;
}

const EFFECTS = new Set([...FX_VARIANTS.map((v) => v.id), ...PARTICLE_VARIANTS]);

/**
 * Reads a look line such as `ios, black 0.9, gradient midnight, gloss, stars 65,
 * stroke 3 #5bc0ff to #ff4d4d animated, "contrast(122%)"`.
 */
export function parseLook(line: string): StudioLook {
  const look: StudioLook = {};
  const parts = line.match(/"[^"]*"|[^,]+/g)?.map((p) => p.trim()) ?? [];
  for (const [i, part] of parts.entries()) {
    if (i === 0) {
      look.style = part as FolderRecord['style'];
      continue;
    }
    if (part.startsWith('"')) {
      look.appIconFilter = part.slice(1, -1);
      continue;
    }
    const words = part.split(/\s+/);
    let m: RegExpMatchArray | null;
    if (part === 'gloss') look.glossyOn = true;
    else if (part === 'glow') look.glowOn = true;
    else if ((m = /^(small|medium|large) shadow$/.exec(part))) look.dropShadow = m[1] as FolderRecord['dropShadow'];
    else if (words[0] === 'gradient') look.tileGradient = words[1];
    else if ((m = /^stroke (\d+) (#[0-9a-f]{6})(?: to (#[0-9a-f]{6}))?( animated)?$/i.exec(part))) {
      look.strokeWidth = Number(m[1]);
      look.strokeColor = m[2];
      if (m[3]) look.strokeColor2 = m[3];
      if (m[4]) look.strokeAnimated = true;
    } else if ((m = /^([a-z]+) (\d+)(?: with colours (#[0-9a-f]{6}) and (#[0-9a-f]{6}))?$/i.exec(part)) && EFFECTS.has(m[1])) {
      look.bgFx = { variant: m[1], intensity: Number(m[2]), ...(m[3] ? { color1: m[3], color2: m[4] } : {}) };
    } else if ((m = /^([a-z]+)(?: (#[0-9a-f]{6}))? ([\d.]+)$/i.exec(part))) {
      look.bgColor = m[1];
      if (m[2]) look.bgColorHex = m[2];
      look.bgOpacity = Number(m[3]);
    } else {
      throw new Error(`unreadable look: ${part}`);
    }
  }
  return look;
}

const V1: readonly [string, string, string, string, string, string][] = [
  ['lightblade', 'Lightblade', 'cosmos', 'ready', 'Saber-glow ring over a starfield', 'ios, black 0.9, gradient midnight, gloss, glow, large shadow, stars 65, stroke 3 #5bc0ff to #ff4d4d animated'],
  ['aurora-veil', 'Aurora Veil', 'cosmos', '', 'Northern-lights shimmer', 'round, black 0.88, gradient aurora, gloss, sparkle 50, stroke 2 #4bd192 to #b55bd7 animated'],
  ['stargaze', 'Stargaze', 'cosmos', '', 'Quiet night sky', 'ios3, black 0.92, gradient midnight, glow, stars 80'],
  ['moshpit', 'Moshpit', 'subculture', 'ready', 'Hardcore heat & distortion', 'ios, black 0.95, large shadow, embers 75, stroke 3 #fb6c64 animated, "contrast(122%) saturate(135%)"'],
  ['neon-tokyo', 'Neon Tokyo', 'subculture', '', 'Anime neon glow', 'round, purple 0.9, gradient lavender, gloss, sparkle 55, stroke 2 #ff5fa2 to #5bc0ff animated, "saturate(150%) brightness(104%)"'],
  ['dreamhouse', 'Dreamhouse', 'pop', 'ready', 'Hyper-pink, glossy, sparkly', 'round, red 0.9, gradient flamingo, gloss, sparkle 55, stroke 3 #ff7ec8 to #ffd1ec animated, "saturate(140%) brightness(106%)"'],
  ['brick-yard', 'Brick Yard', 'pop', '', 'Primary-colour toy bricks', 'ios, blue 0.92, gloss, medium shadow, confetti 55, stroke 2 #fbd448'],
  ['silent-reel', 'Silent Reel', 'cinema', '', 'Old black-and-white film', 'ios, black 0.95, medium shadow, "grayscale(100%) contrast(108%) brightness(102%)", mist 42, stroke 1 #cfcfcf'],
  ['first-frost', 'First Frost', 'seasons', '', 'Fresh winter snow', 'round, blue 0.85, gradient ocean, gloss, snow 60, stroke 2 #bfe3ff'],
  ['ember-lodge', 'Ember Lodge', 'seasons', '', 'Cozy fireside warmth', 'ios, orange 0.9, gradient sunset, glow, embers 55, stroke 2 #ff8a3d'],
  ['leaf-drift', 'Leaf Drift', 'seasons', '', 'Autumn leaf fall', 'ios, yellow 0.88, gradient forest, leaves 60, "sepia(18%) saturate(120%)"'],
  ['pineapple-reef', 'Pineapple Reef', 'underwater', '', 'Bright under-the-sea cartoon', 'round, yellow 0.9, gradient ocean, gloss, bubbles 60, stroke 2 #6bccf6 to #4bd192 animated, "saturate(140%) brightness(105%)"'],
];

const V2: readonly [string, string, string, string][] = [
  ['aurora-veil', 'Aurora Veil', 'Soft aurora gradient', 'round, purple #0a1024 0.95, aurora 60, gloss'],
  ['ember-glow', 'Ember Glow', 'Rising embers', 'ios, red #160a05 0.95, embers 60, glow'],
  ['firefly-meadow', 'Firefly Meadow', 'Drifting fireflies', 'ios3, black #06140c 0.95, fireflies 55'],
  ['tesla-coil', 'Tesla Coil', 'Electric discharges', 'ios, black #05060f 0.95, glarc 80, glow, stroke 2 #3a6bff to #dff1ff animated'],
  ['carbon-fiber', 'Carbon Fiber', 'Woven carbon sheen', 'custom, black #1a1d24 1, glcarbon 60'],
  ['hazard', 'Hazard', 'Radiation pulse', 'ios, black #0d0f02 0.95, glradiation 75, stroke 2 #b6ff1a animated'],
  ['plasma-field', 'Plasma Field', 'Flowing plasma', 'round, purple #1a0b2e 0.95, glplasma 70, gloss'],
  ['liquid-chrome', 'Liquid Chrome', 'Molten metal surface', 'macfolder, black #16181d 1, glmetal 65'],
  ['lava-lamp', 'Lava Lamp', 'Slow lava blobs', 'ios, red #1a0604 0.95, gllava 70, glow'],
  ['coral-caustics', 'Coral Caustics', 'Underwater light', 'round, blue #021a26 0.92, gradient ocean, glcaustic 60, gloss'],
  ['vortex', 'Vortex', 'Log-spiral pull', 'ios3, purple #100425 0.95, glvortex 70'],
  ['deep-space', 'Deep Space', 'Drifting starfield', 'ios, black #02030a 0.96, glstarfield 75, glow'],
  ['borealis', 'Borealis', 'Shader aurora', 'round, black #03100d 0.93, glaurora 65, stroke 2 #19f28c to #8c4dff animated'],
  ['sunset-mesh', 'Sunset Mesh', 'Warm mesh gradient', 'round, orange #2a0f1e 0.95, mesh 60 with colours #ff8a3d and #ff3d77, gloss'],
  ['nebula-cloud', 'Nebula Cloud', 'Soft nebula drift', 'ios, purple #0a0420 0.95, nebula 55'],
  ['spectrum', 'Spectrum', 'Rolling rainbow hue', 'round, blue #0b0b14 0.95, spectrum 60, gloss'],
  ['silk', 'Silk', 'Soft silk waves', 'ios3, blue #0d1420 0.95, silk 50'],
  ['tide', 'Tide', 'Gentle tide gradient', 'round, blue #02141c 0.93, tide 55, gloss'],
  ['frostbite', 'Frostbite', 'Snowfall over ice', 'round, blue #0a1a2e 0.9, gradient ocean, snow 65, stroke 2 #bfe3ff, gloss'],
  ['confetti-pop', 'Confetti Pop', 'Party confetti burst', 'ios, red #ff2d6f 0.95, confetti 60, gloss, "saturate(140%) brightness(106%)"'],
];

export const DRAFTS_V1: readonly SeedDraft[] = V1.map(([key, label, category, status, note, look]) => ({
  key,
  label,
  category,
  status: status === 'ready' ? 'ready' : 'draft',
  note,
  look: parseLook(look),
}));

export const DRAFTS_V2: readonly SeedDraft[] = V2.map(([key, label, note, look]) => ({
  key,
  label,
  category: 'showcase',
  status: 'draft',
  note,
  look: parseLook(look),
}));
