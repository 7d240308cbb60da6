import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AppItem } from '../../core';
import { bakeBandGeometry, collectCells, isGlassCanvasReady, taggedApps } from './bake';
import { blobUrlFor, LruCache } from './caches';
import { compositeLooksEmpty, paintCssGradient, svgDataUrl } from './canvas2d';
import { edgeColorOf } from './edge';
import { tileLetter } from './letter';

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('emptiness test', () => {
  const image = (fill: (x: number, y: number) => boolean) => {
    const d = new Uint8ClampedArray(1024 * 1024 * 4);
    for (let y = 0; y < 1024; y++) for (let x = 0; x < 1024; x++) if (fill(x, y)) d[(y * 1024 + x) * 4 + 3] = 255;
    return d;
  };

  it('sees a folder outline that does not reach the left edge', () => {
    const folder = image((x, y) => x >= 42 && x <= 982 && y >= 124 && y <= 914);
    expect(compositeLooksEmpty(folder, 1024, 1024)).toBe(false);
  });

  it('calls a transparent image, or one with two specks on the grid, empty', () => {
    expect(compositeLooksEmpty(image(() => false), 1024, 1024)).toBe(true);
    // Grid points lie at 32 + 64 k: two of them covered.
    expect(compositeLooksEmpty(image((x, y) => y === 32 && (x === 32 || x === 96)), 1024, 1024)).toBe(true);
    expect(compositeLooksEmpty(image((x, y) => y === 32 && (x === 32 || x === 96 || x === 160)), 1024, 1024)).toBe(false);
  });
});

describe('small pieces', () => {
  it('percent-encodes SVG markup, "#" included', () => {
    const url = svgDataUrl('<svg fill="#ff0000"><path d="M0 0"/></svg>');
    expect(url).not.toContain('#');
    expect(decodeURIComponent(url.slice(url.indexOf(',') + 1))).toBe('<svg fill="#ff0000"><path d="M0 0"/></svg>');
  });

  it.each([
    ['games', 'G'],
    ['  work  ', 'W'],
    ['   ', '?'],
    ['', '?'],
    ['😀 Fun', '😀'],
    ['👨‍👩‍👧 Family', '👨‍👩‍👧'],
    ['🇫🇷 Paris', '🇫🇷'],
  ])('the letter tile of %j shows %j', (name, letter) => {
    expect(tileLetter(name)).toBe(letter);
  });

  it('puts the band around the tile, 5120 x 3200 without a stored frame', () => {
    expect(bakeBandGeometry(null)).toEqual({ width: 5120, height: 3200, left: 1408, top: 1536 });
    expect(bakeBandGeometry({ bw: 900, bh: 500, ix: 100, iy: 50, iw: 128 })).toEqual({ width: 1800, height: 1000, left: 200, top: 100 });
  });

  it('averages the ring of an icon sample, or every opaque pixel without one', () => {
    const d = new Uint8ClampedArray(28 * 28 * 4);
    const put = (x: number, y: number, r: number) => d.set([r, 0, 0, 255], (y * 28 + x) * 4);
    put(2, 10, 100);
    put(25, 12, 200);
    put(14, 14, 10); // inside: not on the ring
    expect(edgeColorOf(d)).toBe('rgb(150,0,0)');
    const inner = new Uint8ClampedArray(28 * 28 * 4);
    inner.set([0, 60, 0, 255], (14 * 28 + 14) * 4);
    expect(edgeColorOf(inner)).toBe('rgb(0,60,0)');
    expect(edgeColorOf(new Uint8ClampedArray(28 * 28 * 4))).toBeNull();
  });

  it('a tile without a canvas needs no glass wait', () => {
    expect(isGlassCanvasReady(document.createElement('div'))).toBe(true);
  });
});

describe('paintCssGradient', () => {
  function fakeCtx() {
    const stops: [number, string][] = [];
    const lines: number[][] = [];
    const ctx = {
      createLinearGradient: (...a: number[]) => {
        lines.push(a);
        return {
          addColorStop: (o: number, c: string) => {
            if (c === 'nonsense') throw new Error('refused');
            stops.push([o, c]);
          },
        };
      },
      fillRect: vi.fn(),
      fillStyle: '' as unknown,
    };
    return { ctx: ctx as unknown as CanvasRenderingContext2D, stops, lines, fill: ctx.fillRect };
  }

  it('reads angles, keywords, positions and opaque stops', () => {
    const a = fakeCtx();
    expect(paintCssGradient(a.ctx, 0, 0, 100, 100, 'linear-gradient(90deg, #ff000080 0%, rgba(0, 0, 255, 0.5) 100%)', true)).toBe(true);
    expect(a.stops).toEqual([
      [0, '#ff0000'],
      [1, 'rgba(0, 0, 255, 0.5)'],
    ]);
    expect(a.lines[0].map((v) => Math.round(v))).toEqual([0, 50, 100, 50]);
    expect(a.fill).toHaveBeenCalledWith(0, 0, 100, 100);

    const b = fakeCtx();
    expect(paintCssGradient(b.ctx, 0, 0, 100, 100, 'LINEAR-GRADIENT(to top, red, nonsense, blue)')).toBe(true);
    expect(b.stops).toEqual([
      [0, 'red'],
      [1, 'blue'],
    ]);
    expect(b.lines[0].map((v) => Math.round(v))).toEqual([50, 100, 50, 0]);
  });

  it('paints nothing for other css', () => {
    const a = fakeCtx();
    expect(paintCssGradient(a.ctx, 0, 0, 10, 10, 'radial-gradient(red, blue)')).toBe(false);
    expect(paintCssGradient(a.ctx, 0, 0, 10, 10, 'linear-gradient(45deg)')).toBe(false);
    expect(a.fill).not.toHaveBeenCalled();
  });
});

describe('caches', () => {
  it('drop the least recently used entries and revoke their blob URLs', async () => {
    const revoke = vi.fn();
    let n = 0;
    vi.stubGlobal('URL', Object.assign(class extends URL {}, { revokeObjectURL: revoke, createObjectURL: () => `blob:test/${n++}` }));
    const fetch = vi.fn(async () => new Response('x'));
    vi.stubGlobal('fetch', fetch);
    const cache = new LruCache<string>(2, (u) => URL.revokeObjectURL(u));
    expect(await blobUrlFor('/a.jpg', cache)).toBe('blob:test/0');
    expect(await blobUrlFor('/a.jpg', cache)).toBe('blob:test/0');
    expect(fetch).toHaveBeenCalledTimes(1);
    await blobUrlFor('/b.jpg', cache);
    await blobUrlFor('/a.jpg', cache); // a is the most recent now
    await blobUrlFor('/c.jpg', cache);
    expect(cache.size).toBe(2);
    expect(revoke).toHaveBeenCalledWith('blob:test/1');
    expect(await blobUrlFor('data:image/png;base64,AA', cache)).toBe('data:image/png;base64,AA');
  });

  it('answer the URL itself when it cannot be fetched', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('', { status: 404 })));
    expect(await blobUrlFor('/missing.jpg', new LruCache<string>(2))).toBe('/missing.jpg');
  });
});

describe('app icons by app id', () => {
  const icon = (src: string) => () => <img src={src} alt="" />;
  const apps: AppItem[] = [
    { id: 'a', label: 'A', bg: '#111111', cat: 'Utilities', icon: icon('a.png') },
    { id: 'b', label: 'B', bg: '#222222', cat: 'Utilities' },
    { id: 'c', label: 'C', bg: 'transparent', cat: 'Utilities', icon: icon('c.png') },
  ];

  it('match each drawn image to its own app, even when an app draws none', async () => {
    const tagged = taggedApps(apps);
    const { container } = render(
      <div>
        {tagged.map((a) => {
          const I = a.icon;
          return <div key={a.id}>{I ? <I size={20} /> : null}</div>;
        })}
      </div>,
    );
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 20, 20));
    for (const img of container.querySelectorAll('img')) {
      Object.defineProperty(img, 'complete', { value: true });
      Object.defineProperty(img, 'naturalWidth', { value: 20 });
    }
    const cells = await collectCells(container, tagged, new DOMRect(0, 0, 100, 100), 10, false, false);
    expect(cells.map((c) => c.app?.id)).toEqual(['a', 'c']);
    expect(cells.map((c) => (c.imageEl as HTMLImageElement).getAttribute('src'))).toEqual(['a.png', 'c.png']);
    const stacked = await collectCells(container, tagged, new DOMRect(0, 0, 100, 100), 10, false, true);
    expect(stacked.map((c) => c.app?.id)).toEqual(['c', 'a']);
  });
});
