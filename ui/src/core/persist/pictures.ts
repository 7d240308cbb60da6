// Pictures in the stored document. Inside the shell the native side keeps
// each picture once, as a file named by a hash of its bytes, and the stored
// document names it by a reference, "vk-picture:<sha256 hex>.<ext>". In the
// store a picture is a URL the page can show: a data URL (a picture the user
// just chose) or the local-file URL of the picture's file. Saving maps both to
// references (a new picture is sent to the native side as bytes first);
// reading maps references to local-file URLs.

import { callNative } from '../native/commands';
import { convertFileSrc } from '../shell';

export const PICTURE_REF_PREFIX = 'vk-picture:';
const PICTURE_NAME = /^[0-9a-f]{64}\.(png|jpg|gif|webp)$/;
/** Data URLs of the kinds the native side keeps as files. */
const PICTURE_DATA_URL = /^data:image\/(png|jpeg|jpg|gif|webp);base64,/i;
const FILE_URL_PREFIX = '/file?path=';

type Obj = Record<string, unknown>;

export function isPictureRef(v: unknown): v is string {
  return typeof v === 'string' && v.startsWith(PICTURE_REF_PREFIX) && PICTURE_NAME.test(v.slice(PICTURE_REF_PREFIX.length));
}

/** The reference a local-file URL of a picture file stands for; null for any other text. */
export function refOfFileUrl(url: string): string | null {
  if (!url.startsWith(FILE_URL_PREFIX)) return null;
  let path: string;
  try {
    path = decodeURIComponent(url.slice(FILE_URL_PREFIX.length));
  } catch {
    return null;
  }
  const slash = path.lastIndexOf('/');
  const name = path.slice(slash + 1);
  if (!PICTURE_NAME.test(name) || !path.slice(0, slash).endsWith('/pictures')) return null;
  return PICTURE_REF_PREFIX + name;
}

/** The bytes of a Base64 data URL. */
export function dataUrlBytes(url: string): Uint8Array {
  const bin = atob(url.slice(url.indexOf(',') + 1));
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

/**
 * Whether a data URL's bytes begin as a PNG, JPEG, GIF or WebP picture does
 * (the kinds the native side keeps as files). Anything else stays in the
 * document as it is.
 */
export function holdsPicture(url: string): boolean {
  const comma = url.indexOf(',');
  let head: string;
  try {
    head = atob(url.slice(comma + 1, comma + 17));
  } catch {
    return false;
  }
  return (
    head.startsWith('\x89PNG\r\n\x1a\n') ||
    head.startsWith('\xff\xd8\xff') ||
    head.startsWith('GIF87a') ||
    head.startsWith('GIF89a') ||
    (head.startsWith('RIFF') && head.slice(8, 12) === 'WEBP')
  );
}

export interface PictureNative {
  /** Keeps the picture as a file; answers its reference and the file's path. */
  put(bytes: Uint8Array): Promise<{ ref: string; path: string }>;
  /** The paths of the referenced pictures' files (null for one that has none), handed out to the page. */
  paths(refs: string[]): Promise<Record<string, string | null>>;
}

export const nativePictures: PictureNative = {
  put: (bytes) => callNative('picture_put', { bytes }),
  paths: (refs) => callNative('picture_paths', { refs }),
};

/** Calls `visit` on every string in `v` (records and lists, at any depth). */
function eachString(v: unknown, visit: (s: string) => void): void {
  if (typeof v === 'string') visit(v);
  else if (Array.isArray(v)) for (const e of v) eachString(e, visit);
  else if (v && typeof v === 'object') for (const e of Object.values(v as Obj)) eachString(e, visit);
}

/** `v` with each string that `map` answers for replaced; unchanged parts are shared. */
function mapStrings(v: unknown, map: (s: string) => string | undefined): unknown {
  if (typeof v === 'string') return map(v) ?? v;
  if (Array.isArray(v)) {
    let out: unknown[] | null = null;
    v.forEach((e, i) => {
      const m = mapStrings(e, map);
      if (m !== e) (out ??= v.slice())[i] = m;
    });
    return out ?? v;
  }
  if (v && typeof v === 'object') {
    let out: Obj | null = null;
    for (const [k, e] of Object.entries(v as Obj)) {
      const m = mapStrings(e, map);
      if (m !== e) (out ??= { ...(v as Obj) })[k] = m;
    }
    return out ?? v;
  }
  return v;
}

/** An empty picture standing for `ref` while its file is missing: one of its own, so it maps back to it. */
const missingPictureUrl = (ref: string) =>
  `data:image/svg+xml,${encodeURIComponent(`<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1"><desc>${ref}</desc></svg>`)}`;

/** The page's side of the picture files: which URL stands for which reference. */
export class PictureMap {
  private readonly refOfUrl = new Map<string, string>();
  private readonly urlOfRef = new Map<string, string>();
  /** Data URLs that hold no picture of a kind kept as a file. */
  private readonly inline = new Set<string>();

  constructor(private readonly native: PictureNative = nativePictures) {}

  private learn(ref: string, path: string): string {
    const url = convertFileSrc(path);
    this.urlOfRef.set(ref, url);
    this.refOfUrl.set(url, ref);
    return url;
  }

  /**
   * The state as it is stored: every picture URL replaced by its reference.
   * A picture not kept yet is sent to the native side first; when that fails
   * the error is passed on and nothing is to be saved.
   */
  async toStored(state: Obj): Promise<Obj> {
    const fresh = new Set<string>();
    eachString(state, (s) => {
      if (!this.refOfUrl.has(s) && !this.inline.has(s) && PICTURE_DATA_URL.test(s)) fresh.add(s);
    });
    for (const url of fresh) {
      if (!holdsPicture(url)) {
        this.inline.add(url);
        continue;
      }
      const { ref, path } = await this.native.put(dataUrlBytes(url));
      this.refOfUrl.set(url, ref);
      this.learn(ref, path);
    }
    return mapStrings(state, (s) => {
      if (s.length < FILE_URL_PREFIX.length) return undefined;
      const known = this.refOfUrl.get(s);
      if (known) return known;
      const ref = refOfFileUrl(s);
      if (ref) this.refOfUrl.set(s, ref);
      return ref ?? undefined;
    }) as Obj;
  }

  /**
   * Replaces every reference in `state` (in place) by the URL of its file. A
   * reference whose file is missing shows an empty picture of its own (as a
   * reference it was no address a page could load: a broken picture) and is
   * saved back as it was, so the picture returns with its file; all of them
   * stay as they are when the native side cannot be asked.
   */
  async fromStored(state: Obj): Promise<void> {
    const wanted = new Set<string>();
    eachString(state, (s) => {
      if (!this.urlOfRef.has(s) && isPictureRef(s)) wanted.add(s);
    });
    if (wanted.size > 0) {
      const paths = await this.native.paths([...wanted]);
      for (const ref of wanted) {
        const path = paths[ref];
        if (typeof path === 'string') this.learn(ref, path);
        else {
          const url = missingPictureUrl(ref);
          this.urlOfRef.set(ref, url);
          this.refOfUrl.set(url, ref);
        }
      }
    }
    const mapped = mapStrings(state, (s) => (s.startsWith(PICTURE_REF_PREFIX) ? this.urlOfRef.get(s) : undefined)) as Obj;
    for (const k of Object.keys(mapped)) state[k] = mapped[k];
  }
}
