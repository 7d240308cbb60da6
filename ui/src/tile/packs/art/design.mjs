// The "Design" picture pack: flat stickers of a designer's tools, bright
// fills with one dark outline, one per id.
import { svg, CURSOR, HEART } from './kit.mjs';

const D = '#1f1f2b';
const V = '#8b5cf6';
const B = '#3b82f6';
const G = '#22c55e';
const Y = '#facc15';
const K = '#f472b6';
const O = '#fb923c';
const R = '#ef4444';
const W = '#ffffff';
const S = '#ffd3a8';
const line = (w = 2.5) => ` stroke="${D}" stroke-width="${w}" stroke-linejoin="round" stroke-linecap="round"`;
const o = line();
/** A hard offset shadow behind a shape, the sticker look. */
const drop = (shape) => `<g transform="translate(1.6 2)" opacity=".9">${shape.replace(/fill="[^"]*"/, `fill="${D}"`)}</g>${shape}`;
const cursor = (x, y, fill = D, s = 1) => `<path d="${CURSOR(x, y, s)}" fill="${fill}"${line(2)}/>`;
const A = (x, y, s = 1, fill = W) =>
  `<path d="M${x} ${y + 12 * s}L${x + 4.5 * s} ${y}h${3 * s}L${x + 12 * s} ${y + 12 * s}h${-3 * s}l${-1 * s} ${-3 * s}h${-4 * s}l${-1 * s} ${3 * s}ZM${x + 4.8 * s} ${y + 6.8 * s}h${2.4 * s}L${x + 6 * s} ${y + 3.2 * s}Z" fill="${fill}" fill-rule="evenodd"/>`;
const anchors = (pts, fill = W) => pts.map(([x, y]) => `<rect x="${x - 2.6}" y="${y - 2.6}" width="5.2" height="5.2" fill="${fill}"${line(1.6)}/>`).join('');
const handle = (x1, y1, x2, y2) => `<path d="M${x1} ${y1}L${x2} ${y2}" stroke="${D}" stroke-width="1.4"/><circle cx="${x2}" cy="${y2}" r="2.2" fill="${W}"${line(1.4)}/>`;
const toggle = (on, fill) =>
  `${drop(`<rect x="6" y="18" width="52" height="28" rx="14" fill="${fill}"${o}/>`)}<circle cx="${on ? 44 : 20}" cy="32" r="10" fill="${W}"${o}/>`;
const palm = (x, y) => `<path d="M${x} ${y}h22v10c0 7-5 12-11 12s-11-5-11-12Z" fill="${S}"${o}/>`;
const finger = (x, y, h) => `<rect x="${x}" y="${y}" width="6.4" height="${h}" rx="3.2" fill="${S}"${o}/>`;

export const DESIGN = {
  'dsn-a-cursor': svg(() => `${cursor(10, 8, D, 1.1)}${drop(`<rect x="24" y="32" width="30" height="20" rx="6" fill="${V}"${o}/>`)}${A(33, 36, 1)}`),
  'dsn-at': svg(() => `${drop(`<rect x="8" y="8" width="48" height="48" rx="12" fill="${Y}"${o}/>`)}<g fill="none" stroke="${D}" stroke-width="4" stroke-linecap="round"><circle cx="31" cy="32" r="6.5"/><path d="M37.5 26v8a4 4 0 0 0 8 0v-2a13.5 13.5 0 1 0-5.5 11"/></g>`),
  'dsn-auto-layout-icon': svg(() => `${drop(`<rect x="8" y="8" width="48" height="48" rx="12" fill="${V}"${o}/>`)}<g fill="${W}"${line(2)}><rect x="15" y="16" width="24" height="8" rx="2"/><rect x="15" y="28" width="24" height="8" rx="2"/><rect x="15" y="40" width="24" height="8" rx="2"/></g><path d="M47 18v28M43.5 21.5 47 18l3.5 3.5M43.5 42.5 47 46l3.5-3.5" fill="none" stroke="${W}" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>`),
  'dsn-auto-layout': svg(() => `${drop(`<rect x="9" y="6" width="46" height="52" rx="6" fill="${W}"${o}/>`)}<rect x="15" y="12" width="34" height="10" rx="3" fill="${B}"${line(2)}/><rect x="15" y="27" width="34" height="10" rx="3" fill="${K}"${line(2)}/><rect x="15" y="42" width="34" height="10" rx="3" fill="${Y}"${line(2)}/><g stroke="${R}" stroke-width="1.6"><path d="M32 22.5v4M30 24.5h4M32 37.5v4M30 39.5h4"/></g>`),
  'dsn-checkbox': svg(() => `${drop(`<rect x="10" y="10" width="44" height="44" rx="10" fill="${G}"${o}/>`)}<path d="M20 32.5 28.5 41 45 23" fill="none" stroke="${W}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>`),
  'dsn-comment': svg(() => `${drop(`<path d="M32 9c13 0 23 8.5 23 20s-10 20-23 20c-3 0-5.5-.4-8-1.2L12 54l3-10.5C11 40 9 35 9 29 9 17.5 19 9 32 9Z" fill="${Y}"${o}/>`)}<g fill="${D}"><circle cx="22" cy="29" r="3"/><circle cx="32" cy="29" r="3"/><circle cx="42" cy="29" r="3"/></g>`),
  'dsn-community-icon': svg(() => {
    const person = (x, y, s, fill) => `<path d="M${x - 10 * s} ${y + 20 * s}a${10 * s} ${10 * s} 0 0 1 ${20 * s} 0Z" fill="${fill}"${o}/><circle cx="${x}" cy="${y}" r="${6 * s}" fill="${fill}"${o}/>`;
    return `${person(16, 26, 0.8, K)}${person(48, 26, 0.8, B)}${person(32, 24, 1.05, Y)}`;
  }),
  'dsn-component': svg(() => {
    const dia = (x, y) => `<path d="M${x} ${y - 9}l9 9-9 9-9-9Z" fill="${V}"${o}/>`;
    return `${dia(32, 13)}${dia(19, 32)}${dia(45, 32)}${dia(32, 51)}`;
  }),
  'dsn-dev-mode-switch': svg(() => `${toggle(true, G)}<path d="M41 28.5 38 32l3 3.5M47 28.5 50 32l-3 3.5" fill="none" stroke="${D}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>`),
  'dsn-dev-mode': svg(() => `${drop(`<rect x="8" y="10" width="48" height="44" rx="10" fill="${D}"${o}/>`)}<path d="M24 24 16 32l8 8M40 24l8 8-8 8M35 21l-6 22" fill="none" stroke="${G}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>`),
  'dsn-duplicate-cursor': svg(() => `${cursor(20, 14, W, 1.15)}${cursor(10, 8, K, 1.15)}${drop(`<circle cx="46" cy="46" r="9" fill="${G}"${o}/>`)}<path d="M46 41.5v9M41.5 46h9" stroke="${W}" stroke-width="3" stroke-linecap="round"/>`),
  'dsn-false': svg(() => `${drop(`<rect x="6" y="18" width="52" height="28" rx="14" fill="${R}"${o}/>`)}<circle cx="20" cy="32" r="10" fill="${W}"${o}/><path d="M16.5 28.5l7 7M23.5 28.5l-7 7" stroke="${R}" stroke-width="3" stroke-linecap="round"/><g fill="${W}"><rect x="34" y="28" width="16" height="3" rx="1.5"/><rect x="34" y="34" width="10" height="3" rx="1.5"/></g>`),
  'dsn-figma-v2': svg(() => `${drop(`<rect x="8" y="8" width="48" height="48" rx="8" fill="${W}"${o}/>`)}<circle cx="24" cy="24" r="8" fill="${K}"${line(2)}/><rect x="34" y="17" width="14" height="14" rx="2" fill="${B}"${line(2)}/><path d="M24 36l9 13H15Z" fill="${Y}"${line(2)}/><path d="M36 47c2-6 6-9 12-10" fill="none" stroke="${G}" stroke-width="3" stroke-linecap="round"/>`),
  'dsn-framed-again': svg(() => `<rect x="10" y="12" width="44" height="38" fill="#bfe3ff" stroke="${B}" stroke-width="2"/><circle cx="42" cy="22" r="4.5" fill="${Y}"${line(2)}/><path d="M10 50 24 30l10 13 6-7 14 14Z" fill="${G}"${line(2)}/>${anchors([[10, 12], [54, 12], [10, 50], [54, 50]])}<rect x="20" y="54" width="24" height="7" rx="3.5" fill="${B}"/><rect x="25" y="56.5" width="14" height="2" rx="1" fill="${W}"/>`),
  'dsn-hand-v1': svg(() => `${finger(18, 9, 24)}${finger(24.4, 24, 10)}${finger(30.8, 25, 9)}${finger(37.2, 26.5, 8)}${palm(17, 31)}<path d="M17 39c-4-2-7 0-6 3l5 6" fill="${S}"${o}/>`),
  'dsn-hand-v2': svg(() => `${finger(17, 14, 20)}${finger(23.4, 9, 24)}${finger(29.8, 8, 25)}${finger(36.2, 12, 21)}${palm(17, 29)}<path d="M39 36c3-5 8-7 10-5s-3 8-6 12" fill="${S}"${o}/>`),
  'dsn-hand-v3': svg(() => `${palm(18, 25)}${[18, 23.5, 29, 34.5].map((x) => `<rect x="${x}" y="21" width="6" height="11" rx="3" fill="${S}"${o}/>`).join('')}<path d="M18 36c-4-1-6 2-4 5l4 4" fill="${S}"${o}/><path d="M22 48v4h14v-4" fill="none"${o}/>`),
  'dsn-hand-v4': svg(() => `<g transform="rotate(-12 32 32)">${finger(20, 8, 25)}${finger(28, 8, 25)}${palm(18, 29)}<path d="M34 31h6a3 3 0 0 1 0 6h-6" fill="${S}"${o}/><path d="M18 35c-4-1-6 2-4 5l4 4" fill="${S}"${o}/></g>`),
  'dsn-handoff': svg(() => `${drop(`<rect x="5" y="14" width="22" height="32" rx="4" fill="${V}"${o}/>`)}${drop(`<rect x="37" y="14" width="22" height="32" rx="4" fill="${B}"${o}/>`)}<g fill="${W}"><rect x="9" y="19" width="14" height="3" rx="1.5"/><rect x="9" y="25" width="10" height="3" rx="1.5"/><rect x="41" y="19" width="14" height="3" rx="1.5"/><rect x="41" y="25" width="10" height="3" rx="1.5"/></g><path d="M17 52c6 6 24 6 30 0M42 49l5 3-3 5" fill="none" stroke="${D}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>`),
  'dsn-hash-frame': svg(() => `${drop(`<rect x="8" y="8" width="48" height="48" rx="12" fill="${B}"${o}/>`)}<path d="M26 17l-3 30M41 17l-3 30M17 26h32M15 38h32" stroke="${W}" stroke-width="4.4" stroke-linecap="round"/>`),
  'dsn-me-myself-i': svg(() => `${drop(`<circle cx="27" cy="27" r="17" fill="${Y}"${o}/>`)}<circle cx="21.5" cy="24" r="2" fill="${D}"/><circle cx="32.5" cy="24" r="2" fill="${D}"/><path d="M20 31c4 4 10 4 14 0" fill="none" stroke="${D}" stroke-width="2.4" stroke-linecap="round"/>${cursor(40, 36, D, 0.7)}<rect x="46" y="49" width="15" height="10" rx="5" fill="${K}"${line(2)}/><rect x="50" y="53" width="7" height="2" rx="1" fill="${W}"/>`),
  'dsn-misc-01': svg(() => `${drop(`<path d="M32 6c2 15 9 22 24 26-15 4-22 11-24 26-2-15-9-22-24-26 15-4 22-11 24-26Z" fill="${Y}"${o}/>`)}<path d="M51 8c.7 4 2.3 5.6 6 6.3-3.7.7-5.3 2.3-6 6.2-.7-3.9-2.3-5.5-6-6.2 3.7-.7 5.3-2.3 6-6.3Z" fill="${K}"${line(1.6)}/>`),
  'dsn-misc-02': svg(() => `${drop(`<path d="M32 7c9 0 12 6 18 8s8 9 6 16 2 13-4 19-14 7-20 7-15-3-19-9-5-12-3-19 1-13 8-17 5-5 14-5Z" fill="${K}"${o}/>`)}<circle cx="24" cy="28" r="3" fill="${D}"/><circle cx="40" cy="28" r="3" fill="${D}"/><path d="M23 38c5 6 13 6 18 0" fill="none" stroke="${D}" stroke-width="3" stroke-linecap="round"/>`),
  'dsn-mobile-first': svg(() => `${drop(`<rect x="17" y="5" width="30" height="54" rx="7" fill="${D}"${o}/>`)}<rect x="20.5" y="11" width="23" height="40" rx="2" fill="${W}"/><rect x="23.5" y="14" width="17" height="10" rx="2" fill="${V}"/><rect x="23.5" y="27" width="17" height="4" rx="2" fill="${K}"/><rect x="23.5" y="34" width="11" height="4" rx="2" fill="${Y}"/><rect x="23.5" y="41" width="17" height="6" rx="3" fill="${G}"/><rect x="28" y="7.5" width="8" height="2" rx="1" fill="#4b4b5c"/>`),
  'dsn-pen-tool-shape': svg(() => `<path d="M10 50C14 28 34 18 54 16" fill="none" stroke="${B}" stroke-width="2.4"/>${handle(10, 50, 8, 34)}${handle(54, 16, 40, 10)}${drop(`<path d="M36 22l10 10-4 14-16 6-2-2 8-8a3 3 0 1 0-2-2l-8 8-2-2 6-16Z" fill="${W}"${o}/>`)}${anchors([[10, 50], [54, 16]], B)}`),
  'dsn-pen-tooled-heart': svg(() => `<path d="${HEART}" fill="#ffd0dc" stroke="${R}" stroke-width="2.6"/>${handle(21.2, 12.5, 12, 12.5)}${handle(42.8, 12.5, 52, 12.5)}${anchors([[32, 18.8], [21.2, 12.5], [42.8, 12.5], [9, 25.2], [55, 25.2], [32, 54]], W)}`),
  'dsn-pen-tooled-like': svg(() => `<rect x="8" y="29" width="10" height="25" rx="2" fill="${B}"${o}/><path d="M18 31h5l7-14c1.5-3 7-2 6.5 2.5L35 28h12a4.5 4.5 0 0 1 4.4 5.4L48.6 49A5 5 0 0 1 43.7 53H18Z" fill="#dbeafe" stroke="${B}" stroke-width="2.6" stroke-linejoin="round"/>${anchors([[18, 31], [30, 17], [35, 28], [51.4, 33.4], [43.7, 53], [18, 53]], W)}`),
  'dsn-pixelated-heart': svg(() => {
    const rows = ['..##...##..', '.####.####.', '###########', '###########', '.#########.', '..#######..', '...#####...', '....###....', '.....#.....'];
    const px = 4.6;
    const x0 = 32 - (11 * px) / 2;
    const y0 = 12;
    let cells = '';
    rows.forEach((r, y) => [...r].forEach((ch, x) => {
      if (ch === '#') cells += `<rect x="${(x0 + x * px).toFixed(1)}" y="${(y0 + y * px).toFixed(1)}" width="${px}" height="${px}"/>`;
    }));
    const hi = `<rect x="${(x0 + 2 * px).toFixed(1)}" y="${(y0 + 2 * px).toFixed(1)}" width="${px}" height="${px}" fill="${W}"/><rect x="${(x0 + 1 * px).toFixed(1)}" y="${(y0 + 3 * px).toFixed(1)}" width="${px}" height="${px}" fill="#ffb3b3"/>`;
    return `<g fill="${D}" transform="translate(1.6 2)">${cells}</g><g fill="${R}">${cells}</g>${hi}`;
  }),
  'dsn-publish-button': svg(() => `${drop(`<rect x="5" y="16" width="54" height="24" rx="12" fill="${B}"${o}/>`)}<path d="M17 33v-10M13 26.5l4-4 4 4" fill="none" stroke="${W}" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/><g fill="${W}"><rect x="26" y="24.5" width="24" height="3" rx="1.5"/><rect x="26" y="30" width="15" height="3" rx="1.5"/></g>${cursor(38, 34, W, 0.95)}`),
  'dsn-shift-a': svg(() => `${drop(`<rect x="4" y="14" width="32" height="34" rx="6" fill="${W}"${o}/>`)}<path d="M20 21l-8 9h4.5v8h7v-8H28Z" fill="none"${line(2.2)}/>${drop(`<rect x="39" y="14" width="21" height="34" rx="6" fill="${V}"${o}/>`)}${A(43.5, 24, 1.05)}`),
  'dsn-supafast': svg(() => `<g stroke="${D}" stroke-width="3" stroke-linecap="round"><path d="M5 22h12M3 32h10M6 42h9"/></g>${drop(`<path d="M38 5 19 35h12l-4 24 21-32H36l2-22Z" fill="${Y}"${o}/>`)}`),
  'dsn-switch': svg(() => toggle(true, G)),
  'dsn-takeoff-cursor': svg(() => `<g stroke="${D}" stroke-width="2.6" stroke-linecap="round"><path d="M8 52l9-9M6 42l7-7M16 58l7-7"/></g><g transform="rotate(-20 36 28)">${cursor(28, 8, O, 1.3)}</g><circle cx="50" cy="12" r="2.4" fill="${Y}"${line(1.4)}/>`),
  'dsn-true': svg(() => `${drop(`<rect x="6" y="18" width="52" height="28" rx="14" fill="${G}"${o}/>`)}<circle cx="44" cy="32" r="10" fill="${W}"${o}/><path d="M39.5 32.5l3 3 6-6" fill="none" stroke="${G}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/><g fill="${W}"><rect x="14" y="28" width="16" height="3" rx="1.5"/><rect x="14" y="34" width="10" height="3" rx="1.5"/></g>`),
  'dsn-underscore': svg(() => `${drop(`<rect x="6" y="10" width="52" height="44" rx="9" fill="${D}"${o}/>`)}<path d="M16 24l8 7-8 7" fill="none" stroke="${G}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/><rect x="29" y="40" width="17" height="4.4" rx="2.2" fill="${W}"/><g fill="#ff5f57"><circle cx="13" cy="15.5" r="1.6"/></g><circle cx="18" cy="15.5" r="1.6" fill="${Y}"/><circle cx="23" cy="15.5" r="1.6" fill="${G}"/>`),
  'dsn-you-me-component': svg(() => `${drop(`<circle cx="23" cy="28" r="14" fill="${B}"${o}/>`)}${drop(`<circle cx="41" cy="28" r="14" fill="${K}"${o}/>`)}<g fill="${D}"><circle cx="19" cy="26" r="1.8"/><circle cx="27" cy="26" r="1.8"/><circle cx="37" cy="26" r="1.8"/><circle cx="45" cy="26" r="1.8"/></g><path d="M32 43l8 8-8 8-8-8Z" fill="${V}"${o}/>`),
};
