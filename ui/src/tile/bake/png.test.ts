import { inflateSync } from 'node:zlib';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { adler32, crc32, CRC32_TABLE, encodePngRgba, pngChunk, storedZlib, zlibCompress } from './png';
import { canvasToPng } from './encode';

const hex = (b: Uint8Array) => Array.from(b, (x) => x.toString(16).padStart(2, '0')).join(' ');
const ascii = (s: string) => new TextEncoder().encode(s);

/** A small PNG reader for the tests: RGBA 8-bit, any filter, no interlace. */
function decodePng(png: Uint8Array): { width: number; height: number; rgba: Uint8Array } {
  expect(Array.from(png.subarray(0, 8))).toEqual([137, 80, 78, 71, 13, 10, 26, 10]);
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  let at = 8;
  let width = 0;
  let height = 0;
  const idat: Uint8Array[] = [];
  let ended = false;
  while (at < png.length) {
    const len = view.getUint32(at);
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    const data = png.subarray(at + 8, at + 8 + len);
    expect(view.getUint32(at + 8 + len)).toBe(crc32(png, at + 4, at + 8 + len));
    if (type === 'IHDR') {
      width = view.getUint32(at + 8);
      height = view.getUint32(at + 12);
      expect(Array.from(data.subarray(8))).toEqual([8, 6, 0, 0, 0]);
    } else if (type === 'IDAT') idat.push(data);
    else if (type === 'IEND') ended = true;
    at += 12 + len;
  }
  expect(ended).toBe(true);
  const raw = new Uint8Array(inflateSync(Buffer.concat(idat)));
  const row = width * 4;
  expect(raw.length).toBe((row + 1) * height);
  const rgba = new Uint8Array(row * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (row + 1)];
    for (let x = 0; x < row; x++) {
      const v = raw[y * (row + 1) + 1 + x];
      const left = x >= 4 ? rgba[y * row + x - 4] : 0;
      const up = y > 0 ? rgba[(y - 1) * row + x] : 0;
      const pred = f === 0 ? 0 : f === 1 ? left : f === 2 ? up : NaN;
      expect(pred).not.toBeNaN();
      rgba[y * row + x] = (v + pred) & 0xff;
    }
  }
  return { width, height, rgba };
}

function noisePixels(w: number, h: number, seed = 7): Uint8Array {
  const out = new Uint8Array(w * h * 4);
  let s = seed;
  for (let i = 0; i < out.length; i++) {
    s = (s * 1103515245 + 12345) >>> 0;
    out[i] = i % 4 === 3 ? (i >> 6) & 0xff : s >>> 24;
  }
  return out;
}

describe('checksums', () => {
  it.each([
    ['', 0x00000000, 0x00000001],
    ['a', 0xe8b7be43, 0x00620062],
    ['abc', 0x352441c2, 0x024d0127],
    ['123456789', 0xcbf43926, 0x091e01de],
    ['The quick brown fox jumps over the lazy dog', 0x414fa339, 0x5bdc0fda],
  ])('%j', (text, crc, adler) => {
    expect(crc32(ascii(text))).toBe(crc);
    expect(adler32(ascii(text))).toBe(adler);
  });

  it('CRC over a range and over long input matches the bytewise table', () => {
    const bytes = noisePixels(300, 7);
    let c = 0xffffffff;
    for (let i = 13; i < bytes.length - 5; i++) c = CRC32_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    expect(crc32(bytes, 13, bytes.length - 5)).toBe((c ^ 0xffffffff) >>> 0);
    expect(CRC32_TABLE[1]).toBe(0x77073096);
    expect(CRC32_TABLE[255]).toBe(0x2d02ef8d);
  });

  it('Adler-32 keeps its sums reduced over long runs of 0xFF', () => {
    const bytes = new Uint8Array(100_000).fill(255);
    let a = 1;
    let b = 0;
    for (const x of bytes) {
      a = (a + x) % 65521;
      b = (b + a) % 65521;
    }
    expect(adler32(bytes)).toBe(((b << 16) | a) >>> 0);
  });
});

describe('stored zlib stream', () => {
  it('of empty input', () => {
    expect(hex(storedZlib(new Uint8Array(0)))).toBe('78 01 01 00 00 ff ff 00 00 00 01');
  });

  it.each([
    [65_535, 1],
    [65_536, 2],
    [200_000, 4],
  ])('%d bytes make %d blocks and inflate back', (n, blocks) => {
    const input = noisePixels(n / 4 + 1, 1).subarray(0, n);
    const z = storedZlib(input);
    expect(z.length).toBe(2 + 5 * blocks + n + 4);
    expect(z[2]).toBe(blocks === 1 ? 1 : 0);
    if (n === 65_536) {
      // The second block holds one byte and is the last.
      const second = 2 + 5 + 65_535;
      expect(Array.from(z.subarray(second, second + 5))).toEqual([1, 1, 0, 0xfe, 0xff]);
    }
    expect(Buffer.from(inflateSync(z)).equals(Buffer.from(input))).toBe(true);
  });

  it('is the fallback when the platform has no deflate stream', async () => {
    vi.stubGlobal('CompressionStream', undefined);
    try {
      const input = ascii('hello hello hello');
      expect(await zlibCompress(input)).toEqual(storedZlib(input));
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('PNG file', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('chunks carry length, type, data and CRC', () => {
    const c = pngChunk('IEND', new Uint8Array(0));
    expect(hex(c)).toBe('00 00 00 00 49 45 4e 44 ae 42 60 82');
  });

  it.each([
    ['platform deflate', true],
    ['stored blocks', false],
  ])('decodes to the same pixels (%s)', async (_name, deflate) => {
    if (!deflate) vi.stubGlobal('CompressionStream', undefined);
    const px = noisePixels(37, 23);
    const png = await encodePngRgba(px, 37, 23);
    const back = decodePng(png);
    expect([back.width, back.height]).toEqual([37, 23]);
    expect(back.rgba).toEqual(px);
  });

  it('gives the same bytes for the same pixels', async () => {
    const px = noisePixels(64, 64, 3);
    const a = await encodePngRgba(px, 64, 64);
    const b = await encodePngRgba(new Uint8ClampedArray(px), 64, 64);
    expect(b).toEqual(a);
  });

  it('refuses a size without pixels', async () => {
    await expect(encodePngRgba(new Uint8Array(4), 2, 2)).rejects.toThrow();
    await expect(encodePngRgba(new Uint8Array(0), 0, 0)).rejects.toThrow();
  });
});

describe('canvasToPng', () => {
  const fakeCanvas = (ctx: unknown, dataUrl = 'data:image/png;base64,iVBORw0KGgo=') =>
    ({ width: 2, height: 1, getContext: () => ctx, toDataURL: () => dataUrl }) as unknown as HTMLCanvasElement;

  it('encodes the canvas pixels', async () => {
    const data = new Uint8ClampedArray([255, 0, 0, 255, 0, 0, 255, 128]);
    const png = await canvasToPng(fakeCanvas({ getImageData: () => ({ data }) }));
    expect(decodePng(png!).rgba).toEqual(new Uint8Array(data));
  });

  it('falls back to the canvas export, and answers null when that fails too', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const broken = { getImageData: () => { throw new Error('tainted'); } };
    expect(Array.from((await canvasToPng(fakeCanvas(broken)))!)).toEqual([137, 80, 78, 71, 13, 10, 26, 10]);
    expect(warn).toHaveBeenCalledWith('[png] manual RGBA encode failed; falling back to toDataURL', expect.any(Error));
    expect(await canvasToPng(fakeCanvas(null, 'data:,'))).toBeNull();
    warn.mockRestore();
  });
});
