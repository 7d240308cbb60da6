import { describe, expect, it } from 'vitest';
import { fitWithin, MAX_PICTURE_BYTES, MAX_PICTURE_SIDE, preparePicture, UnreadablePictureError, type DecodedPicture, type PictureDecoder } from './upload';

/**
 * A stand-in for the page's decoder: encoded sizes grow with the pixels and
 * the JPEG quality the way a detailed photograph's do (about 0.9 bytes a
 * pixel at quality 0.9; PNG about 2.5).
 */
function fakeDecoder(width: number, height: number, alpha = false, calls: string[] = []): PictureDecoder {
  return async () =>
    ({
      width,
      height,
      release: () => calls.push('release'),
      async draw(w: number, h: number) {
        calls.push(`draw ${w}x${h}`);
        return {
          hasAlpha: () => alpha,
          async encode(type: string, q = 1) {
            const perPixel = type === 'image/png' ? 2.5 : q;
            calls.push(`encode ${type} ${q}`);
            return new Blob([new Uint8Array(Math.round(w * h * perPixel))], { type });
          },
        };
      },
    }) satisfies DecodedPicture;
}

const jpegFile = (n = 10) => new File([new Uint8Array(n)], 'photo.jpg', { type: 'image/jpeg' });

describe('preparing an uploaded picture', () => {
  it('brings a 6000 x 4000 photograph within 2048 pixels and about a megabyte, as JPEG', async () => {
    const calls: string[] = [];
    const pic = await preparePicture(jpegFile(), fakeDecoder(6000, 4000, false, calls));
    expect(Math.max(pic.width, pic.height)).toBeLessThanOrEqual(MAX_PICTURE_SIDE);
    expect(pic.width / pic.height).toBeCloseTo(1.5, 1);
    expect(pic.bytes).toBeLessThanOrEqual(MAX_PICTURE_BYTES);
    expect(pic.type).toBe('image/jpeg');
    expect(pic.dataUrl.startsWith('data:image/jpeg;base64,')).toBe(true);
    expect(calls[0]).toBe('draw 2048x1365');
    expect(calls.at(-1)).toBe('release');
  });

  it('keeps transparency as PNG, shrinking until it fits', async () => {
    const png = new File([new Uint8Array(4)], 'logo.png', { type: 'image/png' });
    const pic = await preparePicture(png, fakeDecoder(3000, 3000, true));
    expect(pic.type).toBe('image/png');
    expect(pic.bytes).toBeLessThanOrEqual(MAX_PICTURE_BYTES);
    expect(pic.width).toBe(pic.height);
  });

  it('stores a small opaque picture at its own size', async () => {
    const pic = await preparePicture(jpegFile(), fakeDecoder(800, 600));
    expect([pic.width, pic.height]).toEqual([800, 600]);
  });

  it('refuses a file that does not decode, or decodes to nothing', async () => {
    const text = new File(['just some words'], 'notes.png', { type: 'image/png' });
    await expect(preparePicture(text, async () => Promise.reject(new Error('bad')))).rejects.toBeInstanceOf(UnreadablePictureError);
    await expect(preparePicture(text, fakeDecoder(0, 0))).rejects.toBeInstanceOf(UnreadablePictureError);
  });

  it.each([
    [6000, 4000, 2048, 1365],
    [4000, 6000, 1365, 2048],
    [2048, 100, 2048, 100],
    [10000, 1, 2048, 1],
  ])('fits %s x %s as %s x %s', (w, h, ww, hh) => {
    expect(fitWithin(w, h, 2048)).toEqual({ width: ww, height: hh });
  });
});
