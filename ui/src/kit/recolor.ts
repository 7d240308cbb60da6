// Recolouring of the small vector animations: every static stroke and fill
// takes one theme colour, lighter drawn parts become more transparent.

import { hexChannels } from '../core';

export type Rgb = [number, number, number];

/** Lottie JSON, loosely typed: only the parts that are recoloured are read. */
export type LottieData = Record<string, unknown>;

// The variables read, for the document element as it was then: its
// attributes (theme, classes, inline style) and the number of style sheets.
// A read of the computed style forces the page's style when anything changed
// since the last frame, and icons mount in the middle of a commit.
let readFor = '';
const read = new Map<string, string>();

function rootKey(): string {
  const root = document.documentElement;
  let key = String(document.styleSheets.length);
  for (const a of Array.from(root.attributes)) key += `\u0000${a.name}=${a.value}`;
  return key;
}

/**
 * The colour string for an icon: the literal `color` when given, else the
 * computed value of the variable `colorVar` on the document element, with
 * one indirection to another variable ("var(--x)").
 */
export function resolveIconColor(colorVar: string, color?: string): string {
  if (color) return color;
  if (typeof window === 'undefined' || typeof document === 'undefined') return '';
  const key = rootKey();
  if (key !== readFor) {
    readFor = key;
    read.clear();
  }
  const known = read.get(colorVar);
  if (known !== undefined) return known;
  const style = window.getComputedStyle(document.documentElement);
  let value = style.getPropertyValue(colorVar).trim();
  const ref = /^var\(\s*(--[\w-]+)\s*(?:,[^)]*)?\)$/.exec(value);
  if (ref) value = style.getPropertyValue(ref[1]).trim();
  read.set(colorVar, value);
  return value;
}

/**
 * Channels 0..1 of a colour string: "#rrggbb", or the first three numbers of
 * rgb()/rgba() (missing ones 0); anything else is black.
 */
export function parseIconColor(value: string): Rgb {
  const v = value.trim();
  const hex = hexChannels(v, { short: false, alpha: false });
  if (hex) return [hex[0] / 255, hex[1] / 255, hex[2] / 255];
  const fn = /^rgba?\(([^)]*)\)$/i.exec(v);
  if (fn) {
    const nums = fn[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    const at = (i: number) => (Number.isFinite(nums[i]) ? nums[i] / 255 : 0);
    return [at(0), at(1), at(2)];
  }
  return [0, 0, 0];
}

type Json = Record<string, unknown>;

const isObj = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);

function recolorItem(item: Json, rgb: Rgb): void {
  if ((item.ty === 'st' || item.ty === 'fl') && isObj(item.c) && item.c.a !== 1 && Array.isArray(item.c.k)) {
    const k = item.c.k as unknown[];
    if (k.length >= 3 && k.slice(0, 3).every((x) => typeof x === 'number')) {
      const old = k as number[];
      const mean = (old[0] + old[1] + old[2]) / 3;
      const alpha = typeof old[3] === 'number' ? old[3] : 1;
      item.c = { ...item.c, k: [rgb[0], rgb[1], rgb[2], alpha] };
      if (isObj(item.o) && item.o.a !== 1 && typeof item.o.k === 'number') {
        item.o = { ...item.o, k: Math.round(item.o.k * (1 - mean * 0.7)) };
      }
    }
  }
  if (item.ty === 'gr' && Array.isArray(item.it)) walkShapes(item.it, rgb);
}

function walkShapes(shapes: unknown[], rgb: Rgb): void {
  for (const s of shapes) if (isObj(s)) recolorItem(s, rgb);
}

function walkLayers(layers: unknown, rgb: Rgb): void {
  if (!Array.isArray(layers)) return;
  for (const layer of layers) {
    if (!isObj(layer) || layer.td === 1) continue;
    if (Array.isArray(layer.shapes)) walkShapes(layer.shapes, rgb);
  }
}

/** A recoloured deep copy of an animation; the input is left as it was. */
export function recolorAnimation<T extends LottieData>(data: T, rgb: Rgb): T {
  const copy = JSON.parse(JSON.stringify(data)) as Json;
  walkLayers(copy.layers, rgb);
  if (Array.isArray(copy.assets)) for (const a of copy.assets) if (isObj(a)) walkLayers(a.layers, rgb);
  return copy as T;
}
