// Settings and coach marks in the desktop page: Command-comma to the first
// section painted (two frames after it is in the page), switching sections, and the CPU of the page's renderer
// while a coach mark is shown (it is placed again on every frame) against
// the same builder without one. Run by hand:
//   VK_UI_DIST=ui/dist VK_BINARY=build/bin/vellumkite node bench/settings_tips.mjs [rounds]
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { tmpdir } from 'node:os';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { execSync } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..');
const lib = await import(pathToFileURL(join(repo, 'tests', 'e2e', 'lib.mjs')).href);
const rounds = Number(process.argv[2]) || 10;
const ticks = Number(execSync('getconf CLK_TCK').toString().trim()) || 100;

function descendants(root) {
  const kids = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push(Number(d));
    } catch { /* gone */ }
  }
  const out = [];
  const stack = [root];
  while (stack.length) for (const c of kids.get(stack.pop()) ?? []) { out.push(c); stack.push(c); }
  return out.filter((pid) => {
    try { return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer'); } catch { return false; }
  });
}
const cpuTicks = (pid) => {
  try {
    const f = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const s = f.slice(f.lastIndexOf(')') + 2).split(' ');
    return Number(s[11]) + Number(s[12]);
  } catch { return 0; }
};
async function busiestRenderer(ms) {
  const pids = descendants(process.pid);
  const t0 = pids.map(cpuTicks);
  await sleep(ms);
  const used = pids.map((p, i) => cpuTicks(p) - t0[i]);
  return ((Math.max(...used) / ticks / (ms / 1000)) * 100).toFixed(2);
}
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

const home = mkdtempSync(join(tmpdir(), 'vk-bench-settings-'));
lib.writeStoredState(home, { onboardingComplete: true, previewTipsDone: false, locale: 'en' });
const app = await lib.startApp({ home });
const { browser, close } = await lib.launchBrowser();
try {
  const page = await lib.openDesktop(browser, app);
  const frame = await lib.builderReady(page, { timeout: 20000 });
  await frame.waitForSelector('[data-coach-tip]', { timeout: 15000 });
  await sleep(1500);
  const withTip = await busiestRenderer(10000);
  for (let i = 0; i < 5 && (await frame.locator('[data-coach-tip] [data-tip-button]').count()); i++) {
    await frame.click('[data-coach-tip] [data-tip-button]');
    await sleep(400);
  }
  await sleep(1500);
  const without = await busiestRenderer(10000);
  console.log(`busiest renderer over 10 s: with a coach mark ${withTip} %, without ${without} % of one core`);

  // Command-comma to the first section painted, and back with Command-[.
  const open = [];
  const sw = [];
  for (let r = 0; r < rounds; r++) {
    await frame.click('[data-preview-band]', { position: { x: 40, y: 120 } });
    // The key as the page receives it (the desktop page forwards real key presses the same way).
    open.push(await frame.evaluate(() => new Promise((res) => {
      const t = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', { key: ',', metaKey: true, bubbles: true }));
      const done = () => requestAnimationFrame(() => requestAnimationFrame(() => res(performance.now() - t)));
      // A closed view may stay mounted (hidden): only an open one counts.
      const check = () => (document.querySelector('[data-settings-view]:not([data-settings-hidden]) [data-settings-body] [data-settings-header]') ? done() : requestAnimationFrame(check));
      check();
    })));
    for (const s of ['appearance', 'popup', 'keyboard', 'general']) {
      sw.push(await frame.evaluate((id) => new Promise((res) => {
        const t = performance.now();
        document.querySelector(`[data-settings-section="${id}"]`).click();
        const check = () => (document.querySelector(`[data-settings-section-open="${id}"]`)
          ? requestAnimationFrame(() => res(performance.now() - t)) : requestAnimationFrame(check));
        check();
      }), s));
    }
    await page.keyboard.press('Meta+BracketLeft');
    await frame.waitForSelector('[data-settings-view]', { state: 'hidden' });
  }
  console.log(`Command-comma to the first section painted: median ${median(open).toFixed(1)} ms, worst ${Math.max(...open).toFixed(1)} ms (${rounds} rounds)`);
  console.log(`switching sections to the next frame: median ${median(sw).toFixed(1)} ms, worst ${Math.max(...sw).toFixed(1)} ms (${sw.length} switches)`);
  console.log(`load average ${readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}`);
} finally {
  await close();
  await app.stop();
  rmSync(home, { recursive: true, force: true });
}
