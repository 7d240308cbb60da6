// The pictures of the theme and placement cards: small SVG drawings in fixed
// placeholder colours, rewritten for the reading direction, flattened, and
// given the current accent before they become data URLs.

/** The placeholder accent every drawing uses; replaced by the user's accent. */
const PLACEHOLDER_ACCENT = '#0A84FF';
/** The fills of the three window buttons, in order. */
const WINDOW_BUTTON_FILLS = ['#FF5F57', '#FEBC2E', '#28C840'] as const;

const SVG_NS = 'http://www.w3.org/2000/svg';

interface RecolorOptions {
  /** Mirror the drawing for a right-to-left language (the window buttons stay). */
  rtl: boolean;
  /** Drop filtered groups and turn glassy highlights solid. */
  flatten: boolean;
  /** The accent's primary colour. */
  accent: string;
}

const isDarkDrawing = (svg: string) => /#22252B|#2C2C2F/i.test(svg);

function viewBoxWidth(root: Element): number {
  const vb = (root.getAttribute('viewBox') ?? '').trim().split(/[\s,]+/).map(Number);
  if (vb.length === 4 && Number.isFinite(vb[2])) return vb[2];
  const w = Number.parseFloat(root.getAttribute('width') ?? '');
  return Number.isFinite(w) ? w : 0;
}

const sameColor = (a: string | null, b: string) => (a ?? '').trim().toLowerCase() === b.toLowerCase();
const isWhite = (c: string | null) => ['#fff', '#ffffff', 'white'].includes((c ?? '').trim().toLowerCase());

/** Is `el` a group drawn through a filter whose id contains "_f_"? */
function isFlattenedGroup(el: Element): boolean {
  if (el.localName !== 'g') return false;
  const f = el.getAttribute('filter') ?? '';
  const m = /url\(\s*['"]?#([^'")]+)['"]?\s*\)/.exec(f);
  return !!m && m[1].includes('_f_');
}

/** A highlight: a white path at opacity 0.4 with a fill opacity between 0 and 1. */
function isGlassHighlight(el: Element): boolean {
  if (el.localName !== 'path' || !isWhite(el.getAttribute('fill'))) return false;
  if (Number(el.getAttribute('opacity')) !== 0.4) return false;
  const fo = Number(el.getAttribute('fill-opacity'));
  return Number.isFinite(fo) && fo > 0 && fo < 1;
}

/**
 * Applies the three rewrites to an SVG text: mirroring for right-to-left
 * (the window buttons mirrored back so they keep their place), flattening,
 * and the accent. Answers the text unchanged when it cannot be parsed.
 */
export function recolorIllustration(svg: string, opts: RecolorOptions): string {
  const dark = isDarkDrawing(svg);
  let text = svg;
  if (opts.rtl || opts.flatten) {
    if (typeof DOMParser === 'undefined' || typeof XMLSerializer === 'undefined') return withAccent(svg, opts.accent);
    const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
    const root = doc.documentElement;
    if (!root || root.localName !== 'svg' || doc.getElementsByTagName('parsererror').length > 0) return withAccent(svg, opts.accent);
    if (opts.flatten) flattenInto(root, dark);
    if (opts.rtl) mirrorInto(doc, root);
    text = new XMLSerializer().serializeToString(root);
    if (opts.flatten && dark) text = text.replace(/#22252B/gi, '#1B1D22').replace(/#2A2D34/gi, '#24272E');
  }
  return withAccent(text, opts.accent);
}

function withAccent(svg: string, accent: string): string {
  return svg.replace(/#0A84FF/gi, accent);
}

function flattenInto(root: Element, dark: boolean): void {
  for (const g of Array.from(root.getElementsByTagName('g'))) {
    if (g.isConnected && isFlattenedGroup(g)) g.parentNode?.removeChild(g);
  }
  for (const p of Array.from(root.getElementsByTagName('path'))) {
    if (!isGlassHighlight(p)) continue;
    p.setAttribute('fill', dark ? '#565C68' : '#C4C9D4');
    p.removeAttribute('opacity');
    p.removeAttribute('fill-opacity');
  }
}

function mirrorInto(doc: Document, root: Element): void {
  const w = viewBoxWidth(root);
  const flip = `translate(${w} 0) scale(-1 1)`;
  const group = doc.createElementNS(SVG_NS, 'g');
  group.setAttribute('transform', flip);
  // Definitions stay where they are; everything drawn goes into the mirror.
  for (const child of Array.from(root.childNodes)) {
    if (child.nodeType === 1 && (child as Element).localName === 'defs') continue;
    group.appendChild(child);
  }
  root.appendChild(group);
  for (const fill of WINDOW_BUTTON_FILLS) {
    for (const p of Array.from(group.getElementsByTagName('path'))) {
      if (!sameColor(p.getAttribute('fill'), fill)) continue;
      const own = p.getAttribute('transform');
      p.setAttribute('transform', own ? `${flip} ${own}` : flip);
    }
  }
}

/** An SVG text as a percent-encoded data URL. */
export function svgDataUrl(svg: string): string {
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}

// ---------------------------------------------------------------- artwork

const circle = (cx: number, cy: number, r: number) =>
  `M${cx - r} ${cy}a${r} ${r} 0 1 0 ${2 * r} 0a${r} ${r} 0 1 0 ${-2 * r} 0z`;

function windowButtons(x: number, y: number): string {
  return WINDOW_BUTTON_FILLS.map((fill, i) => `<path d="${circle(x + i * 11, y, 3.6)}" fill="${fill}"/>`).join('');
}

interface WindowColors {
  body: string;
  sidebar: string;
  row: string;
  card: string;
  text: string;
  shadow: number;
}

const LIGHT_WINDOW: WindowColors = { body: '#FFFFFF', sidebar: '#F1F3F6', row: '#DDE1E7', card: '#E9EEF6', text: '#C9CED8', shadow: 0.22 };
const DARK_WINDOW: WindowColors = { body: '#22252B', sidebar: '#2A2D34', row: '#3A3E47', card: '#30343C', text: '#474C57', shadow: 0.45 };

/** The builder window in one appearance, 240 x 160. */
function windowDrawing(c: WindowColors, id: string): string {
  return [
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 160" width="240" height="160">',
    `<defs><filter id="${id}_f_shadow" x="-20%" y="-20%" width="140%" height="150%"><feGaussianBlur stdDeviation="7"/></filter></defs>`,
    `<g filter="url(#${id}_f_shadow)"><rect x="30" y="34" width="180" height="116" rx="14" fill="#000000" opacity="${c.shadow}"/></g>`,
    `<rect x="22" y="22" width="196" height="122" rx="13" fill="${c.body}"/>`,
    `<path d="M35 22h49v122H35a13 13 0 0 1-13-13V35a13 13 0 0 1 13-13z" fill="${c.sidebar}"/>`,
    windowButtons(34, 33),
    `<rect x="30" y="48" width="46" height="9" rx="4.5" fill="${PLACEHOLDER_ACCENT}"/>`,
    `<rect x="30" y="63" width="40" height="6" rx="3" fill="${c.row}"/>`,
    `<rect x="30" y="75" width="44" height="6" rx="3" fill="${c.row}"/>`,
    `<rect x="30" y="87" width="34" height="6" rx="3" fill="${c.row}"/>`,
    `<rect x="96" y="34" width="110" height="64" rx="9" fill="${c.card}"/>`,
    `<rect x="136" y="48" width="30" height="30" rx="8" fill="${PLACEHOLDER_ACCENT}"/>`,
    `<rect x="96" y="108" width="70" height="6" rx="3" fill="${c.text}"/>`,
    `<rect x="96" y="120" width="50" height="6" rx="3" fill="${c.text}"/>`,
    `<rect x="176" y="112" width="30" height="14" rx="7" fill="${PLACEHOLDER_ACCENT}"/>`,
    // The glassy rim along the window's top edge.
    `<path d="M35 22.5h170a12.5 12.5 0 0 1 12.5 12.5v1.5a12.5 12.5 0 0 0-12.5-12.5H35a12.5 12.5 0 0 0-12.5 12.5V35A12.5 12.5 0 0 1 35 22.5z" fill="#FFFFFF" opacity="0.4" fill-opacity="0.7"/>`,
    '</svg>',
  ].join('');
}

export const LIGHT_WINDOW_SVG = windowDrawing(LIGHT_WINDOW, 'lw');
export const DARK_WINDOW_SVG = windowDrawing(DARK_WINDOW, 'dw');

/** A folder popup card of six apps, 120 x 90. */
function popupDrawing(dark: boolean): string {
  const card = dark ? '#2C2C2F' : '#F5F6F8';
  const tiles = ['#FF9F0A', PLACEHOLDER_ACCENT, '#30D158', '#FF375F', '#BF5AF2', '#64D2FF'];
  const cells = tiles
    .map((fill, i) => `<rect x="${20 + (i % 3) * 29}" y="${17 + Math.floor(i / 3) * 29}" width="22" height="22" rx="6" fill="${fill}"/>`)
    .join('');
  return [
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 90" width="120" height="90">',
    '<defs><filter id="pp_f_glow" x="-20%" y="-20%" width="140%" height="150%"><feGaussianBlur stdDeviation="4"/></filter></defs>',
    '<g filter="url(#pp_f_glow)"><rect x="10" y="10" width="100" height="74" rx="16" fill="#000000" opacity="0.28"/></g>',
    `<rect x="8" y="6" width="104" height="76" rx="16" fill="${card}" fill-opacity="0.94"/>`,
    cells,
    `<path d="M24 6.5h72a15.5 15.5 0 0 1 15.5 15.5v1a15.5 15.5 0 0 0-15.5-15.5H24A15.5 15.5 0 0 0 8.5 23v-1A15.5 15.5 0 0 1 24 6.5z" fill="#FFFFFF" opacity="0.4" fill-opacity="0.6"/>`,
    '</svg>',
  ].join('');
}

export const POPUP_LIGHT_SVG = popupDrawing(false);
export const POPUP_DARK_SVG = popupDrawing(true);

/** The Dock along the bottom of the card, the folder's tile in the accent, 240 x 36. */
export const DOCK_STRIP_SVG = [
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 36" width="240" height="36">',
  '<rect x="44" y="4" width="152" height="28" rx="10" fill="#FFFFFF" fill-opacity="0.55"/>',
  ['#FF9F0A', '#30D158', PLACEHOLDER_ACCENT, '#FF375F', '#BF5AF2']
    .map((fill, i) => `<rect x="${52 + i * 28}" y="9" width="20" height="20" rx="5" fill="${fill}"/>`)
    .join(''),
  '</svg>',
].join('');

/** The menu bar along the top of the card, the status-bar item in the accent, 240 x 14. */
export const TRAY_STRIP_SVG = [
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 14" width="240" height="14">',
  '<rect x="0" y="0" width="240" height="14" fill="#FFFFFF" fill-opacity="0.6"/>',
  '<rect x="8" y="4" width="14" height="6" rx="3" fill="#1D1D1F" fill-opacity="0.7"/>',
  '<rect x="28" y="4" width="22" height="6" rx="3" fill="#1D1D1F" fill-opacity="0.45"/>',
  '<rect x="56" y="4" width="18" height="6" rx="3" fill="#1D1D1F" fill-opacity="0.45"/>',
  `<rect x="178" y="2.5" width="12" height="9" rx="2.5" fill="${PLACEHOLDER_ACCENT}"/>`,
  '<rect x="196" y="4" width="36" height="6" rx="3" fill="#1D1D1F" fill-opacity="0.6"/>',
  '</svg>',
].join('');

// Drawings are a handful of constants and the options a few values each:
// every URL is made once per run, not again on each mount of a section
// (parsing and writing the drawing back costs milliseconds each time).
const urls = new Map<string, string>();

/** A drawing as the data URL a card shows, with the rewrites its kind takes. */
export function illustrationUrl(svg: string, opts: RecolorOptions): string {
  const key = `${opts.rtl ? 1 : 0}${opts.flatten ? 1 : 0}${opts.accent}|${svg}`;
  let url = urls.get(key);
  if (url === undefined) {
    url = svgDataUrl(recolorIllustration(svg, opts));
    urls.set(key, url);
  }
  return url;
}
