// The WebGL backgrounds in the builder's preview, as a user meets them in the
// desktop page (software WebGL there): every program compiles, links and
// draws; "Polar Lights" moves, stands still when the system asks for reduced
// motion, keeps its canvas when its pattern changes, and gives its context
// back when another effect takes its place.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { testRig, builderReady, seedStore, sleep, until as untilOf } from './lib.mjs';
import { THREE, folderRecord } from './popup-fixtures.mjs';

const VARIANTS = ['glplasma', 'glfluid', 'glmetal', 'gllava', 'glcaustic', 'glvortex', 'glstarfield', 'glaurora', 'glarc',
  'glcarbon', 'glradiation', 'glclouds', 'rainglass'];
const fxFolder = (v, i) => folderRecord(`f_fx${String(i).padStart(6, '0')}`, `FX ${v}`, THREE, {
  inDock: false, bgFx: { variant: v, intensity: 70 }, liquidGlass: false, popupOpacity: 0.2,
});
const FOLDERS = VARIANTS.map(fxFolder);
const ROAD = folderRecord('f_road0001', 'Road', THREE, { inDock: false });

const rig = testRig();
const home = rig.home('shaders');
let page;
let frame;
const logs = [];

const until = (what, fn, timeout = 15000) => untilOf(what, fn, { timeout });

before(async () => {
  seedStore(home, [ROAD, ...FOLDERS]);
  await rig.start({ home });
  // The desktop page and every window's page count their WebGL contexts that
  // are not lost (the glass renderer's included).
  page = await rig.open({
    init: () => {
      const made = [];
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        const ctx = get.call(this, kind, ...rest);
        if (ctx && /^(webgl|webgl2|experimental-webgl)$/.test(kind) && !made.includes(ctx)) made.push(ctx);
        return ctx;
      };
      window.vkLiveWebGL = () => made.filter((c) => !c.isContextLost()).length;
    },
  });
  page.on('console', (m) => logs.push(m.text()));
  frame = await builderReady(page);
  await frame.click('button[aria-label="Creator mode"]');
  await frame.locator('[data-customize-panel]').waitFor({ timeout: 10000 });
});

async function openFolder(id) {
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  await frame.locator(`[data-my-folder="${id}"]`).click();
  await frame.waitForSelector('[data-preview-band] [data-popup-card]');
}

async function showStyles() {
  await frame.click('[data-sidebar] [role="tab"]:has-text("Presets")');
  await frame.waitForSelector('[data-preset-gallery]');
}

// The preview's shader canvas read back at 48 x 48: its alpha and colours.
// Read in the animation frame right after the runner's own (its drawing
// buffer is cleared once the page is composited); null while it has none.
function readCanvas(variant) {
  return frame.evaluate((variant) => new Promise((resolve) => requestAnimationFrame(() => {
    const gl = document.querySelector(`[data-preview-band] canvas[data-shader-bg="${variant}"]`);
    if (!gl || gl.width < 2) return resolve(null);
    const c = document.createElement('canvas');
    c.width = c.height = 48;
    const ctx = c.getContext('2d');
    ctx.drawImage(gl, 0, 0, 48, 48);
    const d = ctx.getImageData(0, 0, 48, 48).data;
    let covered = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4) {
      if (d[i + 3] > 8) covered++;
      colours.add((d[i] >> 3) << 15 | (d[i + 1] >> 3) << 10 | (d[i + 2] >> 3) << 5 | (d[i + 3] >> 3));
    }
    resolve({ covered: covered / (d.length / 4), colours: colours.size, bytes: Array.from(d) });
  })), variant);
}

// The canvas's place on the screen, as the user sees it.
async function screenOf(variant) {
  const el = frame.locator(`[data-preview-band] canvas[data-shader-bg="${variant}"]`);
  const b = await el.boundingBox();
  return page.screenshot({ clip: { x: b.x + 4, y: b.y + 4, width: b.width - 8, height: b.height - 8 } });
}

const same = (a, b) => a.bytes.length === b.bytes.length && a.bytes.every((v, i) => v === b.bytes[i]);
const stats = () => frame.evaluate(() => ({
  ...window.vkShaderStats,
  canvases: document.querySelectorAll('canvas[data-shader-bg]').length,
  contexts: window.vkLiveWebGL(),
}));

test('every program compiles, links and draws a frame that is not blank', { timeout: 300000 }, async () => {
  for (const [i, v] of VARIANTS.entries()) {
    await openFolder(FOLDERS[i].id);
    const seen = await until(`${v} drawn in the preview`, async () => {
      const px = await readCanvas(v);
      return px && px.covered > 0.01 && px.colours > 4 ? px : null;
    }).catch((e) => assert.fail(`${e.message}\n${logs.filter((l) => l.includes('[shader]')).join('\n')}`));
    assert.ok(seen.covered > 0.01, v);
  }
  // A context given back a moment after the switch is waited for.
  const s = await until('a context for each canvas', async () => {
    const s = await stats();
    return s.live === s.canvases ? s : null;
  }).catch(() => stats());
  assert.equal(s.failures, 0, logs.filter((l) => l.includes('[shader]')).join('\n'));
  assert.equal(s.live, s.canvases, `${s.live} contexts held for ${s.canvases} canvases`);
});

test('"Polar Lights" moves, keeps its canvas for "Curtains" and for another effect, and holds no more contexts', { timeout: 180000 }, async () => {
  await openFolder(ROAD.id);
  await showStyles();
  await frame.click('[data-preset-card="seed-v2-borealis"]');
  const first = await until('the aurora drawn', async () => {
    const px = await readCanvas('glaurora');
    return px && px.covered > 0.01 ? px : null;
  });
  await sleep(500);
  await until('a later frame that differs', async () => {
    const px = await readCanvas('glaurora');
    return px && px.covered > 0.01 && !same(first, px);
  });

  // Its pattern, from the preset's own panel: the same canvas draws on.
  await frame.evaluate(() => { document.querySelector('[data-preview-band] canvas[data-shader-bg="glaurora"]').vkMark = 'kept'; });
  const panel = frame.locator('[data-customize-panel]');
  await panel.locator('[role="tab"]', { hasText: 'Popup' }).click();
  await panel.locator('[data-preset-effect-panel] [data-effect-control="pattern"] [data-segment="curtains"]').click();
  await until('the curtains drawn', async () => {
    const px = await readCanvas('glaurora');
    return px && px.covered > 0.01;
  });
  await until('the pattern chosen', async () => (await panel.locator('[data-preset-effect-panel] [data-segment="curtains"]').getAttribute('aria-checked')) === 'true');
  assert.equal(await frame.evaluate(() => document.querySelector('[data-preview-band] canvas[data-shader-bg="glaurora"]')?.vkMark), 'kept');

  // Another effect, back and forth: it runs on the same canvas and context,
  // and the page holds no more contexts than before.
  const baseline = (await stats()).contexts;
  for (const id of ['seed-v2-lava-lamp', 'seed-v2-borealis', 'seed-v2-lava-lamp', 'seed-v2-borealis']) {
    await frame.click(`[data-preset-card="${id}"]`);
    const variant = id === 'seed-v2-borealis' ? 'glaurora' : 'gllava';
    await until(`${variant} drawn`, async () => {
      const px = await readCanvas(variant);
      return px && px.covered > 0.01;
    });
    assert.equal(await frame.evaluate((v) => document.querySelector(`[data-preview-band] canvas[data-shader-bg="${v}"]`)?.vkMark, variant), 'kept');
    const s = await until('the old context given back', async () => {
      const s = await stats();
      return s.live === s.canvases && s.contexts === baseline ? s : null;
    }).catch(() => stats());
    assert.equal(s.live, s.canvases, `${s.live} contexts held for ${s.canvases} canvases`);
    assert.equal(s.contexts, baseline, `${s.contexts} live WebGL contexts on the page, ${baseline} before`);
  }
});

test('with reduced motion, "Polar Lights" is a still picture', { timeout: 120000 }, async () => {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  try {
    await showStyles();
    await frame.click('[data-preset-card="seed-v2-lava-lamp"]');
    await until('the lava lamp drawn', async () => (await readCanvas('gllava')) !== null);
    await frame.click('[data-preset-card="seed-v2-borealis"]');
    await until('the still aurora drawn', async () => (await stats()).canvases === 1 && (await frame.locator('[data-preview-band] canvas[data-shader-bg="glaurora"]').count()) === 1);
    await sleep(800);
    const first = await screenOf('glaurora');
    await sleep(500);
    assert.ok(first.equals(await screenOf('glaurora')), 'two frames 500 ms apart are the same');
    const drawn = (await stats()).frames;
    await sleep(500);
    assert.equal((await stats()).frames, drawn, 'no frame drawn while still');
  } finally {
    await page.emulateMedia({ reducedMotion: 'no-preference' });
  }
});
