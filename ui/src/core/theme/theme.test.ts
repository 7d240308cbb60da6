import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest';
import { averageHex, darkenHex, hexToRgba, hueSliderToHsl, isLightHex, mixHex, parseHex, textColorsOn, type HexForms } from './colors';
import { ACCENT_PALETTES, BRAND, applyAccentVars, setActiveAccent, activeAccent } from './accent';
import { _resetTheme, setResolvedTheme } from './theme';
import { _resetSounds, playChimeDown, playClick, playPop, playSound, playTick, playWhoosh, setSoundsOn, tickPitch } from './sounds';
import { _configureAnalytics, trackEvent, trackEventOnce, deviceModel } from './analytics';
import { useAppStore, _resetStore } from '../store/useAppStore';
import { enterShell, FakeNative } from '../../test/fakeSocket';
import { setSocketFactory } from '../shell';

describe('parseHex', () => {
  const ALL: HexForms = {};
  const SIX_ONLY: HexForms = { short: false, alpha: false };
  it.each([
    ['#ff8000', ALL, [255, 128, 0, 1]],
    ['#FF8000', ALL, [255, 128, 0, 1]],
    ['  #ff8000\n', ALL, [255, 128, 0, 1]],
    ['#f80', ALL, [255, 136, 0, 1]],
    ['#ff800080', ALL, [255, 128, 0, 128 / 255]],
    ['#ff800000', ALL, [255, 128, 0, 0]],
    ['#ff8000', SIX_ONLY, [255, 128, 0, 1]],
    ['#f80', SIX_ONLY, null],
    ['#ff800080', SIX_ONLY, null],
    ['#f80', { alpha: false }, [255, 136, 0, 1]],
    ['#ff800080', { short: false }, [255, 128, 0, 128 / 255]],
    // Refused in every form.
    ['ff8000', ALL, null],
    ['#ff80', ALL, null],
    ['#ff80000', ALL, null],
    ['#ff8000zz', ALL, null],
    ['#ff8000 80', ALL, null],
    ['#gg8000', ALL, null],
    ['#', ALL, null],
    ['', ALL, null],
    ['rgb(255, 128, 0)', ALL, null],
    ['red', ALL, null],
    [null, ALL, null],
    [0xff8000, ALL, null],
  ] as const)('%j %j', (text, forms, want) => expect(parseHex(text, forms)).toEqual(want));
});

describe('colour helpers', () => {
  it.each([
    ['hexToRgba', () => hexToRgba('#3B9EFF', 0.32), 'rgba(59, 158, 255, 0.32)'],
    ['hexToRgba empty', () => hexToRgba('', 0.5), 'rgba(0,0,0,0.5)'],
    ['darkenHex', () => darkenHex('#ffffff'), '#999999'],
    ['darkenHex clamps', () => darkenHex('#808080', 3), '#ffffff'],
    ['darkenHex empty', () => darkenHex(''), '#1a1a1a'],
    ['mixHex', () => mixHex('#000000', '#ffffff', 0.5), '#808080'],
    ['mixHex one empty', () => mixHex('', '#123456', 0.5), '#123456'],
    ['mixHex both empty', () => mixHex('', '', 0.5), '#000000'],
    ['averageHex', () => averageHex(['#ff0000', '', null, '#0000ff']), '#800080'],
    ['averageHex none', () => averageHex([]), '#000000'],
    // Short and alpha forms are read as the colour they name.
    ['hexToRgba short', () => hexToRgba('#f80'), 'rgba(255, 136, 0, 1)'],
    ['darkenHex alpha form', () => darkenHex('#ffffff80'), '#999999'],
    ['mixHex short', () => mixHex('#000', '#fff', 0.5), '#808080'],
    // Anything else reads as missing, never as NaN.
    ['hexToRgba not hex', () => hexToRgba('white', 0.5), 'rgba(0,0,0,0.5)'],
    ['darkenHex not hex', () => darkenHex('#12345'), '#1a1a1a'],
    ['mixHex one not hex', () => mixHex('#123456', 'tomato', 0.5), '#123456'],
    ['mixHex neither hex', () => mixHex('a', 'b', 0.5), '#000000'],
    ['averageHex skips non-hex', () => averageHex(['#ff0000', 'red', '#0000ff']), '#800080'],
  ])('%s', (_n, fn, want) => expect(fn()).toBe(want));

  it.each([
    ['#ffffff', { primary: '#1a1a1a', secondary: 'rgba(20,20,20,0.7)' }],
    ['#777777', { primary: 'white', secondary: 'rgba(255,255,255,0.78)' }],
    ['', { primary: 'white', secondary: 'rgba(255,255,255,0.75)' }],
    ['#fff', { primary: '#1a1a1a', secondary: 'rgba(20,20,20,0.7)' }],
    ['snow', { primary: 'white', secondary: 'rgba(255,255,255,0.75)' }],
  ])('textColorsOn(%s)', (hex, want) => expect(textColorsOn(hex)).toEqual(want));

  it.each([
    ['#ffffff', true], ['#3a3a3a', false], ['#fbd448', true], ['#fff', false], [42, false], [null, false],
    ['#ffffff80', true], ['ffffff', false], ['#ffffffzz', false],
  ])('isLightHex(%s) = %s', (hex, want) => expect(isLightHex(hex)).toBe(want));

  it.each([
    [0, null], [-3, null], [1, 0], [100, 335], [50.5, 190],
  ])('hueSliderToHsl(%s)', (v, want) => {
    const r = hueSliderToHsl(v);
    expect(r === null ? null : r[0]).toBe(want);
  });

  it('interpolates between hue stops', () => {
    const [h, s, l] = hueSliderToHsl(46)!;
    expect(h).toBeCloseTo(177.27, 2);
    expect([s, l]).toEqual([72, 55]);
  });
});

describe('accent', () => {
  afterEach(() => setActiveAccent('blue'));
  it('changes only for a known id and writes the variables', () => {
    setActiveAccent('purple');
    setActiveAccent('teal');
    expect(activeAccent()).toBe(ACCENT_PALETTES.purple);
    applyAccentVars();
    const s = document.documentElement.style;
    expect(s.getPropertyValue('--brand-primary')).toBe('#8C5CF0');
    expect(s.getPropertyValue('--on-brand')).toBe('#ffffff');
    expect(s.getPropertyValue('--bg-accent-wash')).toBe('rgba(140, 92, 240, 0.03)');
    expect(BRAND.gradient).toBe('linear-gradient(135deg, #8C5CF0 0%, #D67BF5 100%)');
    expect(BRAND.shadowTint).toBe('rgba(140, 92, 240, 0.32)');
  });
});

describe('when the appearance changes', () => {
  beforeEach(() => {
    _resetTheme();
    document.documentElement.removeAttribute('data-theme');
  });
  afterEach(() => setSocketFactory(null));

  it('sets nothing for light at start and tells the window once per change', async () => {
    const native = new FakeNative();
    setSocketFactory(native.factory);
    enterShell('main');
    setResolvedTheme('light');
    expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
    setResolvedTheme('dark');
    setResolvedTheme('dark');
    setResolvedTheme('light');
    await new Promise((r) => setTimeout(r, 0));
    expect(native.callsOf('set_window_appearance').map((c) => c.args)).toEqual([{ dark: true }, { dark: false }]);
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
  });

  it('never sends the builder window\'s appearance from the popup page', async () => {
    const native = new FakeNative();
    setSocketFactory(native.factory);
    enterShell('popup');
    setResolvedTheme('dark');
    setResolvedTheme('light');
    await new Promise((r) => setTimeout(r, 0));
    expect(native.callsOf('set_window_appearance')).toEqual([]);
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
  });
});

describe('sounds', () => {
  it.each([
    [0, 480], [7, 480], [-1, 808], [3, 678], [13, 808],
  ])('tick step %i plays %i Hz', (step, hz) => expect(tickPitch(step)).toBe(hz));

  it('makes no audio context while sounds are off and starts the tick at its pitch', () => {
    const made: number[] = [];
    class FakeCtx {
      state = 'running';
      currentTime = 0;
      destination = {};
      sampleRate = 44100;
      constructor() {
        made.push(1);
      }
      createOscillator() {
        const freq = { setValueAtTime: vi.fn(), exponentialRampToValueAtTime: vi.fn(), value: 0 };
        oscs.push(freq);
        return { type: '', frequency: freq, connect: (n: unknown) => n, start: vi.fn(), stop: vi.fn() };
      }
      createBiquadFilter() {
        return { type: '', frequency: { value: 0, setValueAtTime: vi.fn(), exponentialRampToValueAtTime: vi.fn() }, Q: { value: 0 }, connect: (n: unknown) => n };
      }
      createGain() {
        return { gain: { setValueAtTime: vi.fn(), linearRampToValueAtTime: vi.fn(), exponentialRampToValueAtTime: vi.fn() }, connect: (n: unknown) => n };
      }
      resume() {
        return Promise.resolve();
      }
      suspend() {
        return Promise.resolve();
      }
    }
    const oscs: { setValueAtTime: ReturnType<typeof vi.fn> }[] = [];
    vi.stubGlobal('AudioContext', FakeCtx);
    _resetSounds();
    setSoundsOn(false);
    playTick(3);
    expect(made).toHaveLength(0);
    setSoundsOn(true);
    playTick(-1);
    expect(made).toHaveLength(1);
    expect(oscs[0].setValueAtTime).toHaveBeenCalledWith(808, 0);
    vi.unstubAllGlobals();
    _resetSounds();
  });
});

describe('one audio context', () => {
  class Ctx {
    static made = 0;
    state = 'running';
    currentTime = 0;
    destination = {};
    sampleRate = 8000;
    constructor() {
      Ctx.made++;
    }
    private node() {
      const param = { value: 0, setValueAtTime: vi.fn(), linearRampToValueAtTime: vi.fn(), exponentialRampToValueAtTime: vi.fn() };
      return { type: '', frequency: param, Q: param, gain: param, buffer: null, connect: (n: unknown) => n, start: vi.fn(), stop: vi.fn() };
    }
    createOscillator = () => this.node();
    createBiquadFilter = () => this.node();
    createGain = () => this.node();
    createBufferSource = () => this.node();
    createBuffer = (_c: number, len: number) => ({ getChannelData: () => new Float32Array(len) });
    resume = () => Promise.resolve();
    suspend = () => Promise.resolve();
  }
  beforeEach(() => {
    Ctx.made = 0;
    vi.stubGlobal('AudioContext', Ctx);
    _resetSounds();
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    _resetSounds();
  });

  it('plays every interface sound, and sounds of other modules, on one shared context', () => {
    const seen = new Set<unknown>();
    for (let i = 0; i < 20; i++) {
      playTick(i);
      playPop();
      playClick();
      playWhoosh();
      playChimeDown();
      playSound((c) => seen.add(c));
    }
    expect(Ctx.made).toBe(1);
    expect(seen.size).toBe(1);
  });

  it('replaces a context the browser closed', () => {
    let first: { state: string } | null = null;
    playSound((c) => {
      first = c as unknown as { state: string };
    });
    first!.state = 'closed';
    playTick();
    expect(Ctx.made).toBe(2);
  });
});

describe('analytics', () => {
  const sent: { url: string; init: RequestInit }[] = [];
  beforeEach(() => {
    sent.length = 0;
    _resetStore();
    _configureAnalytics({ appKey: 'EU-key', host: 'https://events.example' }, async (url, init) => {
      sent.push({ url, init });
    });
  });
  afterEach(() => _configureAnalytics(null));

  it('holds events until the stored choice has loaded, then honours it', () => {
    trackEvent('app_launched', { creator: false });
    expect(sent).toHaveLength(0);
    useAppStore.setState({ shareAnalytics: false });
    useAppStore.setState({ _hasHydrated: true });
    expect(sent).toHaveLength(0);
    trackEvent('popup_opened', { apps: 3 });
    expect(sent).toHaveLength(0);
  });

  it('posts the documented body when sharing is on', () => {
    useAppStore.setState({ _hasHydrated: true, appVersion: '1.2.3' });
    trackEvent('pin_to_dock', { via: 'banner' });
    expect(sent).toHaveLength(1);
    expect(sent[0].url).toBe('https://events.example/api/v0/event');
    expect(sent[0].init.headers).toEqual({ 'Content-Type': 'application/json', 'App-Key': 'EU-key' });
    const body = JSON.parse(sent[0].init.body as string);
    expect(body).toMatchObject({
      eventName: 'pin_to_dock',
      props: { via: 'banner' },
      systemProps: { isDebug: false, appVersion: '1.2.3', osName: 'macOS', sdkVersion: 'vellumkite-http@1' },
    });
    expect(typeof body.sessionId).toBe('string');
  });

  it('marks a once-event as used even while sharing is off', () => {
    useAppStore.setState({ _hasHydrated: true, shareAnalytics: false });
    trackEventOnce('app_launched');
    useAppStore.setState({ shareAnalytics: true });
    trackEventOnce('app_launched');
    expect(sent).toHaveLength(0);
  });

  it.each([
    ['aarch64', 'Apple Silicon'], ['arm64', 'Apple Silicon'], ['x86_64', 'Intel'], ['riscv', 'riscv'],
  ])('device model of %s', (arch, want) => expect(deviceModel(arch)).toBe(want));
});
