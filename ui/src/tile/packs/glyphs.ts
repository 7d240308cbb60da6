// The two-tone glyph pack: filled shapes in a 26 x 26 box, drawn in the
// current colour; secondary shapes at 0.3 opacity.

import { arcBand, bar, circle, cloud, crescent, ellipse, heart, poly, rect, ring, turnedRect } from './shapes';

interface GlyphPath {
  d: string;
  /** Secondary tone (drawn at 0.3 opacity). */
  secondary?: boolean;
}

export interface GlyphDef {
  id: string;
  viewBox?: string;
  paths: GlyphPath[];
}

const P = (d: string): GlyphPath => ({ d });
const S = (d: string): GlyphPath => ({ d, secondary: true });

const rays = (cx: number, cy: number, from: number, to: number, w: number, n: number, offset = 0) =>
  Array.from({ length: n }, (_, i) => {
    const a = ((offset + (i * 360) / n) * Math.PI) / 180;
    return bar(cx + from * Math.cos(a), cy + from * Math.sin(a), cx + to * Math.cos(a), cy + to * Math.sin(a), w);
  }).join('');

const drop = (x: number, y: number, s = 1) =>
  `M${x} ${y - 2.6 * s}C${x + 0.6 * s} ${y - 1.4 * s} ${x + 1.6 * s} ${y - 0.6 * s} ${x + 1.6 * s} ${y + 0.5 * s}A${1.6 * s} ${1.6 * s} 0 0 1 ${x - 1.6 * s} ${y + 0.5 * s}C${x - 1.6 * s} ${y - 0.6 * s} ${x - 0.6 * s} ${y - 1.4 * s} ${x} ${y - 2.6 * s}Z`;

/** In catalogue order. */
export const GLYPH_DEFS: readonly GlyphDef[] = [
  { id: 'heart', paths: [S(heart(16.5, 8, 10)), P(heart(12, 14, 20))] },
  {
    id: 'barcode',
    paths: [
      S(rect(2, 4, 22, 18, 3.5)),
      P(rect(5.5, 7.5, 1.6, 11) + rect(8.4, 7.5, 0.9, 11) + rect(10.6, 7.5, 2, 11) + rect(14, 7.5, 0.9, 11) + rect(16.2, 7.5, 1.6, 11) + rect(19.2, 7.5, 1.2, 11)),
    ],
  },
  {
    id: 'display1',
    paths: [S(rect(4.5, 5.5, 17, 10.5, 1)), P(rect(2.5, 3.5, 21, 14.5, 2.5) + rect(4.5, 5.5, 17, 10.5, 0.8, true)), P(rect(11.5, 18, 3, 3) + rect(7.5, 20.5, 11, 2, 1))],
  },
  {
    id: 'cmd',
    paths: [
      S(rect(10.75, 10.75, 4.5, 4.5)),
      P(ring(7, 7, 3.6, 1.9) + ring(19, 7, 3.6, 1.9) + ring(7, 19, 3.6, 1.9) + ring(19, 19, 3.6, 1.9)),
      P(rect(9.2, 7, 1.7, 12) + rect(15.1, 7, 1.7, 12) + rect(7, 9.2, 12, 1.7) + rect(7, 15.1, 12, 1.7)),
    ],
  },
  {
    id: 'sketch',
    paths: [
      S(poly([[7, 4], [19, 4], [24, 10], [13, 23], [2, 10]])),
      P(poly([[7, 4], [19, 4], [24, 10], [2, 10]])),
      P(poly([[8, 10], [18, 10], [13, 23]])),
    ],
  },
  {
    id: 'brush',
    paths: [
      P(bar(22, 3.5, 12.5, 13.5, 3.6)),
      S(`M11.2 12.6L14.6 16C14.6 20 11.5 23 6.5 23C4.5 23 3 22.6 3 22.6C5.2 21.2 5 19.6 5.6 17.6C6.4 14.8 8.8 12.6 11.2 12.6Z`),
    ],
  },
  {
    id: 'videocamera',
    paths: [P(rect(2, 7, 15, 12, 3)), S(poly([[18, 11], [24, 7.5], [24, 18.5], [18, 15]])), S(circle(6.5, 11, 1.6))],
  },
  {
    id: 'smile',
    paths: [
      S(circle(13, 13, 11)),
      P(ellipse(9.2, 10.5, 1.5, 2) + ellipse(16.8, 10.5, 1.5, 2)),
      P(`M7.2 14.6C8.2 17.4 10.4 19 13 19C15.6 19 17.8 17.4 18.8 14.6C17.2 15.6 15.2 16.1 13 16.1C10.8 16.1 8.8 15.6 7.2 14.6Z`),
    ],
  },
  {
    id: 'compass',
    paths: [S(circle(13, 13, 11)), P(ring(13, 13, 11, 9.2)), P(poly([[17.6, 8.4], [14.6, 14.6], [8.4, 17.6], [11.4, 11.4]]) + circle(13, 13, 1.2, true))],
  },
  {
    id: 'flower2',
    paths: [
      S(Array.from({ length: 5 }, (_, i) => {
        const a = ((i * 72 - 90) * Math.PI) / 180;
        return circle(13 + 6 * Math.cos(a), 13 + 6 * Math.sin(a), 4.6);
      }).join('')),
      P(circle(13, 13, 3.8)),
    ],
  },
  {
    id: 'flower3',
    paths: [
      P(`M7 4.5L10 7.5L13 3.5L16 7.5L19 4.5V10.5A6 6 0 0 1 7 10.5Z`),
      S(rect(12.1, 15, 1.8, 9, 0.9)),
      S(`M12.5 21.5C9 21.5 6 19 5.5 15.5C9 15.5 12 18 12.5 21.5ZM13.5 19.5C14 16.5 16.5 14.2 20 14C19.6 17.2 17 19.5 13.5 19.5Z`),
    ],
  },
  {
    id: 'camera',
    paths: [
      P(`M8.6 4.5H17.4L19 7.5H21.5A2.5 2.5 0 0 1 24 10V19.5A2.5 2.5 0 0 1 21.5 22H4.5A2.5 2.5 0 0 1 2 19.5V10A2.5 2.5 0 0 1 4.5 7.5H7Z` + circle(13, 14.5, 5.4, true)),
      S(circle(13, 14.5, 3.6)),
    ],
  },
  {
    id: 'dollar',
    paths: [
      S(circle(13, 13, 11.5)),
      P(arcBand(13, 10.4, 4.3, 2.6, 90, 330) + arcBand(13, 15.6, 4.3, 2.6, 270, 150)),
      P(rect(12.15, 4, 1.7, 18, 0.85)),
    ],
  },
  {
    id: 'laptopmacbook',
    paths: [S(rect(5.5, 6.5, 15, 9.5, 0.6)), P(rect(4, 5, 18, 12.8, 2) + rect(5.5, 6.5, 15, 9.5, 0.6, true)), P(`M1.5 19H24.5V19.8A2 2 0 0 1 22.5 21.8H3.5A2 2 0 0 1 1.5 19.8Z`)],
  },
  {
    id: 'globe',
    paths: [
      S(circle(13, 13, 11)),
      P(ring(13, 13, 11, 9.3)),
      P(ellipse(13, 13, 5, 10.2) + ellipse(13, 13, 3.4, 10.2, true)),
      P(rect(2.5, 12.15, 21, 1.7) + rect(4.4, 7.2, 17.2, 1.4) + rect(4.4, 17.4, 17.2, 1.4)),
    ],
  },
  {
    id: 'gamepad1',
    paths: [
      S(`M7 6.5H19C22.3 6.5 24.5 9.5 24.5 14.5C24.5 18.5 23.2 21 21 21C18.8 21 17.8 18 16 18H10C8.2 18 7.2 21 5 21C2.8 21 1.5 18.5 1.5 14.5C1.5 9.5 3.7 6.5 7 6.5Z`),
      P(rect(7.1, 9.5, 1.8, 7.6, 0.5) + rect(4.2, 12.4, 7.6, 1.8, 0.5)),
      P(circle(18, 11.2, 1.5) + circle(20.4, 14.6, 1.5)),
    ],
  },
  {
    id: 'shieldprotected',
    paths: [
      S(`M13 2.5L22.5 6V12.5C22.5 18 18.5 22 13 24C7.5 22 3.5 18 3.5 12.5V6Z`),
      P(poly([[8.2, 12.4], [11.6, 15.8], [18, 9.4], [19.6, 11], [11.6, 19], [6.6, 14]])),
    ],
  },
  {
    id: 'selectedfile',
    paths: [
      S(`M5 2H14L20 8V22A2 2 0 0 1 18 24H7A2 2 0 0 1 5 22V4A2 2 0 0 1 7 2Z`),
      P(`M14 2L20 8H15.5A1.5 1.5 0 0 1 14 6.5Z`),
      P(circle(18.5, 19.5, 5.2) + poly([[16, 19.6], [17.8, 21.4], [21.2, 18], [20.3, 17.1], [17.8, 19.6], [16.9, 18.7]])),
    ],
  },
  {
    id: 'box1',
    paths: [
      P(poly([[13, 2.5], [23, 7.5], [13, 12.5], [3, 7.5]])),
      S(poly([[3, 9.2], [12.1, 13.8], [12.1, 24], [3, 19.2]])),
      P(poly([[23, 9.2], [13.9, 13.8], [13.9, 24], [23, 19.2]])),
    ],
  },
  {
    id: 'rain',
    paths: [P(cloud(13, 8, 20)), S(drop(8, 19.5) + drop(13.5, 21.5) + drop(19, 19.5))],
  },
  {
    id: 'wine',
    paths: [
      S(`M6 3H20V8.5A7 7 0 0 1 6 8.5Z`),
      P(`M6 3H20V8.5A7 7 0 0 1 6 8.5Z` + `M7.8 4.8V8.5A5.2 5.2 0 0 0 18.2 8.5V4.8Z`),
      P(rect(12.1, 15, 1.8, 6.5) + rect(8, 21.2, 10, 1.9, 0.95)),
    ],
  },
  {
    id: 'forkspoon',
    paths: [
      S(circle(13, 13, 11.5)),
      P(`M6 5H7.2V9.2H8.1V5H9.3V9.2H10.2V5H11.4V10.2A2.2 2.2 0 0 1 9.6 12.4V21A0.9 0.9 0 0 1 7.8 21V12.4A2.2 2.2 0 0 1 6 10.2Z`),
      P(ellipse(17.6, 8.8, 2.8, 4) + rect(16.7, 11.5, 1.8, 10.4, 0.9)),
    ],
  },
  {
    id: 'icecream',
    paths: [S(poly([[7.5, 12.5], [18.5, 12.5], [13, 24.5]])), P(`M13 2.5A6 6 0 0 1 19 8.5V11.5A1.5 1.5 0 0 1 17.5 13H8.5A1.5 1.5 0 0 1 7 11.5V8.5A6 6 0 0 1 13 2.5Z`)],
  },
  {
    id: 'snow',
    paths: [
      S(circle(13, 13, 4.2)),
      P(rays(13, 13, 0, 10.5, 1.8, 6, -90)),
      P([0, 60, 120, 180, 240, 300].map((deg) => {
        const a = ((deg - 90) * Math.PI) / 180;
        const x = 13 + 7 * Math.cos(a);
        const y = 13 + 7 * Math.sin(a);
        const l = ((deg - 90 - 40) * Math.PI) / 180;
        const r = ((deg - 90 + 40) * Math.PI) / 180;
        return bar(x, y, x + 2.8 * Math.cos(l), y + 2.8 * Math.sin(l), 1.5) + bar(x, y, x + 2.8 * Math.cos(r), y + 2.8 * Math.sin(r), 1.5);
      }).join('')),
    ],
  },
  {
    id: 'umbrella',
    paths: [
      P(`M2 13A11 10 0 0 1 24 13C22.6 12 21.2 12 19.8 13C18.2 11.8 16.4 11.8 14.9 13H11.1C9.6 11.8 7.8 11.8 6.2 13C4.8 12 3.4 12 2 13Z`),
      S(rect(12.1, 12, 1.8, 8) + arcBand(10.3, 19.8, 2.7, 0.9, 0, 180)),
      P(rect(12.3, 1.5, 1.4, 2.5, 0.7)),
    ],
  },
  {
    id: 'carrot',
    paths: [
      P(`M17.5 9.5C19 11 19 13.2 17.6 14.6L6.2 24C5.2 24.8 3.9 23.6 4.6 22.6L13.8 10.1C15 8.4 16.2 8.2 17.5 9.5Z`),
      S(`M16.5 8.2C16 5.5 17 3 19 2C19.8 4.2 19.3 6.5 17.8 8.1ZM17.9 9.4C19.2 7.6 21.6 6.8 24 7.4C23 9.4 20.8 10.4 18.6 10.1ZM16.2 7.8C14.6 6.2 12.2 5.8 10.2 6.6C11.6 8.4 13.8 9 15.8 8.6Z`),
    ],
  },
  { id: 'cloud', paths: [S(cloud(17, 8.5, 12)), P(cloud(12, 14, 21))] },
  {
    id: 'penruler',
    paths: [
      S(turnedRect(13, 13, 27, 6.5, -45)),
      P(`M18.5 3.5L22.5 7.5L10.5 19.5L5 21L6.5 15.5Z`),
    ],
  },
  { id: 'bolt', paths: [S(circle(13, 13, 11.5)), P(poly([[14.8, 3.5], [6.5, 14.5], [12, 14.5], [10.8, 22.5], [19.5, 11], [14, 11]]))] },
  {
    id: 'rainbow',
    paths: [P(arcBand(13, 19, 11.5, 9, 180, 0)), S(arcBand(13, 19, 8.6, 6.2, 180, 0)), P(arcBand(13, 19, 5.8, 3.4, 180, 0))],
  },
  {
    id: 'fish',
    paths: [
      P(`M2.5 13C5 8.5 8.6 6.5 12.5 6.5C16 6.5 19 8.6 20.5 11L24 7.5V18.5L20.5 15C19 17.4 16 19.5 12.5 19.5C8.6 19.5 5 17.5 2.5 13Z` + circle(8, 12, 1.3, true)),
      S(circle(4, 5, 1.6) + circle(7.2, 2.8, 1.1)),
    ],
  },
  { id: 'cd', paths: [P(ring(13, 13, 11.5, 4.6)), S(ring(13, 13, 4.6, 2)), S(arcBand(13, 13, 9.5, 7, 200, 250))] },
  { id: 'sun', paths: [P(circle(13, 13, 5.2)), S(rays(13, 13, 7.6, 11, 2.2, 8))] },
  {
    id: 'edit',
    paths: [
      S(rect(3, 21.5, 20, 2, 1)),
      P(`M16.6 3.8A2 2 0 0 1 19.4 3.8L21.2 5.6A2 2 0 0 1 21.2 8.4L10 19.6L5 21L6.4 16Z`),
    ],
  },
  {
    id: 'cheese',
    paths: [
      S(poly([[2.5, 10.5], [17.5, 4.5], [23.5, 10.5]])),
      P(poly([[2.5, 11.5], [23.5, 11.5], [23.5, 21.5], [2.5, 21.5]]) + circle(8, 16, 2, true) + circle(16.5, 15, 1.4, true) + circle(19.5, 19.2, 1.1, true)),
    ],
  },
  {
    id: 'moon',
    paths: [P(crescent(12, 14, 9.5, 17.5, 9, 8)), S(poly([[20, 2], [21, 4.5], [23.5, 5.5], [21, 6.5], [20, 9], [19, 6.5], [16.5, 5.5], [19, 4.5]]))],
  },
];
