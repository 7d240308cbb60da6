import { existsSync, readFileSync, statSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { DESIGN_ICON_URLS, FEATURED_ICONS, ICON_BY_ID, ICON_PACKS, OBJECT_ICON_URLS, isPictureIconId } from './packs';
import { GLYPH_DEFS } from './packs/glyphs';

const publicDir = join(__dirname, '..', '..', 'public');

describe('icon packs', () => {
  it('holds four packs of 36 icons, featured icons first', () => {
    expect(ICON_PACKS.map((p) => [p.id, p.label, p.fullColor, p.icons.length])).toEqual([
      ['emoji', 'packs.emoji', false, 36],
      ['objects', 'packs.objects', true, 36],
      ['glyphs', 'packs.glyphs', false, 36],
      ['design', 'packs.design', true, 36],
    ]);
    for (const pack of ICON_PACKS) {
      const featured = FEATURED_ICONS[pack.id];
      expect(pack.icons.slice(0, featured.length).map((i) => i.id)).toEqual(featured);
    }
    expect(ICON_PACKS[0].icons[0].id).toBe('emoji-heart');
    // the rest keeps catalogue order
    expect(ICON_PACKS[2].icons.slice(4, 8).map((i) => i.id)).toEqual(['barcode', 'display1', 'sketch', 'brush']);
  });

  it('maps every id to its component, ids unique across packs', () => {
    const ids = ICON_PACKS.flatMap((p) => p.icons.map((i) => i.id));
    expect(new Set(ids).size).toBe(144);
    expect(Object.keys(ICON_BY_ID)).toHaveLength(144);
    expect(ICON_BY_ID['emoji-rocket'].emoji).toBe('🚀');
    expect(ICON_BY_ID['obj-heart'].imageUrl).toBe(OBJECT_ICON_URLS['obj-heart']);
    expect(isPictureIconId('dsn-true')).toBe(true);
    expect(isPictureIconId('heart')).toBe(false);
  });

  it('ships every picture with the page, small and well formed, loaded from its own origin', () => {
    const urls = [...Object.values(OBJECT_ICON_URLS), ...Object.values(DESIGN_ICON_URLS)];
    expect(urls).toHaveLength(72);
    let total = 0;
    for (const url of urls) {
      expect(url).toMatch(/^\/assets\/packs\/(objects|design)\/(obj|dsn)-[a-z0-9-]+\.svg\?v=[0-9a-f]{10}$/);
      const file = join(publicDir, url.split('?')[0]);
      expect(existsSync(file), url).toBe(true);
      total += statSync(file).size;
      const text = readFileSync(file, 'utf8');
      const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
      expect(doc.getElementsByTagName('parsererror'), url).toHaveLength(0);
      expect(doc.documentElement.getAttribute('viewBox')).toBe('0 0 64 64');
      // nothing that reaches outside the file
      expect(text.replace('xmlns="http://www.w3.org/2000/svg"', '')).not.toMatch(/https?:|href=|<image|<script/);
    }
    expect(total).toBeLessThan(200 * 1024);
    for (const pack of ['objects', 'design']) {
      expect(readdirSync(join(publicDir, 'assets', 'packs', pack))).toHaveLength(36);
    }
  });

  it('draws each glyph with one to five filled paths', () => {
    expect(GLYPH_DEFS).toHaveLength(36);
    for (const g of GLYPH_DEFS) {
      expect(g.paths.length, g.id).toBeGreaterThanOrEqual(1);
      expect(g.paths.length, g.id).toBeLessThanOrEqual(5);
      for (const p of g.paths) expect(p.d, g.id).toMatch(/^M[-\d. ,MLHVCSAZmlhvcsaz]+$/);
    }
  });
});
