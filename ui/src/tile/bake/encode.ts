// Canvas to PNG bytes: the canvas's pixels through our encoder, in a worker
// when the page can start one (the main thread only reads the pixels), else
// on the page. The canvas's own PNG export is the last resort.

import { encodePngRgba } from './png';
// The build tool's worker import: the worker ships as a script file of its
// own, served by the page's own origin as the content-security policy asks.
import PngWorker from './pngWorker?worker';

const WORKER_TIMEOUT_MS = 10_000;

/** Where an encode in the worker spent its time, ms. */
export interface WorkerTimes {
  /** Making the image bitmap on the page. */
  bitmap: number;
  /** Reading the pixels in the worker. */
  read: number;
  /** Scanlines, deflate and chunks in the worker. */
  encode: number;
}

interface Answer {
  png: Uint8Array;
  read: number;
  encode: number;
}

interface Pending {
  resolve: (answer: Answer | null) => void;
  timer: ReturnType<typeof setTimeout>;
}

let worker: Worker | null = null;
let workerBroken = false;
let workerUrl: string | URL | null = null;
let nextId = 1;
const pending = new Map<number, Pending>();

function settle(id: number, answer: Answer | null): void {
  const p = pending.get(id);
  if (!p) return;
  pending.delete(id);
  clearTimeout(p.timer);
  p.resolve(answer);
}

function dropWorker(): void {
  workerBroken = true;
  try {
    worker?.terminate();
  } catch {
    /* already gone */
  }
  worker = null;
  for (const id of [...pending.keys()]) settle(id, null);
}

function pngWorker(): Worker | null {
  if (worker || workerBroken) return worker;
  if (typeof Worker === 'undefined') {
    workerBroken = true;
    return null;
  }
  try {
    const w = workerUrl ? new Worker(workerUrl, { type: 'module' }) : new PngWorker();
    w.onmessage = (e: MessageEvent<{ id: number; png?: Uint8Array; error?: string; read?: number; encode?: number }>) => {
      const { id, png, read, encode } = e.data ?? {};
      if (typeof id !== 'number') return;
      settle(id, png instanceof Uint8Array && png.length > 0 ? { png, read: Number(read) || 0, encode: Number(encode) || 0 } : null);
    };
    w.onerror = () => dropWorker();
    worker = w;
  } catch {
    workerBroken = true;
  }
  return worker;
}

/** Encodes a canvas in the worker from an image bitmap of it; null when no worker could do it. */
async function encodeCanvasInWorker(canvas: HTMLCanvasElement): Promise<{ png: Uint8Array; times: WorkerTimes } | null> {
  if (typeof createImageBitmap !== 'function') return null;
  const w = pngWorker();
  if (!w) return null;
  const t0 = performance.now();
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(canvas, { premultiplyAlpha: 'default', colorSpaceConversion: 'none' });
  } catch {
    return null;
  }
  const made = performance.now() - t0;
  const id = nextId++;
  const answer = await new Promise<Answer | null>((resolve) => {
    const timer = setTimeout(() => settle(id, null), WORKER_TIMEOUT_MS);
    pending.set(id, { resolve, timer });
    try {
      w.postMessage({ id, bitmap, width: canvas.width, height: canvas.height }, [bitmap]);
    } catch {
      settle(id, null);
    }
  });
  return answer && { png: answer.png, times: { bitmap: made, read: answer.read, encode: answer.encode } };
}

/** Test and benchmark seam: forget the worker (and whether it failed); the next one starts from `url`. */
export function _resetPngWorker(url: string | URL | null = null): void {
  workerUrl = url;
  try {
    worker?.terminate();
  } catch {
    /* ignored */
  }
  worker = null;
  workerBroken = false;
  for (const id of [...pending.keys()]) settle(id, null);
}

function base64ToBytes(b64: string): Uint8Array {
  const bin = atob(b64);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

/** The canvas's own PNG export as bytes; null when it gives none. */
export function canvasExportPng(canvas: HTMLCanvasElement): Uint8Array | null {
  try {
    const url = canvas.toDataURL('image/png');
    const comma = url.indexOf(',');
    if (!url.startsWith('data:image/png') || comma < 0) return null;
    const bytes = base64ToBytes(url.slice(comma + 1));
    return bytes.length > 0 ? bytes : null;
  } catch {
    return null;
  }
}

/** Where a canvas was encoded: in the worker, on the page, or by the canvas's own export. */
type PngEncoder = 'worker' | 'page' | 'export';

/** PNG bytes of a canvas and where they were made (with the worker's times); null bytes when nothing gave any. */
export async function encodeCanvas(
  canvas: HTMLCanvasElement,
  options: { worker?: boolean } = {},
): Promise<{ png: Uint8Array | null; encoder: PngEncoder; times?: WorkerTimes }> {
  try {
    const ctx = canvas.getContext('2d');
    const { width, height } = canvas;
    if (ctx && width > 0 && height > 0) {
      const inWorker = options.worker !== false ? await encodeCanvasInWorker(canvas) : null;
      if (inWorker) return { png: inWorker.png, encoder: 'worker', times: inWorker.times };
      const png = await encodePngRgba(ctx.getImageData(0, 0, width, height).data, width, height);
      if (png.length > 0) return { png, encoder: 'page' };
    }
  } catch (e) {
    console.warn('[png] manual RGBA encode failed; falling back to toDataURL', e);
  }
  return { png: canvasExportPng(canvas), encoder: 'export' };
}

/** PNG bytes of a canvas, or null when neither our encoder nor the canvas's export gives any. */
export async function canvasToPng(canvas: HTMLCanvasElement, options: { worker?: boolean } = {}): Promise<Uint8Array | null> {
  return (await encodeCanvas(canvas, options)).png;
}
