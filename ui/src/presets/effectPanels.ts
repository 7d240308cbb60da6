// The small per-preset panels of the effect presets: a few controls bound to
// fields of the folder's `bgFx`, and a row of options (palettes for the
// effect or other background images). Also the direction vocabulary and the
// path helpers through which a control reads and writes its field.

import type { FolderRecord } from '../core';
import { EFFECT_PRESET_GROUPS, PRESET_GROUPS, type CatalogPreset } from './catalogue';
import { presetImageDominant, presetImageUrl } from '../backgrounds';

type EffectControlKind = 'slider' | 'segmented' | 'direction' | 'toggle';

interface SegmentOption {
  id: string;
  label: string;
  value: number;
}

export interface EffectControl {
  id: string;
  labelKey: string;
  kind: EffectControlKind;
  /** "bgFx." and a field name. */
  bind: string;
  min?: number;
  max?: number;
  step?: number;
  defaultValue: number | boolean;
  options?: SegmentOption[];
}

export interface EffectOption {
  id: string;
  label: string;
  kind?: 'palette';
  colors?: string[];
  patch: Partial<FolderRecord>;
}

interface EffectPanel {
  effects: EffectControl[];
  variants?: EffectOption[];
}

// ---------------------------------------------------------------- controls

const LABEL_KEYS: Record<string, string> = {
  intensity: 'presetPanel.intensity',
  speed: 'presetPanel.speed',
  scale: 'presetPanel.scale',
  blur: 'presetPanel.blur',
  pattern: 'presetPanel.pattern',
  angle: 'presetPanel.angle',
  weather: 'presetPanel.weather',
};

function slider(field: string, min: number, max: number, d: number): EffectControl {
  return { id: field, labelKey: LABEL_KEYS[field], kind: 'slider', bind: `bgFx.${field}`, min, max, step: 5, defaultValue: d };
}
const intensity = (d: number) => slider('intensity', 10, 100, d);
const speed = (d: number) => slider('speed', 10, 200, d);
const scale = (d: number) => slider('scale', 0, 100, d);
const blur = (d: number) => slider('blur', 0, 100, d);

function pattern(labels: string[], d: number): EffectControl {
  return {
    id: 'pattern',
    labelKey: LABEL_KEYS.pattern,
    kind: 'segmented',
    bind: 'bgFx.pattern',
    defaultValue: d,
    options: labels.map((label, value) => ({ id: label.toLowerCase(), label, value })),
  };
}

function direction(d: number): EffectControl {
  return { id: 'angle', labelKey: LABEL_KEYS.angle, kind: 'direction', bind: 'bgFx.angle', defaultValue: d };
}

function weather(d: boolean): EffectControl {
  return { id: 'weather', labelKey: LABEL_KEYS.weather, kind: 'toggle', bind: 'bgFx.weather', defaultValue: d };
}

// ---------------------------------------------------------------- options

const ID_CHARS = '0123456789abcdefghijklmnopqrstuvwxyz';

/** A stable six-character option id (FNV-1a of the preset id and the label). */
function optionId(presetId: string, label: string): string {
  let h = 0x811c9dc5;
  for (const ch of `${presetId}/${label}`) {
    h ^= ch.charCodeAt(0);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  let out = '';
  for (let i = 0; i < 6; i++) {
    out += ID_CHARS[h % 36];
    h = (Math.floor(h / 36) ^ Math.imul(h, 31 + i)) >>> 0;
  }
  return out;
}

function palettes(presetId: string, table: string): EffectOption[] {
  return table
    .trim()
    .split('\n')
    .map((line) => {
      const [label, ...colors] = line.trim().split(/\s+/);
      return { id: optionId(presetId, label), label, kind: 'palette' as const, colors, patch: {} };
    });
}

/** Image options that change the tile and the popup image (effect presets with a popup picture). */
function popupImages(presetId: string, base: string, count: number): EffectOption[] {
  return Array.from({ length: count }, (_, i) => {
    const name = `${base}-${i + 1}`;
    const url = presetImageUrl(name);
    const dom = presetImageDominant(name);
    const label = `Image ${i + 1}`;
    return {
      id: optionId(presetId, label),
      label,
      patch: { popupBgImage: url, popupBgImageDominantColor: dom, bgImage: url, bgImageDominantColor: dom },
    };
  });
}

/** Image options of the texture presets. */
function textureImages(presetId: string, base: string): EffectOption[] {
  return Array.from({ length: 7 }, (_, i) => {
    const name = `${base}-${i + 1}`;
    const url = presetImageUrl(name);
    const label = `Image ${i + 1}`;
    return { id: optionId(presetId, label), label, patch: { bgImage: url, bgImageDominantColor: presetImageDominant(name), popupBgImage: url } };
  });
}

export const PRESET_EFFECT_PANELS: Readonly<Record<string, EffectPanel>> = {
  'seed-v2-borealis': {
    effects: [intensity(66), pattern(['Arc', 'Curtains', 'Waves'], 0)],
    variants: palettes(
      'seed-v2-borealis',
      `Mono #2c1376 #9929bd #00102f
       Triad #6c0bc1 #ff630f #000000
       Muted #399369 #754bc3 #000000
       Complement #c10b60 #371a94 #000000
       Dusk #02972f #1a00db #000000
       Ember #ff7a18 #ff2d6b #14021f
       Glacier #5fc8ba #1e88e5 #001233`,
    ),
  },
  'seed-v2-vortex': {
    effects: [intensity(70), speed(100), scale(0)],
    variants: palettes(
      'seed-v2-vortex',
      `Pastel #2c2457 #b096cf #b1dae7
       Triad #240a05 #d9823a #fa4cd2
       Mono #2d2749 #6659a6 #bcb6d8
       Warm #050b24 #473ad9 #4cfae3
       Forest #0f4c3a #56ab2f #a8e063
       Sunset #2a0a2e #e8467a #ffc24b
       Cobalt #06184a #2a6df0 #79c9ff`,
    ),
  },
  'seed-v2-lava-lamp': {
    effects: [intensity(70), speed(45), blur(100), pattern(['Classic', 'Realistic'], 1)],
    variants: palettes(
      'seed-v2-lava-lamp',
      `Ocean #022f4a #0892a5 #28c2c2
       Sunset #2b1055 #c8537f #ffd27a
       Warm #0b0316 #eb002f #ff751f
       Forest #0f4c3a #56ab2f #a8e063
       Grape #7b4397 #b14cff #e94057
       Steel #1b2233 #41597d #9fb4cf
       Indigo #13083a #4733c9 #7ad0ff`,
    ),
  },
  'seed-v2-plasma-field': {
    effects: [intensity(95), speed(70), pattern(['Mist', 'Marble'], 0)],
    variants: palettes(
      'seed-v2-plasma-field',
      `Grape #7b4397 #b14cff #e94057
       Complement #3dff91 #c56b2b #e64194
       Forest #0f4c3a #56ab2f #a8e063
       Mono #4f223b #b34d86 #ddb0ca
       Ice #2b5876 #4e9fd4 #a8edea
       Solar #3a1500 #ff7a18 #ffd54a
       Crimson #1a0008 #c1121f #ff6b6b`,
    ),
  },
  'ap-oavtqxa': {
    effects: [speed(155), intensity(50), direction(0), weather(true), scale(0)],
    variants: palettes(
      'ap-oavtqxa',
      `Deep #2b5282 #c4d6e8 #76a7db
       Mono #2d3743 #667d99 #bcc6d2
       Sunset #241850 #3a2a4e #ff7a3a`,
    ),
  },
  'seed-v2-liquid-chrome': {
    effects: [intensity(65), speed(100), scale(0)],
    variants: palettes(
      'seed-v2-liquid-chrome',
      `Complement #211c0d #ffdb9e
       Ice #2b5876 #4e9fd4
       Storm #2c2f3a #9aa3b5`,
    ),
  },
  'seed-first-frost': {
    effects: [intensity(60), speed(100), scale(0)],
    variants: popupImages('seed-first-frost', 'first-frost', 3),
  },
  'ap-zpzf8o1': {
    effects: [intensity(69), direction(180), speed(100), scale(50)],
    variants: popupImages('ap-zpzf8o1', 'haze', 3),
  },
  'ap-r6deoxa': { effects: [], variants: textureImages('ap-r6deoxa', 'paper') },
  'ap-lg5053x': { effects: [], variants: textureImages('ap-lg5053x', 'wool') },
  'ap-jgekm6e': { effects: [], variants: textureImages('ap-jgekm6e', 'ice') },
  'ap-an936rt': { effects: [], variants: textureImages('ap-an936rt', 'wild') },
};

// ---------------------------------------------------------------- lookups

export interface PresetEffectPanelMatch {
  config: EffectPanel;
  preset: CatalogPreset;
  group: string;
}

/** The panel of an effect preset with its catalogue record; null for any other id. */
export function presetEffectPanel(presetId: string | null | undefined): PresetEffectPanelMatch | null {
  if (!presetId) return null;
  const config = Object.prototype.hasOwnProperty.call(PRESET_EFFECT_PANELS, presetId) ? PRESET_EFFECT_PANELS[presetId] : undefined;
  if (!config) return null;
  for (const g of PRESET_GROUPS) {
    const preset = g.items.find((p) => p.id === presetId);
    if (preset) return EFFECT_PRESET_GROUPS.has(g.group) ? { config, preset, group: g.group } : null;
  }
  return null;
}

type FolderLike = Partial<FolderRecord> & Record<string, unknown>;

/** The id of the first option the folder currently shows, or null. */
export function matchEffectOption(folder: FolderLike | null | undefined, options: readonly EffectOption[] | null | undefined): string | null {
  if (!folder || !options) return null;
  const fx = (folder.bgFx ?? {}) as Record<string, unknown>;
  for (const o of options) {
    if (o.kind === 'palette' && o.colors && o.colors.length > 0) {
      if (o.colors.every((c, i) => fx[`color${i + 1}`] === c)) return o.id;
      continue;
    }
    const keys = Object.keys(o.patch ?? {});
    if (keys.length === 0) continue;
    const patch = o.patch as Record<string, unknown>;
    if (keys.every((k) => JSON.stringify(folder[k]) === JSON.stringify(patch[k]))) return o.id;
  }
  return null;
}

// ---------------------------------------------------------------- directions

type FxDirection = 'left' | 'right' | 'up' | 'down';

export const FX_DIRECTIONS: readonly { id: FxDirection; label: string }[] = [
  { id: 'left', label: '←' },
  { id: 'right', label: '→' },
  { id: 'up', label: '↑' },
  { id: 'down', label: '↓' },
];

export const FX_DIRECTION_ANGLE: Readonly<Record<FxDirection, number>> = { right: 0, down: 90, left: 180, up: 270 };

export function angleToDirection(angle: number | null | undefined): FxDirection {
  const raw = typeof angle === 'number' && Number.isFinite(angle) ? angle : 0;
  const a = ((raw % 360) + 360) % 360;
  if (a >= 315 || a < 45) return 'right';
  if (a < 135) return 'down';
  if (a < 225) return 'left';
  return 'up';
}

// ---------------------------------------------------------------- paths

/** "a" reads field a; "a.b" reads field b of field a (nothing when a is missing). */
export function getByPath(obj: object | null | undefined, path: string): unknown {
  if (!obj) return undefined;
  const [head, sub] = splitPath(path);
  const v = (obj as Record<string, unknown>)[head];
  if (sub === null) return v;
  return v && typeof v === 'object' ? (v as Record<string, unknown>)[sub] : undefined;
}

/** The store patch that writes `value` at the path: the parent object is copied, never shared. */
export function patchByPath(obj: object | null | undefined, path: string, value: unknown): Record<string, unknown> {
  const [head, sub] = splitPath(path);
  if (sub === null) return { [head]: value };
  const parent = obj ? (obj as Record<string, unknown>)[head] : undefined;
  const base = parent && typeof parent === 'object' ? { ...(parent as Record<string, unknown>) } : {};
  return { [head]: { ...base, [sub]: value } };
}

function splitPath(path: string): [string, string | null] {
  const i = path.indexOf('.');
  return i < 0 ? [path, null] : [path.slice(0, i), path.slice(i + 1)];
}
