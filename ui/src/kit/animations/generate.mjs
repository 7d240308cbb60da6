// Draws the small line animations of the interface as Lottie JSON files, from
// code, deterministically (same bytes on every run). Colours are placeholders:
// AnimatedIcon recolours every stroke to a theme colour, and parts drawn in
// grey come out lighter (their opacity is scaled by their brightness).
// Usage: node src/kit/animations/generate.mjs [--check]
//   --check: regenerate in memory and fail when a committed file differs.
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// ---------------------------------------------------------------- primitives

const r3 = (v) => Math.round(v * 1000) / 1000;
const pt = ([x, y]) => [r3(x), r3(y)];
const fixed = (k) => ({ a: 0, k });
const INK = [0, 0, 0, 1];
const SOFT = [0.5, 0.5, 0.5, 1];

const EASE = { o: [0.42, 0], i: [0.58, 1] };
const LINEAR = { o: [0, 0], i: [1, 1] };
const OUT = { o: [0.16, 0.6], i: [0.3, 1] };

/** Animated value from [frame, value] stops (value a number or an array). */
function keys(input, ease = EASE) {
  // A stop at the same frame as the next one is dropped (the later one wins).
  const stops = input.filter((stop, n) => n === input.length - 1 || input[n + 1][0] !== stop[0]);
  return {
    a: 1,
    k: stops.map(([t, v], n) => {
      const s = Array.isArray(v) ? v.map(r3) : [r3(v)];
      if (n === stops.length - 1) return { t, s };
      const dim = s.length;
      const fill = (x) => new Array(dim).fill(x);
      return { t, s, o: { x: fill(ease.o[0]), y: fill(ease.o[1]) }, i: { x: fill(ease.i[0]), y: fill(ease.i[1]) } };
    }),
  };
}

function shape(vertices, { closed = false, ins, outs } = {}) {
  const v = vertices.map(pt);
  return {
    ty: 'sh',
    ks: fixed({ i: ins ? ins.map(pt) : v.map(() => [0, 0]), o: outs ? outs.map(pt) : v.map(() => [0, 0]), v, c: closed }),
  };
}

const line = (...points) => shape(points);
const poly = (...points) => shape(points, { closed: true });

/** Arc from a0 to a1 degrees (0 = right, clockwise on screen), in <= 90 degree pieces. */
function arc(cx, cy, r, a0, a1, closed = false) {
  const n = Math.max(1, Math.ceil(Math.abs(a1 - a0) / 90));
  const step = (a1 - a0) / n;
  const k = (4 / 3) * Math.tan(((step / 4) * Math.PI) / 180) * r;
  const v = [];
  const ins = [];
  const outs = [];
  for (let j = 0; j <= n; j++) {
    if (closed && j === n) break;
    const a = ((a0 + step * j) * Math.PI) / 180;
    const tx = -Math.sin(a);
    const ty = Math.cos(a);
    v.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
    ins.push([-k * tx, -k * ty]);
    outs.push([k * tx, k * ty]);
  }
  return shape(v, { closed, ins, outs });
}

const circle = (cx, cy, r) => arc(cx, cy, r, -90, 270, true);

/** The chevron that ends an arc drawn clockwise to angle a (degrees). */
function arcHead(cx, cy, r, a, len = 3) {
  const t = (a * Math.PI) / 180;
  const tip = [cx + r * Math.cos(t), cy + r * Math.sin(t)];
  const tan = [-Math.sin(t), Math.cos(t)];
  const rad = [Math.cos(t), Math.sin(t)];
  const back = (s) => [tip[0] - len * tan[0] + s * len * rad[0], tip[1] - len * tan[1] + s * len * rad[1]];
  return line(back(1), tip, back(-1));
}

function roundRect(x, y, w, h, rad) {
  const k = rad * 0.5523;
  const v = [
    [x + rad, y], [x + w - rad, y], [x + w, y + rad], [x + w, y + h - rad],
    [x + w - rad, y + h], [x + rad, y + h], [x, y + h - rad], [x, y + rad],
  ];
  const ins = [[-k, 0], [0, 0], [0, -k], [0, 0], [k, 0], [0, 0], [0, k], [0, 0]];
  const outs = [[0, 0], [k, 0], [0, 0], [0, k], [0, 0], [-k, 0], [0, 0], [0, -k]];
  return shape(v, { closed: true, ins, outs });
}

const stroke = (color = INK, width = 2) => ({
  ty: 'st', c: fixed(color), o: fixed(100), w: fixed(width), lc: 2, lj: 2, ml: 4,
});
const trim = (start, end) => ({ ty: 'tm', s: start ?? fixed(0), e: end ?? fixed(100), o: fixed(0), m: 1 });

/** A group: items, then its transform (anchor, position, scale, rotation, opacity). */
function group(items, { a = [0, 0], p, s, r, o } = {}) {
  return {
    ty: 'gr',
    it: [
      ...items,
      {
        ty: 'tr',
        a: fixed(a),
        p: p ?? fixed(a),
        s: s ?? fixed([100, 100]),
        r: r ?? fixed(0),
        o: o ?? fixed(100),
        sk: fixed(0),
        sa: fixed(0),
      },
    ],
  };
}

function animation(nm, frames, shapes) {
  return {
    v: '5.7.4', fr: 60, ip: 0, op: frames, w: 24, h: 24, nm, ddd: 0, assets: [],
    layers: [
      {
        ddd: 0, ind: 1, ty: 4, nm, sr: 1,
        ks: { o: fixed(100), r: fixed(0), p: fixed([12, 12, 0]), a: fixed([12, 12, 0]), s: fixed([100, 100, 100]) },
        ao: 0, shapes, ip: 0, op: frames, st: 0, bm: 0,
      },
    ],
  };
}

/** Up and back: 0 at the ends, `peak` half way (for positions and scales). */
const swing = (frames, from, peak, ease = EASE) => keys([[0, from], [Math.round(frames / 2), peak], [frames, from]], ease);

// ---------------------------------------------------------------- drawings

const DRAWINGS = {
  spinner: () =>
    animation('spinner', 48, [
      group([arc(12, 12, 9, -90, 10), stroke(INK, 2.5)], { a: [12, 12], r: keys([[0, 0], [48, 360]], LINEAR) }),
      group([circle(12, 12, 9), stroke(SOFT, 2.5)]),
    ]),

  'search-list': () =>
    animation('search-list', 90, [
      group([circle(15.5, 13.5, 4), line([18.5, 16.5], [21, 19]), stroke(INK, 2)], {
        a: [15.5, 13.5],
        p: keys([[0, [15.5, 13.5]], [30, [13.5, 11.5]], [60, [14.5, 15]], [90, [15.5, 13.5]]]),
      }),
      group([line([3, 6], [11, 6]), line([3, 11], [8, 11]), line([3, 16], [8, 16]), stroke(SOFT, 2)]),
    ]),

  update: () =>
    animation('update', 50, [
      group([arc(12, 12, 7.5, -60, 230), arcHead(12, 12, 7.5, 230, 3.2), stroke(INK, 2)], {
        a: [12, 12],
        r: keys([[0, 0], [50, 360]], OUT),
      }),
    ]),

  refresh: () =>
    animation('refresh', 40, [
      group(
        [arc(12, 12, 7.5, -150, -20), arcHead(12, 12, 7.5, -20), arc(12, 12, 7.5, 30, 160), arcHead(12, 12, 7.5, 160), stroke(INK, 2)],
        { a: [12, 12], r: keys([[0, 0], [40, 180]], OUT) },
      ),
    ]),

  check: () =>
    animation('check', 36, [group([line([5, 12.5], [10, 17.5], [19.5, 7]), trim(null, keys([[0, 100], [1, 0], [20, 100], [36, 100]], OUT)), stroke(INK, 2.2)])]),

  'arrow-right': () =>
    animation('arrow-right', 30, [
      group([line([5, 12], [18, 12]), line([13, 7], [18, 12], [13, 17]), stroke(INK, 2)], { a: [12, 12], p: swing(30, [12, 12], [15, 12]) }),
    ]),

  shuffle: () =>
    animation('shuffle', 40, [
      group(
        [
          shape([[3, 7], [21, 17]], { outs: [[9, 0], [0, 0]], ins: [[0, 0], [-9, 0]] }),
          shape([[3, 17], [21, 7]], { outs: [[9, 0], [0, 0]], ins: [[0, 0], [-9, 0]] }),
          trim(null, keys([[0, 100], [1, 0], [22, 100], [40, 100]], OUT)),
          stroke(INK, 2),
        ],
      ),
      group([line([18, 4], [21, 7], [18, 10]), line([18, 14], [21, 17], [18, 20]), stroke(INK, 2)], {
        a: [21, 12],
        o: keys([[0, 100], [1, 0], [16, 0], [26, 100], [40, 100]]),
        p: keys([[0, [21, 12]], [1, [18, 12]], [16, [18, 12]], [26, [21, 12]], [40, [21, 12]]], OUT),
      }),
    ]),

  'bottom-sheet': () =>
    animation('bottom-sheet', 50, [
      group([roundRect(3.5, 3.5, 17, 17, 3.5), stroke(SOFT, 2)]),
      group([line([3.5, 15], [20.5, 15]), line([9, 9.5], [12, 7], [15, 9.5]), stroke(INK, 2)], {
        a: [12, 12],
        p: swing(50, [12, 12], [12, 10]),
      }),
    ]),

  grid: () =>
    animation(
      'grid',
      40,
      [
        [3.5, 3.5],
        [13.5, 3.5],
        [3.5, 13.5],
        [13.5, 13.5],
      ].map(([x, y], n) => {
        const c = [x + 3.5, y + 3.5];
        const d = n * 4;
        return group([roundRect(x, y, 7, 7, 1.8), stroke(INK, 2)], {
          a: c,
          s: keys([[0, [100, 100]], [d, [100, 100]], [d + 10, [72, 72]], [d + 22, [100, 100]], [40, [100, 100]]]),
        });
      }),
    ),

  list: () =>
    animation('list', 40, [
      group([line([3.5, 6], [5, 6]), line([3.5, 12], [5, 12]), line([3.5, 18], [5, 18]), stroke(INK, 2.4)]),
      ...[6, 12, 18].map((y, n) =>
        group([line([9, y], [20.5, y]), trim(null, keys([[0, 100], [n * 5, 100], [n * 5 + 1, 0], [n * 5 + 18, 100], [40, 100]], OUT)), stroke(INK, 2)]),
      ),
    ]),

  layers: () =>
    animation('layers', 44, [
      group([poly([12, 3.5], [21, 8], [12, 12.5], [3, 8]), stroke(INK, 2)], { a: [12, 8], p: swing(44, [12, 8], [12, 6.5]) }),
      group([line([3, 12], [12, 16.5], [21, 12]), stroke(SOFT, 2)]),
      group([line([3, 16], [12, 20.5], [21, 16]), stroke(SOFT, 2)], { a: [12, 16], p: swing(44, [12, 16], [12, 17.5]) }),
    ]),

  folder: () =>
    animation('folder', 44, [
      group([poly([3, 5.5], [9, 5.5], [11, 7.5], [21, 7.5], [21, 19], [3, 19]), stroke(INK, 2)]),
      group([line([3, 11], [21, 11]), stroke(INK, 2)], { a: [3, 11], r: swing(44, 0, -10) }),
    ]),

  'folder-file': () =>
    animation('folder-file', 48, [
      group([poly([7.5, 3], [15, 3], [17, 5], [17, 12], [7.5, 12]), stroke(SOFT, 1.8)], {
        a: [12, 8],
        p: keys([[0, [12, 10]], [18, [12, 6.5]], [34, [12, 6.5]], [48, [12, 10]]]),
      }),
      group([poly([3, 10.5], [21, 10.5], [21, 20], [3, 20]), line([3, 10.5], [3, 8], [8.5, 8], [10, 10.5]), stroke(INK, 2)]),
    ]),

  upload: () =>
    animation('upload', 44, [
      group([line([4, 14.5], [4, 20], [20, 20], [20, 14.5]), stroke(SOFT, 2)]),
      group([line([12, 16], [12, 4.5]), line([7.5, 9], [12, 4.5], [16.5, 9]), stroke(INK, 2)], {
        a: [12, 10],
        p: swing(44, [12, 10], [12, 7.5]),
      }),
    ]),

  globe: () =>
    animation('globe', 60, [
      group([circle(12, 12, 9), line([3, 12], [21, 12]), stroke(INK, 2)]),
      group([circle(12, 12, 9), stroke(INK, 2)], {
        a: [12, 12],
        s: keys([[0, [42, 100]], [30, [-42, 100]], [60, [42, 100]]], LINEAR),
      }),
    ]),

  mail: () =>
    animation('mail', 44, [
      group([roundRect(3, 5.5, 18, 13, 2), stroke(INK, 2)]),
      group([line([3.5, 6.5], [12, 13], [20.5, 6.5]), stroke(INK, 2)], { a: [12, 6.5], s: swing(44, [100, 100], [100, -40]) }),
    ]),

  shield: () =>
    animation('shield', 44, [
      group([
        shape([[12, 3], [20, 6], [20, 11.5], [12, 21], [4, 11.5], [4, 6]], {
          closed: true,
          ins: [[0, 0], [0, 0], [0, 0], [5, -2.5], [0, 0], [0, 0]],
          outs: [[0, 0], [0, 0], [0, 5.5], [0, 0], [0, 0], [0, 0]],
        }),
        stroke(INK, 2),
      ]),
      group([line([8.5, 12], [11, 14.5], [15.5, 9.5]), trim(null, keys([[0, 100], [4, 0], [24, 100], [44, 100]], OUT)), stroke(INK, 2)]),
    ]),

  document: () =>
    animation('document', 44, [
      group([poly([6, 3], [14, 3], [19, 8], [19, 21], [6, 21]), line([14, 3], [14, 8], [19, 8]), stroke(INK, 2)]),
      group([line([9, 13], [16, 13]), trim(null, keys([[0, 100], [4, 0], [20, 100], [44, 100]], OUT)), stroke(SOFT, 2)]),
      group([line([9, 17], [14, 17]), trim(null, keys([[0, 100], [10, 0], [26, 100], [44, 100]], OUT)), stroke(SOFT, 2)]),
    ]),
};

// ---------------------------------------------------------------- output

const check = process.argv.includes('--check');
let stale = 0;
for (const [name, draw] of Object.entries(DRAWINGS)) {
  const file = join(here, `${name}.json`);
  const text = `${JSON.stringify(draw())}\n`;
  if (check) {
    if (!existsSync(file) || readFileSync(file, 'utf8') !== text) {
      console.error(`stale: ${name}.json`);
      stale++;
    }
  } else {
    writeFileSync(file, text);
  }
}
if (stale) process.exit(1);
