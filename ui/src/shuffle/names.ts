// Playful folder names for the shuffle, each with the tags of the looks it fits.

import { pickOne, type Rng } from './random';

const TABLE = `Zorp Mess: chaos
Nice Junk: chaos, treasure
Soft Chaos: cozy, chaos
Side Quest: magic, pixel
Maybe Later:
Good Stuff: treasure
Odd Bits: chaos
No Context: glitch
Little Loot: treasure
Secret Sauce: magic
Almost Done:
Final-ish:
Brain Fog: cozy
Keep This: treasure
Lost & Found: treasure
Zorp Drama: chaos
Cool Trash: chaos
Random Gold: treasure
Loose Ends: chaos
Do Not Sort: chaos
Vibe Check:
Not Today: cozy
Good Chaos: chaos
The Stack: digital
Stuff Inside: treasure
Mini Vault: treasure
Old Magic: magic
Pocket Stuff: treasure
Chaos Bin: chaos
Almost Useful:
Zorp Empire: treasure
Pocket Chaos: chaos
Secret Mode: magic, glitch
Lost Signal: glitch, neon
Soft Glitch: glitch, cozy
Dusty Magic: magic
Almost Genius:
Weird Treasure: treasure, glitch
Hidden Level: pixel, magic
Mood Folder: cozy
Lucky Junk: magic, chaos
Quiet Loot: cozy, treasure
Midnight Stack: night, digital
Digital Nest: digital, nature
Zorp Trouble: chaos
Future Mess: digital, chaos
Offline Dreams: cosmic, night
Random Ritual: magic
Soft Archive: cozy, digital
Little Portal: cosmic, magic
Neon Dust: neon, cosmic
Cloud Snacks: cosmic, cozy
Strange Goods: treasure, glitch
Deep Pocket: treasure
Glitch Garden: glitch, nature
Backup Plan: digital
Sleepy Files: cozy, night
Magic Drawer: magic
Pixel Soup: pixel
Lucky Folder: magic
Hidden Snacks: cozy, magic
Zorp Universe: cosmic
Soft Secrets: cozy, magic
Weird Vault: treasure, glitch
Cosmic Junk: cosmic, chaos
Nice Accident: glitch
Private Weather: nature
Little Glitch: glitch
Bonus Room: pixel, treasure
Folder Fever:`;

interface ShuffleName {
  name: string;
  tags: readonly string[];
}

export const SHUFFLE_NAMES: readonly ShuffleName[] = TABLE.split('\n').map((line) => {
  const at = line.lastIndexOf(':');
  const tags = line
    .slice(at + 1)
    .split(',')
    .map((t) => t.trim())
    .filter(Boolean);
  return { name: line.slice(0, at), tags };
});

/**
 * A name other than the current one: among those sharing a tag when there
 * are any, else among all (all of them when no other is left).
 */
export function pickRelatedName(current: string, tags: readonly string[], rng: Rng = Math.random): string {
  const others = SHUFFLE_NAMES.filter((n) => n.name !== current);
  if (tags.length > 0) {
    const related = others.filter((n) => n.tags.some((t) => tags.includes(t)));
    if (related.length > 0) return pickOne(rng, related)!.name;
  }
  const pool = others.length > 0 ? others : SHUFFLE_NAMES;
  return pickOne(rng, pool)!.name;
}

const GROUP_TAGS: readonly [string, readonly string[]][] = [
  ['glass', ['glass', 'digital', 'neon']],
  ['material', ['cozy', 'treasure']],
  ['season', ['nature', 'cozy']],
  ['theme', ['magic', 'cozy']],
  ['function', ['digital']],
  ['texture', ['cozy', 'nature']],
  ['atmosphere', ['cosmic', 'magic']],
  ['special', ['cosmic', 'magic']],
];

const LABEL_TAGS: readonly [readonly string[], string][] = [
  [['neon', 'electric', 'glow'], 'neon'],
  [['glass', 'frost', 'ice', 'crystal'], 'glass'],
  [['cosmic', 'space', 'galaxy', 'star', 'nebula', 'aurora', 'cloud', 'dream'], 'cosmic'],
  [['glitch', 'static', 'signal', 'error'], 'glitch'],
  [['pixel', 'retro', 'arcade', 'game', '8bit', '8-bit'], 'pixel'],
  [['night', 'midnight', 'dark', 'noir', 'shadow', 'moon'], 'night'],
  [['magic', 'mystic', 'spell', 'rune', 'secret', 'lucky'], 'magic'],
  [['soft', 'cozy', 'warm', 'wool', 'paper', 'quiet', 'sleep'], 'cozy'],
  [['forest', 'garden', 'leaf', 'nature', 'spring', 'summer', 'autumn', 'winter', 'rain', 'weather'], 'nature'],
  [['gold', 'vault', 'loot', 'treasure', 'gem'], 'treasure'],
];

/** The tags of a preset, from its group's name and its label, each once. */
export function presetTags(preset: { group?: string | null; label?: string; name?: string } | null | undefined): string[] {
  const out: string[] = [];
  const add = (t: string) => {
    if (!out.includes(t)) out.push(t);
  };
  const group = (preset?.group ?? '').toLowerCase();
  for (const [word, tags] of GROUP_TAGS) if (group.includes(word)) tags.forEach(add);
  const label = (preset?.label ?? preset?.name ?? '').toLowerCase();
  for (const [words, tag] of LABEL_TAGS) if (words.some((w) => label.includes(w))) add(tag);
  return out;
}
