// The simulated desktop: draws the shell's window model and the Dock, and
// reports the user's clicks to the native side over the bridge.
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

let openMenu = null;

function closeMenu() {
  if (openMenu) openMenu.remove();
  openMenu = null;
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
        closeMenu();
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
  document.getElementById('screen').appendChild(menu);
  openMenu = menu;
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

// Modifiers held when each key went down, so that its release reports the
// same combination even when a modifier was let go first.
const heldKeys = new Map();

function onShortcutKey(e) {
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
  if (e.type === 'keydown' && key === 'Escape' && openMenu && modifiers.length === 0) {
    closeMenu();
    return;
  }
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

await connect();
installShellDesktop();
on('sim://model', render);
render(await call('sim:snapshot'));
window.vkDesktop = { call, on };
