// The pictures behind the ready-made looks: preset backgrounds, the option
// images of the effect panels and the two fog textures. They are drawn by
// scripts/gen-preset-images.mjs from the table in art/images.json, which
// also holds each picture's dominant colour, and are fetched only when shown.

import table from './art/images.json';

interface PresetImage {
  name: string;
  /** Measured average colour; null for the fog textures. */
  dominant: string | null;
  recipe: string;
  tileable?: boolean;
}

export const PRESET_IMAGES: readonly PresetImage[] = table.images as PresetImage[];

const BY_NAME: ReadonlyMap<string, PresetImage> = new Map(PRESET_IMAGES.map((i) => [i.name, i]));

/** The URL of a picture by name; throws for a name the table lacks (a typo in the catalogue). */
export function presetImageUrl(name: string): string {
  if (!BY_NAME.has(name)) throw new Error(`unknown preset image: ${name}`);
  return `${table.dir}${name}${table.ext}`;
}

/** The stored dominant colour of a picture by name. */
export function presetImageDominant(name: string): string {
  const d = BY_NAME.get(name)?.dominant;
  if (!d) throw new Error(`no dominant colour for preset image: ${name}`);
  return d;
}

export const FOG_IMAGE_URLS: readonly [string, string] = [presetImageUrl('fog1'), presetImageUrl('fog2')];
