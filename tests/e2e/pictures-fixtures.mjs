// Libraries with pictures for the tests and benchmarks: PNGs of random
// colours (they do not compress), as data URLs in a stored document the way
// libraries were saved before pictures were kept as files.
import { randomBytes } from 'node:crypto';
import { deflateSync } from 'node:zlib';
import { NEW_FOLDER_LOOK } from './popup-fixtures.mjs';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
/** A PNG of random colours (it does not compress): about `side` * `side` * 3 bytes. */
export function noisePng(side) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header[8] = 8; // bits per sample
  header[9] = 2; // RGB
  const rows = Buffer.alloc(side * (side * 3 + 1));
  const noise = randomBytes(side * side * 3);
  for (let y = 0; y < side; y++) noise.copy(rows, y * (side * 3 + 1) + 1, y * side * 3, (y + 1) * side * 3);
  return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 1 })), chunk('IEND', Buffer.alloc(0))]);
}

const app = (id, label) => ({ id, label, bg: 'transparent', cat: 'Utilities' });

/** The library of `count` folders, each with a picture of its own as a data URL. */
export function legacyLibrary(count, side) {
  const folders = Array.from({ length: count }, (_, i) => ({
    ...NEW_FOLDER_LOOK,
    id: `f_pic${String(i).padStart(5, '0')}`,
    name: `Picture ${i}`,
    createdAt: Date.now(),
    apps: [app('com.apple.Safari', 'Safari')],
    inDock: false,
    bgImage: `data:image/png;base64,${noisePng(side).toString('base64')}`,
  }));
  const state = { onboardingComplete: true, folderTourDone: true, creatorMode: true, previewTipsDone: true, creatorTipsDone: true, folders };
  return JSON.stringify({ 'vellumkite-state': JSON.stringify({ state, version: 6 }) });
}

