// Compares the decoded pixels of tile images: two PNG files, or two folders
// of them (files of the same name are paired, as `pin_tile.mjs` writes them
// with PIN_TILE_SAVE). Prints, per pair, the bytes of each file, the pixels
// that differ and the largest difference of one channel.
// Usage: node bench/tile_pixels.mjs A B
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

/** RGBA pixels of an 8-bit RGBA or RGB PNG without interlace, any row filter. */
function decodePng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 4;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 6 && data[9] !== 2)) throw new Error('only 8-bit RGB(A) without interlace');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const row = width * channels;
  const px = new Uint8Array(row * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (row + 1)];
    for (let x = 0; x < row; x++) {
      const v = raw[y * (row + 1) + 1 + x];
      const a = x >= channels ? px[y * row + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * row + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * row + x - channels] : 0;
      let pred = 0;
      if (f === 1) pred = a;
      else if (f === 2) pred = b;
      else if (f === 3) pred = (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * row + x] = (v + pred) & 0xff;
    }
  }
  if (channels === 4) return { width, height, rgba: px };
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0, j = 0; i < px.length; i += 3, j += 4) rgba.set([px[i], px[i + 1], px[i + 2], 255], j);
  return { width, height, rgba };
}

function compare(fa, fb) {
  const ba = readFileSync(fa);
  const bb = readFileSync(fb);
  const a = decodePng(ba);
  const b = decodePng(bb);
  if (a.width !== b.width || a.height !== b.height) return `${a.width}x${a.height} against ${b.width}x${b.height}`;
  let differing = 0;
  let worst = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    let d = 0;
    for (let k = 0; k < 4; k++) d = Math.max(d, Math.abs(a.rgba[i + k] - b.rgba[i + k]));
    if (d > 0) differing++;
    worst = Math.max(worst, d);
  }
  return `${ba.length} / ${bb.length} bytes; ${differing} of ${a.width * a.height} pixels differ, by at most ${worst} in one channel`;
}

const [x, y] = process.argv.slice(2);
if (!x || !y) {
  console.error('usage: node bench/tile_pixels.mjs A B');
  process.exit(2);
}
if (statSync(x).isDirectory()) {
  for (const name of readdirSync(x).filter((n) => n.endsWith('.png')).sort()) {
    try {
      console.log(`${name}: ${compare(join(x, name), join(y, name))}`);
    } catch (e) {
      console.log(`${name}: ${e.message}`);
    }
  }
} else {
  console.log(compare(x, y));
}
