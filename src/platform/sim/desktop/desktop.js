// The simulated desktop: draws the shell's window model and the Dock, and
// reports the user's clicks to the native side over the bridge.
import { renderAppKit, installFocusLoss, installAccentPicker } from './appkit.js';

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
    el.appendChild(iframe);
  }
  let lights = null;
  if (w.decorations) {
    lights = document.createElement('div');
    lights.className = 'vk-lights';
    lights.innerHTML = '<span class="close" title="Close"></span><span class="min"></span><span class="zoom"></span>';
    lights.querySelector('.close').addEventListener('click', (e) => {
      e.stopPropagation();
      call('sim:window-close', { label: w.label });
    });
    el.appendChild(lights);
  }
  el.addEventListener('mousedown', () => {
    const cur = frames.get(w.label);
    if (cur && !cur.model.focused) call('sim:window-focus', { label: w.label });
  }, true);
  document.getElementById('windows').appendChild(el);
  f = { el, vib, iframe, lights, model: w };
  frames.set(w.label, f);
  return f;
}

function render(model) {
  let z = 10;
  document.getElementById('menubar-app').textContent = model.policy === 'regular' ? model.productName : '';
  for (const w of model.windows) {
    const f = frameFor(w);
    f.model = w;
    const s = f.el.style;
    s.left = `${w.x}px`;
    s.top = `${w.y}px`;
    s.width = `${w.w}px`;
    s.height = `${w.h}px`;
    s.opacity = String(w.alpha);
    s.borderRadius = `${w.cornerRadius}px`;
    s.zIndex = String(w.alwaysOnTop ? 3000 + z : z);
    z += 1;
    f.el.classList.toggle('hidden', !w.visible);
    f.el.classList.toggle('shadow', !!w.shadow);
    f.el.classList.toggle('dark', w.appearance === 'dark');
    f.el.classList.toggle('focused', !!w.focused);
    f.vib.style.display = w.vibrancy != null && !w.glass ? 'block' : 'none';
    if (f.lights && w.trafficLights) {
      f.lights.style.left = `${w.trafficLights[0]}px`;
      f.lights.style.top = `${w.trafficLights[1]}px`;
      f.lights.querySelector('.zoom').classList.toggle('enabled', !!w.zoomEnabled);
    }
  }
  renderDock(model);
  renderAppKit(model);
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

document.getElementById('launch-app').addEventListener('click', () => call('sim:reopen'));
document.getElementById('wallpaper').addEventListener('mousedown', () => call('sim:desktop-click'));

await connect();
installFocusLoss(call);
installAccentPicker(call);
on('sim://model', render);
render(await call('sim:snapshot'));
window.vkDesktop = { call, on };
