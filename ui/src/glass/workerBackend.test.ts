import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createWorkerBackend, type FromGlassWorker, type ToGlassWorker } from './workerBackend';
import { glassUniforms, instanceParams } from './params';
import type { LoadedImage } from './textures';

// The page's half of the glass worker, against a worker stand-in that records
// what it is sent and answers when the test says.

class FakeWorker {
  sent: ToGlassWorker[] = [];
  terminated = false;
  onmessage: ((e: MessageEvent<FromGlassWorker>) => void) | null = null;
  onerror: ((e: ErrorEvent) => void) | null = null;
  postMessage(msg: ToGlassWorker) {
    this.sent.push(msg);
  }
  terminate() {
    this.terminated = true;
  }
  answer(msg: FromGlassWorker) {
    this.onmessage?.({ data: msg } as MessageEvent<FromGlassWorker>);
  }
  draws() {
    return this.sent.filter((m): m is Extract<ToGlassWorker, { type: 'draw' }> => m.type === 'draw');
  }
}

const uniforms = glassUniforms(instanceParams({ wallpaperUrl: 'w.jpg' }), { w: 4, h: 2, pr: 1, time: 0, uv: [0, 0, 1, 1], light: [0, -1] });
const image = { source: {}, width: 8, height: 8, naturalWidth: 8, naturalHeight: 8 } as unknown as LoadedImage;
const flush = () => new Promise((r) => setTimeout(r, 0));

describe('glass worker backend', () => {
  let worker: FakeWorker;
  const hooks = { onContextLost: vi.fn(), onContextRestored: vi.fn() };

  beforeEach(() => {
    worker = new FakeWorker();
    hooks.onContextLost.mockReset();
    hooks.onContextRestored.mockReset();
    vi.stubGlobal('OffscreenCanvas', class {});
    vi.stubGlobal('createImageBitmap', vi.fn(async () => ({ close: vi.fn() })));
    vi.stubGlobal(
      'ImageData',
      class {
        constructor(
          readonly data: Uint8ClampedArray,
          readonly width: number,
          readonly height: number,
        ) {}
      },
    );
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  async function started() {
    const p = createWorkerBackend(hooks, () => worker as unknown as Worker);
    expect(worker.sent).toEqual([{ type: 'init' }]);
    worker.answer({ type: 'ready' });
    return p;
  }

  it("posts a draw only after its texture's bitmap, and lands the pixels the worker answers", async () => {
    const backend = await started();
    const tex = backend.upload(image);
    const read = backend.drawAsync!(uniforms, tex, 4, 2)!;
    // The bitmap is still being made: nothing drawn yet, nothing ready.
    expect(worker.draws()).toHaveLength(0);
    expect(read.ready()).toBe(false);
    await flush();
    expect(worker.sent.map((m) => m.type)).toEqual(['init', 'upload', 'draw']);
    const [draw] = worker.draws();
    expect(draw).toMatchObject({ tex: tex.tex, w: 4, h: 2 });

    worker.answer({ type: 'pane', id: draw.id, w: 4, h: 2, pixels: new Uint8ClampedArray(32).fill(7).buffer });
    expect(read.ready()).toBe(true);
    const img = read.take()!;
    expect([img.width, img.height, img.data[31]]).toEqual([4, 2, 7]);
    expect(read.take()).toBeNull();
  });

  it('drops the answer of a read given up, and fails reads once the worker dies', async () => {
    const backend = await started();
    const tex = backend.upload(image);
    const gone = backend.drawAsync!(uniforms, tex, 4, 2)!;
    const failing = backend.drawAsync!(uniforms, tex, 4, 2)!;
    await flush();
    const [first] = worker.draws();
    gone.cancel();
    worker.answer({ type: 'pane', id: first.id, w: 4, h: 2, pixels: new ArrayBuffer(32) });
    expect(gone.take()).toBeNull();

    worker.onerror?.({ message: 'boom', preventDefault: () => undefined } as ErrorEvent);
    expect(failing.ready()).toBe(true);
    expect(failing.take()).toBeNull();
    expect(worker.terminated).toBe(true);
    expect(hooks.onContextLost).toHaveBeenCalledTimes(1);
    expect(hooks.onContextRestored).toHaveBeenCalledTimes(1);
    expect(backend.drawAsync!(uniforms, tex, 4, 2)).toBeNull();
  });

  it('fails to start when the worker cannot build its program, so the page draws instead', async () => {
    const p = createWorkerBackend(hooks, () => worker as unknown as Worker);
    worker.answer({ type: 'failed', message: 'no WebGL 2' });
    await expect(p).rejects.toThrow('no WebGL 2');
    expect(worker.terminated).toBe(true);
  });
});
