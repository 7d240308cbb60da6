// Round trip of get_app_version from a page in Chromium over the bridge.
// Usage: node bench/bridge_roundtrip.mjs [calls]   (after scripts/build.sh)
import { startApp, launchBrowser, openDesktop, windowFrame, windowTokens } from '../tests/e2e/lib.mjs';

const calls = Number(process.argv[2] || 10000);
const app = await startApp();
const chrome = await launchBrowser();
try {
  const page = await openDesktop(chrome.browser, app);
  const tokens = await windowTokens(page);
  const frame = await windowFrame(page, 'main');
  const times = await frame.evaluate(async ({ token, calls }) => {
    const ws = new WebSocket(`ws://${location.host}/bridge?token=${token}`);
    await new Promise((r) => { ws.onopen = r; });
    let resolve;
    ws.onmessage = () => resolve();
    const call = (id) => new Promise((r) => {
      resolve = r;
      ws.send(JSON.stringify({ id, cmd: 'get_app_version', args: {} }));
    });
    for (let i = 0; i < 500; i++) await call(i);  // warm up
    const out = new Float64Array(calls);
    const start = performance.now();
    for (let i = 0; i < calls; i++) {
      const t0 = performance.now();
      await call(i);
      out[i] = performance.now() - t0;
    }
    // performance.now() is coarsened in the page (about 0.1 ms), so the
    // mean over all calls is reported beside the quantiles.
    return { per: Array.from(out), mean: (performance.now() - start) / calls };
  }, { token: tokens.main, calls });
  const { mean } = times;
  const per = times.per.sort((a, b) => a - b);
  const q = (p) => per[Math.min(per.length - 1, Math.floor(p * per.length))];
  console.log(`get_app_version round trip, ${calls} calls: median ${q(0.5).toFixed(3)} ms, ` +
    `p99 ${q(0.99).toFixed(3)} ms, mean ${mean.toFixed(3)} ms`);
} finally {
  await chrome.close();
  await app.stop();
}
