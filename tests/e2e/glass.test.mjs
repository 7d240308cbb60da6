// Liquid glass in Chromium (WebGL through SwiftShader): a harness page of
// glass panes over the preview wallpaper, built from ui/src/glass/harness and
// served from a temporary folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { repoRoot, launchBrowser, startApp, openDesktop, windowFrame } from './lib.mjs';

const { serveGlassHarness } = await import(pathToFileURL(join(repoRoot, 'ui', 'src', 'glass', 'harness', 'serve.mjs')).href);

const shared = {};
before(async () => {
  shared.site = await serveGlassHarness();
  shared.chrome = await launchBrowser();
});
after(async () => {
  await shared.chrome?.close();
  await shared.site?.close();
});

async function openScene(scene) {
  const page = await shared.chrome.browser.newPage({ viewport: { width: 1000, height: 600 }, deviceScaleFactor: 1 });
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  await page.goto(`${shared.site.url}?scene=${scene}`);
  await page.waitForFunction(() => window.__vkGlass?.stats.draws > 0, null, { timeout: 20000 });
  return { page, logs };
}

const stats = (page) => page.evaluate(() => window.__vkGlass.stats);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// For each region [x0, y0, x1, y1] of a pane's glass canvas: the mean
// difference from the wallpaper as the band shows it there (cover fit,
// centred), the mean brightness and the least alpha.
async function paneRegions(page, id, regions) {
  return page.evaluate(async ({ id, regions }) => {
    const canvas = document.querySelector(`[data-glass-pane="${id}"] canvas`);
    const band = document.querySelector('[data-preview-band]').getBoundingClientRect();
    const box = canvas.getBoundingClientRect();
    const glass = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const img = new Image();
    img.src = './assets/preview-blue-wallpaper-DeUOAreu.jpg';
    await img.decode();
    const k = Math.max(band.width / img.naturalWidth, band.height / img.naturalHeight);
    const ref = document.createElement('canvas');
    ref.width = band.width;
    ref.height = band.height;
    const rc = ref.getContext('2d');
    rc.drawImage(img, (band.width - img.naturalWidth * k) / 2, (band.height - img.naturalHeight * k) / 2, img.naturalWidth * k, img.naturalHeight * k);
    const wall = rc.getImageData(box.left - band.left, box.top - band.top, canvas.width, canvas.height).data;
    const w = canvas.width;
    return {
      w,
      h: canvas.height,
      corner: glass[3],
      regions: regions.map(([x0, y0, x1, y1]) => {
        let diff = 0;
        let light = 0;
        let minAlpha = 255;
        let n = 0;
        for (let y = y0; y < y1; y++) {
          for (let x = x0; x < x1; x++) {
            const i = (y * w + x) * 4;
            for (let c = 0; c < 3; c++) {
              diff += Math.abs(glass[i + c] - wall[i + c]);
              light += glass[i + c];
            }
            minAlpha = Math.min(minAlpha, glass[i + 3]);
            n++;
          }
        }
        return { diff: diff / n / 3, light: light / n / 3, minAlpha };
      }),
    };
  }, { id, regions });
}

test('a glass pane draws the wallpaper refracted at its bezel, then stops drawing while nothing changes', async () => {
  const { page, logs } = await openScene('one');
  try {
    const px = await paneRegions(page, 'one', [[40, 40, 200, 120], [3, 50, 20, 110]]);
    assert.equal(px.w, 240);
    assert.equal(px.h, 160);
    // Inside the shape the pane is opaque; the corner outside the radius is clear.
    const [inner, bezel] = px.regions;
    assert.equal(inner.minAlpha, 255);
    assert.equal(bezel.minAlpha, 255);
    assert.equal(px.corner, 0, 'the corner outside the radius stays transparent');
    // Near the centre it is the (lightly tinted) wallpaper; at the bezel it is not.
    assert.ok(inner.diff < 12, `centre differs from the wallpaper by ${inner.diff.toFixed(1)}`);
    assert.ok(bezel.diff > inner.diff + 4, `bezel ${bezel.diff.toFixed(1)} vs centre ${inner.diff.toFixed(1)}`);
    assert.ok(logs.some((l) => l.startsWith('[glass] first draw 240x160 uv=[')), logs.join('\n'));
    assert.ok(logs.some((l) => /^\[glass\] texture loaded \d+x\d+ \(tex \d+x\d+\)/.test(l)), logs.join('\n'));

    const first = await stats(page);
    await sleep(2500);
    const later = await stats(page);
    assert.ok(later.passes > first.passes, 'the resting loop keeps checking');
    assert.equal(later.idle, true, 'a still page rests on slow checks, not on every animation frame');
    assert.equal(later.drawPasses, first.drawPasses, 'a still scene draws nothing after its first frame');
    assert.equal(later.draws, first.draws);
  } finally {
    await page.close();
  }
});

test('the tint is mixed into the wallpaper\u2019s stored colour values and written as computed', async () => {
  const { page } = await openScene('dark');
  try {
    // Away from the bezel: colour = mix(wallpaper, tint, amount) on 0..1 values,
    // #282828 under white at 0.3: 40 x 0.7 + 255 x 0.3 = 104.5 (grain adds at most 1.5).
    const centre = await page.evaluate(() => {
      const c = document.querySelector('[data-glass-pane="dark"] canvas');
      const d = c.getContext('2d').getImageData(100, 60, 40, 40).data;
      const sum = [0, 0, 0];
      for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += d[i + k];
      return sum.map((v) => v / (d.length / 4));
    });
    for (const v of centre) assert.ok(Math.abs(v - 104.5) < 4, `centre channels ${centre.map((x) => x.toFixed(1)).join(', ')}, want 104.5`);
  } finally {
    await page.close();
  }
});

test('moving the light redraws until it has eased, then stops', async () => {
  const { page } = await openScene('one');
  try {
    const before = await stats(page);
    const rightEdge = [[228, 60, 238, 100]];
    const [edge0] = (await paneRegions(page, 'one', rightEdge)).regions;
    await page.evaluate(() => window.harness.setLight(0.55, 0));
    await sleep(1500);
    const mid = await stats(page);
    assert.ok(mid.draws > before.draws + 3, `eased over several passes (${mid.draws - before.draws})`);
    await sleep(500);
    const after = await stats(page);
    assert.equal(after.draws, mid.draws, 'at rest once eased');
    // Lit from the right: the right bezel is now brighter than before.
    const [edge1] = (await paneRegions(page, 'one', rightEdge)).regions;
    assert.ok(edge1.light > edge0.light + 2, `the right edge catches the light (${edge0.light.toFixed(1)} -> ${edge1.light.toFixed(1)})`);
  } finally {
    await page.close();
  }
});

test('a null wallpaper clears the pane; the same wallpaper returning draws it again', async () => {
  const { page } = await openScene('one');
  try {
    await page.evaluate(() => window.harness.setUrl(null));
    await page.waitForFunction(() => {
      const c = document.querySelector('[data-glass-pane="one"] canvas');
      return c.getContext('2d').getImageData(120, 80, 1, 1).data[3] === 0;
    });
    await page.evaluate(() => window.harness.setUrl('./assets/preview-blue-wallpaper-DeUOAreu.jpg'));
    await page.waitForFunction(() => {
      const c = document.querySelector('[data-glass-pane="one"] canvas');
      return c.getContext('2d').getImageData(120, 80, 1, 1).data[3] === 255;
    }, null, { timeout: 5000 });
  } finally {
    await page.close();
  }
});

test('glass comes back after the WebGL context is lost and restored', async () => {
  const { page } = await openScene('one');
  try {
    const before = await stats(page);
    assert.equal(before.backends, 1);
    assert.equal(await page.evaluate(() => window.__vkGlass.loseContext()), true);
    await page.waitForFunction(() => window.__vkGlass.stats.backends === 2, null, { timeout: 10000 });
    await page.waitForFunction((n) => window.__vkGlass.stats.draws > n, before.draws, { timeout: 10000 });
    const [inner] = (await paneRegions(page, 'one', [[40, 40, 200, 120]])).regions;
    assert.equal(inner.minAlpha, 255);
  } finally {
    await page.close();
  }
});

test('twelve panes share one WebGL context and draw once', async () => {
  const { page } = await openScene('bench');
  try {
    await page.waitForFunction(() => window.__vkGlass.stats.draws >= 12, null, { timeout: 10000 });
    const first = await stats(page);
    assert.equal(first.draws, 12);
    assert.equal(first.backends, 1);
    await sleep(600);
    assert.equal((await stats(page)).draws, 12);
  } finally {
    await page.close();
  }
});

test('the builder window draws its preview glass over the wallpaper, then rests', async () => {
  const app = await startApp();
  const page = await openDesktop(shared.chrome.browser, app);
  try {
    const frame = await windowFrame(page, 'main');
    await frame.waitForFunction(() => window.__vkGlass?.stats.draws > 0 && window.__vkGlass.stats.idle, null, { timeout: 30000 });
    const centres = await frame.evaluate(() =>
      [...document.querySelectorAll('[data-preview-band] canvas[aria-hidden]')].map((c) => {
        const px = c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data;
        return { w: c.width, h: c.height, cw: c.clientWidth, alpha: px[3] };
      }));
    const drawn = centres.filter((c) => c.alpha === 255);
    assert.ok(drawn.length > 0, JSON.stringify(centres));
    assert.ok(drawn.every((c) => c.w >= c.cw), 'drawn at the element size times the pixel ratio');
    const first = await frame.evaluate(() => window.__vkGlass.stats);
    await sleep(1000);
    const later = await frame.evaluate(() => window.__vkGlass.stats);
    assert.equal(later.drawPasses, first.drawPasses, 'a still builder draws nothing more');
  } finally {
    await page.close();
    await app.stop();
  }
});
