// Chromium traces of interactions in the desktop page: for each, the
// renderer main thread's busy time split into the page's own work (scripts,
// style, layout, paint recording) and the rest (compositing steps on the main
// thread), with the compositor and raster threads of the same renderer beside
// it; median and p90 over the runs. All windows of the simulated desktop are
// same-origin frames of one renderer, so its main thread carries them all.
//
//   node bench/trace_interactions.mjs [runs] [--only preset,settings,slider,shuffle,tile,effects] [--effects snow,fog,...] [--effect-runs N]
//   (VK_UI_DIST and VK_BINARY as for the end-to-end tests; VK_PROFILE=N also prints
//   the N functions with the most self time and time with callees per run)
//
// Interactions (a window of the trace each, from just before the input to
// two frames after the page has shown its result):
//   preset    a click on a preset card in the sidebar, alternating two presets
//   settings  Command-comma, then a switch to another settings section (each its own figure)
//   slider    one pointer move of a drag on the Icon tab's opacity slider
//   shuffle   "Shuffle styles"
//   tile      a click on a Dock tile, alternating two folders, to the popup ready
//             (shown at alpha 1, icons loaded and laid out), the builder window open
//   effects   each animated background of the particle, snow, fog and storm
//             families in the shown popup for 10 s, the builder window closed:
//             busy share of the main thread and frames drawn and dropped by
//             the renderer's compositor (60 a second expected)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir, loadavg, cpus } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { traced, stamp, threads, windows, readWindow, uncomposited, hotFunctions, frameNames, ownByFrame, median, p90 } from './trace_lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const e2e = join(here, '..', 'tests', 'e2e');
const lib = await import(pathToFileURL(join(e2e, 'lib.mjs')).href);
const { folderRecord, THREE, RED_PNG } = await import(pathToFileURL(join(e2e, 'popup-fixtures.mjs')).href);
const { sleep, nextSecond } = lib;

const args = process.argv.slice(2);
const opt = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const RUNS = Number(args.find((a, i) => /^\d+$/.test(a) && !args[i - 1]?.startsWith('--'))) || 20;
const ONLY = new Set((opt('--only') ?? 'preset,settings,slider,shuffle,tile,effects').split(','));
const EFFECT_RUNS = Number(opt('--effect-runs')) || 1;

const EFFECTS = [
  ['snow', { variant: 'snow', intensity: 90, speed: 75, scale: 20 }],
  ['fog', { variant: 'fog', intensity: 90, scale: 70, angle: 180, speed: 80 }],
  ['thunderstorm', { variant: 'thunderstorm', intensity: 70 }],
  ...['rain', 'leaves', 'sparkle', 'bubbles', 'confetti', 'fireflies', 'stars', 'embers', 'mist'].map((v) => [v, { variant: v, intensity: 70 }]),
].filter(([n]) => !opt('--effects') || opt('--effects').split(',').includes(n));

const loads = [];
const noteLoad = () => loads.push(loadavg()[0]);
const f1 = (v) => (Number.isFinite(v) ? v.toFixed(1) : 'n/a');

const FOLDERS = [
  ['f_trace001', 'Trace A', THREE, {}],
  ['f_trace002', 'Trace B', [['com.apple.TextEdit', 'TextEdit'], ['com.apple.Maps', 'Maps'], ['com.apple.Music', 'Music'],
    ['com.apple.Photos', 'Photos'], ['com.apple.clock', 'Clock']], {}],
  ...EFFECTS.map(([n, fx], i) => [`f_fx${String(i).padStart(5, '0')}`, `Fx ${n}`, THREE, { bgFx: fx }]),
];

const home = mkdtempSync(join(tmpdir(), 'vk-bench-trace-'));
lib.seedStore(home, FOLDERS.map(([id, name, apps, extra]) => folderRecord(id, name, apps, extra)));
const app = await lib.startApp({ home });
const chrome = await lib.launchBrowser();
const { browser } = chrome;
const rows = [];
// The frames of the desktop page by what they show: the desktop page itself
// and each window by its label (filled in once the windows are open).
let windowTokensByLabel = {};
const frameName = (url) => {
  for (const [label, token] of Object.entries(windowTokensByLabel)) if (url.includes(`token=${token}`)) return label;
  return /^https?:\/\/[^/]+\/(\?|$)/.test(url) ? 'desktop' : null;
};

// Waits inside `f` until `cond` (a function body over `document`) holds, then
// two frames more, and stamps `end:<tag>` into the trace from there: the
// script's own calls add nothing between the input and the mark.
// With `event`, the condition is that event reaching the page (input or click).
const armEnd = (f, tag, cond, event) => f.evaluate(({ tag, cond, event }) => {
  window.vkTraceSeen = false;
  window.vkTraceWhat = event ? `no ${event} event reached the frame's window (${tag})` : `never true (${tag}): ${cond}`;
  if (event) addEventListener(event, () => (window.vkTraceSeen = true), { once: true, capture: true });
  const ok = event ? () => window.vkTraceSeen : new Function('document', cond);
  window.vkTraceDone = new Promise((resolve) => {
    const check = () => (ok(document) ? requestAnimationFrame(() => requestAnimationFrame(() => { console.timeStamp(`end:${tag}`); resolve(); })) : requestAnimationFrame(check));
    requestAnimationFrame(check);
  });
}, { tag, cond, event });
// Waits for the armed end; an end that does not come within 10 s fails the
// run with what it waited for, instead of hanging until the trace times out.
const ended = (f) =>
  f.evaluate(() => Promise.race([window.vkTraceDone.then(() => null), new Promise((r) => setTimeout(() => r(window.vkTraceWhat), 10000))])).then((what) => {
    if (what) throw new Error(`no end within 10 s: ${what}`);
  });
const centre = (b) => [b.x + b.width / 2, b.y + b.height / 2];

// Reads the runs of one interaction from its trace and prints them.
function report(label, events, tag, extra = '') {
  const th = threads(events);
  const wins = windows(events, tag);
  const ws = wins.map((w) => readWindow(events, th, w));
  if (process.env.VK_PROFILE && traced.profile) {
    const hot = hotFunctions(traced.profile, wins, Number(process.env.VK_PROFILE) || 25);
    const line = ([k, v]) => `    ${(v / wins.length).toFixed(1).padStart(7)} ms/run  ${k}`;
    console.log(`  ${label}: self time\n${hot.self.map(line).join('\n')}\n  ${label}: with callees\n${hot.total.map(line).join('\n')}`);
  }
  const pick = (k) => ws.map((w) => w[k]);
  const row = {
    label,
    runs: ws.length,
    own: [median(pick('own')), p90(pick('own'))],
    rest: [median(pick('rest')), p90(pick('rest'))],
    offMain: [median(ws.map((w) => w.compositor + w.raster)), p90(ws.map((w) => w.compositor + w.raster))],
    span: [median(pick('span')), p90(pick('span'))],
    parts: ['scripts', 'style', 'layout', 'paint'].map((k) => `${k} ${f1(median(pick(k)))}`).join(', '),
  };
  rows.push(row);
  // The own work by the frame it was done for (medians of each frame's share, so they need not add up to the median).
  const names = frameNames(events, frameName);
  const split = wins.map((w) => ownByFrame(events, th, w, names));
  const keys = [...new Set(split.flatMap((o) => Object.keys(o)))].sort();
  row.byFrame = Object.fromEntries(keys.map((k) => [k, median(split.map((o) => o[k] ?? 0))]));
  console.log(`${label} (${row.runs} runs): page's own work median ${f1(row.own[0])} ms, p90 ${f1(row.own[1])} (${row.parts});` +
    ` rest of the main thread median ${f1(row.rest[0])}, p90 ${f1(row.rest[1])}; compositor and raster threads median ${f1(row.offMain[0])};` +
    ` input to done median ${f1(row.span[0])}, p90 ${f1(row.span[1])} ms${extra}; load ${loadavg()[0].toFixed(1)}`);
  console.log(`  ${label}: own work by frame, medians: ${keys.map((k) => `${k} ${f1(row.byFrame[k])}`).join(', ')}`);
  // The first run can differ from the rest (code and caches of a first use).
  if (ws.length > 1) {
    const later = ws.slice(1);
    console.log(`  ${label}: first run own ${f1(ws[0].own)} ms (scripts ${f1(ws[0].scripts)}); later runs own median ${f1(median(later.map((w) => w.own)))},` +
      ` p90 ${f1(p90(later.map((w) => w.own)))} (scripts ${f1(median(later.map((w) => w.scripts)))})`);
  }
  return ws;
}

try {
  const page = await lib.openDesktop(browser, app);
  let frame = await lib.builderReady(page, { timeout: 20000 });
  const tokens = await lib.windowTokens(page);
  windowTokensByLabel = tokens;
  for (const [id, name] of FOLDERS) await lib.callFrom(frame, tokens.main, 'pin_folder_to_dock', { id, name, png: RED_PNG, restart: false });
  await lib.callFrom(frame, tokens.main, 'restart_dock');
  for (const [, name] of FOLDERS) await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`, { timeout: 20000 });
  const popup = await lib.windowFrame(page, 'popup');
  const twoFrames = (f) => f.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  // The first folder in the builder, with Creator mode on (the customise column).
  await frame.click('button[aria-label="Creator mode"]');
  await frame.click('[data-sidebar] [role="tab"]:has-text("My folders")');
  await frame.locator('[data-my-folder="f_trace001"]').click();
  await frame.click('[data-sidebar] [role="tab"]:has-text("Presets")');
  await frame.waitForSelector('[data-preview-band] [data-popup-card]');
  await sleep(1000);

  // ------------------------------------------------------------ preset click
  if (ONLY.has('preset')) {
    const ids = ['ap-a6zgc7j', 'ap-1w11fr6'];
    await frame.waitForSelector('[data-preset-card]', { timeout: 20000 });
    const spots = [];
    for (const id of ids) spots.push(centre(await frame.locator(`[data-preset-card="${id}"]`).boundingBox()));
    const { events } = await traced(browser, page, async () => {
      for (let i = 0; i < RUNS; i++) {
        await armEnd(frame, 'preset', `return document.querySelector('[data-preset-card="${ids[i % 2]}"]')?.hasAttribute('data-active')`);
        await stamp(page, 'begin:preset');
        await page.mouse.click(...spots[i % 2]);
        await ended(frame);
        noteLoad();
        await sleep(250);
      }
    });
    report('preset click', events, 'preset');
  }

  // ------------------------------------------------------------ settings
  if (ONLY.has('settings')) {
    const sections = ['appearance', 'popup', 'keyboard', 'general'];
    const { events } = await traced(browser, page, async () => {
      for (let i = 0; i < RUNS; i++) {
        // A closed view may stay mounted (hidden): only an open one counts.
        await armEnd(frame, 'cmd-comma', "return !!document.querySelector('[data-settings-view]:not([data-settings-hidden]) [data-settings-body] [data-settings-header]')");
        await stamp(page, 'begin:cmd-comma');
        // The key as the page receives it (the desktop page forwards real key presses the same way).
        await frame.evaluate(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: ',', metaKey: true, bubbles: true })));
        await ended(frame);
        await sleep(150);
        const id = sections[i % sections.length];
        const spot = centre(await frame.locator(`[data-settings-section="${id}"]`).boundingBox());
        await armEnd(frame, 'section', `return !!document.querySelector('[data-settings-section-open="${id}"]:not([data-settings-hidden])')`);
        await stamp(page, 'begin:section');
        await page.mouse.click(...spot);
        await ended(frame);
        noteLoad();
        await page.keyboard.press('Meta+BracketLeft');
        await frame.waitForSelector('[data-settings-view]', { state: 'hidden' });
        await sleep(150);
      }
    });
    report('Command-comma to the settings shown', events, 'cmd-comma');
    report('settings section switch', events, 'section');
  }

  // ------------------------------------------------------------ slider
  if (ONLY.has('slider')) {
    const box = await frame.locator('[data-customize-panel] [data-panel-slider]', { hasText: 'Opacity' }).locator('input').boundingBox();
    const y = box.y + box.height / 2;
    const x0 = box.x + 10;
    await page.mouse.move(x0 + box.width / 2, y);
    await page.mouse.down();
    const { events } = await traced(browser, page, async () => {
      for (let i = 0; i < RUNS; i++) {
        const x = x0 + ((i * 37) % Math.max(8, box.width - 20));
        await armEnd(frame, 'slider', null, 'input');
        await stamp(page, 'begin:slider');
        await page.mouse.move(x, y);
        await ended(frame);
        noteLoad();
        await sleep(60);
      }
    });
    await page.mouse.up();
    report('slider write during a drag', events, 'slider');
  }

  // ------------------------------------------------------------ shuffle
  if (ONLY.has('shuffle')) {
    // The button sits under the preset gallery, below the sidebar's fold: a
    // click at its unscrolled place would land outside the builder window.
    const shuffle = frame.locator('[data-shuffle-styles]');
    await shuffle.scrollIntoViewIfNeeded();
    await sleep(300);
    const sbox = await shuffle.boundingBox();
    const hit = await frame.evaluate(() => {
      const b = document.querySelector('[data-shuffle-styles]').getBoundingClientRect();
      return !!document.elementFromPoint(b.x + b.width / 2, b.y + b.height / 2)?.closest('[data-shuffle-styles]');
    });
    if (!hit) throw new Error('"Shuffle styles" is covered or out of the builder window: a click would not reach it');
    const { events } = await traced(browser, page, async () => {
      for (let i = 0; i < RUNS; i++) {
        await armEnd(frame, 'shuffle', null, 'click');
        await stamp(page, 'begin:shuffle');
        await page.mouse.click(sbox.x + sbox.width / 2, sbox.y + sbox.height / 2);
        await ended(frame);
        noteLoad();
        await sleep(250);
      }
    });
    report('shuffle styles', events, 'shuffle');
  }

  // ------------------------------------------------------------ tile click
  const hidePopup = async () => {
    await lib.callFrom(frame, tokens.main, 'hide_folder_popup');
    for (let i = 0; i < 100 && (await lib.popupWindow(page)).visible; i++) await sleep(10);
    await nextSecond(30);
  };
  // The popup as the desktop page shows it: its window at alpha 1 and the card of `id` laid out with its icons.
  const popupReady = (id, tag) => page.evaluate(({ id, tag }) => new Promise((resolve) => {
    const end = performance.now() + 10000;
    // Counted in the page's scripts while it polls: the popup's page is
    // looked into only once its window shows at alpha 1.
    const f = document.querySelector('.vk-frame[data-window="popup"]');
    const shown = () => {
      if (!f || f.classList.contains('hidden') || f.style.opacity !== '1') return false;
      const card = f.querySelector('iframe')?.contentDocument?.querySelector('[data-popup-card]');
      if (!card || card.getAttribute('data-folder-id') !== id || card.hasAttribute('data-loading')) return false;
      const imgs = [...card.querySelectorAll('[data-app-cell] img')];
      return imgs.length > 0 && imgs.every((im) => im.complete && im.naturalWidth > 0);
    };
    const check = () => {
      const ok = shown();
      if (ok) {
        if (tag) console.timeStamp(`end:${tag}`);
        resolve(performance.now());
      }
      else if (performance.now() > end) resolve(null);
      else requestAnimationFrame(check);
    };
    check();
  }), { id, tag });
  async function clickTile(name) {
    const tile = await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`);
    const box = await tile.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
  if (ONLY.has('tile')) {
    // The first opening of the page's life has its start-up spinner: not counted.
    await clickTile(FOLDERS[0][1]);
    await popupReady(FOLDERS[0][0]);
    await sleep(1200);
    await hidePopup();
    const readyMs = [];
    const tileBoxes = {};
    for (const [, name] of FOLDERS.slice(0, 2)) tileBoxes[name] = await (await page.waitForSelector(`#dock-sim-tiles .sim-tile[data-title="${name}"]`)).boundingBox();
    const { events } = await traced(browser, page, async () => {
      for (let i = 0; i < RUNS; i++) {
        const [id, name] = FOLDERS[(i + 1) % 2];
        const box = tileBoxes[name];
        const ready = popupReady(id, 'tile');
        const t0 = await page.evaluate(() => {
          console.timeStamp('begin:tile');
          return performance.now();
        });
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        const t1 = await ready;
        if (t1 !== null) readyMs.push(t1 - t0);
        noteLoad();
        await hidePopup();
      }
    });
    report('tile click, alternating two folders', events, 'tile',
      `; popup ready median ${f1(median(readyMs))} ms, p90 ${f1(p90(readyMs))} (polled each frame, so up to a frame late)`);
  }

  // ------------------------------------------------------------ effects
  if (ONLY.has('effects') && EFFECTS.length) {
    await page.evaluate(() => window.vkDesktop.call('sim:window-close', { label: 'main' }));
    await sleep(800);
    for (const [n] of EFFECTS) {
      const [id, name] = FOLDERS.find(([, fname]) => fname === `Fx ${n}`);
      for (let r = 0; r < EFFECT_RUNS; r++) {
        // Traced from the click, so that the trace holds the start of each animation (and whether it runs on the compositor).
        const { events } = await traced(browser, page, async () => {
          await clickTile(name);
          await popupReady(id);
          await lib.until('the effect in the popup', async () => (await popup.$(`[data-popup-card] [data-fx-variant="${n}"]`)) !== null);
          await sleep(1500);
          await stamp(page, 'begin:fx');
          await sleep(10000);
          await stamp(page, 'end:fx');
          noteLoad();
        });
        const th = threads(events);
        const [w] = windows(events, 'fx').map((win) => readWindow(events, th, win));
        const s = w.span / 1000;
        const expected = w.span / (1000 / 60);
        const pct = (v) => `${((v / w.span) * 100).toFixed(1)} %`;
        const bad = uncomposited(events, th);
        rows.push({ label: `effect ${n}`, effect: w });
        console.log(`effect ${n}, ${s.toFixed(1)} s shown: main thread busy ${pct(w.busy)} (page's own ${pct(w.own)}: scripts ${pct(w.scripts)}, style ${pct(w.style)},` +
          ` layout ${pct(w.layout)}, paint ${pct(w.paint)}; rest ${pct(w.rest)}); compositor thread ${pct(w.compositor)}, raster ${pct(w.raster)};` +
          ` frames drawn ${w.drawFrames} of ${expected.toFixed(0)} expected (${(Math.max(0, 1 - w.drawFrames / expected) * 100).toFixed(1)} % dropped,` +
          ` ${w.droppedFrames} reported dropped), main frames ${w.mainFrames}; load ${loadavg()[0].toFixed(1)}`);
        for (const [k, c] of bad) console.log(`  not composited: ${k} x${c}`);
        await hidePopup();
      }
    }
  }

  console.log(`load average (1 min) during the runs: ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)} (${cpus().length} cores)`);
} finally {
  await chrome.close();
  await app.stop();
  rmSync(home, { recursive: true, force: true });
}
