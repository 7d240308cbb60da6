// The glass's WebGL side in a worker: the page posts each pane's inputs, the
// worker renders it off screen, waits for the GPU and posts the pixels back.
// With software WebGL the wait and the read-back are most of a pane's cost;
// here they take none of the page's main thread.
import type { Texture } from 'three';
import { createThreeBackend, type ThreeBackend } from './threeBackend';
import type { GlassUniformValues } from './params';
import type { FromGlassWorker, ToGlassWorker } from './workerBackend';

const scope = self as unknown as {
  postMessage(msg: FromGlassWorker, transfer?: Transferable[]): void;
  onmessage: ((e: MessageEvent<ToGlassWorker>) => void) | null;
};
const post = (msg: FromGlassWorker, transfer: Transferable[] = []) => scope.postMessage(msg, transfer);

let backend: ThreeBackend | null = null;
const textures = new Map<number, Texture>();

function draw(id: number, tex: number, u: GlassUniformValues, w: number, h: number): void {
  const texture = textures.get(tex);
  let img: ImageData | null = null;
  try {
    img = backend && texture ? backend.drawPixels(u, texture, w, h) : null;
  } catch (err) {
    console.warn('[glass] pane failed in the worker:', err);
  }
  if (img) post({ type: 'pane', id, w, h, pixels: img.data.buffer }, [img.data.buffer]);
  else post({ type: 'pane', id, w, h, pixels: null });
}

scope.onmessage = (e) => {
  const msg = e.data;
  switch (msg.type) {
    case 'init':
      createThreeBackend(
        { onContextLost: () => post({ type: 'lost' }), onContextRestored: () => post({ type: 'restored' }) },
        new OffscreenCanvas(1, 1),
      ).then(
        (b) => {
          backend = b;
          post({ type: 'ready' });
        },
        (err: unknown) => post({ type: 'failed', message: err instanceof Error ? err.message : String(err) }),
      );
      break;
    case 'upload': {
      const { image } = msg;
      try {
        if (backend) textures.set(msg.tex, backend.upload({ source: image, width: image.width, height: image.height, naturalWidth: image.width, naturalHeight: image.height }));
      } catch (err) {
        console.warn('[glass] texture upload failed in the worker:', err);
      }
      break;
    }
    case 'free':
      textures.get(msg.tex)?.dispose();
      textures.delete(msg.tex);
      break;
    case 'draw':
      draw(msg.id, msg.tex, msg.uniforms, msg.w, msg.h);
      break;
    case 'lose':
      backend?.loseContext?.();
      break;
    case 'dispose':
      for (const t of textures.values()) t.dispose();
      textures.clear();
      backend?.dispose();
      backend = null;
      break;
  }
};
