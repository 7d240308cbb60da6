// The simulated desktop: draws the shell's window model and the Dock, and
// reports the user's clicks to the native side over the bridge.
import { renderAppKit, installFocusLoss, installAccentPicker, closeShareSheet } from './appkit.js';

const token = new URLSearchParams(location.search).get('token') || '';
const frames = new Map();
let ws;
let nextId = 1;
const pending = new Map();
const listeners = new Map();

export function call(cmd, args = {}) {
  return new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    ws.send(JSON.stringify({ id, cmd, args }));
  });
}

export function on(event, fn) {
  if (!listeners.has(event)) listeners.set(event, new Set());
  listeners.get(event).add(fn);
}

function connect() {
  return new Promise((resolve) => {
    ws = new WebSocket(`ws://${location.host}/bridge?token=${encodeURIComponent(token)}`);
    ws.onopen = () => resolve();
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.event) {
        for (const fn of listeners.get(msg.event) || []) fn(msg.payload);
        return;
      }
      const p = pending.get(msg.id);
      if (!p) return;
      pending.delete(msg.id);
      if ('err' in msg) p.reject(new Error(msg.err));
      else p.resolve(msg.ok);
    };
  });
}

function frameFor(w) {
  let f = frames.get(w.label);
  if (f) return f;
  const el = document.createElement('div');
  el.className = 'vk-frame';
  el.dataset.window = w.label;
  const vib = document.createElement('div');
  vib.className = 'vibrancy';
  el.appendChild(vib);
  let iframe = null;
  if (w.src && w.src !== 'about:blank') {
    iframe = document.createElement('iframe');
    iframe.src = w.src;
    iframe.title = w.title || w.label;
    // A press into a window's page is a press outside the share sheet too
    // (the pages are of this origin: their presses can be watched).
    // Keys typed into a window's page reach the global shortcuts too: on a
    // Mac they fire whichever window is key.
    iframe.addEventListener('load', () => {
      try {
        iframe.contentWindow.addEventListener('mousedown', (e) => {
          closeShareSheet();
          closeMenu();
          notePress(w.label, iframe, e);
        }, true);
        iframe.contentWindow.addEventListener('mousemove', (e) => dragMove(iframe, e), true);
        iframe.contentWindow.addEventListener('mouseup', endPress, true);
        iframe.contentWindow.addEventListener('keydown', onWindowKey, true);
        iframe.contentWindow.addEventListener('keyup', onWindowKey, true);
      } catch {
        /* a page of another origin */
      }
      // A page that loads into the key window takes the keys at once.
      const cur = frames.get(w.label);
      if (cur?.keyed) takeKeys(cur);
    });
    el.appendChild(iframe);
  }
  let lights = null;
  if (w.decorations) {
    // The three buttons, each drawn at the frame the window model gives it.
    lights = document.createElement('div');
    lights.className = 'vk-lights';
    lights.innerHTML = '<span class="close" title="Close"></span><span class="min" title="Minimize"></span><span class="zoom"></span>';
    lights.querySelector('.close').addEventListener('click', (e) => {
      e.stopPropagation();
      call('sim:window-close', { label: w.label });
    });
    lights.querySelector('.min').addEventListener('click', (e) => {
      e.stopPropagation();
      // Disabled on a window that cannot be minimised.
      if (frames.get(w.label)?.model.minimizable) call('sim:window-minimize', { label: w.label });
    });
    el.appendChild(lights);
  }
  el.addEventListener('mousedown', () => {
    const cur = frames.get(w.label);
    if (cur && !cur.model.focused) call('sim:window-focus', { label: w.label });
  }, true);
  // A wheel over a window never moves the screen: this page is taller than
  // the screen (the panels below it), and a window's page that cannot scroll
  // would hand its wheel on to this one.
  el.addEventListener('mouseenter', () => { document.documentElement.style.overflow = 'hidden'; });
  el.addEventListener('mouseleave', () => { document.documentElement.style.overflow = ''; });
  document.getElementById('windows').appendChild(el);
  const edges = resizeEdges(w.label);
  document.getElementById('windows').appendChild(edges);
  f = { el, vib, iframe, lights, edges, model: w };
  frames.set(w.label, f);
  return f;
}

// Window drags. A page asks for one (`start_dragging`) on a press into an
// empty part of its window; the window then follows the pointer from where
// the button went down until it comes up, as the window server does, its top
// never above the menu bar. The pointer stays on the same spot of the window,
// so its moves keep arriving in the window's own page.
let press = null; // the button down in a window's page: { label, x, y } in screen points
let drag = null; // { label, from, x0, y0, x, y }

function screenPoint(iframe, e) {
  const r = iframe.getBoundingClientRect();
  const s = document.getElementById('screen').getBoundingClientRect();
  return { x: r.left - s.left + e.clientX, y: r.top - s.top + e.clientY };
}

function takeKeys(f) {
  try {
    if (f.iframe && document.activeElement !== f.iframe) f.iframe.contentWindow?.focus();
  } catch {
    /* a page of another origin */
  }
}

function notePress(label, iframe, e) {
  press = e.button === 0 ? { label, ...screenPoint(iframe, e) } : null;
}

function endPress() {
  press = null;
  drag = null;
}

on('sim://window-drag', ({ label }) => {
  const f = frames.get(label);
  // The button may already be up: a click, not a drag.
  if (!press || press.label !== label || !f) return;
  drag = { label, from: press, x0: f.model.x, y0: f.model.y };
});

// A sender of `cmd` that keeps one call on its way at a time: what is asked
// meanwhile waits, and only the latest of it is sent (a pointer outruns the
// bridge; every step in between is stale by then).
function latestOnly(cmd) {
  let sending = false;
  let waiting = null;
  const send = (args) => {
    if (sending) {
      waiting = args;
      return;
    }
    sending = true;
    call(cmd, args)
      .catch((e) => console.warn(`[${cmd}]`, e.message))
      .finally(() => {
        sending = false;
        const next = waiting;
        waiting = null;
        if (next) send(next);
      });
  };
  return send;
}

const sendMove = latestOnly('sim:window-move');

function dragMove(iframe, e) {
  if (!drag) return;
  if ((e.buttons & 1) === 0) return endPress();
  const f = frames.get(drag.label);
  if (!f || f.iframe !== iframe) return;
  const p = screenPoint(iframe, e);
  const top = document.getElementById('menubar').offsetHeight;
  const x = Math.round(drag.x0 + p.x - drag.from.x);
  const y = Math.round(Math.max(top, drag.y0 + p.y - drag.from.y));
  if (x === drag.x && y === drag.y) return;
  drag.x = x;
  drag.y = y;
  // Drawn at once; the model follows when the native side has moved it.
  f.el.style.left = `${x}px`;
  f.el.style.top = `${y}px`;
  placeEdges(f, x, y, f.model.w, f.model.h);
  sendMove({ label: drag.label, x, y });
}

window.addEventListener('mouseup', endPress, true);

// The edges and corners by which the user resizes a resizable window: a
// band along the frame, half outside it (the frame's rounded corners would
// clip a band inside it). The window keeps at least its minimum size, with
// the opposite edge in place, and its top below the menu bar.
const EDGES = { n: [0, -1], s: [0, 1], e: [1, 0], w: [-1, 0], ne: [1, -1], nw: [-1, -1], se: [1, 1], sw: [-1, 1] };

function resizeEdges(label) {
  const host = document.createElement('div');
  host.className = 'vk-edges';
  host.dataset.edgesOf = label;
  for (const [name, [dx, dy]] of Object.entries(EDGES)) {
    const h = document.createElement('div');
    h.className = `vk-edge ${name}`;
    h.dataset.edge = name;
    h.addEventListener('pointerdown', (e) => {
      const f = frames.get(label);
      if (e.button !== 0 || !f) return;
      e.preventDefault();
      h.setPointerCapture(e.pointerId);
      if (!f.model.focused) call('sim:window-focus', { label });
      const m = f.model;
      const start = { px: e.clientX, py: e.clientY, x: m.x, y: m.y, w: m.w, h: m.h };
      const min = { w: m.minSize?.w ?? 1, h: m.minSize?.h ?? 1 };
      const top = document.getElementById('menubar').offsetHeight;
      const move = (ev) => {
        let { x, y, w, h } = start;
        const mx = ev.clientX - start.px;
        const my = ev.clientY - start.py;
        if (dx > 0) w = Math.max(min.w, start.w + mx);
        if (dx < 0) {
          w = Math.max(min.w, start.w - mx);
          x = start.x + start.w - w;
        }
        if (dy > 0) h = Math.max(min.h, start.h + my);
        if (dy < 0) {
          h = Math.max(min.h, start.h - Math.max(my, top - start.y));
          y = start.y + start.h - h;
        }
        sendResize({ label, x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h) });
      };
      const up = () => {
        h.removeEventListener('pointermove', move);
        h.removeEventListener('pointerup', up);
        h.removeEventListener('pointercancel', up);
      };
      h.addEventListener('pointermove', move);
      h.addEventListener('pointerup', up);
      h.addEventListener('pointercancel', up);
    });
    host.appendChild(h);
  }
  return host;
}

const EDGE_OUT = 4;

function placeEdges(f, x, y, w, h, z, shown) {
  const s = f.edges.style;
  s.left = `${x - EDGE_OUT}px`;
  s.top = `${y - EDGE_OUT}px`;
  s.width = `${w + 2 * EDGE_OUT}px`;
  s.height = `${h + 2 * EDGE_OUT}px`;
  if (z !== undefined) s.zIndex = z;
  if (shown !== undefined) s.display = shown ? 'block' : 'none';
}

const sendResize = latestOnly('sim:window-resize');

function render(model) {
  let z = 10;
  document.getElementById('menubar-app').textContent = model.policy === 'regular' ? model.productName : '';
  for (const w of model.windows) {
    const f = frameFor(w);
    f.model = w;
    const s = f.el.style;
    // A window being dragged stays under the pointer; the model catches up.
    const dragged = !!drag && drag.label === w.label && drag.x !== undefined;
    if (!dragged) {
      s.left = `${w.x}px`;
      s.top = `${w.y}px`;
    }
    s.width = `${w.w}px`;
    s.height = `${w.h}px`;
    s.opacity = String(w.alpha);
    s.borderRadius = `${w.cornerRadius}px`;
    s.zIndex = String(w.alwaysOnTop ? 3000 + z : z);
    z += 1;
    f.el.classList.toggle('hidden', !w.visible || !!w.minimized);
    f.el.classList.toggle('shadow', !!w.shadow);
    f.el.classList.toggle('dark', w.appearance === 'dark');
    f.el.classList.toggle('focused', !!w.focused);
    // The window that becomes key gets the keyboard, as on a Mac: its page
    // hears what is typed without a click first. The popup's keys go to it
    // from this page instead (see forwardToPopup).
    const keyed = !!w.focused && w.visible && !w.minimized && w.label !== 'popup';
    if (keyed && !f.keyed) takeKeys(f);
    f.keyed = keyed;
    f.vib.style.display = w.vibrancy != null && !w.glass ? 'block' : 'none';
    placeEdges(f, dragged ? drag.x : w.x, dragged ? drag.y : w.y, w.w, w.h, s.zIndex,
      !!(w.resizable && w.decorations && w.visible && !w.minimized));
    if (f.lights) {
      const kinds = { close: '.close', minimize: '.min', zoom: '.zoom' };
      for (const [kind, sel] of Object.entries(kinds)) {
        const span = f.lights.querySelector(sel);
        const b = (w.buttons || []).find((x) => x.kind === kind);
        span.style.display = b ? 'block' : 'none';
        if (!b) continue;
        span.style.left = `${b.x}px`;
        span.style.top = `${b.y}px`;
        span.style.width = `${b.w}px`;
        span.style.height = `${b.h}px`;
      }
      f.lights.querySelector('.zoom').classList.toggle('enabled', !!w.zoomEnabled);
      f.lights.querySelector('.min').classList.toggle('enabled', !!w.minimizable);
    }
  }
  renderDock(model);
  renderAppKit(model);
  if (document.getElementById('dock-sim-tiles')) scheduleDockFrames();
}

function renderDock(model) {
  const tiles = document.getElementById('dock-tiles');
  let own = document.getElementById('dock-own');
  if (model.policy === 'regular') {
    if (!own) {
      own = document.createElement('div');
      own.id = 'dock-own';
      own.className = 'dock-tile';
      own.innerHTML = `<span class="label">${model.productName}</span>`;
      own.style.background = 'linear-gradient(135deg,#4aa3ff,#2a6cf0)';
      own.addEventListener('click', () => call('sim:reopen'));
      tiles.prepend(own);
    }
  } else if (own) {
    own.remove();
  }
}

// ---- Displays: screens, desktop picture and Screen Recording ----------------
// The primary screen is the #screen element; the other screens appear in a
// small map under it. The panel beside the map changes the desktop picture
// (the native side rewrites the wallpaper store and posts the change), and the
// dialogs stand for the system's Screen Recording prompt and settings pane.

const DISPLAY_SCALE = 0.12;
let displayModel = null;

function displayStyles() {
  if (document.getElementById('display-styles')) return;
  const st = document.createElement('style');
  st.id = 'display-styles';
  st.textContent = `
#display-strip { display: flex; gap: 24px; padding: 14px; color: #ddd; align-items: flex-start; }
#display-map { position: relative; flex: none; }
#display-map .vk-screen { position: absolute; box-sizing: border-box; border: 1px solid rgba(255,255,255,0.35); background: #333 center/cover no-repeat; cursor: pointer; }
#display-map .vk-screen.primary { border: 2px solid #4aa3ff; }
#display-map .vk-screen.mouse::after { content: ''; position: absolute; left: 50%; top: 50%; width: 6px; height: 6px; margin: -3px; border-radius: 50%; background: #fff; }
#display-map .vk-screen span { position: absolute; left: 4px; bottom: 2px; font-size: 10px; color: #fff; text-shadow: 0 1px 2px #000; }
#display-panel h4 { margin: 0 0 6px; font-weight: 600; }
#display-panel .choices { display: flex; gap: 8px; flex-wrap: wrap; }
#display-panel button { border: 2px solid transparent; border-radius: 8px; padding: 0; width: 96px; height: 60px; background: #333 center/cover no-repeat; color: #fff; font-size: 10px; text-shadow: 0 1px 2px #000; cursor: pointer; display: flex; align-items: flex-end; }
#display-panel button.current { border-color: #4aa3ff; }
#display-panel .perm { margin-top: 10px; }
#display-dialog { position: absolute; left: 50%; top: 140px; transform: translateX(-50%); width: 360px; padding: 18px; border-radius: 12px; background: rgba(246,246,248,0.97); box-shadow: 0 20px 60px rgba(0,0,0,0.5); color: #111; z-index: 6000; }
#display-dialog h3 { margin: 0 0 8px; font-size: 14px; }
#display-dialog p { margin: 0 0 14px; }
#display-dialog .row { display: flex; gap: 8px; justify-content: flex-end; }
#display-dialog button { border: 0; border-radius: 6px; padding: 5px 12px; background: #e2e2e6; cursor: pointer; }
#display-dialog button.default { background: #2a6cf0; color: #fff; }
#display-dialog label { display: flex; align-items: center; gap: 8px; padding: 8px; border-radius: 8px; background: #fff; margin-bottom: 14px; }`;
  document.head.appendChild(st);
}

// The windows' vibrancy shows the desktop picture blurred. A live
// backdrop-filter under a whole window is blurred again on every frame by
// Chromium's software compositor (the one headless tests run), which no Mac
// does; so the picture is blurred once per change and laid under the windows
// at its place on the screen. Until then, or if that fails, the live blur stays.
let blurredFor = null;
function blurDesktopPicture(url) {
  if (!url || url === blurredFor) return;
  blurredFor = url;
  const screen = document.getElementById('screen');
  const img = new Image();
  img.onload = () => {
    if (blurredFor !== url) return;
    try {
      const w = screen.clientWidth;
      const h = screen.clientHeight;
      const c = document.createElement('canvas');
      c.width = Math.round(w / 4);
      c.height = Math.round(h / 4);
      const ctx = c.getContext('2d');
      // Cover, as the desktop draws it; blurred at a quarter of the size
      // (30 points become 7.5 pixels) and scaled back up.
      const scale = Math.max(c.width / img.naturalWidth, c.height / img.naturalHeight);
      const dw = img.naturalWidth * scale;
      const dh = img.naturalHeight * scale;
      ctx.filter = 'blur(7.5px)';
      ctx.drawImage(img, (c.width - dw) / 2, (c.height - dh) / 2, dw, dh);
      screen.style.setProperty('--vk-desktop-blurred', `url("${c.toDataURL('image/png')}")`);
      screen.classList.add('vibrancy-still');
    } catch {
      screen.classList.remove('vibrancy-still');
    }
  };
  img.onerror = () => screen.classList.remove('vibrancy-still');
  img.src = url;
}

function renderDisplays(model) {
  displayModel = model;
  displayStyles();
  const wp = document.getElementById('wallpaper');
  if (model.wallpaperUrl) wp.style.backgroundImage = `url("${model.wallpaperUrl}")`;
  blurDesktopPicture(model.wallpaperUrl);

  let strip = document.getElementById('display-strip');
  if (!strip) {
    strip = document.createElement('div');
    strip.id = 'display-strip';
    strip.innerHTML = '<div id="display-map"></div><div id="display-panel"></div>';
    document.getElementById('screen').after(strip);
  }
  const map = document.getElementById('display-map');
  const minX = Math.min(...model.screens.map((s) => s.x));
  const minY = Math.min(...model.screens.map((s) => s.y));
  const maxX = Math.max(...model.screens.map((s) => s.x + s.w));
  const maxY = Math.max(...model.screens.map((s) => s.y + s.h));
  map.style.width = `${(maxX - minX) * DISPLAY_SCALE}px`;
  map.style.height = `${(maxY - minY) * DISPLAY_SCALE}px`;
  map.replaceChildren(...model.screens.map((s) => {
    const el = document.createElement('div');
    el.className = 'vk-screen';
    el.dataset.screen = s.id;
    el.classList.toggle('primary', s.primary);
    const m = model.mouse;
    el.classList.toggle('mouse', m.x >= s.x && m.x <= s.x + s.w && m.y >= s.y && m.y <= s.y + s.h);
    el.style.left = `${(s.x - minX) * DISPLAY_SCALE}px`;
    el.style.top = `${(s.y - minY) * DISPLAY_SCALE}px`;
    el.style.width = `${s.w * DISPLAY_SCALE}px`;
    el.style.height = `${s.h * DISPLAY_SCALE}px`;
    if (model.wallpaperUrl) el.style.backgroundImage = `url("${model.wallpaperUrl}")`;
    el.title = `${s.id}: ${s.w}x${s.h} at ${s.x},${s.y}`;
    el.innerHTML = `<span></span>`;
    el.querySelector('span').textContent = s.id;
    // A click moves the mouse to the middle of that screen.
    el.addEventListener('click', async () => {
      await call('sim:mouse', { x: s.x + s.w / 2, y: s.y + s.h / 2 });
      renderDisplays(await call('sim:screens'));
    });
    return el;
  }));

  const panel = document.getElementById('display-panel');
  panel.innerHTML = '<h4>Desktop picture</h4><div class="choices"></div><div class="perm"></div>';
  const choices = panel.querySelector('.choices');
  for (const c of model.choices) {
    const b = document.createElement('button');
    b.dataset.wallpaper = c.path;
    b.classList.toggle('current', c.current);
    b.style.backgroundImage = `url("${c.url}")`;
    b.textContent = c.name;
    b.title = c.path;
    b.addEventListener('click', () => call('sim:set-wallpaper', { path: c.path }));
    choices.appendChild(b);
  }
  const perm = panel.querySelector('.perm');
  perm.textContent = `Screen Recording: ${model.granted ? 'allowed' : 'not allowed'} `;
  const open = document.createElement('button');
  open.id = 'open-privacy-pane';
  open.style.cssText = 'width:auto;height:auto;padding:3px 8px;background:#555;display:inline';
  open.textContent = 'Privacy & Security…';
  open.addEventListener('click', () => showDisplayDialog({ kind: 'settings-pane', detail: '' }));
  perm.appendChild(open);
}

function closeDisplayDialog() {
  document.getElementById('display-dialog')?.remove();
}

function showDisplayDialog({ kind, detail }) {
  closeDisplayDialog();
  const d = document.createElement('div');
  d.id = 'display-dialog';
  d.dataset.kind = kind;
  const name = document.getElementById('menubar-app').textContent || 'Vellumkite';
  if (kind === 'screen-recording-request') {
    d.innerHTML = `<h3></h3><p>Allow it in Privacy &amp; Security to let it capture the screen behind its windows.</p>
<div class="row"><button data-action="deny">Deny</button><button class="default" data-action="open">Open System Settings</button></div>`;
    d.querySelector('h3').textContent = `“${name}” wants to record this computer’s screen.`;
    // Either answer is remembered: the system asks only once.
    const answered = () => call('sim:screen-recording-answered').catch(() => {});
    d.querySelector('[data-action="deny"]').addEventListener('click', () => {
      answered();
      closeDisplayDialog();
    });
    d.querySelector('[data-action="open"]').addEventListener('click', () => {
      answered();
      showDisplayDialog({ kind: 'settings-pane', detail: '' });
    });
  } else {
    d.innerHTML = `<h3>Privacy &amp; Security — Screen Recording</h3>
<label><input type="checkbox" id="screen-recording-toggle"><span></span></label>
<div class="row"><button class="default" data-action="done">Done</button></div>`;
    d.querySelector('label span').textContent = name;
    d.title = detail || '';
    const toggle = d.querySelector('#screen-recording-toggle');
    toggle.checked = !!displayModel?.granted;
    toggle.addEventListener('change', () => call('sim:screen-recording', { granted: toggle.checked }));
    d.querySelector('[data-action="done"]').addEventListener('click', closeDisplayDialog);
  }
  document.getElementById('screen').appendChild(d);
}

async function initDisplays() {
  on('sim://screens', renderDisplays);
  on('sim://dialog', showDisplayDialog);
  // Presses (and so the pointer's place) are reported by the Dock section.
  try {
    renderDisplays(await call('sim:screens'));
  } catch (e) {
    console.warn('[sim] screens unavailable', e);
  }
}

// ---- The simulated Dock ---------------------------------------------------
// Draws the Dock's list (persistent apps, then the other items) from the
// simulated preferences, reloads it when the Dock restarts, runs a tile's
// click natively, and reports the tiles' frames (for the Accessibility
// lookup) and every left-button press and release (for the press recorder).

const DOCK_STYLE = `
#dock-sim-tiles { display: flex; gap: 8px; height: 100%; align-items: center; }
#dock-sim-tiles .dock-spacer { width: 28px; height: 56px; }
#dock-sim-tiles .dock-divider { width: 1px; height: 48px; background: rgba(255,255,255,0.45); margin: 0 2px; }
#dock-sim-tiles .dock-tile .letter { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center; color: #fff; font: 600 24px system-ui, sans-serif; }
#dock-sim-tiles .dock-tile.running::after { content: ''; position: absolute; bottom: -7px; left: 50%; width: 4px; height: 4px; margin-left: -2px; border-radius: 50%; background: rgba(0,0,0,0.6); }
#dock-sim-tiles .dock-tile.dragging { opacity: 0.85; z-index: 10; transition: none; }
#dock-sim-tiles .dock-tile.dragging.will-remove { opacity: 0.45; }
.dock-menu { position: fixed; z-index: 9500; min-width: 160px; padding: 5px; border-radius: 8px; background: rgba(246,246,246,.96);
  box-shadow: 0 8px 28px rgba(0,0,0,.28), 0 0 0 .5px rgba(0,0,0,.2); font: 13px -apple-system, system-ui, sans-serif; color: #1d1d1f; }
.dock-menu .item { padding: 3px 10px; border-radius: 4px; cursor: default; white-space: nowrap; }
.dock-menu .item:hover { background: #2a6cf0; color: #fff; }
`;

// A tile dragged this far above the Dock leaves it when released.
const DOCK_DRAG_OUT_PX = 60;

function dockSimContainer() {
  let el = document.getElementById('dock-sim-tiles');
  if (!el) {
    const style = document.createElement('style');
    style.textContent = DOCK_STYLE;
    document.head.appendChild(style);
    el = document.createElement('div');
    el.id = 'dock-sim-tiles';
    document.getElementById('dock-tiles').appendChild(el);
  }
  return el;
}

function dockTileColour(label) {
  let h = 0;
  for (const ch of label) h = (h * 31 + ch.codePointAt(0)) % 360;
  return `linear-gradient(135deg, hsl(${h},70%,60%), hsl(${(h + 40) % 360},70%,45%))`;
}

function dockTileElement(tile, index) {
  const el = document.createElement('div');
  el.className = 'dock-tile sim-tile';
  el.dataset.kind = tile.kind;
  el.dataset.title = tile.label;
  el.dataset.index = String(index);
  if (tile.icon) {
    el.style.backgroundImage = `url("${tile.icon}")`;
    el.style.backgroundColor = 'transparent';
  } else {
    el.style.background = dockTileColour(tile.label);
    const letter = document.createElement('span');
    letter.className = 'letter';
    letter.textContent = (tile.label || '?').slice(0, 1).toUpperCase();
    el.appendChild(letter);
  }
  const label = document.createElement('span');
  label.className = 'label';
  label.textContent = tile.label;
  el.appendChild(label);
  el.addEventListener('click', () => {
    if (el.dataset.dragged === '1') {
      delete el.dataset.dragged;
      return;
    }
    call('sim:dock-click', { index }).catch((e) => console.warn('[dock]', e.message));
  });
  el.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    openDockMenu(e.clientX, e.clientY, index);
  });
  el.addEventListener('mousedown', (e) => startDockDrag(e, el, index));
  return el;
}

function removeDockTile(index) {
  call('sim:dock-remove', { index }).catch((e) => console.warn('[dock]', e.message));
}

function closeDockMenu() {
  document.querySelector('.dock-menu')?.remove();
}

// The tile's menu as the Dock offers it: "Remove from Dock".
function openDockMenu(x, y, index) {
  closeDockMenu();
  const menu = document.createElement('div');
  menu.className = 'dock-menu';
  menu.setAttribute('role', 'menu');
  const item = document.createElement('div');
  item.className = 'item';
  item.setAttribute('role', 'menuitem');
  item.textContent = 'Remove from Dock';
  item.addEventListener('click', (e) => {
    e.stopPropagation();
    closeDockMenu();
    removeDockTile(index);
  });
  menu.appendChild(item);
  document.body.appendChild(menu);
  const r = menu.getBoundingClientRect();
  menu.style.left = `${Math.max(4, Math.min(x, innerWidth - r.width - 4))}px`;
  menu.style.top = `${Math.max(4, y - r.height - 4)}px`;
  const away = (ev) => {
    if (menu.contains(ev.target)) return;
    closeDockMenu();
    window.removeEventListener('mousedown', away, true);
  };
  window.addEventListener('mousedown', away, true);
}

// Dragging a tile up out of the Dock and letting go removes it.
function startDockDrag(e, el, index) {
  if (e.button !== 0) return;
  const x0 = e.clientX;
  const y0 = e.clientY;
  let moved = false;
  const move = (ev) => {
    const dx = ev.clientX - x0;
    const dy = ev.clientY - y0;
    if (!moved && Math.hypot(dx, dy) < 6) return;
    moved = true;
    el.classList.add('dragging');
    el.classList.toggle('will-remove', -dy >= DOCK_DRAG_OUT_PX);
    el.style.transform = `translate(${dx}px, ${dy}px)`;
  };
  const up = (ev) => {
    window.removeEventListener('mousemove', move, true);
    window.removeEventListener('mouseup', up, true);
    if (!moved) return;
    el.dataset.dragged = '1';
    el.classList.remove('dragging', 'will-remove');
    el.style.transform = '';
    if (y0 - ev.clientY >= DOCK_DRAG_OUT_PX) removeDockTile(index);
  };
  window.addEventListener('mousemove', move, true);
  window.addEventListener('mouseup', up, true);
}

function renderSimDock(tiles) {
  const box = dockSimContainer();
  box.replaceChildren();
  let divided = false;
  tiles.forEach((tile, index) => {
    if (tile.kind === 'spacer') {
      const gap = document.createElement('div');
      gap.className = 'dock-spacer';
      box.appendChild(gap);
      return;
    }
    if (tile.kind === 'other' && !divided) {
      const line = document.createElement('div');
      line.className = 'dock-divider';
      box.appendChild(line);
      divided = true;
    }
    box.appendChild(dockTileElement(tile, index));
  });
  scheduleDockFrames();
}

// The Dock's item frames as the Accessibility stand-in reports them: looked
// at once a frame however many window changes came in it, and sent only when
// a tile moved, appeared or went (most window changes leave the Dock alone).
let dockFramesDue = false;
let dockFramesSent = '';

function scheduleDockFrames() {
  if (dockFramesDue) return;
  dockFramesDue = true;
  requestAnimationFrame(reportDockFrames);
}

function reportDockFrames() {
  dockFramesDue = false;
  const screen = document.getElementById('screen').getBoundingClientRect();
  const items = [...document.querySelectorAll('#dock-tiles .dock-tile')].map((el) => {
    const r = el.getBoundingClientRect();
    const title = el.dataset.title ?? el.querySelector('.label')?.textContent ?? '';
    return { title, x: r.left - screen.left, y: r.top - screen.top, w: r.width, h: r.height };
  });
  const text = JSON.stringify(items);
  if (text === dockFramesSent) return;
  dockFramesSent = text;
  call('sim:dock-frames', { items }).catch(() => {
    dockFramesSent = '';
  });
}

function reportPresses() {
  const screen = document.getElementById('screen');
  const send = (e, down) => {
    if (e.button !== 0) return;
    const r = screen.getBoundingClientRect();
    call('sim:mouse', { down, x: e.clientX - r.left, y: e.clientY - r.top }).catch(() => {});
  };
  window.addEventListener('mousedown', (e) => send(e, true), true);
  window.addEventListener('mouseup', (e) => send(e, false), true);
}

async function startSimDock() {
  reportPresses();
  on('sim://dock', renderSimDock);
  window.addEventListener('resize', scheduleDockFrames);
  renderSimDock(await call('sim:dock-tiles'));
}

document.getElementById('launch-app').addEventListener('click', () => call('sim:reopen'));
document.getElementById('wallpaper').addEventListener('mousedown', () => call('sim:desktop-click'));


// ---------------------------------------------------------------------------
// The shell plug-ins' side of the desktop: native menus that a page pops up,
// a toast for each URL handed to its default application, and global
// shortcuts typed while the desktop page itself has the focus.

const SHELL_STYLE = `
.vk-native-menu{position:absolute;z-index:9000;min-width:180px;padding:5px;border-radius:8px;
  background:rgba(246,246,246,.96);box-shadow:0 8px 28px rgba(0,0,0,.28),0 0 0 .5px rgba(0,0,0,.2);
  font:13px -apple-system,system-ui,sans-serif;color:#1d1d1f}
.vk-native-menu .item{position:relative;padding:3px 10px 3px 22px;border-radius:4px;cursor:default;white-space:nowrap}
.vk-native-menu .item:hover:not(.disabled){background:#2a6cf0;color:#fff}
.vk-native-menu .item.disabled{color:#a0a0a5}
.vk-native-menu .item .check{position:absolute;left:7px}
.vk-native-menu .item.submenu::after{content:'\\25B8';position:absolute;right:8px}
.vk-native-menu .item > .vk-native-menu{display:none;left:100%;top:-5px;color:#1d1d1f}
.vk-native-menu .item:hover > .vk-native-menu{display:block}
.vk-native-menu .sep{height:1px;margin:5px 8px;background:rgba(0,0,0,.12)}
#vk-toasts{position:absolute;top:36px;right:16px;z-index:9500;display:flex;flex-direction:column;gap:8px}
#vk-toasts .toast{padding:8px 12px;border-radius:10px;background:rgba(30,30,32,.86);color:#fff;
  font:12px -apple-system,system-ui,sans-serif;max-width:360px;overflow-wrap:anywhere}
`;

// The menu on screen: { el, rid }, or null.
let openMenu = null;

function removeMenu() {
  const shown = openMenu;
  if (shown) shown.el.remove();
  openMenu = null;
  return shown;
}

// Takes the menu away without a choice (Escape, a press elsewhere, another
// menu): the shell frees it and tells its page. True when one was open.
function closeMenu() {
  const shown = removeMenu();
  if (!shown) return false;
  call('sim:menu-dismissed', { rid: shown.rid }).catch(() => {});
  return true;
}

function buildMenu(items, rid) {
  const el = document.createElement('div');
  el.className = 'vk-native-menu';
  for (const item of items) {
    if (item.kind === 'separator') {
      const sep = document.createElement('div');
      sep.className = 'sep';
      el.appendChild(sep);
      continue;
    }
    const row = document.createElement('div');
    row.className = 'item';
    row.dataset.menuItem = item.id || '';
    const check = document.createElement('span');
    check.className = 'check';
    check.textContent = item.checked ? '\u2713' : '';
    row.appendChild(check);
    row.appendChild(document.createTextNode(item.text));
    if (item.enabled === false) row.classList.add('disabled');
    if (item.items) {
      row.classList.add('submenu');
      row.appendChild(buildMenu(item.items, rid));
    } else if (item.enabled !== false) {
      row.addEventListener('click', (e) => {
        e.stopPropagation();
        removeMenu();
        call('sim:menu-click', { rid, id: item.id }).catch(() => {});
      });
    }
    el.appendChild(row);
  }
  return el;
}

function showNativeMenu(popup) {
  closeMenu();
  const frame = frames.get(popup.window);
  const x = (frame ? frame.model.x : 0) + popup.x;
  const y = (frame ? frame.model.y : 0) + popup.y;
  const menu = buildMenu(popup.items, popup.rid);
  menu.style.left = `${x}px`;
  menu.style.top = `${y}px`;
  menu.addEventListener('mousedown', (e) => e.stopPropagation());
  const screen = document.getElementById('screen');
  screen.appendChild(menu);
  // The system keeps a menu on the screen, below the menu bar: one asked for
  // past an edge is moved in by as much as it would stick out.
  const bar = document.getElementById('menubar')?.offsetHeight ?? 0;
  const maxX = Math.max(0, screen.clientWidth - menu.offsetWidth);
  const maxY = Math.max(bar, screen.clientHeight - menu.offsetHeight);
  menu.style.left = `${Math.min(Math.max(0, x), maxX)}px`;
  menu.style.top = `${Math.min(Math.max(bar, y), maxY)}px`;
  openMenu = { el: menu, rid: popup.rid };
}

function showToast(text) {
  let host = document.getElementById('vk-toasts');
  if (!host) {
    host = document.createElement('div');
    host.id = 'vk-toasts';
    document.getElementById('screen').appendChild(host);
  }
  const t = document.createElement('div');
  t.className = 'toast';
  t.textContent = text;
  host.appendChild(t);
  setTimeout(() => t.remove(), 3500);
}

// The key of a keyboard event as the shortcut plug-in names it.
function shortcutKey(e) {
  if (/^Key[A-Z]$/.test(e.code)) return e.code.slice(3);
  if (/^Digit[0-9]$/.test(e.code)) return e.code.slice(5);
  if (/^F([1-9]|1[0-9]|2[0-4])$/.test(e.code)) return e.code;
  const named = { Comma: ',', Period: '.', Slash: '/', Semicolon: ';', Quote: "'", BracketLeft: '[',
    BracketRight: ']', Backslash: '\\', Minus: '-', Equal: '=', Backquote: '`', Space: 'Space',
    Enter: 'Enter', Escape: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Delete: 'Delete',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right' };
  return named[e.code] || null;
}

const POPUP_KEYS = new Set(['Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter']);

// Hands a key typed on the desktop to the popup's page when the popup is on
// screen, as the key window receives it on a Mac; true when it went there.
function forwardToPopup(e) {
  const f = frames.get('popup');
  if (!f || !f.iframe || !f.model.visible || f.model.minimized) return false;
  const win = f.iframe.contentWindow;
  if (!win) return false;
  try {
    const doc = win.document;
    const target = doc.activeElement && doc.activeElement !== doc.body ? doc.activeElement : doc.body || doc;
    const init = { key: e.key, code: e.code, repeat: e.repeat, bubbles: true, cancelable: true, composed: true };
    target.dispatchEvent(new win.KeyboardEvent(e.type, init));
    return true;
  } catch {
    return false;
  }
}

// Modifiers held when each key went down, so that its release reports the
// same combination even when a modifier was let go first.
const heldKeys = new Map();

// A key typed in a window's own page: that page has it already, so it is
// only offered to the global shortcuts. While a native menu is open the
// menu has the keyboard, as on a Mac: the page sees no keys, and Escape
// closes the menu.
function onWindowKey(e) {
  if (openMenu) {
    e.preventDefault();
    e.stopPropagation();
    if (e.type === 'keydown' && e.key === 'Escape') closeMenu();
    return;
  }
  onShortcutKey(e, true);
}

function onShortcutKey(e, inWindow = false) {
  if (['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) return;
  const key = shortcutKey(e);
  if (!key) return;
  let modifiers = [];
  if (e.ctrlKey) modifiers.push('Ctrl');
  if (e.altKey) modifiers.push('Alt');
  if (e.shiftKey) modifiers.push('Shift');
  if (e.metaKey) modifiers.push('Cmd');
  if (e.type === 'keydown') {
    if (e.repeat) return;
    heldKeys.set(key, modifiers);
  } else {
    modifiers = heldKeys.get(key) || modifiers;
    heldKeys.delete(key);
  }
  if (inWindow) {
    call('sim:key', { key, modifiers, state: e.type === 'keydown' ? 'down' : 'up' }).catch(() => {});
    return;
  }
  if (e.type === 'keydown' && key === 'Escape' && openMenu && modifiers.length === 0) {
    closeMenu();
    return;
  }
  if (e.type === 'keydown' && key === 'Escape' && closeShareSheet()) return;
  // A shown popup is the key window: the keys that work its card go to it.
  if (modifiers.length === 0 && POPUP_KEYS.has(e.key) && forwardToPopup(e)) e.preventDefault();
  call('sim:key', { key, modifiers, state: e.type === 'keydown' ? 'down' : 'up' })
    .catch(() => {});
}

function installShellDesktop() {
  const style = document.createElement('style');
  style.textContent = SHELL_STYLE;
  document.head.appendChild(style);
  on('sim://menu', showNativeMenu);
  on('sim://opened', (p) => showToast(`Opened ${p.url}`));
  document.addEventListener('mousedown', closeMenu);
  document.addEventListener('keydown', onShortcutKey);
  document.addEventListener('keyup', onShortcutKey);
  // A click into a window's page moves the focus away from the desktop.
  window.addEventListener('blur', closeMenu);
}

// ---------------------------------------------------------------------------
// Launched applications: every `open` the simulated tools ran shows as a
// toast and in a short list in the corner of the screen ("launched" record).

const LAUNCH_STYLE = `
#sim-launched{position:absolute;left:16px;top:36px;z-index:9400;display:flex;flex-direction:column;gap:4px;
  font:11px -apple-system,system-ui,sans-serif;pointer-events:none}
#sim-launched .launched{padding:4px 8px;border-radius:7px;background:rgba(30,30,32,.72);color:#fff;max-width:320px;
  overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
`;

// "bundle ID", "app NAME", "path P" or "url U", with " (background)" for `open -g`.
function launchedName(line) {
  const m = /^(bundle|app|path|url) (.*?)( \(background\))?$/.exec(line);
  if (!m) return line;
  if (m[1] === 'path') return m[2].split('/').filter(Boolean).pop() || m[2];
  return m[2];
}

function showLaunched(lines) {
  let host = document.getElementById('sim-launched');
  if (!host) {
    host = document.createElement('div');
    host.id = 'sim-launched';
    document.getElementById('screen').appendChild(host);
  }
  for (const line of lines) {
    const row = document.createElement('div');
    row.className = 'launched';
    row.dataset.opened = line;
    // A URL went to its default application; its own toast says so already.
    const url = line.startsWith('url ');
    row.textContent = `${url ? 'Opened' : 'Launched'} ${launchedName(line)}`;
    host.appendChild(row);
    while (host.children.length > 6) host.firstChild.remove();
    if (!url) showToast(`Launched ${launchedName(line)}`);
  }
}

function installLaunchedList() {
  const style = document.createElement('style');
  style.textContent = LAUNCH_STYLE;
  document.head.appendChild(style);
  on('sim://launched', (p) => showLaunched(Array.isArray(p?.lines) ? p.lines : []));
}

await connect();
installFocusLoss(call);
installLaunchedList();
installAccentPicker(call);
installShellDesktop();
on('sim://model', render);
render(await call('sim:snapshot'));
await initDisplays();
await startSimDock();
window.vkDesktop = { call, on };
