// Draws the pictures behind the ready-made looks, from code and deterministically:
//   public/assets/presets/<name>.jpg for every entry of src/backgrounds/art/images.json:
//   preset backgrounds and effect-panel options (procedural photographs whose
//   measured average colour is the entry's dominant colour) and the two
//   horizontally tileable fog textures (grey clouds on black, used as masks).
// Usage: node scripts/gen-preset-images.mjs [--check]
//   --check: regenerate in memory and fail when a committed file differs, when
//   a decoded picture's average drifts from its dominant colour, when a fog
//   texture shows a seam where it repeats, or when the set outgrows its budget.
import { readFileSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodeJpeg, decodeJpeg } from './jpeg.mjs';
import { drawPresetImage, IMAGE_SIZE, FOG_SIZE } from './preset-art.mjs';
import { averageRgb, hexToRgb, seamRatio, MAX_AVERAGE_DRIFT, MAX_SEAM_RATIO, MAX_SET_BYTES } from './preset-image-checks.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const table = JSON.parse(readFileSync(join(root, 'src/backgrounds/art/images.json'), 'utf8'));
const QUALITY = 78;

const check = process.argv.includes('--check');
let failed = false;
let total = 0;
for (const entry of table.images) {
  const [w, h] = entry.recipe === 'fog' ? FOG_SIZE : IMAGE_SIZE;
  const rgb = drawPresetImage(entry, w, h);
  const bytes = encodeJpeg(rgb, w, h, QUALITY);
  total += bytes.length;
  const rel = `public${table.dir}${entry.name}${table.ext}`;
  const file = join(root, rel);
  const decoded = decodeJpeg(bytes);
  let note;
  if (entry.dominant) {
    const avg = averageRgb(decoded);
    const want = hexToRgb(entry.dominant);
    const drift = Math.max(...avg.map((v, i) => Math.abs(v - want[i])));
    note = `average ${avg.map((v) => v.toFixed(1)).join(',')} vs ${entry.dominant} (drift ${drift.toFixed(2)})`;
    if (drift > MAX_AVERAGE_DRIFT) {
      console.error(`${rel}: average drifts ${drift.toFixed(2)} from ${entry.dominant}`);
      failed = true;
    }
  } else {
    const r = seamRatio(decoded);
    note = `seam ratio ${r.toFixed(2)}`;
    if (r > MAX_SEAM_RATIO) {
      console.error(`${rel}: seam where it repeats (ratio ${r.toFixed(2)})`);
      failed = true;
    }
  }
  if (check) {
    const same = existsSync(file) && Buffer.compare(readFileSync(file), Buffer.from(bytes)) === 0;
    if (!same) {
      console.error(`${rel}: DIFFERS`);
      failed = true;
    }
  } else {
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, bytes);
    console.log(`${rel}: ${bytes.length} bytes, ${note}`);
  }
}
console.log(`preset pictures: ${table.images.length} files, ${(total / 1024).toFixed(0)} KB (limit ${(MAX_SET_BYTES / 1024).toFixed(0)} KB)`);
if (total > MAX_SET_BYTES) {
  console.error('preset pictures over budget');
  failed = true;
}
if (failed) process.exit(1);
