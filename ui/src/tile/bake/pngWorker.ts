// Encodes tile pixels off the page's main thread with the very same encoder.
// The pixels come as an image bitmap that is read here (so that the page does
// not wait for the read-back either).

import { encodePngRgba } from './png';

interface Request {
  id: number;
  bitmap: ImageBitmap;
  width: number;
  height: number;
}

const scope = self as unknown as {
  onmessage: ((e: MessageEvent<Request>) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
};

function pixelsOf(bitmap: ImageBitmap, width: number, height: number): Uint8ClampedArray {
  const Offscreen = (globalThis as { OffscreenCanvas?: new (w: number, h: number) => OffscreenCanvas }).OffscreenCanvas;
  if (!Offscreen) throw new Error('no OffscreenCanvas');
  const ctx = new Offscreen(width, height).getContext('2d');
  if (!ctx) throw new Error('no 2-D context');
  ctx.drawImage(bitmap, 0, 0);
  bitmap.close();
  return ctx.getImageData(0, 0, width, height).data;
}

scope.onmessage = (e) => {
  const { id, bitmap, width, height } = e.data;
  const t0 = performance.now();
  let pixels: Uint8ClampedArray;
  try {
    pixels = pixelsOf(bitmap, width, height);
  } catch (err) {
    scope.postMessage({ id, error: String(err) });
    return;
  }
  const t1 = performance.now();
  encodePngRgba(pixels, width, height).then(
    // `read` and `encode`: ms spent reading the pixels and encoding them.
    (png) => scope.postMessage({ id, png, read: t1 - t0, encode: performance.now() - t1 }, [png.buffer]),
    (err: unknown) => scope.postMessage({ id, error: String(err) }),
  );
};
