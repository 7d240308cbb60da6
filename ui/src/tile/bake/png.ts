// Our own PNG writer for the Dock tiles: RGBA, 8 bits per channel, filter
// None on every row, one IDAT chunk. The zlib stream comes from the
// platform's deflate stream or, without one, from stored blocks. The same
// pixels always give the same bytes: the native pin compares a hash of them
// to decide whether a tile bundle is rebuilt.

const PNG_SIGNATURE = Uint8Array.of(137, 80, 78, 71, 13, 10, 26, 10);

/** CRC-32 table of the reflected polynomial 0xEDB88320. */
export const CRC32_TABLE: Uint32Array = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

// Slicing-by-8 tables: the same CRC, eight bytes per step.
const CRC_SLICES: Uint32Array[] = (() => {
  const out = [CRC32_TABLE];
  for (let k = 1; k < 8; k++) {
    const prev = out[k - 1];
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) t[n] = (prev[n] >>> 8) ^ CRC32_TABLE[prev[n] & 0xff];
    out.push(t);
  }
  return out;
})();

/** Continues a CRC-32 register (not yet inverted) over bytes[start, end). */
function crcUpdate(c: number, bytes: Uint8Array, start: number, end: number): number {
  const [t0, t1, t2, t3, t4, t5, t6, t7] = CRC_SLICES;
  let i = start;
  for (; i + 8 <= end; i += 8) {
    const a = c ^ (bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (bytes[i + 3] << 24));
    c =
      t7[a & 0xff] ^
      t6[(a >>> 8) & 0xff] ^
      t5[(a >>> 16) & 0xff] ^
      t4[a >>> 24] ^
      t3[bytes[i + 4]] ^
      t2[bytes[i + 5]] ^
      t1[bytes[i + 6]] ^
      t0[bytes[i + 7]];
  }
  for (; i < end; i++) c = t0[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return c;
}

/** CRC-32 of bytes[start, end), unsigned. */
export function crc32(bytes: Uint8Array, start = 0, end = bytes.length): number {
  return (crcUpdate(0xffffffff, bytes, start, end) ^ 0xffffffff) >>> 0;
}

/** Adler-32 of the bytes, unsigned. */
export function adler32(bytes: Uint8Array): number {
  let a = 1;
  let b = 0;
  const n = bytes.length;
  for (let i = 0; i < n; ) {
    const stop = Math.min(n, i + 5552);
    for (; i < stop; i++) {
      a += bytes[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

/** A zlib stream of stored (uncompressed) blocks of at most 65,535 bytes. */
export function storedZlib(bytes: Uint8Array): Uint8Array {
  const n = bytes.length;
  const blocks = Math.max(1, Math.ceil(n / 65535));
  const out = new Uint8Array(2 + 5 * blocks + n + 4);
  out[0] = 0x78;
  out[1] = 0x01;
  let at = 2;
  for (let b = 0; b < blocks; b++) {
    const from = b * 65535;
    const len = Math.min(65535, n - from);
    out[at] = b === blocks - 1 ? 1 : 0;
    out[at + 1] = len & 0xff;
    out[at + 2] = len >>> 8;
    out[at + 3] = ~len & 0xff;
    out[at + 4] = (~len >>> 8) & 0xff;
    out.set(bytes.subarray(from, from + len), at + 5);
    at += 5 + len;
  }
  const adler = adler32(bytes);
  out[at] = adler >>> 24;
  out[at + 1] = (adler >>> 16) & 0xff;
  out[at + 2] = (adler >>> 8) & 0xff;
  out[at + 3] = adler & 0xff;
  return out;
}

/** Joins byte arrays into one. */
function concatBytes(parts: readonly Uint8Array[]): Uint8Array {
  let total = 0;
  for (const p of parts) total += p.length;
  const out = new Uint8Array(total);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

/** The platform's zlib-wrapped deflate of the bytes; throws without one. */
export async function deflateStream(bytes: Uint8Array): Promise<Uint8Array> {
  const CS = (globalThis as { CompressionStream?: new (format: string) => TransformStream<Uint8Array, Uint8Array> })
    .CompressionStream;
  if (typeof CS !== 'function') throw new Error('no CompressionStream');
  const cs = new CS('deflate');
  const writer = cs.writable.getWriter();
  const reading = (async () => {
    const reader = cs.readable.getReader();
    const chunks: Uint8Array[] = [];
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      if (value && value.length) chunks.push(value);
    }
    return concatBytes(chunks);
  })();
  // One write of the whole input: the stream's output then depends on the
  // bytes alone.
  const writing = writer.write(bytes).then(() => writer.close());
  const [out] = await Promise.all([reading, writing]);
  return out;
}

/** zlib stream of the bytes: the platform's deflate, else stored blocks. */
export async function zlibCompress(bytes: Uint8Array): Promise<Uint8Array> {
  try {
    const out = await deflateStream(bytes);
    if (out.length > 0) return out;
  } catch {
    /* stored blocks below */
  }
  return storedZlib(bytes);
}

const ASCII = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));

/** One chunk: length, type, data, CRC-32 of type and data. */
export function pngChunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  out.set(ASCII(type).subarray(0, 4), 4);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out, 4, 8 + data.length));
  return out;
}

/** Rows of straight RGBA, each behind a filter byte 0 (written into `into` when it is large enough). */
export function pngScanlines(rgba: Uint8Array | Uint8ClampedArray, width: number, height: number, into?: Uint8Array): Uint8Array {
  const row = width * 4;
  const size = (row + 1) * height;
  const out = into && into.length >= size ? into.subarray(0, size) : new Uint8Array(size);
  const src = rgba instanceof Uint8Array ? rgba : new Uint8Array(rgba.buffer, rgba.byteOffset, rgba.byteLength);
  for (let y = 0; y < height; y++) {
    out[y * (row + 1)] = 0;
    out.set(src.subarray(y * row, y * row + row), y * (row + 1) + 1);
  }
  return out;
}

// One scanline buffer kept between encodes: a fresh 4 MB buffer costs more to
// fault in than to fill. An encode that finds it in use takes its own.
let scratch: Uint8Array | null = null;
let scratchBusy = false;

/** The PNG file for width x height pixels of straight RGBA. */
export async function encodePngRgba(
  rgba: Uint8Array | Uint8ClampedArray,
  width: number,
  height: number,
): Promise<Uint8Array> {
  if (!Number.isInteger(width) || !Number.isInteger(height) || width <= 0 || height <= 0) {
    throw new Error(`bad PNG size ${width}x${height}`);
  }
  if (rgba.length < width * height * 4) throw new Error('too few pixels for the PNG size');
  const ihdr = new Uint8Array(13);
  const v = new DataView(ihdr.buffer);
  v.setUint32(0, width);
  v.setUint32(4, height);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  ihdr[10] = 0; // deflate
  ihdr[11] = 0; // adaptive filtering, every row None
  ihdr[12] = 0; // no interlace
  const size = (width * 4 + 1) * height;
  const reuse = !scratchBusy && size <= 64 * 1024 * 1024;
  if (reuse && (!scratch || scratch.length < size)) scratch = new Uint8Array(size);
  let z: Uint8Array;
  if (reuse) scratchBusy = true;
  try {
    z = await zlibCompress(pngScanlines(rgba, width, height, reuse ? scratch! : undefined));
  } finally {
    if (reuse) scratchBusy = false;
  }
  // The IDAT chunk is written in place: the compressed stream is copied once.
  const head = concatBytes([PNG_SIGNATURE, pngChunk('IHDR', ihdr)]);
  const tail = pngChunk('IEND', new Uint8Array(0));
  const out = new Uint8Array(head.length + 12 + z.length + tail.length);
  out.set(head, 0);
  const at = head.length;
  const view = new DataView(out.buffer);
  view.setUint32(at, z.length);
  out.set(ASCII('IDAT'), at + 4);
  out.set(z, at + 8);
  view.setUint32(at + 8 + z.length, crc32(out, at + 4, at + 8 + z.length));
  out.set(tail, at + 12 + z.length);
  return out;
}
