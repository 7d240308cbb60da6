import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AppItem } from '../core';

// The glass renders with WebGL; here it only records what the tile asks of it.
const glassProps: Record<string, unknown>[] = [];
vi.mock('../glass', () => ({
  GLASS_MATTE_BLUR: 16,
  GLASS_MATTE_ZOOM: 0.14,
  LiquidGlass: (props: Record<string, unknown>) => {
    glassProps.push(props);
    return <canvas data-testid="glass" />;
  },
}));

const { FolderIcon } = await import('./FolderIcon');
const { OBJECT_ICON_URLS, DESIGN_ICON_URLS } = await import('./packs');

function DemoIcon({ size }: { size?: number }) {
  return <i data-icon="" style={{ width: size }} />;
}
const app = (i: number, extra: Partial<AppItem> = {}): AppItem => ({ id: `com.example.app${i}`, label: `App ${i}`, bg: '#336699', cat: 'Utilities', icon: DemoIcon, ...extra });
const apps = (n: number) => Array.from({ length: n }, (_, i) => app(i));

afterEach(() => {
  cleanup();
  glassProps.length = 0;
});

const cells = (root: HTMLElement) => ({
  apps: root.querySelectorAll('[data-cell="app"]').length,
  empty: root.querySelectorAll('[data-cell="empty"]').length,
});

describe('FolderIcon styles', () => {
  // [style, apps, app cells, empty cells]
  const table: [string, number, number, number][] = [
    ['ios', 0, 0, 4], ['ios', 1, 1, 3], ['ios', 9, 4, 0], ['ios', 12, 4, 0],
    ['round', 0, 0, 4], ['round', 1, 1, 3], ['round', 9, 4, 0], ['round', 12, 4, 0],
    ['something-else', 0, 0, 4], ['something-else', 12, 4, 0],
    ['ios3', 0, 0, 9], ['ios3', 1, 1, 1], ['ios3', 9, 9, 0], ['ios3', 12, 9, 0],
    ['flat', 0, 0, 0], ['flat', 1, 1, 0], ['flat', 9, 1, 0], ['flat', 12, 1, 0],
    ['stack', 0, 0, 3], ['stack', 1, 1, 0], ['stack', 9, 3, 0], ['stack', 12, 3, 0],
    ['custom', 0, 0, 0], ['custom', 1, 0, 0], ['custom', 9, 0, 0], ['custom', 12, 0, 0],
    ['macfolder', 0, 0, 0], ['macfolder', 1, 0, 0], ['macfolder', 9, 0, 0], ['macfolder', 12, 0, 0],
  ];
  it.each(table)('%s with %i apps shows %i apps and %i placeholders', (style, n, wantApps, wantEmpty) => {
    const { container } = render(<FolderIcon style={style} apps={apps(n)} size={100} />);
    expect(cells(container)).toEqual({ apps: wantApps, empty: wantEmpty });
    const box = container.querySelector<HTMLElement>('[data-tile-box]')!;
    expect(box.style.width).toBe('100px');
  });

  it('shows the apps in order, the first ones only', () => {
    const { container } = render(<FolderIcon style="ios3" apps={apps(12)} />);
    const ids = [...container.querySelectorAll('[data-cell="app"]')].map((e) => e.getAttribute('data-app-id'));
    expect(ids).toEqual(apps(9).map((a) => a.id));
  });

  it('pads "ios3" to nine with fillPlaceholders', () => {
    const { container } = render(<FolderIcon style="ios3" apps={apps(5)} fillPlaceholders />);
    expect(cells(container)).toEqual({ apps: 5, empty: 4 });
  });

  it('draws the folder glyph on an empty "flat" tile', () => {
    const { container } = render(<FolderIcon style="flat" apps={[]} />);
    expect(container.querySelector('path[d^="M3 7a2 2"]')).not.toBeNull();
  });

  it.each([[2, 2], [4, 4], [5, 3]])('stackDepth %i draws %i placeholder cards', (depth, want) => {
    const { container } = render(<FolderIcon style="stack" stackDepth={depth} />);
    expect(cells(container).empty).toBe(want);
  });

  it('sizes full-bleed icons to fill their cell', () => {
    const sizes: number[] = [];
    const Probe = ({ size = 0 }: { size?: number }) => {
      sizes.push(size);
      return null;
    };
    render(<FolderIcon style="ios" size={100} apps={[app(0, { icon: Probe, fullBleedIcon: true }), app(1, { icon: Probe })]} />);
    expect(sizes).toEqual([45, 22]); // 36 x 1.25 and 36 x 0.6, rounded
    sizes.length = 0;
    render(<FolderIcon style="round" size={100} apps={[app(0, { icon: Probe, bg: 'transparent' })]} />);
    expect(sizes).toEqual([36]);
  });

  it('wraps tile and label in a button when clickable', () => {
    const onClick = vi.fn();
    const { getByRole, getByText } = render(<FolderIcon apps={apps(2)} label="Work" onClick={onClick} />);
    fireEvent.click(getByRole('button'));
    expect(onClick).toHaveBeenCalledOnce();
    expect(getByText('Work').style.maxWidth).toBe('76px');
  });
});

describe('FolderIcon designs', () => {
  it('shows "Aa" faintly for an empty text, nothing over a background image', () => {
    const design = { contentType: 'text' as const, icon: '', text: '' };
    const { container, rerender } = render(<FolderIcon style="custom" tileDesign={design} />);
    const text = container.querySelector<HTMLElement>('[data-design="text"]')!;
    expect(text.textContent).toBe('Aa');
    expect(text.style.opacity).toBe('0.35');
    rerender(<FolderIcon style="custom" tileDesign={design} bgImage="/bg.png" />);
    expect(container.querySelector('[data-design]')).toBeNull();
  });

  it('draws a text design in at most two lines', () => {
    const { container } = render(<FolderIcon style="custom" tileDesign={{ contentType: 'text', icon: '', text: 'Development\nTools\nMore' }} />);
    expect(container.querySelector('[data-design="text"]')!.textContent).toBe('Developmen\nTools');
  });

  it('hides a "custom" icon over a background image unless iconOverImage', () => {
    const design = { contentType: 'icon' as const, icon: 'compass', text: '' };
    const { container, rerender } = render(<FolderIcon style="custom" tileDesign={design} bgImage="/bg.png" />);
    expect(container.querySelector('[data-design="icon"]')).toBeNull();
    expect(container.querySelector('img[data-bg]')).not.toBeNull();
    rerender(<FolderIcon style="custom" tileDesign={{ ...design, iconOverImage: true }} bgImage="/bg.png" />);
    expect(container.querySelector('[data-design="icon"]')).not.toBeNull();
  });

  it('never shows a "macfolder" design over a background image', () => {
    const design = { contentType: 'icon' as const, icon: 'compass', text: '', iconOverImage: true };
    const { container, rerender } = render(<FolderIcon style="macfolder" tileDesign={design} />);
    expect(container.querySelector('[data-design="icon"]')).not.toBeNull();
    rerender(<FolderIcon style="macfolder" tileDesign={design} bgImage="/bg.png" />);
    expect(container.querySelector('[data-design]')).toBeNull();
    expect(container.querySelector('img[data-bg]')).not.toBeNull();
  });

  it('falls back to the folder outline for an unknown icon id', () => {
    const { container } = render(<FolderIcon style="custom" tileDesign={{ contentType: 'icon', icon: 'no-such-icon', text: '' }} />);
    expect(container.querySelector('[data-design="fallback"] path[d^="M3 7a2 2"]')).not.toBeNull();
  });

  it('uses the heart emoji when the folder has no design', () => {
    const { container } = render(<FolderIcon style="custom" />);
    expect(container.querySelector('[data-design="icon"]')!.getAttribute('data-icon-id')).toBe('emoji-heart');
    expect(container.textContent).toContain('❤️');
  });

  it('draws a picture icon from the page assets, 1.35 times larger', () => {
    const { container } = render(<FolderIcon style="custom" size={100} tileDesign={{ contentType: 'icon', icon: 'obj-trophy', text: '' }} />);
    const img = container.querySelector<HTMLImageElement>('[data-design="icon"] img')!;
    expect(img.getAttribute('src')).toBe(OBJECT_ICON_URLS['obj-trophy']);
    expect(img.getAttribute('src')).toMatch(/^\/assets\/packs\/objects\/obj-trophy\.svg\?v=/);
    expect(parseFloat(img.style.width)).toBeCloseTo(100 * 0.58 * 1.35, 6);
    expect(img.draggable).toBe(false);
  });

  it('draws a design picture in the folder front, kept in proportion', () => {
    const { container } = render(<FolderIcon style="macfolder" size={100} tileDesign={{ contentType: 'icon', icon: 'dsn-component', text: '' }} />);
    const holder = container.querySelector<HTMLElement>('[data-front-box] [data-design="icon"]')!;
    expect(holder.querySelector('img')!.getAttribute('src')).toBe(DESIGN_ICON_URLS['dsn-component']);
    expect(holder.style.transform).toBe(`scaleX(${0.91 / 0.85})`);
  });

  it('draws a two-tone glyph in the glyph colour', () => {
    const { container } = render(
      <FolderIcon style="custom" bgColor="black" tileDesign={{ contentType: 'icon', icon: 'compass', text: '', iconRotation: 30 }} />,
    );
    const holder = container.querySelector<HTMLElement>('[data-design="icon"]')!;
    const svg = holder.querySelector('svg')!;
    expect(svg.getAttribute('fill')).toBe('#d8d8d8');
    expect(svg.querySelectorAll('path[opacity="0.3"]').length).toBeGreaterThan(0);
    expect(holder.style.transform).toBe('rotate(30deg)');
  });
});

describe('FolderIcon glass', () => {
  it('tints the glass with the tile colour at its opacity', () => {
    render(<FolderIcon glassWallpaperUrl="/w.jpg" bgColor="red" bgOpacity={0.4} size={128} glassMatte={50} glassFrost={50} bgBlur={2} />);
    expect(glassProps).toHaveLength(1);
    expect(glassProps[0]).toMatchObject({ wallpaperUrl: '/w.jpg', colorHex: '#fb6c64', colorOpacity: 0.4, radius: 0.235 * 128, matte: 0.5, bgScale: 1.07 });
    expect(glassProps[0].extraBlur).toBeCloseTo(4 + 0.5 * 16 * 0.5 + 1, 10);
  });

  it('leaves the glass untinted under a gradient laid over it', () => {
    const { container } = render(<FolderIcon glassWallpaperUrl="/w.jpg" tileGradient="ocean" />);
    expect(glassProps[0]).toMatchObject({ colorOpacity: 0 });
    expect(container.querySelector('[data-gradient-layer]')).not.toBeNull();
  });

  it('has no glass on a "custom" tile or with a background image', () => {
    const { container } = render(<FolderIcon style="custom" glassWallpaperUrl="/w.jpg" />);
    render(<FolderIcon glassWallpaperUrl="/w.jpg" bgImage="/bg.png" />);
    expect(glassProps).toHaveLength(0);
    // the custom tile still takes the glass look: clear box, colour fill only
    const box = container.querySelector<HTMLElement>('[data-tile-box]')!;
    expect(box.style.backgroundColor).toBe('transparent');
    expect(box.style.backgroundImage).toContain('linear-gradient');
  });

  it('keeps the colour fill on the box under the glass', () => {
    const { container } = render(<FolderIcon glassWallpaperUrl="/w.jpg" bgColor="red" />);
    expect(container.querySelector<HTMLElement>('[data-tile-box]')!.style.backgroundImage).toContain('linear-gradient');
  });

  // Paint order inside the tile box: a child of the box with a higher z-index paints later.
  const boxLevel = (box: HTMLElement, el: Element) => {
    let child = el as HTMLElement;
    while (child.parentElement !== box) child = child.parentElement!;
    return Number(child.style.zIndex || 0);
  };

  it.each(['ios', 'round', 'stack', 'flat'] as const)('lays the gloss of a "%s" tile above the background and under the icons', (style) => {
    const { container } = render(<FolderIcon glossyOn style={style} apps={apps(4)} bgImage="/bg.png" />);
    const box = container.querySelector<HTMLElement>('[data-tile-box]')!;
    const gloss = boxLevel(box, box.querySelector('[data-gloss]')!);
    const icon = boxLevel(box, box.querySelector('[data-icon]')!);
    const background = boxLevel(box, box.querySelector('img[data-bg]') ?? box.querySelector('[data-bg]')!);
    expect(background).toBeLessThan(gloss);
    expect(gloss).toBeLessThan(icon);
  });

  it.each([
    ['the white wash', {}, 'rgba(255, 255, 255, 0.22)'],
    ['the surface colour', { surfaceColor: '#123456' }, 'rgb(18, 52, 86)'],
  ])('keeps %s under a gradient preset with its gradient border', (_what, over, want) => {
    const { container } = render(<FolderIcon tileGradient="ocean" bgColor="blue" {...over} />);
    const box = container.querySelector<HTMLElement>('[data-tile-box]')!;
    expect(box.style.backgroundColor).toBe(want);
    expect(box.style.border).toBe('1px solid transparent');
    expect(box.style.backgroundImage.match(/linear-gradient/g)).toHaveLength(2);
  });
});
