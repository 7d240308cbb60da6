// Resident memory of the program through the floods of the hostile-page
// suite (tests/e2e/hostile.test.mjs), each on a fresh program: the level
// before, the peak during the flood and the level after it (its connections
// closed), whether it came back within 20 MB, and how soon a page is
// answered once the flood is in.
// Usage: node bench/hostile_memory.mjs [--frames N] [--sockets N] [--half-open N]
//   (after scripts/build.sh; VK_BINARY runs another build)
import net from 'node:net';
import { sleep } from '../tests/e2e/lib.mjs';
import {
  MB, RawPage, capFlood, emptyFrameFlood, pageStillAnswers, peakRssDuring, rssBytes, settledRss, startProgram, windowTokensOf,
} from '../tests/e2e/hostile-lib.mjs';

const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const frames = option('frames', 1000000);
const sockets = option('sockets', 24);
const halfOpen = option('half-open', 400);

// Runs `flood(app, tokens)` (which answers a function that closes what it
// opened) on a fresh program and measures around it.
async function measure(name, flood, { nofile } = {}) {
  const app = await startProgram({ nofile });
  try {
    const tokens = await windowTokensOf(app);
    await pageStillAnswers(app, tokens.main);
    const before = rssBytes(app.pid);
    const started = Date.now();
    const { peak, result: close } = await peakRssDuring(app.pid, () => flood(app, tokens));
    const floodMs = Date.now() - started;
    // The program answers a page after the flood.
    const asked = Date.now();
    let answers = true;
    await pageStillAnswers(app, tokens.main, { timeout: 60000 }).catch(() => { answers = false; });
    const answerMs = Date.now() - asked;
    await close();
    const after = await settledRss(app.pid, before, { timeout: 10000 });
    return { name, before, peak, after, floodMs, answers, answerMs, back: after - before <= 20 * MB };
  } finally {
    await app.stop();
  }
}

const rows = [];

rows.push(await measure(`${frames.toLocaleString('en')} empty binary frames, 255-byte keys, one connection`, async (app, tokens) => {
  const page = await RawPage.open(app, tokens.main);
  await emptyFrameFlood(page, frames);
  return () => page.destroy();
}));

rows.push(await measure(`${sockets} connections, 72 MB of unclaimed 8 MB arrays each`, async (app, tokens) => {
  const pages = await Promise.all(Array.from({ length: sockets }, () => RawPage.open(app, tokens.main)));
  await Promise.all(pages.map((p) => capFlood(p, 72 * MB)));
  return () => Promise.all(pages.map((p) => p.destroy()));
}));

rows.push(await measure(`${halfOpen} half-open connections, open-file limit 256`, async (app) => {
  const socks = [];
  for (let i = 0; i < halfOpen; i++) {
    const s = net.connect({ host: '127.0.0.1', port: app.port });
    s.on('error', () => {});
    socks.push(s);
  }
  while (socks.some((s) => s.connecting)) await sleep(20);
  // The peak is sampled while they sit.
  await sleep(3000);
  return () => socks.forEach((s) => s.destroy());
}, { nofile: 256 }));

const mb = (b) => (b / MB).toFixed(1);
console.log('| flood | before (MB) | peak (MB) | after (MB) | back within 20 MB | flood sent in (ms) '
  + '| a page answered after the flood in (ms) |');
console.log('|---|---|---|---|---|---|---|');
for (const r of rows) {
  console.log(`| ${r.name} | ${mb(r.before)} | ${mb(r.peak)} | ${mb(r.after)} | ${r.back ? 'yes' : 'no'} | ${r.floodMs} `
    + `| ${r.answers ? r.answerMs : 'no answer'} |`);
}
