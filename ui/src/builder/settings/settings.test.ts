import { afterEach, describe, expect, it, vi } from 'vitest';
import { DARK_WINDOW_SVG, LIGHT_WINDOW_SVG, recolorIllustration, svgDataUrl } from './illustrations';
import { languageMenuTop, WINDOW_SCALE } from './sections';
import { createUpdateButton, type UpdateButtonState } from './updateButton';
import { createRateTracker } from './ratePrompt';

// ---------------------------------------------------------------- recolouring

/** The x at which `el`'s own point `x` lands, composing every translate/scale up to the root. */
function effectiveX(el: Element, x: number): number {
  let cur: Element | null = el;
  let v = x;
  while (cur) {
    const tr = cur.getAttribute('transform');
    if (tr) {
      // Transforms apply right to left.
      const ops = [...tr.matchAll(/(translate|scale)\(([^)]*)\)/g)].reverse();
      for (const [, op, args] of ops) {
        const [a] = args.trim().split(/[\s,]+/).map(Number);
        v = op === 'translate' ? v + a : v * a;
      }
    }
    cur = cur.parentElement;
  }
  return v;
}

const parse = (svg: string) => new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement;
const firstX = (d: string) => Number(/^M([-\d.]+)/.exec(d)![1]);

const FIXTURE = [
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">',
  '<defs><filter id="a_f_blur"><feGaussianBlur stdDeviation="3"/></filter></defs>',
  '<g filter="url(#a_f_blur)"><rect x="0" y="0" width="10" height="10" fill="#000"/><g><rect width="1" height="1"/></g></g>',
  '<g filter="url(#keep)"><rect id="kept" width="2" height="2"/></g>',
  '<rect id="body" x="10" y="10" width="50" height="40" fill="#22252B"/>',
  '<rect id="side" x="10" y="10" width="20" height="40" fill="#2a2d34"/>',
  '<path d="M20 20a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z" fill="#FF5F57"/>',
  '<path d="M30 20a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z" fill="#FEBC2E"/>',
  '<path d="M40 20a3 3 0 1 0 6 0a3 3 0 1 0 -6 0z" fill="#28C840"/>',
  '<path id="hl" d="M10 10h50v1H10z" fill="#FFFFFF" opacity="0.4" fill-opacity="0.6"/>',
  '<path id="solid" d="M10 12h50v1H10z" fill="#FFFFFF" opacity="0.4" fill-opacity="1"/>',
  '<rect id="accent" x="150" y="10" width="10" height="10" fill="#0a84ff"/>',
  '</svg>',
].join('');

describe('illustration recolouring', () => {
  it('mirrors the drawing for right-to-left but keeps the three window buttons in place', () => {
    const out = parse(recolorIllustration(FIXTURE, { rtl: true, flatten: false, accent: '#123456' }));
    const buttons = ['#FF5F57', '#FEBC2E', '#28C840'].map((f) => out.querySelector(`path[fill="${f}"]`)!);
    expect(buttons.map((b) => effectiveX(b, firstX(b.getAttribute('d')!)))).toEqual([20, 30, 40]);
    const accent = out.querySelector('#accent')!;
    // The accent square at 150..160 lands at 40..50 of the mirrored 200-wide drawing.
    expect(effectiveX(accent, 150)).toBe(50);
    expect(out.querySelector('defs')!.parentElement).toBe(out);
  });

  it('flattens: filtered "_f_" groups go, dark greys deepen, glassy highlights turn solid', () => {
    const text = recolorIllustration(FIXTURE, { rtl: false, flatten: true, accent: '#123456' });
    const out = parse(text);
    expect(out.querySelectorAll('g[filter="url(#a_f_blur)"]')).toHaveLength(0);
    expect(out.querySelector('#kept')).not.toBeNull();
    expect(out.querySelector('#body')!.getAttribute('fill')).toBe('#1B1D22');
    expect(out.querySelector('#side')!.getAttribute('fill')).toBe('#24272E');
    const hl = out.querySelector('#hl')!;
    expect([hl.getAttribute('fill'), hl.getAttribute('opacity'), hl.getAttribute('fill-opacity')]).toEqual(['#565C68', null, null]);
    // A fully opaque white path is no highlight.
    expect(out.querySelector('#solid')!.getAttribute('fill')).toBe('#FFFFFF');
  });

  it('turns highlights light grey in a light drawing', () => {
    const light = FIXTURE.replace('#22252B', '#FFFFFF');
    const out = parse(recolorIllustration(light, { rtl: false, flatten: true, accent: '#123456' }));
    expect(out.querySelector('#hl')!.getAttribute('fill')).toBe('#C4C9D4');
    expect(out.querySelector('#side')!.getAttribute('fill')).toBe('#2a2d34');
  });

  it.each([
    ['no rewrite', { rtl: false, flatten: false }],
    ['mirrored and flattened', { rtl: true, flatten: true }],
  ])('replaces the placeholder accent in any letter case (%s)', (_, o) => {
    const text = recolorIllustration(FIXTURE + '<!-- #0A84FF -->', { ...o, accent: '#8C5CF0' });
    expect(text).not.toMatch(/#0a84ff/i);
    expect(parse(text).querySelector('#accent')!.getAttribute('fill')).toBe('#8C5CF0');
  });

  it('keeps the built-in drawings parseable after every rewrite', () => {
    for (const svg of [LIGHT_WINDOW_SVG, DARK_WINDOW_SVG]) {
      const url = svgDataUrl(recolorIllustration(svg, { rtl: true, flatten: true, accent: '#FF5A5F' }));
      expect(url.startsWith('data:image/svg+xml,')).toBe(true);
      const back = decodeURIComponent(url.slice('data:image/svg+xml,'.length));
      expect(new DOMParser().parseFromString(back, 'image/svg+xml').getElementsByTagName('parsererror')).toHaveLength(0);
      expect(back).not.toContain('_f_shadow)');
    }
  });
});

// ---------------------------------------------------------------- update button

describe('update button', () => {
  afterEach(() => vi.useRealTimers());

  function button(check: () => Promise<boolean>, initial: UpdateButtonState = 'idle') {
    vi.useFakeTimers();
    const seen: UpdateButtonState[] = [];
    const b = createUpdateButton(initial, { check, onState: (s) => seen.push(s) });
    return { b, seen };
  }
  const answerAfter = (ms: number, value: boolean) => () => new Promise<boolean>((r) => setTimeout(() => r(value), ms));

  it('shows "Checking…" until 900 ms even when the answer comes after 200 ms', async () => {
    const { b } = button(answerAfter(200, false));
    b.click();
    expect(b.state).toBe('checking');
    await vi.advanceTimersByTimeAsync(899);
    expect(b.state).toBe('checking');
    await vi.advanceTimersByTimeAsync(1);
    expect(b.state).toBe('uptodate');
  });

  it('a check that fails shows the error, then returns to idle after 2.5 s', async () => {
    const { b, seen } = button(() => Promise.reject(new Error('connection refused')));
    b.click();
    await vi.advanceTimersByTimeAsync(900);
    expect(b.state).toBe('error');
    await vi.advanceTimersByTimeAsync(2499);
    expect(b.state).toBe('error');
    await vi.advanceTimersByTimeAsync(1);
    expect(seen).toEqual(['checking', 'error', 'idle']);
  });

  it('no answer within 8 s is an error, and the late answer is ignored', async () => {
    const { b, seen } = button(answerAfter(9000, true));
    b.click();
    await vi.advanceTimersByTimeAsync(8000);
    expect(b.state).toBe('error');
    await vi.advanceTimersByTimeAsync(5000);
    expect(seen).toEqual(['checking', 'error', 'idle']);
  });

  it('a second click cancels the check; a found update after that is ignored', async () => {
    const { b, seen } = button(answerAfter(300, true));
    b.click();
    await vi.advanceTimersByTimeAsync(100);
    b.click();
    await vi.advanceTimersByTimeAsync(2000);
    expect(seen).toEqual(['checking', 'idle']);
  });

  it('turns into "update" when the store learns of a version, but not while checking', async () => {
    const { b } = button(answerAfter(100, false));
    b.click();
    b.updateKnown();
    expect(b.state).toBe('checking');
    await vi.advanceTimersByTimeAsync(900);
    b.updateKnown();
    expect(b.state).toBe('update');
  });

  it('leaves no timer running after dispose', async () => {
    const { b, seen } = button(() => Promise.reject(new Error('down')));
    b.click();
    await vi.advanceTimersByTimeAsync(950);
    b.dispose();
    expect(vi.getTimerCount()).toBe(0);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(seen).toEqual(['checking', 'error']);
  });
});

// ---------------------------------------------------------------- layout rules

describe('settings layout rules', () => {
  it('the window-scale slider reaches 100 % from its minimum', () => {
    const steps: number[] = [];
    for (let v: number = WINDOW_SCALE.min; v <= WINDOW_SCALE.max; v += WINDOW_SCALE.step) steps.push(v);
    expect(steps).toContain(100);
    expect(steps[steps.length - 1]).toBe(175);
  });

  it.each([
    // row centre, index, window height: top
    [300, 0, 900, 300 - (5 + 14.5)],
    [300, 4, 900, 300 - (5 + 4 * 29 + 14.5)],
    [40, 6, 900, 8],
    [880, 0, 900, 900 - 8 - (10 + 12 * 29)],
  ])('places the language menu so the current item lies over the row (%d, %d)', (centre, index, h, want) => {
    expect(languageMenuTop(centre, index, 12, h)).toBe(want);
  });

  it('keeps the language menu below a given top (the window buttons\u2019 corner)', () => {
    expect(languageMenuTop(40, 6, 12, 900, 48)).toBe(48);
    expect(languageMenuTop(300, 0, 12, 900, 48)).toBe(300 - (5 + 14.5));
  });
});

describe('rate prompt', () => {
  it('takes the baseline once a folder is in the Dock and seen, and starts on the first edit after', () => {
    const tr = createRateTracker();
    const base = { ratePromptDone: false, anyInDock: false, dockPopupViewed: false, styleEditCount: 3 };
    expect(tr.step({ ...base, styleEditCount: 5 })).toBe(false);
    expect(tr.step({ ...base, anyInDock: true, dockPopupViewed: true, styleEditCount: 5 })).toBe(false);
    expect(tr.step({ ...base, anyInDock: true, dockPopupViewed: true, styleEditCount: 5 })).toBe(false);
    expect(tr.step({ ...base, anyInDock: true, dockPopupViewed: true, styleEditCount: 6 })).toBe(true);
    expect(tr.step({ ...base, anyInDock: true, dockPopupViewed: true, styleEditCount: 7 })).toBe(false);
  });

  it('never starts once done', () => {
    const tr = createRateTracker();
    const s = { ratePromptDone: true, anyInDock: true, dockPopupViewed: true, styleEditCount: 1 };
    tr.step(s);
    expect(tr.step({ ...s, styleEditCount: 9 })).toBe(false);
  });
});
