// Path builders for the two-tone glyphs: filled shapes in a small view box.
// Holes are drawn counter-clockwise so that non-zero filling cuts them out.

const f = (n: number) => String(Math.round(n * 100) / 100);
const pt = (x: number, y: number) => `${f(x)} ${f(y)}`;
const rad = (deg: number) => (deg * Math.PI) / 180;

export function circle(cx: number, cy: number, r: number, hole = false): string {
  const s = hole ? 0 : 1;
  return `M${pt(cx - r, cy)}A${f(r)} ${f(r)} 0 1 ${s} ${pt(cx + r, cy)}A${f(r)} ${f(r)} 0 1 ${s} ${pt(cx - r, cy)}Z`;
}

export function ring(cx: number, cy: number, outer: number, inner: number): string {
  return circle(cx, cy, outer) + circle(cx, cy, inner, true);
}

export function ellipse(cx: number, cy: number, rx: number, ry: number, hole = false): string {
  const s = hole ? 0 : 1;
  return `M${pt(cx - rx, cy)}A${f(rx)} ${f(ry)} 0 1 ${s} ${pt(cx + rx, cy)}A${f(rx)} ${f(ry)} 0 1 ${s} ${pt(cx - rx, cy)}Z`;
}

export function rect(x: number, y: number, w: number, h: number, r = 0, hole = false): string {
  r = Math.min(r, w / 2, h / 2);
  if (r <= 0) {
    return hole
      ? `M${pt(x, y)}V${f(y + h)}H${f(x + w)}V${f(y)}Z`
      : `M${pt(x, y)}H${f(x + w)}V${f(y + h)}H${f(x)}Z`;
  }
  const a = (ex: number, ey: number) => `A${f(r)} ${f(r)} 0 0 ${hole ? 0 : 1} ${pt(ex, ey)}`;
  if (hole) {
    return `M${pt(x + r, y)}${a(x, y + r)}V${f(y + h - r)}${a(x + r, y + h)}H${f(x + w - r)}${a(x + w, y + h - r)}V${f(y + r)}${a(x + w - r, y)}Z`;
  }
  return `M${pt(x + r, y)}H${f(x + w - r)}${a(x + w, y + r)}V${f(y + h - r)}${a(x + w - r, y + h)}H${f(x + r)}${a(x, y + h - r)}V${f(y + r)}${a(x + r, y)}Z`;
}

export function poly(points: readonly (readonly [number, number])[], hole = false): string {
  const list = hole ? [...points].reverse() : points;
  return `M${list.map(([x, y]) => pt(x, y)).join('L')}Z`;
}

/** A bar of width `w` from one point to another, with round ends when `round`. */
export function bar(x1: number, y1: number, x2: number, y2: number, w: number, round = true): string {
  const len = Math.hypot(x2 - x1, y2 - y1) || 1;
  const nx = (-(y2 - y1) / len) * (w / 2);
  const ny = ((x2 - x1) / len) * (w / 2);
  const r = w / 2;
  if (!round) return poly([[x1 + nx, y1 + ny], [x2 + nx, y2 + ny], [x2 - nx, y2 - ny], [x1 - nx, y1 - ny]]);
  return `M${pt(x1 + nx, y1 + ny)}L${pt(x2 + nx, y2 + ny)}A${f(r)} ${f(r)} 0 0 0 ${pt(x2 - nx, y2 - ny)}L${pt(x1 - nx, y1 - ny)}A${f(r)} ${f(r)} 0 0 0 ${pt(x1 + nx, y1 + ny)}Z`;
}

/** A band of a ring between two angles (degrees, clockwise from +x, y down). */
export function arcBand(cx: number, cy: number, outer: number, inner: number, from: number, to: number): string {
  const p = (r: number, deg: number) => pt(cx + r * Math.cos(rad(deg)), cy + r * Math.sin(rad(deg)));
  const sweep = ((to - from) % 360 + 360) % 360;
  const large = sweep > 180 ? 1 : 0;
  return `M${p(outer, from)}A${f(outer)} ${f(outer)} 0 ${large} 1 ${p(outer, to)}L${p(inner, to)}A${f(inner)} ${f(inner)} 0 ${large} 0 ${p(inner, from)}Z`;
}

/** A circle with a bite taken by another circle (a crescent). */
export function crescent(cx: number, cy: number, r: number, bx: number, by: number, br: number): string {
  const d = Math.hypot(bx - cx, by - cy);
  const a = (r * r - br * br + d * d) / (2 * d);
  const h = Math.sqrt(Math.max(0, r * r - a * a));
  const ux = (bx - cx) / d;
  const uy = (by - cy) / d;
  const mx = cx + a * ux;
  const my = cy + a * uy;
  const p1: [number, number] = [mx - h * uy, my + h * ux];
  const p2: [number, number] = [mx + h * uy, my - h * ux];
  return `M${pt(...p1)}A${f(r)} ${f(r)} 0 1 1 ${pt(...p2)}A${f(br)} ${f(br)} 0 0 0 ${pt(...p1)}Z`;
}

/** A rectangle of `w` x `h` centred at (cx, cy), turned by `deg`. */
export function turnedRect(cx: number, cy: number, w: number, h: number, deg: number): string {
  const c = Math.cos(rad(deg));
  const s = Math.sin(rad(deg));
  const corner = (x: number, y: number): [number, number] => [cx + x * c - y * s, cy + x * s + y * c];
  return poly([corner(-w / 2, -h / 2), corner(w / 2, -h / 2), corner(w / 2, h / 2), corner(-w / 2, h / 2)]);
}

export function heart(cx: number, cy: number, w: number): string {
  const s = w / 20;
  const P = (x: number, y: number) => pt(cx + (x - 10) * s, cy + (y - 9) * s);
  return `M${P(10, 18)}C${P(3, 13)} ${P(0, 9.5)} ${P(0, 5.8)}C${P(0, 3)} ${P(2.2, 1)} ${P(4.8, 1)}C${P(7, 1)} ${P(8.6, 2.2)} ${P(10, 4)}C${P(11.4, 2.2)} ${P(13, 1)} ${P(15.2, 1)}C${P(17.8, 1)} ${P(20, 3)} ${P(20, 5.8)}C${P(20, 9.5)} ${P(17, 13)} ${P(10, 18)}Z`;
}

export function cloud(cx: number, cy: number, w: number): string {
  const s = w / 20;
  const P = (x: number, y: number) => pt(cx + (x - 10) * s, cy + (y - 7) * s);
  const R = (r: number) => f(r * s);
  return `M${P(5, 13)}A${R(4)} ${R(4)} 0 0 1 ${P(4.6, 5.05)}A${R(5.5)} ${R(5.5)} 0 0 1 ${P(14.6, 4.2)}A${R(4.5)} ${R(4.5)} 0 0 1 ${P(15.5, 13)}Z`;
}
