// Uploaded pictures are decoded, brought down to at most 2048 pixels on the
// longer side and re-encoded to about a megabyte before they are stored: the
// picture travels with the folder into the library, the native backup and
// every folder-data message to the popup, so its size must stay bounded.

export const MAX_PICTURE_SIDE = 2048;
export const MAX_PICTURE_BYTES = 1_000_000;
const JPEG_QUALITIES = [0.9, 0.82, 0.74, 0.66, 0.58, 0.5];
const MAX_ROUNDS = 8;

/** A picture drawn at a size, ready to be encoded. */
interface DrawnPicture {
  /** Whether any pixel is not fully opaque. */
  hasAlpha(): boolean;
  encode(type: 'image/jpeg' | 'image/png', quality?: number): Promise<Blob>;
}

export interface DecodedPicture {
  width: number;
  height: number;
  draw(width: number, height: number): Promise<DrawnPicture>;
  release(): void;
}

/** Decodes a file; rejects when the file is not a picture it can read. */
export type PictureDecoder = (file: Blob) => Promise<DecodedPicture>;

interface PreparedPicture {
  dataUrl: string;
  width: number;
  height: number;
  bytes: number;
  type: 'image/jpeg' | 'image/png';
}

export class UnreadablePictureError extends Error {
  constructor(cause?: unknown) {
    super('the file is not a picture that can be read');
    this.name = 'UnreadablePictureError';
    if (cause !== undefined) (this as { cause?: unknown }).cause = cause;
  }
}

/** The size within `max` pixels on the longer side, keeping the proportions. */
export function fitWithin(width: number, height: number, max: number): { width: number; height: number } {
  const long = Math.max(width, height);
  if (long <= max) return { width, height };
  const k = max / long;
  return { width: Math.max(1, Math.round(width * k)), height: Math.max(1, Math.round(height * k)) };
}

/** Types that may carry transparency; JPEG never does. */
function mayHaveAlpha(type: string): boolean {
  return !/^image\/(jpe?g|bmp)$/i.test(type);
}

async function blobToDataUrl(blob: Blob): Promise<string> {
  if (typeof FileReader !== 'undefined') {
    return new Promise((resolve, reject) => {
      const r = new FileReader();
      r.onload = () => resolve(String(r.result));
      r.onerror = () => reject(r.error ?? new Error('read failed'));
      r.readAsDataURL(blob);
    });
  }
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:${blob.type};base64,${btoa(bin)}`;
}

/**
 * The picture to store for an uploaded file: JPEG, or PNG when it has
 * transparency, at most `MAX_PICTURE_SIDE` pixels on its longer side and at
 * most `MAX_PICTURE_BYTES` once encoded (quality first, then size, steps
 * down). Rejects with `UnreadablePictureError` for a file it cannot decode.
 */
export async function preparePicture(file: Blob, decode: PictureDecoder = browserDecoder): Promise<PreparedPicture> {
  let pic: DecodedPicture;
  try {
    pic = await decode(file);
  } catch (e) {
    throw new UnreadablePictureError(e);
  }
  try {
    if (!(pic.width > 0 && pic.height > 0)) throw new UnreadablePictureError();
    let { width, height } = fitWithin(pic.width, pic.height, MAX_PICTURE_SIDE);
    let alpha: boolean | null = null;
    for (let round = 0; round < MAX_ROUNDS; round++) {
      const drawn = await pic.draw(width, height);
      if (alpha === null) alpha = mayHaveAlpha(file.type) && drawn.hasAlpha();
      let last: Blob;
      if (alpha) {
        last = await drawn.encode('image/png');
        if (last.size <= MAX_PICTURE_BYTES) return done(last, width, height, 'image/png');
      } else {
        last = await drawn.encode('image/jpeg', JPEG_QUALITIES[0]);
        for (let i = 1; last.size > MAX_PICTURE_BYTES && i < JPEG_QUALITIES.length; i++) {
          last = await drawn.encode('image/jpeg', JPEG_QUALITIES[i]);
        }
        if (last.size <= MAX_PICTURE_BYTES) return done(last, width, height, 'image/jpeg');
      }
      // Still too large: fewer pixels, by the share the bytes exceed the limit.
      const k = Math.min(0.85, Math.sqrt(MAX_PICTURE_BYTES / last.size) * 0.95);
      width = Math.max(1, Math.round(width * k));
      height = Math.max(1, Math.round(height * k));
    }
    throw new UnreadablePictureError();
  } finally {
    pic.release();
  }
}

async function done(blob: Blob, width: number, height: number, type: PreparedPicture['type']): Promise<PreparedPicture> {
  const typed = blob.type === type ? blob : new Blob([blob], { type });
  return { dataUrl: await blobToDataUrl(typed), width, height, bytes: blob.size, type };
}

// ---------------------------------------------------------------- browser decoder

type Canvasish = OffscreenCanvas | HTMLCanvasElement;

function makeCanvas(w: number, h: number): Canvasish {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

function canvasBlob(c: Canvasish, type: string, quality?: number): Promise<Blob> {
  if ('convertToBlob' in c) return c.convertToBlob({ type, quality });
  return new Promise((resolve, reject) =>
    (c as HTMLCanvasElement).toBlob((b) => (b ? resolve(b) : reject(new Error('encode failed'))), type, quality),
  );
}

function loadWithElement(file: Blob): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const img = new Image();
    img.onload = () => {
      URL.revokeObjectURL(url);
      resolve(img);
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('not a picture'));
    };
    img.src = url;
  });
}

/** Decodes with the page's own image decoders (a bitmap, or an image element for vector files). */
const browserDecoder: PictureDecoder = async (file) => {
  let source: ImageBitmap | HTMLImageElement;
  let width: number;
  let height: number;
  let release = () => {};
  try {
    const bmp = await createImageBitmap(file);
    source = bmp;
    width = bmp.width;
    height = bmp.height;
    release = () => bmp.close();
  } catch {
    const img = await loadWithElement(file);
    source = img;
    width = img.naturalWidth;
    height = img.naturalHeight;
  }
  return {
    width,
    height,
    release,
    async draw(w, h) {
      const canvas = makeCanvas(w, h);
      const ctx = canvas.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
      if (!ctx) throw new Error('no 2-D canvas');
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(source, 0, 0, w, h);
      return {
        hasAlpha() {
          const data = ctx.getImageData(0, 0, w, h).data;
          for (let i = 3; i < data.length; i += 4) if (data[i] < 255) return true;
          return false;
        },
        encode: (type, quality) => canvasBlob(canvas, type, quality),
      };
    },
  };
};
