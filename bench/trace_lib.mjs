// Chromium traces of the desktop page, taken through playwright-core, and
// their reading: the busy time of the pages' renderer main thread, split into
// the page's own work (scripts, style, layout, paint recording) and the rest
// (compositing steps on the main thread: layerize, commit and the like), the
// time of the compositor and raster threads, and the frames the renderer's
// compositor drew or dropped. Windows of the trace are delimited by
// `console.timeStamp` marks stamped from the desktop page.

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const CATEGORIES = [
  'toplevel',
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'blink.animations',
  'v8.execute',
].join(',');

/** Runs `fn` while tracing the browser; answers its result and the parsed trace events. */
export async function traced(browser, page, fn) {
  // VK_PROFILE also samples the renderer's scripts (every frame of the page
  // shares its isolate), for `hotFunctions`.
  const cdp = process.env.VK_PROFILE ? await page.context().newCDPSession(page) : null;
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
    await cdp.send('Profiler.start');
  }
  await browser.startTracing(page, { categories: CATEGORIES.split(','), screenshots: false });
  let result;
  try {
    result = await fn();
  } catch (e) {
    // The interaction's own error is what matters: the trace is stopped
    // without waiting long, and a failure to stop it is only noted.
    const stop = Promise.race([browser.stopTracing(), new Promise((_, no) => setTimeout(() => no(new Error('timed out')), 10000))]);
    await stop.catch((e2) => console.error(`(stopping the trace after the error failed too: ${e2.message})`));
    if (cdp) await cdp.detach().catch(() => {});
    throw e;
  }
  if (cdp) {
    traced.profile = (await cdp.send('Profiler.stop')).profile;
    await cdp.detach();
    if (process.env.VK_TRACE_DIR) writeFileSync(join(process.env.VK_TRACE_DIR, `profile-${Date.now()}.cpuprofile`), JSON.stringify(traced.profile));
  }
  const buf = await browser.stopTracing();
  // VK_TRACE_DIR keeps each trace, to open in the browser's performance panel.
  if (process.env.VK_TRACE_DIR) writeFileSync(join(process.env.VK_TRACE_DIR, `trace-${Date.now()}.json`), buf);
  const parsed = JSON.parse(buf.toString('utf8'));
  traced.events = Array.isArray(parsed) ? parsed : parsed.traceEvents;
  return { result, events: traced.events };
}

/** Stamps a mark into the trace from the desktop page (its renderer). */
export const stamp = (page, name) => page.evaluate((n) => console.timeStamp(n), name);

const SCRIPT = new Set(['FunctionCall', 'EvaluateScript', 'v8.compile', 'v8.compileModule', 'v8.evaluateModule', 'TimerFire', 'FireAnimationFrame',
  'EventDispatch', 'RunMicrotasks', 'v8.run', 'V8.Execute', 'MajorGC', 'MinorGC', 'V8.GCScavenger', 'V8.GCFinalizeMC', 'ParseHTML',
  'FireIdleCallback', 'XHRReadyStateChange', 'XHRLoad', 'v8.callFunction', 'HandlePostMessage', 'BlinkGC.AtomicPhase', 'ResourceReceivedData']);
const STYLE = new Set(['UpdateLayoutTree', 'RecalculateStyles', 'ParseAuthorStyleSheet', 'InvalidateLayout', 'ScheduleStyleRecalculation']);
const LAYOUT = new Set(['Layout', 'IntersectionObserverController::computeIntersections', 'ComputeIntersections']);
const PAINT = new Set(['Paint', 'PrePaint', 'PaintImage', 'Decode Image']);

function union(intervals) {
  const s = intervals.filter(([a, b]) => b > a).sort((x, y) => x[0] - y[0]);
  let total = 0;
  let end = -Infinity;
  let start = 0;
  for (const [a, b] of s) {
    if (a > end) {
      if (end > -Infinity) total += end - start;
      start = a;
      end = b;
    } else if (b > end) end = b;
  }
  if (end > -Infinity) total += end - start;
  return total;
}

/** Threads by role: the renderer main thread of the busiest renderer, its compositor and raster threads. */
export function threads(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const busy = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur) continue;
    if (names.get(`${e.pid}:${e.tid}`) === 'CrRendererMain') busy.set(e.pid, (busy.get(e.pid) ?? 0) + e.dur);
  }
  const pid = [...busy.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
  const of = (pred) => [...names.entries()].filter(([k, n]) => Number(k.split(':')[0]) === pid && pred(n)).map(([k]) => Number(k.split(':')[1]));
  return {
    pid,
    renderers: busy.size,
    main: of((n) => n === 'CrRendererMain')[0],
    compositor: of((n) => n === 'Compositor')[0],
    raster: of((n) => /^CompositorTileWorker/.test(n)),
  };
}

/** The windows between pairs of marks `begin:<tag>` / `end:<tag>` (in µs of the trace clock). */
export function windows(events, tag) {
  const marks = events.filter((e) => e.name === 'TimeStamp' && e.args?.data?.message).map((e) => ({ ts: e.ts, m: e.args.data.message }));
  const out = [];
  let open = null;
  for (const { ts, m } of marks.sort((a, b) => a.ts - b.ts)) {
    if (m === `begin:${tag}`) open = ts;
    else if (m === `end:${tag}` && open !== null) {
      out.push([open, ts]);
      open = null;
    }
  }
  return out;
}

/**
 * Reads one window [t0, t1] of the trace: times in ms. `own` is the page's
 * own work on the renderer main thread (scripts, style, layout, paint), `rest`
 * the other busy time there; `compositor` and `raster` the busy time of those
 * threads of the same renderer.
 */
export function readWindow(events, th, [t0, t1]) {
  const clip = (e) => [Math.max(t0, e.ts), Math.min(t1, e.ts + e.dur)];
  const on = (tid) => events.filter((e) => e.ph === 'X' && e.dur && e.pid === th.pid && e.tid === tid && e.ts < t1 && e.ts + e.dur > t0);
  const main = on(th.main);
  const busy = union(main.map(clip));
  const kind = (set) => union(main.filter((e) => set.has(e.name)).map(clip));
  const own = union(main.filter((e) => SCRIPT.has(e.name) || STYLE.has(e.name) || LAYOUT.has(e.name) || PAINT.has(e.name)).map(clip));
  const comp = union(on(th.compositor).map(clip));
  const raster = th.raster.reduce((a, tid) => a + union(on(tid).map(clip)), 0);
  const frameEv = events.filter((e) => e.pid === th.pid && e.ts >= t0 && e.ts < t1);
  const count = (name) => frameEv.filter((e) => e.name === name).length;
  const ms = (us) => us / 1000;
  return {
    span: ms(t1 - t0),
    busy: ms(busy),
    own: ms(own),
    rest: ms(busy - own),
    scripts: ms(kind(SCRIPT)),
    style: ms(kind(STYLE)),
    layout: ms(kind(LAYOUT)),
    paint: ms(kind(PAINT)),
    compositor: ms(comp),
    raster: ms(raster),
    beginFrames: count('BeginFrame'),
    drawFrames: count('DrawFrame'),
    droppedFrames: count('DroppedFrame'),
    mainFrames: count('BeginMainThreadFrame'),
  };
}

/** The frame an event of the renderer names (scripts, style, layout and paint events carry one), or null. */
const frameOf = (e) => e.args?.data?.frame ?? e.args?.beginData?.frame ?? null;

/**
 * The frames of the trace by id, each named by `name(url)` (a falsy answer
 * leaves the frame out): from the frames listed when tracing started and
 * those committed since.
 */
export function frameNames(events, name) {
  const out = new Map();
  const note = (id, url) => {
    const n = id && url ? name(url) : null;
    if (n) out.set(id, n);
  };
  for (const e of events) {
    if (e.name === 'TracingStartedInBrowser') for (const f of e.args?.data?.frames ?? []) note(f.frame, f.url);
    else if (e.name === 'FrameCommittedInBrowser') note(e.args?.data?.frame, e.args?.data?.url);
  }
  return out;
}

/**
 * The page's own work of one window [t0, t1] split by the frame it was done
 * for, in ms: each instant goes to the innermost event that names a frame
 * (a frame's script that lays out another frame counts for the one laid
 * out), to `names`' name of that frame, and the rest of the own work to
 * "other".
 */
export function ownByFrame(events, th, [t0, t1], names) {
  const own = (e) => SCRIPT.has(e.name) || STYLE.has(e.name) || LAYOUT.has(e.name) || PAINT.has(e.name);
  const main = events.filter((e) => e.ph === 'X' && e.dur && e.pid === th.pid && e.tid === th.main && e.ts < t1 && e.ts + e.dur > t0 && own(e));
  const framed = main
    .filter((e) => frameOf(e))
    .map((e) => ({ a: Math.max(t0, e.ts), b: Math.min(t1, e.ts + e.dur), name: names.get(frameOf(e)) ?? 'other frame' }));
  const cuts = [...new Set(framed.flatMap((x) => [x.a, x.b]))].sort((x, y) => x - y);
  const out = {};
  for (let i = 0; i + 1 < cuts.length; i++) {
    const [a, b] = [cuts[i], cuts[i + 1]];
    // The innermost: the latest started of the events over the segment (same start: the shorter).
    let best = null;
    for (const x of framed) if (x.a <= a && x.b >= b && (!best || x.a > best.a || (x.a === best.a && x.b < best.b))) best = x;
    if (best) out[best.name] = (out[best.name] ?? 0) + (b - a) / 1000;
  }
  const all = union(main.map((e) => [Math.max(t0, e.ts), Math.min(t1, e.ts + e.dur)])) / 1000;
  const placed = Object.values(out).reduce((s, v) => s + v, 0);
  out.other = Math.max(0, all - placed);
  return out;
}

/**
 * The functions that took the most time in the windows `wins` (µs of the
 * trace clock) of a sampled CPU profile: self time and time including
 * callees, in ms summed over the windows, `n` of each.
 */
export function hotFunctions(profile, wins, n = 25) {
  const byId = new Map(profile.nodes.map((nd) => [nd.id, nd]));
  const parent = new Map();
  for (const nd of profile.nodes) for (const c of nd.children ?? []) parent.set(c, nd.id);
  const key = (nd) => {
    const f = nd.callFrame;
    const file = f.url ? f.url.split('/').pop() : '';
    return `${f.functionName || '(anonymous)'} ${file}:${f.lineNumber + 1}:${f.columnNumber + 1}`;
  };
  const self = new Map();
  const total = new Map();
  let t = profile.startTime;
  const times = profile.timeDeltas.map((d) => (t += d));
  for (let i = 0; i < profile.samples.length - 1; i++) {
    const at = times[i];
    if (!wins.some(([a, b]) => at >= a && at < b)) continue;
    const dur = (times[i + 1] - at) / 1000;
    let nd = byId.get(profile.samples[i]);
    const k0 = key(nd);
    if (k0.startsWith('(idle)')) continue;
    self.set(k0, (self.get(k0) ?? 0) + dur);
    const seen = new Set();
    for (; nd; nd = byId.get(parent.get(nd.id))) {
      const k = key(nd);
      if (seen.has(k)) continue;
      seen.add(k);
      total.set(k, (total.get(k) ?? 0) + dur);
    }
  }
  const top = (m) => [...m.entries()].sort((a, b) => b[1] - a[1]).slice(0, n);
  return { self: top(self), total: top(total) };
}

/** Animations of the renderer that Chromium could not run on the compositor, with its reasons. */
export function uncomposited(events, th) {
  const out = new Map();
  for (const e of events) {
    if (e.pid !== th.pid || e.name !== 'Animation') continue;
    const d = e.args?.data;
    if (!d || d.compositeFailed === undefined || d.compositeFailed === 0) continue;
    const key = `${d.name ?? '?'}: failed ${d.compositeFailed}${d.unsupportedProperties?.length ? ` (${d.unsupportedProperties.join(', ')})` : ''}`;
    out.set(key, (out.get(key) ?? 0) + 1);
  }
  return out;
}

export const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN;
};
export const p90 = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? s[Math.min(s.length - 1, Math.ceil(0.9 * s.length) - 1)] : NaN;
};
