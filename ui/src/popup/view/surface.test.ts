import { describe, expect, it } from 'vitest';
import { newFolderRecord, type FolderRecord } from '../../core';
import { surfacePlan, type SurfaceContext } from './surface';

const BLUE = '#6bccf6';
const folder = (over: Partial<FolderRecord> = {}) =>
  newFolderRecord('en', { id: 'f_surface', bgColor: 'blue', bgOpacity: 0.5, frostGlass: false, ...over });
const ctx = (over: Partial<SurfaceContext> = {}): SurfaceContext => ({
  theme: 'light',
  reduceTransparency: false,
  nativeGlass: true,
  wallpaperUrl: 'wall.png',
  ...over,
});
const drawnFx = { knownEffect: () => true };

/** The parts of a plan that decide what the user sees. */
function look(f: FolderRecord, c: SurfaceContext) {
  const p = surfacePlan(f, c);
  return {
    glass: p.glass ? p.glass.wallpaperUrl : null,
    colourOpacity: p.glass ? p.glass.colourOpacity : null,
    tint: p.tintOverGlass ? 'over' : p.tintUnderGlass ? 'under' : null,
    bg: p.box.backgroundColor,
    boxImage: p.box.backgroundImage ? 'yes' : null,
    image: p.image ? p.image.url : null,
    effect: p.effect,
    veil: p.veil,
  };
}

describe('card surface', () => {
  it.each([
    // name, folder, context, what is drawn
    ['glass on, page glass: the tint over the pane', {}, {}, { glass: 'wall.png', colourOpacity: 0, tint: 'over', bg: 'transparent', boxImage: null }],
    // A glass-off folder under the page's glass keeps its colour over the pane and beneath it.
    ['glass off, page glass', { liquidGlass: false }, {}, { glass: 'wall.png', colourOpacity: 0, tint: 'over', bg: BLUE }],
    ['glass off, no wallpaper: the solid fill', { liquidGlass: false }, { wallpaperUrl: null }, { glass: null, tint: null, bg: BLUE, boxImage: 'yes' }],
    ['reduced transparency: the fill in the pane', {}, { nativeGlass: false, reduceTransparency: true }, { glass: 'wall.png', colourOpacity: 1, tint: null }],
    ['reduced transparency, gradient: the tint behind the pane', { tileGradient: 'lagoon' }, { nativeGlass: false, reduceTransparency: true }, { glass: 'wall.png', colourOpacity: 0, tint: 'under' }],
    ['page glass, gradient: the tint over the pane', { tileGradient: 'lagoon' }, {}, { glass: 'wall.png', colourOpacity: 0, tint: 'over' }],
    ['glass over the picture', { liquidGlass: true, popupBgImage: 'pic.png' }, {}, { glass: 'pic.png', colourOpacity: 0.55 * 0.12, tint: null, image: null }],
    ['a picture without glass', { popupBgImage: 'pic.png' }, {}, { glass: null, image: 'pic.png', bg: BLUE }],
    ['a live backdrop: its capture and the veil', {}, { backdropUrl: 'cap.png' }, { glass: 'cap.png', veil: true }],
    // The page's own blurred glass lies on the tone of the theme.
    ['own glass, light theme', {}, { nativeGlass: false, wallpaperUrl: null }, { glass: null, bg: 'rgba(250,250,252,0.40)', boxImage: 'yes' }],
    ['own glass, dark theme', {}, { nativeGlass: false, wallpaperUrl: null, theme: 'dark' as const }, { glass: null, bg: 'rgba(30,30,32,0.46)' }],
    ['the system glass view: no page glass', {}, { nativeRealGlass: true }, { glass: null, tint: null, bg: 'transparent', boxImage: 'yes' }],
    ['the opaque noise surface', { frostGlass: true, surfaceTexture: 'noise' as const }, {}, { glass: null, bg: BLUE }],
    ['an effect not drawn: glass as without one', { bgFx: { variant: 'lasers' } }, {}, { effect: null, tint: 'over', bg: 'transparent' }],
    ['a drawn effect turns the glass off', { bgFx: { variant: 'aurora' } }, drawnFx, { effect: 'aurora', bg: BLUE }],
    ['a drawn effect with glass asked for', { bgFx: { variant: 'aurora' }, liquidGlass: true }, drawnFx, { effect: 'aurora', bg: 'transparent' }],
  ])('%s', (_name, f, c, want) => {
    expect(look(folder(f), ctx(c))).toMatchObject(want);
  });

  it('blurs behind the card only with the page glass off, and keeps the prefixed filter under reduced transparency', () => {
    const own = surfacePlan(folder(), ctx({ nativeGlass: false }));
    expect(own.box.backdropFilter).toBe('blur(24px) saturate(110%) brightness(1.06)');
    const frost = surfacePlan(folder({ frostGlass: true, surfaceTexture: 'frost' }), ctx({ nativeGlass: false }));
    expect(frost.box.backdropFilter).toBe('blur(40px) saturate(110%) brightness(1.05)');
    const reduced = surfacePlan(folder(), ctx({ nativeGlass: false, reduceTransparency: true }));
    expect([reduced.box.backdropFilter, reduced.box.webkitBackdropFilter]).toEqual([undefined, own.box.backdropFilter]);
    expect(surfacePlan(folder(), ctx()).box.backdropFilter).toBeUndefined();
  });

  it('draws the tint with the stops\u2019 alphas under glass and the solid stops without it', () => {
    const on = surfacePlan(folder({ tileGradient: 'lagoon' }), ctx());
    expect(on.tintOverGlass).toBe(on.s.tint);
    expect(on.s.tint).toMatch(/^linear-gradient\(180deg, rgba\(0, ?158, ?253, ?0\.\d+\) 0%/);
    const off = surfacePlan(folder({ tileGradient: 'lagoon', liquidGlass: false }), ctx({ wallpaperUrl: null }));
    expect(off.box.backgroundImage).toBe('linear-gradient(180deg, #009efd 0%, #06b8ea 36%, #08c8e0 66%, #2af598 100%)');
  });

  it.each([
    ['regular', 400],
    ['medium', 500],
    ['semibold', 600],
    [undefined, 500],
  ] as const)('gives the title of weight %s the popup\u2019s %i', (w, want) => {
    expect(surfacePlan(folder({ textWeight: w }), ctx()).weight).toBe(want);
  });

  it('keeps the title plain over glass and follows the folder\u2019s legibility without it', () => {
    expect(surfacePlan(folder({ textLegibility: 'scrim' }), ctx()).legibility).toBe('off');
    expect(surfacePlan(folder({ textLegibility: 'scrim', liquidGlass: false }), ctx()).legibility).toBe('scrim');
  });

  it.each([
    [{}, 22],
    [{ corners: 'sharp' as const }, 12],
    [{ cornerRadius: 2 }, 4],
    [{ cornerRadius: 30, corners: 'sharp' as const }, 30],
  ])('rounds %o by %i', (over, want) => {
    expect(surfacePlan(folder(over), ctx()).radius).toBe(want);
  });

  it('adds the frost, matte, live-backdrop and surroundings blur to a glass over the wallpaper', () => {
    const p = surfacePlan(folder({ glassFrost: 50, glassMatte: 25 }), ctx({ backdropUrl: 'cap.png', bgBlur: 3 }));
    expect(p.glass!.extraBlur).toBeCloseTo(2.5 + 4 + 0.25 * 16 + 3, 10);
    const img = surfacePlan(folder({ liquidGlass: true, popupBgImage: 'p.png', glassSceneLevel: 50 }), ctx({ bgBlur: 3 }));
    expect([img.glass!.extraBlur, img.glass!.bgScale, img.glass!.fitSelf, img.glass!.followsBackdrop]).toEqual([8 + 3, 1.07, true, false]);
  });

  it('zooms the refracted picture by 14 % and blurs it 16 px more at full matte', () => {
    const p = surfacePlan(folder({ glassMatte: 100 }), ctx());
    expect(p.glass!.bgScale).toBeCloseTo(1.14, 10);
    expect([p.glass!.extraBlur, p.glass!.matte]).toEqual([16, 1]);
  });

  it('draws a surface texture only on glass, still when motion is reduced', () => {
    expect(surfacePlan(folder({ frostGlass: true, surfaceTexture: 'frost' }), ctx()).texture).toEqual({ texture: 'frost', strength: 50, dynamic: true });
    expect(surfacePlan(folder({ frostGlass: true, surfaceTexture: 'sparkles' }), ctx(), true).texture).toEqual({ texture: 'sparkles', strength: 45, dynamic: false });
    expect(surfacePlan(folder({ frostGlass: true, liquidGlass: false }), ctx()).texture).toBeNull();
  });
});
