// WebGL backgrounds in headless Chromium (software WebGL through SwiftShader),
// each at the popup's size (570 x 660): milliseconds a frame per program, the
// live WebGL contexts on the page after switching the variant 40 times (each
// switch mounts a new runner, as the popup and the preview do), and the
// frames drawn over 10 s while the card is hidden.
// Usage: node bench/shaders.mjs [seconds per program]
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { loadavg } from 'node:os';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..');
const { launchBrowser } = await import(pathToFileURL(join(repo, 'tests', 'e2e', 'lib.mjs')).href);
const { serveShaderHarness } = await import(pathToFileURL(join(repo, 'ui', 'src', 'backgrounds', 'shaders', 'harness', 'serve.mjs')).href);
const seconds = Number(process.argv[2] || 4);

const LOOKS = [
  ['glplasma', {}], ['glplasma', { pattern: 1 }], ['glfluid', {}], ['glmetal', {}], ['gllava', {}], ['gllava', { pattern: 1 }],
  ['glcaustic', {}], ['glvortex', {}], ['glstarfield', {}], ['glaurora', {}], ['glaurora', { pattern: 1 }], ['glaurora', { pattern: 2 }],
  ['glarc', {}], ['glcarbon', {}], ['glradiation', {}], ['glclouds', {}], ['rainglass', {}],
];

const harness = await serveShaderHarness();
const chrome = await launchBrowser();
const page = await chrome.browser.newPage({ viewport: { width: 570, height: 660 } });
const errors = [];
page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') errors.push(m.text()); });
await page.goto(harness.url);
await page.waitForFunction(() => window.vkShaderHarness !== undefined);

const show = (fx) => page.evaluate((fx) => window.vkShaderHarness.show(fx), fx);
const frames = () => page.evaluate(() => window.vkShaderHarness.stats.frames);

console.log(`load average ${loadavg()[0].toFixed(1)}`);
console.log('| look | ms a frame | frames |');
console.log('|---|---|---|');
for (const [variant, extra] of LOOKS) {
  await show({ variant, intensity: 70, ...extra });
  await sleep(1000);
  const f0 = await frames();
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const n = (await frames()) - f0;
  const ms = (Date.now() - t0) / Math.max(1, n);
  const name = `${variant}${extra.pattern ? ` pattern ${extra.pattern}` : ''}`;
  console.log(`| ${name} | ${ms.toFixed(1)} | ${n} |`);
}

for (let i = 0; i < 40; i++) {
  const [variant, extra] = LOOKS[i % LOOKS.length];
  await show({ variant, ...extra });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}
const live = await page.evaluate(() => ({ contexts: window.vkShaderHarness.contexts(), runners: window.vkShaderHarness.stats.live }));
console.log(`after 40 variant switches: ${live.contexts} live WebGL contexts on the page, ${live.runners} held by runners`);

await show({ variant: 'glplasma' });
await sleep(500);
await page.evaluate(() => window.vkShaderHarness.hide(true));
await sleep(300);
const h0 = await frames();
await sleep(10_000);
console.log(`hidden for 10 s: ${(await frames()) - h0} frames drawn`);
if (errors.length) console.log(`page warnings: ${errors.slice(0, 5).join(' | ')}`);

await chrome.close();
await harness.close();
