// The application's logo in the theme and accent colour, and the hand-over of
// the Dock-icon variant to the native side. The pictures are drawn here from
// code (a folder with two eyes on a rounded square) and kept as PNG data URLs
// for the life of the page.

import { isNativeShell } from '../shell';
import { nativeOr } from './commands';
import { makeCanvas } from '../canvas';

type LogoColor = 'green' | 'blue' | 'yellow' | 'red' | 'purple';

const LOGO_OF_ACCENT: Record<string, LogoColor> = {
  green: 'green',
  blue: 'blue',
  orange: 'yellow',
  red: 'red',
  purple: 'purple',
};

/** The logo colour of an accent; anything else (or none) is green. */
export function logoColorOf(accent: string | null | undefined): LogoColor {
  return accent && Object.prototype.hasOwnProperty.call(LOGO_OF_ACCENT, accent) ? LOGO_OF_ACCENT[accent] : 'green';
}

const FOLDER_FILL: Record<LogoColor, [string, string]> = {
  green: ['#A6E05A', '#6FB52C'],
  blue: ['#6DB8FF', '#2B82E0'],
  yellow: ['#FFD15C', '#F0A526'],
  red: ['#FF8A8D', '#E84850'],
  purple: ['#B391FF', '#7544DB'],
};

function roundRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number): void {
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.arcTo(x + w, y, x + w, y + h, r);
  ctx.arcTo(x + w, y + h, x, y + h, r);
  ctx.arcTo(x, y + h, x, y, r);
  ctx.arcTo(x, y, x + w, y, r);
  ctx.closePath();
}

/** Draws the logo on a square canvas of `size` pixels; null without a 2-D canvas. */
function drawLogo(size: number, theme: 'light' | 'dark', color: LogoColor, second: boolean): HTMLCanvasElement | null {
  const made = makeCanvas(size, size);
  if (!made) return null;
  const { canvas: c, ctx } = made;
  const s = size / 512;
  ctx.scale(s, s);
  // The rounded square, inset as the system's icon grid asks.
  const bg = ctx.createLinearGradient(0, 50, 0, 462);
  if (theme === 'dark') {
    bg.addColorStop(0, '#3A3A3E');
    bg.addColorStop(1, '#1C1C1E');
  } else {
    bg.addColorStop(0, '#FFFFFF');
    bg.addColorStop(1, '#ECEEF2');
  }
  ctx.save();
  ctx.shadowColor = 'rgba(0,0,0,0.28)';
  ctx.shadowBlur = 18;
  ctx.shadowOffsetY = 8;
  roundRect(ctx, 50, 50, 412, 412, 92);
  ctx.fillStyle = bg;
  ctx.fill();
  ctx.restore();
  // The folder: a tab and a body.
  const [light, deep] = FOLDER_FILL[color];
  ctx.fillStyle = deep;
  roundRect(ctx, 118, 150, 120, 70, 22);
  ctx.fill();
  const body = ctx.createLinearGradient(0, 180, 0, 380);
  body.addColorStop(0, light);
  body.addColorStop(1, deep);
  ctx.fillStyle = body;
  roundRect(ctx, 110, 185, 292, 196, 34);
  ctx.fill();
  // Two eyes; the second variant looks to the side.
  const look = second ? 9 : 0;
  for (const ex of [210, 302]) {
    ctx.fillStyle = '#FFFFFF';
    ctx.beginPath();
    ctx.ellipse(ex, 280, 26, 32, 0, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = '#1D1D1F';
    ctx.beginPath();
    ctx.arc(ex + look, 286, 13, 0, Math.PI * 2);
    ctx.fill();
  }
  return c;
}

const drawn = new Map<string, string>();

function logoUrl(size: number, theme: string, accent: string | null | undefined, second: boolean): string {
  const t = theme === 'dark' ? 'dark' : 'light';
  const color = logoColorOf(accent);
  const key = `${size}:${t}:${color}:${second ? 2 : 1}`;
  const hit = drawn.get(key);
  if (hit !== undefined) return hit;
  let url = '';
  try {
    url = drawLogo(size, t, color, second)?.toDataURL('image/png') ?? '';
  } catch {
    url = '';
  }
  if (!url.startsWith('data:image/png')) url = '';
  if (url) drawn.set(key, url);
  return url;
}

/** The logo shown in the views (1000 x 1000); `second` picks the second variant. Empty without a canvas. */
export function appLogoImage(theme: string, accent: string | null | undefined, second = false): string {
  return logoUrl(1000, theme, accent, second);
}

/** The Dock-icon logo (512 x 512). Empty without a canvas. */
export function dockIconImage(theme: string, accent: string | null | undefined, second = false): string {
  return logoUrl(512, theme, accent, second);
}

/** Standard Base64 with padding, converting in slices of 32,768 bytes. */
export function bytesToBase64(bytes: Uint8Array): string {
  let bin = '';
  for (let i = 0; i < bytes.length; i += 32768) {
    bin += String.fromCharCode(...bytes.subarray(i, i + 32768));
  }
  return btoa(bin);
}

async function urlBytes(url: string): Promise<Uint8Array> {
  // A data URL is read in place: the page's policy allows no fetch of it.
  const m = /^data:[^,]*;base64,(.*)$/s.exec(url);
  if (m) {
    const bin = atob(m[1]);
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  }
  const res = await fetch(url);
  if (!res.ok) throw new Error(`fetch ${res.status}`);
  return new Uint8Array(await res.arrayBuffer());
}

let lastSent: string | null = null;

/** Sends a logo to the native side as the application's Dock icon; the same URL twice sends once. */
export async function setAppDockIcon(url: string): Promise<void> {
  if (!isNativeShell() || !url || url === lastSent) return;
  lastSent = url;
  let b64: string;
  try {
    b64 = bytesToBase64(await urlBytes(url));
  } catch {
    if (lastSent === url) lastSent = null;
    return;
  }
  await nativeOr('set_dock_icon', { pngBase64: b64 }, null);
}

/** Test seam. */
export function _resetDockIcon(): void {
  lastSent = null;
  drawn.clear();
}
