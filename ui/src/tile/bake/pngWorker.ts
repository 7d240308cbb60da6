// Encodes tile pixels off the page's main thread with the very same encoder.

import { encodePngRgba } from './png';

interface Request {
  id: number;
  rgba: ArrayBuffer;
  width: number;
  height: number;
}

const scope = self as unknown as {
  onmessage: ((e: MessageEvent<Request>) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
};

scope.onmessage = (e) => {
  const { id, rgba, width, height } = e.data;
  encodePngRgba(new Uint8Array(rgba), width, height).then(
    (png) => scope.postMessage({ id, png }, [png.buffer]),
    (err: unknown) => scope.postMessage({ id, error: String(err) }),
  );
};
