// The simulated AppKit services on the desktop: the status-bar item with its
// menu, the sharing picker, the application's own Dock icon, the system
// accent setting, and the popup losing focus when the user clicks elsewhere.
let call = null;
let openMenuFor = null;
let iconVersion = -1;
let lastModel = null;

const ACCENTS = [
  ['Multicolour (default)', null], ['Blue', 4], ['Purple', 5], ['Pink', 6], ['Red', 0],
  ['Orange', 1], ['Yellow', 2], ['Green', 3], ['Graphite', -1],
];

function closeMenu() {
  document.getElementById('vk-status-menu')?.remove();
  openMenuFor = null;
}

function showMenu(item, anchor) {
  closeMenu();
  const menu = document.createElement('div');
  menu.id = 'vk-status-menu';
  menu.className = 'vk-status-menu';
  const r = anchor.getBoundingClientRect();
  menu.style.left = `${Math.max(4, r.left)}px`;
  menu.style.top = `${r.bottom + 2}px`;
  for (const e of item.menu) {
    if (e.separator) {
      menu.appendChild(Object.assign(document.createElement('hr'), {}));
      continue;
    }
    const row = document.createElement('div');
    row.className = 'entry' + (e.enabled ? '' : ' disabled');
    row.dataset.entry = e.id;
    row.textContent = e.label;
    row.addEventListener('mousedown', (ev) => ev.stopPropagation());
    row.addEventListener('click', (ev) => {
      ev.stopPropagation();
      closeMenu();
      if (e.enabled) call('sim:tray-menu', { id: item.id, entry: e.id });
    });
    menu.appendChild(row);
  }
  document.body.appendChild(menu);
  // Keep the menu on the screen, as the system does near its right edge: the
  // simulated screen's edge, which is not the browser window's.
  const width = menu.getBoundingClientRect().width;
  const screen = document.getElementById('screen').getBoundingClientRect();
  const right = Math.min(screen.right, window.innerWidth);
  menu.style.left = `${Math.max(screen.left + 4, Math.min(r.left, right - width - 4))}px`;
  openMenuFor = item.id;
}

// The item's place on the screen, sent when it moved (most window changes
// leave the menu bar alone).
function reportRect(item, el) {
  const r = el.getBoundingClientRect();
  const screen = document.getElementById('screen').getBoundingClientRect();
  const rect = { id: item.id, x: r.left - screen.left, y: r.top - screen.top, w: r.width, h: r.height };
  const text = JSON.stringify(rect);
  if (text === el.vkRectSent) return;
  el.vkRectSent = text;
  call('sim:tray-rect', rect).catch(() => {
    el.vkRectSent = '';
  });
}

function clickArgs(item, ev, state, kind = 'click') {
  const screen = document.getElementById('screen').getBoundingClientRect();
  const button = ev.button === 2 ? 'right' : ev.button === 1 ? 'middle' : 'left';
  return { id: item.id, button, state, kind, x: ev.clientX - screen.left, y: ev.clientY - screen.top };
}

function renderStatusItems(appkit) {
  const host = document.getElementById('status-items');
  for (const item of appkit.statusItems) {
    let el = host.querySelector(`[data-status-item="${item.id}"]`);
    if (!el) {
      el = document.createElement('span');
      el.className = 'vk-status-item';
      el.dataset.statusItem = item.id;
      el.appendChild(document.createElement('img'));
      el.addEventListener('mousedown', (ev) => {
        ev.stopPropagation();
        call('sim:tray-click', clickArgs(el.vkItem, ev, 'down'));
      });
      el.addEventListener('mouseup', (ev) => {
        ev.stopPropagation();
        const it = el.vkItem;
        call('sim:tray-click', clickArgs(it, ev, 'up'));
        const wantsMenu = ev.button === 2 || (ev.button === 0 && it.menuOnLeftClick);
        if (wantsMenu && openMenuFor !== it.id) showMenu(it, el);
        else closeMenu();
      });
      el.addEventListener('dblclick', (ev) => call('sim:tray-click', clickArgs(el.vkItem, ev, 'up', 'double')));
      el.addEventListener('contextmenu', (ev) => ev.preventDefault());
      host.prepend(el);
    }
    el.vkItem = item;
    const img = el.querySelector('img');
    if (item.icon && img.src !== item.icon) img.src = item.icon;
    el.classList.toggle('template', !!item.template);
    el.style.display = item.visible ? '' : 'none';
    if (!item.visible && openMenuFor === item.id) closeMenu();
    if (openMenuFor === item.id) showMenu(item, el);  // labels may have changed
    if (item.visible && !el.vkRectDue) {
      // Looked at once a frame, however many window changes came in it.
      el.vkRectDue = true;
      requestAnimationFrame(() => {
        el.vkRectDue = false;
        reportRect(el.vkItem, el);
      });
    }
  }
}

let shareOpen = false;

/** Dismisses the share sheet when it is open (Escape, a press outside it); true when it was. */
export function closeShareSheet() {
  if (!shareOpen || !document.getElementById('vk-share-picker')) return false;
  shareOpen = false;
  document.getElementById('vk-share-picker')?.remove();
  call('sim:share-dismiss').catch(() => {});
  return true;
}

function renderSharePicker(appkit, model) {
  let el = document.getElementById('vk-share-picker');
  if (!appkit.sharePicker) {
    shareOpen = false;
    el?.remove();
    return;
  }
  shareOpen = true;
  const anchor = model.windows.find((w) => w.label === appkit.sharePicker.window);
  if (!el) {
    el = document.createElement('div');
    el.id = 'vk-share-picker';
    el.className = 'vk-share-picker';
    document.getElementById('screen').appendChild(el);
  }
  el.innerHTML = '';
  const title = document.createElement('div');
  title.className = 'url';
  title.textContent = appkit.sharePicker.url;
  el.appendChild(title);
  for (const name of ['Copy Link', 'Mail', 'Messages', 'Notes', 'Reminders']) {
    const row = document.createElement('div');
    row.className = 'entry';
    row.textContent = name;
    row.addEventListener('click', () => {
      if (name === 'Copy Link') navigator.clipboard?.writeText(appkit.sharePicker.url).catch(() => {});
      shareOpen = false;
      call('sim:share-dismiss');
    });
    el.appendChild(row);
  }
  // Under the anchor's bottom edge (the maximum-y edge in AppKit's terms is
  // the top here; the sheet hangs below a status-bar anchor either way).
  const x = anchor ? anchor.x + anchor.w / 2 : 1200;
  const y = anchor ? anchor.y + anchor.h + 4 : 30;
  const screenW = document.getElementById('screen').clientWidth;
  el.style.left = `${Math.max(8, Math.min(screenW - 236, x - 110))}px`;
  el.style.top = `${y}px`;
}

async function renderDockIcon(appkit) {
  if (appkit.iconVersion === iconVersion) return;
  iconVersion = appkit.iconVersion;
  const url = await call('sim:dock-icon');
  const own = document.getElementById('dock-own');
  if (own && url) {
    own.style.background = `center/cover no-repeat url("${url}")`;
    own.vkIcon = url;
  }
  window.vkDockIcon = url;
}

export function renderAppKit(model) {
  lastModel = model;
  if (!model.appkit) return;
  renderStatusItems(model.appkit);
  renderSharePicker(model.appkit, model);
  if (window.vkDockIcon) {
    const own = document.getElementById('dock-own');
    // The element remembers the picture it shows: reading a background that
    // holds a large data URL back from its style costs more than the rest of a model.
    if (own && own.vkIcon !== window.vkDockIcon) {
      own.style.background = `center/cover no-repeat url("${window.vkDockIcon}")`;
      own.vkIcon = window.vkDockIcon;
    }
  }
  renderDockIcon(model.appkit);
  for (const w of model.windows) {
    const el = document.querySelector(`.vk-frame[data-window="${w.label}"]`);
    if (el) el.classList.toggle('animated', !!w.animated);
  }
}

function popupFocused() {
  return lastModel?.windows.find((w) => w.label === 'popup' && w.visible && w.focused);
}

// The popup resigns key status on a press outside it (the desktop, another
// window), before the pressed thing acts. The Dock never takes key status:
// a press on a tile leaves the popup focused, and the tile's click decides
// (toggle, debounce, another folder).
export function installFocusLoss(callFn) {
  call = callFn;
  document.addEventListener('mousedown', (ev) => {
    if (!ev.target.closest('.vk-status-menu')) closeMenu();
    // A press outside the share sheet dismisses it, as a popover does.
    if (!ev.target.closest('#vk-share-picker')) closeShareSheet();
    const popup = document.querySelector('.vk-frame[data-window="popup"]');
    if (popup && popup.contains(ev.target)) return;
    if (ev.target.closest('#dock')) return;
    // A menu that a page popped up tracks the mouse itself: choosing an item
    // leaves the window that opened it key.
    if (ev.target.closest('.vk-native-menu')) return;
    if (popupFocused()) call('sim:window-blur', { label: 'popup' });
  }, true);
  // Presses inside another window's page land in its frame document; the
  // desktop only sees which frame holds the focus now.
  let lastActive = null;
  const checkActive = () => {
    const active = document.activeElement;
    if (active === lastActive) return;
    lastActive = active;
    if (!active || active.tagName !== 'IFRAME') return;
    const frame = active.closest('.vk-frame');
    if (!frame || frame.dataset.window === 'popup') return;
    const model = lastModel?.windows.find((w) => w.label === frame.dataset.window);
    if (model && !model.focused) call('sim:window-focus', { label: frame.dataset.window });
  };
  window.addEventListener('blur', () => setTimeout(checkActive, 0));
  setInterval(checkActive, 200);
}

export function installAccentPicker(callFn) {
  call = callFn;
  const sel = document.createElement('select');
  sel.id = 'vk-accent';
  sel.title = 'System accent colour';
  for (const [label, value] of ACCENTS) {
    const o = document.createElement('option');
    o.value = value === null ? '' : String(value);
    o.textContent = `Accent: ${label}`;
    sel.appendChild(o);
  }
  call('sim:get-accent').then((v) => { sel.value = v == null ? '' : String(parseInt(v, 10)); });
  sel.addEventListener('change', () => {
    call('sim:set-accent', { value: sel.value === '' ? null : parseInt(sel.value, 10) });
  });
  document.getElementById('screen').appendChild(sel);
}
