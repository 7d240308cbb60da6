// Liquid glass: 12 glass elements on one page (a popup-sized card, nine tiles,
// two buttons) in headless Chromium (WebGL through SwiftShader).
// Figures: the time of one full drawing pass (all 12 drawn), the drawing
// passes over 5 s of a still page and over 5 s of a moving light, and the CPU
// of Chromium's renderer and GPU processes over 10 s of the still page.
// With --builder it measures instead the CPU over 10 s of the still builder
// window in the desktop page (the program started as the end-to-end tests do;
// VK_UI_DIST picks a front end built elsewhere).
// Usage: node bench/glass.mjs [passes] [--builder]
import { readFileSync, readdirSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { execSync } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..');
const { launchBrowser } = await import(pathToFileURL(join(repo, 'tests', 'e2e', 'lib.mjs')).href);
const { serveGlassHarness } = await import(pathToFileURL(join(repo, 'ui', 'src', 'glass', 'harness', 'serve.mjs')).href);
const fullPasses = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 20);
const builderMode = process.argv.includes('--builder');
const ticks = Number(execSync('getconf CLK_TCK').toString().trim()) || 100;

// Chromium's processes below a pid, with their types.
function descendants(root) {
  const byParent = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!byParent.has(ppid)) byParent.set(ppid, []);
      byParent.get(ppid).push(Number(d));
    } catch { /* gone */ }
  }
  const out = [];
  const stack = [root];
  while (stack.length) {
    const p = stack.pop();
    for (const c of byParent.get(p) ?? []) {
      out.push(c);
      stack.push(c);
    }
  }
  return out.filter((pid) => {
    try { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim() === 'chromium'; } catch { return false; }
  }).map((pid) => {
    let cmd = '';
    try { cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' '); } catch { /* gone */ }
    return { pid, type: /--type=([\w-]+)/.exec(cmd)?.[1] ?? 'browser' };
  });
}

function cpuTicks(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(f[11]) + Number(f[12]); // utime + stime
  } catch {
    return 0;
  }
}

// CPU of Chromium's processes over `ms`, by process type, in % of one core.
async function processCpu(ms) {
  const procs = descendants(process.pid);
  const t0 = procs.map((p) => cpuTicks(p.pid));
  await sleep(ms);
  const t1 = procs.map((p) => cpuTicks(p.pid));
  const pct = (t) => `${((t / ticks / (ms / 1000)) * 100).toFixed(1)} %`;
  const byType = new Map();
  procs.forEach((p, i) => {
    if (!byType.has(p.type)) byType.set(p.type, []);
    byType.get(p.type).push(t1[i] - t0[i]);
  });
  return [...byType].filter(([type]) => type !== 'zygote')
    .map(([type, list]) => `${type} ${pct(list.reduce((s, t) => s + t, 0))}` +
      (list.length > 1 ? ` (${list.length} processes, busiest ${pct(Math.max(...list))})` : ''))
    .join(', ') + ' of one core';
}

if (builderMode) {
  const { startApp, openDesktop, windowFrame } = await import(pathToFileURL(join(repo, 'tests', 'e2e', 'lib.mjs')).href);
  const app = await startApp();
  const chrome = await launchBrowser();
  try {
    const page = await openDesktop(chrome.browser, app);
    const frame = await windowFrame(page, 'main');
    await frame.waitForFunction(() => window.__vkGlass?.stats.draws > 0 && window.__vkGlass.stats.idle, null, { timeout: 60000 });
    await sleep(3000);
    const a = await frame.evaluate(() => window.__vkGlass.stats);
    const cpu = await processCpu(10000);
    const b = await frame.evaluate(() => window.__vkGlass.stats);
    console.log(`still builder window (${b.draws} glass canvases drawn), 10 s: ${b.drawPasses - a.drawPasses} drawing passes, ` +
      `${b.passes - a.passes} checks taking ${(b.loopMs - a.loopMs).toFixed(1)} ms; CPU ${cpu}`);
  } finally {
    await chrome.close();
    await app.stop();
  }
  process.exit(0);
}

const site = await serveGlassHarness();
// The same page without glass, in a browser of its own: what the page and
// Chromium cost by themselves.
{
  const plainChrome = await launchBrowser();
  const plain = await plainChrome.browser.newPage({ viewport: { width: 1000, height: 600 }, deviceScaleFactor: 1 });
  await plain.goto(`${site.url}?scene=bench&glass=0`);
  await sleep(6000);
  console.log(`without glass, still page, 10 s: CPU ${await processCpu(10000)}`);
  await plainChrome.close();
}
const chrome = await launchBrowser();
try {
  const page = await chrome.browser.newPage({ viewport: { width: 1000, height: 600 }, deviceScaleFactor: 1 });
  await page.goto(`${site.url}?scene=bench`);
  await page.waitForFunction(() => window.__vkGlass?.stats.draws >= 12, null, { timeout: 60000 });
  const stats = () => page.evaluate(() => window.__vkGlass.stats);
  // CPU of the still page over 10 s, once nothing draws any more.
  for (let quiet = 0; quiet < 4;) {
    const n = (await stats()).drawPasses;
    await sleep(500);
    quiet = (await stats()).drawPasses === n ? quiet + 1 : 0;
  }
  let a = await stats();
  const cpu = await processCpu(10000);
  let b = await stats();
  console.log(`still page, 10 s: ${b.drawPasses - a.drawPasses} drawing passes, ${b.passes - a.passes} checks taking ${(b.loopMs - a.loopMs).toFixed(1)} ms; CPU ${cpu}`);

  // One full drawing pass: forget every signature and wait for the redraw.
  const times = [];
  for (let i = 0; i < fullPasses; i++) {
    const before = await stats();
    await page.evaluate(() => window.__vkGlass.invalidate());
    await page.waitForFunction((n) => window.__vkGlass.stats.drawPasses > n, before.drawPasses);
    const after = await stats();
    if (after.draws - before.draws === 12) times.push(after.lastDrawPassMs);
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`full drawing pass (12 elements, ${times.length} runs): median ${median.toFixed(1)} ms, min ${times[0].toFixed(1)} ms, max ${times.at(-1).toFixed(1)} ms`);

  // Still page: drawing passes over 5 s.
  a = await stats();
  await sleep(5000);
  b = await stats();
  console.log(`still page, 5 s: ${b.drawPasses - a.drawPasses} drawing passes (${b.passes - a.passes} checks, ${b.frames - a.frames} frames)`);

  // Moving light: a new direction on every animation frame for 5 s.
  await page.evaluate(() => {
    const t0 = performance.now();
    const step = () => {
      const t = (performance.now() - t0) / 1000;
      window.harness.setLight(Math.cos(t * 2) * 0.55, Math.sin(t * 2) * 0.55);
      if (!window.__stopLight) requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  await sleep(500);
  a = await stats();
  await sleep(5000);
  b = await stats();
  await page.evaluate(() => { window.__stopLight = true; });
  const rate = (b.drawPasses - a.drawPasses) / 5;
  console.log(`moving light, 5 s: ${b.drawPasses - a.drawPasses} drawing passes (${rate.toFixed(1)} per second, ${((b.draws - a.draws) / 5).toFixed(0)} canvases per second)`);

} finally {
  await chrome.close();
  await site.close();
}
