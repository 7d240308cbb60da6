// Shared drawing kit of the picture packs: a document wrapper that collects
// gradient definitions, colour mixing and a few recurring shapes. Every
// picture is a 64 x 64 SVG.

const hex2 = (v) => Math.round(Math.min(255, Math.max(0, v))).toString(16).padStart(2, '0');
const chans = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));

export function mix(a, b, t) {
  const ca = chans(a);
  const cb = chans(b);
  return `#${ca.map((v, i) => hex2(v + (cb[i] - v) * t)).join('')}`;
}
export const light = (c, t = 0.35) => mix(c, '#ffffff', t);
export const dark = (c, t = 0.3) => mix(c, '#000000', t);

/** Builds one SVG file; `draw` gets a context that registers gradients. */
export function svg(draw) {
  const defs = [];
  let n = 0;
  const ctx = {
    /** Top-left light to bottom-right dark, from a base colour. */
    shade(c, lt = 0.32, dk = 0.22) {
      const id = `g${n++}`;
      defs.push(`<linearGradient id="${id}" x1="0.2" y1="0" x2="0.8" y2="1"><stop offset="0" stop-color="${light(c, lt)}"/><stop offset="1" stop-color="${dark(c, dk)}"/></linearGradient>`);
      return `url(#${id})`;
    },
    /** A lit ball: highlight up left, deeper at the rim. */
    ball(c, lt = 0.45, dk = 0.3) {
      const id = `g${n++}`;
      defs.push(`<radialGradient id="${id}" cx="0.36" cy="0.32" r="0.75"><stop offset="0" stop-color="${light(c, lt)}"/><stop offset="0.55" stop-color="${c}"/><stop offset="1" stop-color="${dark(c, dk)}"/></radialGradient>`);
      return `url(#${id})`;
    },
    /** Straight vertical gradient between two colours. */
    vert(a, b) {
      const id = `g${n++}`;
      defs.push(`<linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${a}"/><stop offset="1" stop-color="${b}"/></linearGradient>`);
      return `url(#${id})`;
    },
    clip(shape) {
      const id = `c${n++}`;
      defs.push(`<clipPath id="${id}">${shape}</clipPath>`);
      return `url(#${id})`;
    },
  };
  const body = draw(ctx);
  const d = defs.length ? `<defs>${defs.join('')}</defs>` : '';
  return `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">${d}${body}</svg>\n`;
}

/** Soft contact shadow under an object. */
export const ground = (rx = 18, cy = 58.5) => `<ellipse cx="32" cy="${cy}" rx="${rx}" ry="2.6" fill="#000" opacity=".14"/>`;
/** A glossy highlight. */
export const gloss = (cx, cy, rx, ry, rot = -30, o = 0.5) =>
  `<ellipse cx="${cx}" cy="${cy}" rx="${rx}" ry="${ry}" transform="rotate(${rot} ${cx} ${cy})" fill="#fff" opacity="${o}"/>`;

export const HEART = 'M32 54C18 44 9 35.5 9 25.2 9 18 14.4 12.5 21.2 12.5c4.6 0 8.4 2.5 10.8 6.3 2.4-3.8 6.2-6.3 10.8-6.3C49.6 12.5 55 18 55 25.2 55 35.5 46 44 32 54Z';
export const CURSOR = (x, y, s = 1) =>
  `M${x} ${y}l${0} ${22 * s}l${6 * s} ${-5.5 * s}l${4 * s} ${9 * s}l${4 * s} ${-1.8 * s}l${-4 * s} ${-8.8 * s}l${8 * s} ${-0.4 * s}Z`;
