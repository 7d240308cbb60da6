// The customise column under load, in the builder of the simulated desktop:
//  1. dragging the Icon tab's opacity slider back and forth for 3 s with a
//     pointer that moves every 2 ms: input events, draft writes per frame
//     (the preview tile's re-renders, seen as style changes between two
//     animation frames), frames per second of the page, and shader programs
//     compiled during the drag (targets: at most one write a frame, median at
//     least 50 frames a second, no program compiled);
//  2. uploading a 6000 x 4000 photograph: time from the file chosen to the
//     picture on the preview tile (median of N).
// Usage: node bench/customise_slider.mjs [uploads] [--plain]   (VK_UI_DIST, VK_BINARY as for the end-to-end tests)
//   --plain drops the builder's backdrop filters, to show what they cost in software compositing.
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { builderReady, launchBrowser, openDesktop, seedStore, startApp } from '../tests/e2e/lib.mjs';
import { folderRecord, THREE } from '../tests/e2e/popup-fixtures.mjs';

const uploads = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 5);
const plain = process.argv.includes('--plain');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Counts shader compilations and program links in every frame of the page.
function countPrograms() {
  window.vkGl = { compiles: 0, links: 0 };
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    const compile = C.prototype.compileShader;
    const link = C.prototype.linkProgram;
    C.prototype.compileShader = function (...a) { window.vkGl.compiles++; return compile.apply(this, a); };
    C.prototype.linkProgram = function (...a) { window.vkGl.links++; return link.apply(this, a); };
  }
}

const home = mkdtempSync(join(tmpdir(), 'vk-bench-customise-'));
const FOLDER = folderRecord('f_bench001', 'Bench', THREE, { inDock: false, style: 'custom', bgColor: 'white', bgOpacity: 0.85 });
seedStore(home, [FOLDER]);
const chrome = await launchBrowser();
const app = await startApp({ home });
try {
  const context = chrome.browser.contexts()[0] ?? (await chrome.browser.newContext());
  await context.addInitScript(countPrograms);
  const page = await openDesktop(chrome.browser, app);
  await page.context().addInitScript(countPrograms);
  await page.reload();
  await page.waitForFunction(() => window.vkDesktop !== undefined);
  const frame = await builderReady(page);
  await frame.click('button[aria-label="Creator mode"]');
  const panel = frame.locator('[data-customize-panel]');
  await panel.waitFor();
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  await frame.locator(`[data-my-folder="${FOLDER.id}"]`).click();
  await frame.waitForSelector('[data-preview-band] [data-popup-card]');
  if (plain) await frame.addStyleTag({ content: '* { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }' });
  await sleep(3000); // glass and fonts settle

  // ---------------------------------------------------------------- drag
  const idleFps = await frame.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const tick = (t) => (t - t0 < 2000 ? (n++, requestAnimationFrame(tick)) : resolve(n / 2));
    requestAnimationFrame(tick);
  }));
  await frame.evaluate(() => {
    window.vkLong = 0;
    new PerformanceObserver((l) => { for (const e of l.getEntries()) window.vkLong += e.duration; }).observe({ type: 'longtask', buffered: false });
  });
  await frame.evaluate(() => {
    const b = { inputs: 0, frames: [], batches: 0, perFrame: [], times: [], running: true };
    window.vkDrag = b;
    const input = [...document.querySelectorAll('[data-panel-slider]')].find((e) => e.textContent.includes('Opacity')).querySelector('input');
    input.addEventListener('input', () => b.inputs++, true);
    // The tile face: its opacity is what the slider writes.
    const tile = document.querySelector('[data-preview-icon] [data-folder-icon]');
    new MutationObserver(() => { b.batches++; b.times.push(performance.now()); }).observe(tile, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'], characterData: true });
    let last = b.batches;
    const tick = (t) => {
      b.frames.push(t);
      b.perFrame.push(b.batches - last);
      last = b.batches;
      if (b.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const gl0 = await frame.evaluate(() => ({ ...window.vkGl }));
  const row = panel.locator('[data-panel-slider]', { hasText: 'Opacity' });
  const box = await row.locator('input').boundingBox();
  const y = box.y + box.height / 2;
  const x0 = box.x + 10;
  const x1 = box.x + box.width - 10;
  await page.mouse.move(x0, y);
  await page.mouse.down();
  // Pointer moves are sent in bursts without waiting for each, so that
  // several land in one frame (as a fast mouse or trackpad gives).
  const cdp = await page.context().newCDPSession(page);
  const end = Date.now() + 3000;
  let i = 0;
  while (Date.now() < end) {
    const burst = [];
    for (let k = 0; k < 6; k++) {
      const phase = (i++ % 240) / 120;
      const f = phase <= 1 ? phase : 2 - phase;
      burst.push(cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: x0 + (x1 - x0) * f, y, button: 'left', buttons: 1 }));
    }
    await Promise.all(burst);
    await sleep(2);
  }
  await page.mouse.up();
  await sleep(300);
  const drag = await frame.evaluate(() => {
    window.vkDrag.running = false;
    return window.vkDrag;
  });
  const gl1 = await frame.evaluate(() => ({ ...window.vkGl }));
  const secs = [];
  const t0 = drag.frames[0];
  for (const t of drag.frames) secs[Math.floor((t - t0) / 1000)] = (secs[Math.floor((t - t0) / 1000)] ?? 0) + 1;
  const fullSecs = secs.slice(0, Math.max(1, secs.length - 1));
  const maxPerFrame = Math.max(...drag.perFrame);
  console.log(`load average ${loadavg()[0].toFixed(1)}${plain ? '; backdrop filters dropped' : ''}`);
  console.log(`slider drag 3 s: ${i} pointer moves, ${drag.inputs} input events, ${drag.frames.length} frames; frames a second ${fullSecs.join(', ')} (median ${median(fullSecs)})`);
  console.log(`  the same page still: ${idleFps} frames a second; long tasks during the drag: ${(await frame.evaluate(() => window.vkLong)).toFixed(0)} ms`);
  const gaps = drag.times.slice(1).map((t, k) => t - drag.times[k]);
  console.log(`  tile re-renders (style changes of the preview tile): ${drag.times.length}; closest two ${Math.min(...gaps).toFixed(1)} ms apart, ${gaps.filter((g) => g < 8).length} pairs within 8 ms (one frame is ${(3000 / drag.frames.length).toFixed(0)} ms here); counted between frames: max ${maxPerFrame}`);
  console.log(`  shaders compiled during the drag: ${gl1.compiles - gl0.compiles}, programs linked: ${gl1.links - gl0.links} (before it: ${gl0.compiles} compiled)`);

  // ---------------------------------------------------------------- upload
  const jpeg = Buffer.from(await frame.evaluate(async () => {
    const c = new OffscreenCanvas(6000, 4000);
    const ctx = c.getContext('2d');
    const g = ctx.createLinearGradient(0, 0, 6000, 4000);
    g.addColorStop(0, '#1d3b6a');
    g.addColorStop(1, '#e07a3f');
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, 6000, 4000);
    const img = ctx.getImageData(0, 0, 6000, 4000);
    let s = 7;
    for (let k = 0; k < img.data.length; k += 4) {
      s = (s * 1103515245 + 12345) >>> 0;
      const n = ((s >>> 24) - 128) >> 1;
      img.data[k] += n; img.data[k + 1] += n; img.data[k + 2] += n;
    }
    ctx.putImageData(img, 0, 0);
    const bytes = new Uint8Array(await (await c.convertToBlob({ type: 'image/jpeg', quality: 0.95 })).arrayBuffer());
    let bin = '';
    for (let k = 0; k < bytes.length; k += 0x8000) bin += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
    return btoa(bin);
  }), 'base64');
  const control = panel.locator('[data-icon-tab] [data-bg-image-control]');
  const times = [];
  for (let k = 0; k < uploads; k++) {
    const chooser = page.waitForEvent('filechooser');
    await control.locator('button[aria-label="Choose background image"]').first().click();
    const fc = await chooser;
    await frame.evaluate(() => {
      window.vkUp = { t0: 0, t1: 0 };
      const band = document.querySelector('[data-preview-icon]');
      const seen = () => [...band.querySelectorAll('*')].some((e) => /url\("data:image\/jpeg/.test(e.style?.backgroundImage || '') || (e.tagName === 'IMG' && e.src.startsWith('data:image/jpeg')) || (e.tagName === 'image' && (e.getAttribute('href') || '').startsWith('data:image/jpeg')));
      document.querySelector('[data-bg-file]').addEventListener('change', () => { window.vkUp.t0 = performance.now(); }, { once: true, capture: true });
      const poll = () => {
        if (window.vkUp.t0 && seen()) {
          requestAnimationFrame(() => { window.vkUp.t1 = performance.now(); });
          return;
        }
        requestAnimationFrame(poll);
      };
      requestAnimationFrame(poll);
    });
    await fc.setFiles({ name: 'photo.jpg', mimeType: 'image/jpeg', buffer: jpeg });
    await frame.waitForFunction(() => window.vkUp.t1 > 0, null, { timeout: 60000 });
    times.push(await frame.evaluate(() => window.vkUp.t1 - window.vkUp.t0));
    await control.locator('button[aria-label="Remove image"]').click();
    await control.locator('[data-bg-thumb]').waitFor({ state: 'detached' });
    await sleep(500);
  }
  console.log(`upload of a 6000 x 4000 JPEG (${(jpeg.length / 1e6).toFixed(1)} MB) to the picture on the preview tile, ${uploads} times: median ${median(times).toFixed(0)} ms (${times.map((x) => x.toFixed(0)).join(', ')})`);
} finally {
  await chrome.close();
  await app.stop();
  rmSync(home, { recursive: true, force: true });
}
