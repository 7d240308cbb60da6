import { describe, expect, it } from 'vitest';
import { newFolderRecord, type FolderRecord } from '../../../core';
import { TINTS_DARK, TINTS_LIGHT } from '../../../kit';
import { createFrameCoalescer } from './frameCoalescer';
import { scrollFadeOpacity } from './scrollFade';
import { sliderShownValue, sliderWriteValue, snapDistance } from './slider';
import {
  activeIcon,
  carryTint,
  colorDotPatch,
  gradientDotPatch,
  opacityPatch,
  pickIconPatch,
  roundPatch,
  shownThemeMode,
  stylePatch,
  themeModePatch,
  tileImageRemovePatch,
  tileImageUploadPatch,
  tileTextPatch,
} from './iconTab';

const folder = (over: Partial<FolderRecord> = {}): FolderRecord =>
  newFolderRecord('en', {
    id: 'f_test0000',
    createdAt: 0,
    name: 'Test',
    tileDesign: { contentType: 'icon', icon: 'emoji-heart', text: '' },
    ...over,
  });

describe('slider values', () => {
  it.each([
    // raw, min, max, default, written
    [97, 60, 150, 100, 100],
    [103, 60, 150, 100, 100],
    [96, 60, 150, 100, 96],
    [104, 60, 150, 100, 104],
    [1, -180, 180, 0, 0],
    [5, 0, 20, 0, 5], // range 20 snaps within 1
    [1, 0, 20, 0, 0],
    [52.6, 0, 100, undefined, 53],
    [250, 0, 200, undefined, 200],
  ])('writes %s in %s..%s (default %s) as %s', (raw, min, max, def, want) => {
    expect(sliderWriteValue(raw, { min, max, defaultValue: def })).toBe(want);
  });

  it('snaps 1 to 3 steps only with a default', () => {
    expect(snapDistance({ min: 0, max: 100 })).toBe(0);
    expect(snapDistance({ min: 0, max: 10, defaultValue: 5 })).toBe(1);
    expect(snapDistance({ min: 0, max: 1000, defaultValue: 5 })).toBe(3);
  });

  it.each([
    [250, 100, 200, 100, 200], // a stored value above the range shows the maximum
    [80, 100, 200, 100, 100], // below: the minimum
    [undefined, 70, 130, 100, 100],
    [Number.NaN, 0, 100, undefined, 0],
    [150, 100, 200, 100, 150],
  ])('shows stored %s in %s..%s (default %s) as %s', (stored, min, max, def, want) => {
    expect(sliderShownValue(stored, { min, max, defaultValue: def })).toBe(want);
  });
});

describe('frame coalescer', () => {
  it('writes the last value of a frame once, and a flush writes at once', () => {
    const frames: (() => void)[] = [];
    const written: number[] = [];
    const c = createFrameCoalescer<number>((v) => written.push(v), (fn) => frames.push(fn), () => {});
    c.push(1);
    c.push(2);
    c.push(3);
    expect(frames.length).toBe(1);
    frames.shift()!();
    expect(written).toEqual([3]);
    c.push(4);
    c.flush();
    expect(written).toEqual([3, 4]);
    c.push(5);
    c.cancel();
    frames.forEach((f) => f());
    expect(written).toEqual([3, 4]);
  });
});

describe('scroll fade', () => {
  it.each([
    [{ scrollTop: 0, scrollHeight: 102, clientHeight: 100 }, false, 0],
    [{ scrollTop: 0, scrollHeight: 300, clientHeight: 100 }, false, 1],
    [{ scrollTop: 178, scrollHeight: 300, clientHeight: 100 }, false, 0.5],
    [{ scrollTop: 200, scrollHeight: 300, clientHeight: 100 }, false, 0],
    [{ scrollTop: 15, scrollHeight: 300, clientHeight: 100 }, true, 0.5],
  ])('%o (from top %s) gives %s', (m, top, want) => {
    expect(scrollFadeOpacity(m, 44, top)).toBeCloseTo(want);
  });
});

describe('Icon tab patches', () => {
  it('"Folder" keeps a designed style and always picks a new glyph', () => {
    let n = 0;
    const glyph = () => `g${++n}`;
    const mac = folder({ style: 'macfolder' });
    expect(stylePatch(mac, 'folder', glyph)).toMatchObject({ style: 'macfolder', tileDesign: { contentType: 'icon', icon: 'g1' } });
    expect(stylePatch(mac, 'folder', glyph).tileDesign!.icon).toBe('g2');
    expect(stylePatch(folder({ style: 'stack' }), 'folder', glyph).style).toBe('custom');
  });

  it('turning "Round" off on a round folder also makes it "ios"', () => {
    expect(roundPatch(folder({ style: 'round' }), false)).toEqual({ roundIcons: false, style: 'ios' });
    expect(roundPatch(folder({ style: 'ios3' }), true)).toEqual({ roundIcons: true });
  });

  it('a second click on the selected gradient flips it back', () => {
    let d = folder();
    const apply = (p: object) => (d = { ...d, ...p });
    apply(gradientDotPatch(d, 'sunset'));
    const first = d.gradientFlipped;
    apply(gradientDotPatch(d, 'sunset'));
    expect(d.gradientFlipped).toBe(!first);
    apply(gradientDotPatch(d, 'sunset'));
    expect(!!d.gradientFlipped).toBe(!!first);
  });

  it('mirrors the popup fields only with a glass look', () => {
    const plain = folder({ bgOpacity: 0.6 });
    expect(colorDotPatch(plain, 'red')).not.toHaveProperty('popupColor');
    expect(opacityPatch(plain, 0.4)).toEqual({ bgOpacity: 0.4 });
    const glassy = folder({ bgOpacity: 0.6, bgFx: { variant: 'snow' } });
    expect(colorDotPatch(glassy, 'red')).toMatchObject({ popupColor: 'red', popupOpacity: 0.6, popupGradient: null, tileGradient: null });
    expect(opacityPatch(folder({ liquidGlass: true }), 0.4)).toEqual({ bgOpacity: 0.4, popupOpacity: 0.4 });
    expect(colorDotPatch(folder({ bgFx: { variant: 'none' } }), 'red')).not.toHaveProperty('popupColor');
    expect(colorDotPatch(folder({ fontColor: 'white' }), 'red').fontColor).toBe('auto');
  });

  it('an upload over the default heart switches the design to an empty text; another design is kept', () => {
    expect(tileImageUploadPatch(folder(), 'data:x', null)).toEqual({
      bgImage: 'data:x',
      tileDesign: { contentType: 'text', icon: 'emoji-heart', text: '' },
    });
    const star = folder({ tileDesign: { contentType: 'icon', icon: 'emoji-star', text: '' } });
    expect(tileImageUploadPatch(star, 'data:x', '#112233')).toEqual({ bgImage: 'data:x', bgImageDominantColor: '#112233' });
  });

  it('removing a preset picture moves it to an uncustomised popup and drops a texture preset', () => {
    const d = folder({ presetId: 'tex-1', fromGroup: 'Textures', bgImage: 'data:pic', bgImageDominantColor: '#abcdef', style: 'custom', bgFx: { variant: 'gllava' } });
    expect(tileImageRemovePatch(d)).toMatchObject({
      bgImage: undefined,
      bgColor: 'white',
      bgOpacity: 0.85,
      popupBgImage: 'data:pic',
      popupBgImageDominantColor: '#abcdef',
      popupCustomized: true,
      presetId: null,
      fromGroup: null,
      tileDesign: { contentType: 'icon', icon: 'bolt' },
    });
    expect(tileImageRemovePatch(folder({ bgImage: 'data:pic' }))).toEqual({ bgImage: undefined, bgImageDominantColor: undefined });
    const customised = tileImageRemovePatch(folder({ presetId: 'p', bgImage: 'data:pic', popupCustomized: true }));
    expect(customised).not.toHaveProperty('popupBgImage');
  });

  it.each([
    ['Hello World!', 'Hello Worl'],
    ['👨‍👩‍👧‍👦🇫🇷🇩🇪abcdefghij', '👨‍👩‍👧‍👦🇫🇷🇩🇪abcdefg'],
    ['e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301', 'e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301'],
    ['0123456789X', '0123456789'],
  ])('cuts the tile text %j to %j', (typed, want) => {
    expect(tileTextPatch(folder(), typed).tileDesign!.text).toBe(want);
  });

  it('picks, and deselects the selected icon; over a picture it toggles the icon over it', () => {
    const d = folder({ style: 'custom' });
    expect(pickIconPatch(d, 'emoji-star').tileDesign).toMatchObject({ icon: 'emoji-star' });
    expect(pickIconPatch(d, 'emoji-heart').tileDesign).toMatchObject({ icon: '' });
    const pic = folder({ style: 'custom', bgImage: 'data:p', tileDesign: { contentType: 'text', icon: 'emoji-heart', text: '' } });
    expect(activeIcon(pic)).toBe('');
    const over = pickIconPatch(pic, 'emoji-heart').tileDesign!;
    expect(over).toMatchObject({ icon: 'emoji-heart', contentType: 'icon', iconOverImage: true });
    expect(pickIconPatch({ ...pic, tileDesign: over }, 'emoji-heart').tileDesign).toMatchObject({ icon: 'emoji-heart', iconOverImage: false });
  });

  it('shows the theme from the tile colour and carries the tint to the same swatch', () => {
    expect(shownThemeMode(folder({ bgColor: 'white' }))).toBe('auto-dark');
    expect(shownThemeMode(folder({ bgColor: 'black' }))).toBe('auto-light');
    expect(shownThemeMode(folder({ bgColor: 'white', tileDesign: { contentType: 'icon', icon: 'x', text: '', colorMode: 'auto-light' } }))).toBe('auto-light');
    expect(carryTint(TINTS_LIGHT[3], 'auto-dark')).toBe(TINTS_DARK[3]);
    expect(carryTint(TINTS_DARK[5], 'auto-light')).toBe(TINTS_LIGHT[5]);
    expect(carryTint('#123456', 'auto-dark')).toBe('#123456');
    const d = folder({ tileDesign: { contentType: 'icon', icon: 'x', text: '', glyphTint: TINTS_LIGHT[1] } });
    expect(themeModePatch(d, 'auto-dark').tileDesign).toMatchObject({ colorMode: 'auto-dark', glyphTint: TINTS_DARK[1] });
  });
});
