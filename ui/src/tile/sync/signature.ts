// What a pinned tile was baked from, as a short hash per folder, kept in
// local storage so that a reload still knows which folders the page pinned
// and which tiles are out of date.

import { FOLDER_COLOR_BY_ID, type AppData, type FolderRecord } from '../../core';

/** Raised whenever the bake draws differently, so every tile counts as changed. */
export const BAKE_VERSION = 37;
/** More new pins than this in one run are refused together. */
export const PIN_FLOOD_LIMIT = 3;
export const DOCK_SIGNATURES_KEY = 'vellumkite:dock-signatures';

export interface PreviewLook {
  bgTint: number;
  bgOffsetX: number;
  bgBlur: number;
  lightDirX: number;
  lightDirY: number;
}

type LookState = Pick<AppData, 'previewBgTint' | 'previewBgOffsetX' | 'previewBgBlur' | 'previewLightDirX' | 'previewLightDirY'>;

export function previewFxTuple(s: LookState): PreviewLook {
  return {
    bgTint: s.previewBgTint,
    bgOffsetX: s.previewBgOffsetX,
    bgBlur: s.previewBgBlur,
    lightDirX: s.previewLightDirX,
    lightDirY: s.previewLightDirY,
  };
}

/** The native tile stem of a folder id (ASCII letters and digits kept, the rest "-"). */
export function tileStem(id: string): string {
  return id.replace(/[^A-Za-z0-9]/g, '-');
}

/** The folder's colour as hex. */
export function folderHex(folder: Pick<FolderRecord, 'bgColor' | 'bgColorHex'>): string {
  if (typeof folder.bgColorHex === 'string' && folder.bgColorHex.startsWith('#')) return folder.bgColorHex;
  const c = FOLDER_COLOR_BY_ID[folder.bgColor] as { value?: string } | undefined;
  return c?.value ?? '#d4d5d7';
}

const UNSIGNED_KEYS = new Set(['id', 'inDock', 'apps', 'detached', 'floatPos', 'floatOnTop', 'resolvedFontColor']);

/** JSON with the keys of every object sorted: the text never depends on key order. */
export function canonicalJson(value: unknown): string {
  if (value === null || typeof value !== 'object') {
    const t = JSON.stringify(value);
    return t === undefined ? 'null' : t;
  }
  if (Array.isArray(value)) return `[${value.map((v) => canonicalJson(v === undefined || typeof v === 'function' ? null : v)).join(',')}]`;
  const obj = value as Record<string, unknown>;
  const parts: string[] = [];
  for (const k of Object.keys(obj).sort()) {
    const v = obj[k];
    if (v === undefined || typeof v === 'function' || typeof v === 'symbol') continue;
    parts.push(`${JSON.stringify(k)}:${canonicalJson(v)}`);
  }
  return `{${parts.join(',')}}`;
}

/** 64-bit hash of a text as 16 hex digits (two independent 32-bit FNV-style lanes). */
function hashText(text: string): string {
  let h1 = 0x811c9dc5;
  let h2 = 0x9747b28c;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 0x01000193);
    h2 = Math.imul(h2 ^ c, 0x5bd1e995);
    h2 ^= h2 >>> 15;
  }
  h1 ^= text.length;
  h1 = Math.imul(h1 ^ (h1 >>> 16), 0x85ebca6b);
  h1 = Math.imul(h1 ^ (h1 >>> 13), 0xc2b2ae35);
  h1 ^= h1 >>> 16;
  h2 = Math.imul(h2 ^ (h2 >>> 16), 0x85ebca6b);
  h2 = Math.imul(h2 ^ (h2 >>> 13), 0xc2b2ae35);
  h2 ^= h2 >>> 16;
  return (h1 >>> 0).toString(16).padStart(8, '0') + (h2 >>> 0).toString(16).padStart(8, '0');
}

/** The canonical text of what a tile is baked from. */
export function tileSignatureText(folder: FolderRecord, backgroundUrl: string | null, look: PreviewLook): string {
  const signed: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(folder)) if (!UNSIGNED_KEYS.has(k)) signed[k] = v;
  signed._bake = BAKE_VERSION;
  signed.apps = Array.isArray(folder.apps) ? folder.apps.slice(0, 9).map((a) => a.id) : [];
  signed.wp = folder.liquidGlass ? (backgroundUrl ?? '') : '';
  signed.fx = [look.bgTint, look.bgOffsetX, look.bgBlur, look.lightDirX, look.lightDirY];
  return canonicalJson(signed);
}

// A folder record is never changed in place, so its hash can be kept with it.
const hashCache = new WeakMap<FolderRecord, { key: string; hash: string }>();

/** The signature of a folder's tile as stored: a hash of its canonical text. */
export function tileSignature(folder: FolderRecord, backgroundUrl: string | null, look: PreviewLook): string {
  const key = `${folder.liquidGlass ? (backgroundUrl ?? '') : ''}|${look.bgTint},${look.bgOffsetX},${look.bgBlur},${look.lightDirX},${look.lightDirY}`;
  const hit = hashCache.get(folder);
  if (hit && hit.key === key) return hit.hash;
  const hash = hashText(tileSignatureText(folder, backgroundUrl, look));
  hashCache.set(folder, { key, hash });
  return hash;
}

export type SignatureMap = Map<string, string>;

interface StorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

function pageStorage(): StorageLike | null {
  try {
    return typeof localStorage !== 'undefined' ? localStorage : null;
  } catch {
    return null;
  }
}

/** The stored map; empty when missing or unreadable. */
export function loadDockSignatures(storage: StorageLike | null = pageStorage()): SignatureMap {
  const map: SignatureMap = new Map();
  try {
    const raw = storage?.getItem(DOCK_SIGNATURES_KEY);
    if (!raw) return map;
    const obj: unknown = JSON.parse(raw);
    if (!obj || typeof obj !== 'object' || Array.isArray(obj)) return map;
    for (const [id, sig] of Object.entries(obj as Record<string, unknown>)) {
      if (typeof sig === 'string') map.set(id, sig);
    }
  } catch {
    /* an unreadable map is an empty one */
  }
  return map;
}

/** Writes the whole map; false (and an error in the log) when the storage refused it. */
export function saveDockSignatures(map: SignatureMap, storage: StorageLike | null = pageStorage()): boolean {
  try {
    if (!storage) throw new Error('no local storage');
    storage.setItem(DOCK_SIGNATURES_KEY, JSON.stringify(Object.fromEntries(map)));
    return true;
  } catch (e) {
    console.error('[dock] could not save the tile signatures', e);
    return false;
  }
}
