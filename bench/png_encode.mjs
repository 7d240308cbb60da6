// The tile PNG encoder in headless Chromium, on a 1024 x 1024 tile of
// photographic content (the built-in preview wallpaper, covering the tile):
// - our encoder (`encodePngRgba`: scanlines, the platform's deflate stream,
//   chunks and CRC) against the platform's deflate stream alone on the same
//   scanline bytes, measured in the same run, and `canvas.toBlob` beside them;
// - how long the page's main thread is blocked per tile by `canvasToPng`,
//   with the encoder in its worker and, for reference, on the page;
// - that the worker and the page give the same bytes for the same pixels.
// Usage: node bench/png_encode.mjs [runs]
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const require = createRequire(join(root, 'ui', 'package.json'));
const esbuild = require('esbuild');
const { chromium } = createRequire(join(root, 'tests', 'e2e', 'package.json'))('playwright-core');

const runs = Number(process.argv[2] || 9);
const bake = join(root, 'ui', 'src', 'tile', 'bake');

async function bundle(contents) {
  const out = await esbuild.build({
    stdin: { contents, resolveDir: bake, loader: 'ts' },
    bundle: true,
    format: 'esm',
    write: false,
    target: 'es2022',
    // The page's worker import is the build tool's; here the worker is
    // started from its URL (`_resetPngWorker`), so the import is a stand-in.
    plugins: [{
      name: 'worker-import',
      setup(b) {
        b.onResolve({ filter: /\?worker$/ }, (a) => ({ path: a.path, namespace: 'worker-import' }));
        b.onLoad({ filter: /.*/, namespace: 'worker-import' }, () => ({
          contents: 'export default class { constructor() { throw new Error("started from its URL"); } }',
          loader: 'js',
        }));
      },
    }],
  });
  return out.outputFiles[0].text;
}

const library = await bundle("export * from './png'; export * from './encode';");
// The worker as the shipped page has it (ui/dist, made by `npm run build`),
// else bundled here from its source.
const dist = join(root, 'ui', 'dist', 'assets');
const shipped = (() => {
  try {
    const name = readdirSync(dist).find((n) => /^pngWorker-.*\.js$/.test(n));
    return name ? readFileSync(join(dist, name), 'utf8') : null;
  } catch {
    return null;
  }
})();
const worker = shipped ?? (await bundle("import './pngWorker';"));
console.log(`worker: ${shipped ? 'the shipped build\'s (ui/dist)' : 'bundled from the source'}`);
const photo = readFileSync(join(root, 'ui', 'public', 'assets', 'preview-blue-wallpaper-DeUOAreu.jpg')).toString('base64');

// A page of its own origin, so that the encoder's module worker may start.
const files = {
  '/': ['text/html', '<!doctype html><html><body></body></html>'],
  '/png.js': ['text/javascript', library],
  '/png-worker.js': ['text/javascript', worker],
};
const server = createServer((req, res) => {
  const f = files[req.url];
  if (!f) return res.writeHead(404).end();
  res.writeHead(200, { 'content-type': f[0] }).end(f[1]);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: process.env.VK_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // gc() before each measured call: a pause for the garbage of the previous
  // measurement is not the encoder's.
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--js-flags=--expose-gc'],
});
try {
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  for (const grain of [0, 12]) {
  const result = await page.evaluate(
    async ({ photo, runs, grain }) => {
      const lib = await import('/png.js');
      lib._resetPngWorker('/png-worker.js');
      const img = new Image();
      img.src = `data:image/jpeg;base64,${photo}`;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 1024;
      const ctx = canvas.getContext('2d', { willReadFrequently: false });
      const k = Math.max(1024 / img.naturalWidth, 1024 / img.naturalHeight);
      ctx.drawImage(img, (1024 - img.naturalWidth * k) / 2, (1024 - img.naturalHeight * k) / 2, img.naturalWidth * k, img.naturalHeight * k);
      if (grain > 0) {
        // Sensor grain, as a photograph has it: every channel moved by up to +-grain.
        const d = ctx.getImageData(0, 0, 1024, 1024);
        let seed = 12345;
        for (let i = 0; i < d.data.length; i++) {
          if (i % 4 === 3) continue;
          seed = (seed * 1103515245 + 12345) >>> 0;
          d.data[i] = d.data[i] + ((seed >>> 16) % (2 * grain + 1)) - grain;
        }
        ctx.putImageData(d, 0, 0);
      }
      const rgba = ctx.getImageData(0, 0, 1024, 1024).data;
      const scan = lib.pngScanlines(rgba, 1024, 1024);

      // The longest stretch the main thread goes without running a task, while `fn` runs.
      async function blocked(fn) {
        globalThis.gc?.();
        await new Promise((r) => setTimeout(r, 20));
        let last = performance.now();
        let worst = 0;
        let on = true;
        const ch = new MessageChannel();
        ch.port1.onmessage = () => {
          const now = performance.now();
          worst = Math.max(worst, now - last);
          last = now;
          if (on) ch.port2.postMessage(0);
        };
        ch.port2.postMessage(0);
        const t0 = performance.now();
        const out = await fn();
        const total = performance.now() - t0;
        on = false;
        worst = Math.max(worst, performance.now() - last);
        return { out, worst, total };
      }

      const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
      const time = async (fn) => {
        globalThis.gc?.();
        const t0 = performance.now();
        const out = await fn();
        return [performance.now() - t0, out];
      };
      const deflate = [];
      const encode = [];
      const ratio = [];
      const blob = [];
      const workerBlocked = [];
      const pageBlocked = [];
      const workerTotal = [];
      let size = 0;
      let zsize = 0;
      let same = true;
      // One warm-up round, then the measured ones (interleaved).
      for (let i = -1; i < runs; i++) {
        const [d, z] = await time(() => lib.deflateStream(scan));
        const [e, png] = await time(() => lib.encodePngRgba(rgba, 1024, 1024));
        const [b] = await time(() => new Promise((r) => canvas.toBlob(r, 'image/png')));
        const w = await blocked(() => lib.canvasToPng(canvas));
        const p = await blocked(() => lib.canvasToPng(canvas, { worker: false }));
        same = same && w.out.length === png.length && w.out.every((v, j) => v === png[j]) && p.out.every((v, j) => v === png[j]);
        if (i < 0) continue;
        deflate.push(d);
        encode.push(e);
        ratio.push(e / d);
        blob.push(b);
        workerBlocked.push(w.worst);
        workerTotal.push(w.total);
        pageBlocked.push(p.worst);
        size = png.length;
        zsize = z.length;
      }
      return {
        deflate: median(deflate),
        encode: median(encode),
        ratio: median(ratio),
        blob: median(blob),
        workerBlocked: median(workerBlocked),
        workerBlockedMax: Math.max(...workerBlocked),
        workerTotal: median(workerTotal),
        pageBlocked: median(pageBlocked),
        size,
        zsize,
        scan: scan.length,
        same,
      };
    },
    { photo, runs, grain },
  );
  const f = (x) => x.toFixed(1);
  console.log(`1024 x 1024 tile: the preview wallpaper${grain ? ` with photographic grain (+-${grain})` : ' (smooth)'}, median of ${runs} runs (headless Chromium)`);
  console.log(`  platform deflate stream alone (${result.scan} scanline bytes -> ${result.zsize}): ${f(result.deflate)} ms`);
  console.log(`  encodePngRgba (${result.size} bytes): ${f(result.encode)} ms = ${result.ratio.toFixed(3)} x the deflate stream (limit 1.3)`);
  console.log(`  canvas.toBlob("image/png"): ${f(result.blob)} ms`);
  console.log(`  canvasToPng with the worker: ${f(result.workerTotal)} ms in all, main thread blocked ${f(result.workerBlocked)} ms (worst ${f(result.workerBlockedMax)} ms; limit 50)`);
  console.log(`  canvasToPng on the page: main thread blocked ${f(result.pageBlocked)} ms`);
  console.log(`  same bytes from the worker and the page: ${result.same}`);
  if (!result.same) process.exitCode = 1;
  }
} finally {
  await browser.close();
  server.close();
}
