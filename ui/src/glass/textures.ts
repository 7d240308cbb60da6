// Wallpaper textures of the glass renderer: loading with the size limit, a
// small cache that frees GPU memory, and a back-off for images that fail.
import {
  FALLBACK_IMAGE_H,
  FALLBACK_IMAGE_W,
  MAX_TEXTURE_SIDE,
  TEXTURE_CACHE_SIZE,
  TEXTURE_RETRY_MAX_MS,
  TEXTURE_RETRY_MS,
} from './constants';

/** A decoded image ready for upload, with the size of what is uploaded. */
export interface LoadedImage {
  source: TexImageSource;
  width: number;
  height: number;
  naturalWidth: number;
  naturalHeight: number;
}

export type ImageLoader = (url: string) => Promise<LoadedImage>;

/** Something on the GPU that must be freed. */
export interface GpuTexture {
  dispose(): void;
}

interface TextureRecord<T extends GpuTexture = GpuTexture> {
  texture: T;
  width: number;
  height: number;
}

export function isSvgUrl(url: string): boolean {
  return /\.svg(?:[?#]|$)/i.test(url);
}

/**
 * How an image of the given natural size is uploaded: SVGs and images larger
 * than the limit are drawn into a canvas first (SVGs at their own size, big
 * images scaled down to the limit). A size of 0 counts as 1600 x 1000.
 */
export function texturePlan(
  naturalW: number,
  naturalH: number,
  svg: boolean,
): { redraw: boolean; width: number; height: number; naturalWidth: number; naturalHeight: number } {
  const nw = naturalW > 0 && naturalH > 0 ? naturalW : FALLBACK_IMAGE_W;
  const nh = naturalW > 0 && naturalH > 0 ? naturalH : FALLBACK_IMAGE_H;
  const big = Math.max(nw, nh) > MAX_TEXTURE_SIDE;
  if (!svg && !big) return { redraw: false, width: nw, height: nh, naturalWidth: nw, naturalHeight: nh };
  const scale = big ? MAX_TEXTURE_SIDE / Math.max(nw, nh) : 1;
  return {
    redraw: true,
    width: Math.max(1, Math.round(nw * scale)),
    height: Math.max(1, Math.round(nh * scale)),
    naturalWidth: nw,
    naturalHeight: nh,
  };
}

/** Loads a URL into an image (anonymous cross-origin), reduced to the size limit. */
export const loadImageElement: ImageLoader = (url) =>
  new Promise((resolve, reject) => {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.decoding = 'async';
    img.onload = () => {
      const plan = texturePlan(img.naturalWidth, img.naturalHeight, isSvgUrl(url));
      if (!plan.redraw) {
        resolve({ source: img, width: plan.width, height: plan.height, naturalWidth: plan.naturalWidth, naturalHeight: plan.naturalHeight });
        return;
      }
      const canvas = document.createElement('canvas');
      canvas.width = plan.width;
      canvas.height = plan.height;
      const ctx = canvas.getContext('2d');
      if (!ctx) {
        reject(new Error('no 2-D context'));
        return;
      }
      ctx.drawImage(img, 0, 0, plan.width, plan.height);
      resolve({ source: canvas, width: plan.width, height: plan.height, naturalWidth: plan.naturalWidth, naturalHeight: plan.naturalHeight });
    };
    img.onerror = () => reject(new Error('image failed to load'));
    img.src = url;
  });

interface Entry<T extends GpuTexture> extends TextureRecord<T> {
  /** Pass in which the texture was last asked for. */
  usedPass: number;
}

interface Failure {
  attempts: number;
  retryAt: number;
}

interface TextureCacheOptions<T extends GpuTexture> {
  load: ImageLoader;
  /** Uploads a loaded image; null when there is nothing to upload to right now. */
  upload: (img: LoadedImage) => T | null;
  now: () => number;
  /** Called when a texture becomes ready, so that a pass can draw it. */
  onReady?: () => void;
  capacity?: number;
}

/** Failed URLs remembered for their back-off. */
const MAX_FAILURES = 32;

/**
 * URL -> texture, least recently used first. Textures asked for in the
 * current pass are never evicted, so every surface on screen keeps its
 * texture however many there are; the others beyond `capacity` are freed.
 */
export class TextureCache<T extends GpuTexture = GpuTexture> {
  private readonly entries = new Map<string, Entry<T>>();
  private readonly loading = new Set<string>();
  private readonly failures = new Map<string, Failure>();
  private pass = 0;
  /** Bumped by `clear`, so that loads started before it are dropped. */
  private generation = 0;

  constructor(private readonly opts: TextureCacheOptions<T>) {}

  /** Marks the start of a drawing pass (for the eviction rule). */
  beginPass(): void {
    this.pass++;
  }

  /** The cached texture, or null while it loads or backs off after a failure. */
  get(url: string): TextureRecord<T> | null {
    const hit = this.entries.get(url);
    if (hit) {
      hit.usedPass = this.pass;
      this.entries.delete(url);
      this.entries.set(url, hit);
      return hit;
    }
    if (this.loading.has(url)) return null;
    const failed = this.failures.get(url);
    if (failed && this.opts.now() < failed.retryAt) return null;
    this.start(url);
    return null;
  }

  get size(): number {
    return this.entries.size;
  }

  has(url: string): boolean {
    return this.entries.has(url);
  }

  /** Frees every texture and forgets loads under way (a lost GPU context). */
  clear(): void {
    for (const e of this.entries.values()) safeDispose(e.texture);
    this.entries.clear();
    this.loading.clear();
    this.generation++;
  }

  private start(url: string): void {
    this.loading.add(url);
    const gen = this.generation;
    this.opts.load(url).then(
      (img) => {
        if (gen !== this.generation) return;
        this.loading.delete(url);
        let texture: T | null = null;
        try {
          texture = this.opts.upload(img);
        } catch (err) {
          console.warn('[glass] texture upload failed:', err);
        }
        if (!texture) return;
        this.failures.delete(url);
        this.entries.set(url, { texture, width: img.width, height: img.height, usedPass: this.pass });
        console.info(
          `[glass] texture loaded ${img.naturalWidth}x${img.naturalHeight} (tex ${img.width}x${img.height}) ${url.slice(0, 72)}`,
        );
        this.evict();
        this.opts.onReady?.();
      },
      () => {
        if (gen !== this.generation) return;
        this.loading.delete(url);
        const prev = this.failures.get(url);
        const attempts = (prev?.attempts ?? 0) + 1;
        if (!prev) console.warn(`[glass] texture FAILED to load: ${url.slice(0, 96)}`);
        this.failures.delete(url);
        this.failures.set(url, {
          attempts,
          retryAt: this.opts.now() + Math.min(TEXTURE_RETRY_MAX_MS, TEXTURE_RETRY_MS * 2 ** (attempts - 1)),
        });
        while (this.failures.size > MAX_FAILURES) this.failures.delete(this.failures.keys().next().value!);
      },
    );
  }

  private evict(): void {
    const cap = this.opts.capacity ?? TEXTURE_CACHE_SIZE;
    if (this.entries.size <= cap) return;
    for (const [url, e] of this.entries) {
      if (this.entries.size <= cap) break;
      if (e.usedPass >= this.pass) continue;
      safeDispose(e.texture);
      this.entries.delete(url);
    }
  }
}

function safeDispose(t: GpuTexture): void {
  try {
    t.dispose();
  } catch {
    /* a lost context has nothing left to free */
  }
}
