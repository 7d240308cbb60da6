// The page's half of the glass worker (see glassWorker.ts): a backend whose
// every pane is a read that lands once the worker posts its pixels. Textures
// go over as image bitmaps, decoded off the main thread.
import type { BackendHooks, GlassBackend, PaneReadback } from './renderer';
import type { GlassUniformValues } from './params';
import type { GpuTexture, LoadedImage } from './textures';
import GlassWorker from './glassWorker?worker';

export type ToGlassWorker =
  | { type: 'init' }
  | { type: 'upload'; tex: number; image: ImageBitmap }
  | { type: 'free'; tex: number }
  | { type: 'draw'; id: number; tex: number; uniforms: GlassUniformValues; w: number; h: number }
  | { type: 'lose' }
  | { type: 'dispose' };

export type FromGlassWorker =
  | { type: 'ready' }
  | { type: 'failed'; message: string }
  | { type: 'lost' }
  | { type: 'restored' }
  | { type: 'pane'; id: number; w: number; h: number; pixels: ArrayBuffer | null };

/** A texture of the worker: posted once its bitmap is decoded. */
export interface WorkerTexture extends GpuTexture {
  readonly tex: number;
  /** Settles once the upload is posted (or has failed); draws wait for it. */
  readonly posted: Promise<boolean>;
}

/** How long the worker may take to build its program before the page draws without it. */
const START_TIMEOUT_MS = 15_000;

/** Starts the worker; answers once its WebGL side is built, or fails (the caller then draws on the page). */
export function createWorkerBackend(hooks: BackendHooks, makeWorker: () => Worker = () => new GlassWorker()): Promise<GlassBackend<WorkerTexture>> {
  if (typeof OffscreenCanvas === 'undefined' || typeof createImageBitmap === 'undefined') {
    return Promise.reject(new Error('no off-screen canvas'));
  }
  const worker = makeWorker();
  const send = (msg: ToGlassWorker, transfer: Transferable[] = []) => worker.postMessage(msg, transfer);
  /** Panes asked for and not answered yet: where their answer goes. */
  const waiting = new Map<number, (img: ImageData | null) => void>();
  let nextId = 1;
  let gone = false;

  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => fail(new Error('glass worker did not start')), START_TIMEOUT_MS);
    let started = false;
    const fail = (err: Error) => {
      clearTimeout(timer);
      if (started) return;
      gone = true;
      worker.terminate();
      reject(err);
    };
    worker.onerror = (e) => {
      e.preventDefault?.();
      if (!started) fail(new Error(e.message || 'glass worker failed'));
      else {
        // A worker that died mid-way answers no more: its reads fail, and the
        // renderer starts over as after a lost context.
        gone = true;
        worker.terminate();
        for (const answer of waiting.values()) answer(null);
        waiting.clear();
        hooks.onContextLost();
        hooks.onContextRestored();
      }
    };
    worker.onmessage = (e: MessageEvent<FromGlassWorker>) => {
      const msg = e.data;
      switch (msg.type) {
        case 'ready':
          started = true;
          clearTimeout(timer);
          resolve(backend);
          break;
        case 'failed':
          fail(new Error(msg.message));
          break;
        case 'lost':
          hooks.onContextLost();
          break;
        case 'restored':
          hooks.onContextRestored();
          break;
        case 'pane': {
          const answer = waiting.get(msg.id);
          waiting.delete(msg.id);
          answer?.(msg.pixels ? new ImageData(new Uint8ClampedArray(msg.pixels), msg.w, msg.h) : null);
          break;
        }
      }
    };

    let nextTex = 1;
    const backend: GlassBackend<WorkerTexture> = {
      upload(img: LoadedImage): WorkerTexture {
        const tex = nextTex++;
        // As the page's own upload: no colour conversion, not premultiplied.
        const posted = createImageBitmap(img.source as ImageBitmapSource, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' }).then(
          (image) => {
            if (gone) {
              image.close();
              return false;
            }
            send({ type: 'upload', tex, image }, [image]);
            return true;
          },
          (err: unknown) => {
            console.warn('[glass] texture could not be handed to the worker:', err);
            return false;
          },
        );
        return {
          tex,
          posted,
          dispose: () => {
            void posted.then((ok) => {
              if (ok && !gone) send({ type: 'free', tex });
            });
          },
        };
      },
      drawAsync(uniforms: GlassUniformValues, texture: WorkerTexture, w: number, h: number): PaneReadback | null {
        if (gone) return null;
        const id = nextId++;
        let image: ImageData | null = null;
        let ready = false;
        let cancelled = false;
        let sent = false;
        waiting.set(id, (img) => {
          image = img;
          ready = true;
        });
        void texture.posted.then((ok) => {
          if (cancelled || gone) return;
          if (!ok) {
            waiting.get(id)?.(null);
            waiting.delete(id);
            return;
          }
          sent = true;
          send({ type: 'draw', id, tex: texture.tex, uniforms, w, h });
        });
        return {
          ready: () => ready,
          take: () => {
            const img = image;
            image = null;
            return img;
          },
          cancel: () => {
            cancelled = true;
            image = null;
            // The worker still answers a draw already posted; the answer is dropped.
            if (sent) waiting.set(id, () => undefined);
            else waiting.delete(id);
          },
        };
      },
      loseContext(): boolean {
        if (gone) return false;
        send({ type: 'lose' });
        return true;
      },
      dispose(): void {
        if (gone) return;
        gone = true;
        waiting.clear();
        send({ type: 'dispose' });
        worker.terminate();
      },
    };
    send({ type: 'init' });
  });
}
