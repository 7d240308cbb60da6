// The committed pictures themselves: decoded with our own reader and measured.
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { decodeJpeg } from '../../scripts/jpeg.mjs';
import { averageRgb, hexToRgb, seamRatio, MAX_AVERAGE_DRIFT, MAX_SEAM_RATIO, MAX_SET_BYTES } from '../../scripts/preset-image-checks.mjs';
import { PRESET_IMAGES, presetImageUrl } from '../backgrounds';
import { PRESET_GROUPS } from './catalogue';
import { PRESET_EFFECT_PANELS } from './effectPanels';

const publicDir = join(__dirname, '../../public');
const fileOf = (name: string) => join(publicDir, presetImageUrl(name));

describe('preset pictures', () => {
  it('are twelve backgrounds, 34 options and two fog textures, under the size budget', () => {
    expect(PRESET_IMAGES.filter((i) => i.recipe === 'fog').map((i) => i.name)).toEqual(['fog1', 'fog2']);
    const options = Object.values(PRESET_EFFECT_PANELS).flatMap((p) => (p.variants ?? []).filter((o) => o.kind !== 'palette'));
    expect(options).toHaveLength(34);
    const backgrounds = new Set(PRESET_GROUPS.flatMap((g) => g.items).map((p) => p.bgImage).filter(Boolean));
    expect(backgrounds.size).toBe(12);
    const total = PRESET_IMAGES.reduce((s, i) => s + statSync(fileOf(i.name)).size, 0);
    expect(total).toBeLessThan(MAX_SET_BYTES);
  });

  it.each(PRESET_IMAGES.filter((i) => i.dominant).map((i) => [i.name, i.dominant!]))('%s averages to %s', (name, dominant) => {
    const avg = averageRgb(decodeJpeg(readFileSync(fileOf(name))));
    const want = hexToRgb(dominant);
    for (let c = 0; c < 3; c++) expect(Math.abs(avg[c] - want[c])).toBeLessThanOrEqual(MAX_AVERAGE_DRIFT);
  });

  it.each(['fog1', 'fog2'])('%s repeats sideways without a seam', (name) => {
    expect(seamRatio(decodeJpeg(readFileSync(fileOf(name))))).toBeLessThanOrEqual(MAX_SEAM_RATIO);
  });
});
