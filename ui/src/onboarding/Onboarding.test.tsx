import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { _resetStore, useAppStore } from '../core';
import { OnboardingDemo } from './OnboardingDemo';
import { OnboardingFlow } from './OnboardingFlow';
import { OnboardingOverlay } from './OnboardingOverlay';
import { PinReadyTip } from './PinReadyTip';
import { PreviewTips } from './PreviewTips';
import { TipBubble } from './TipBubble';

vi.mock('../glass', () => ({ LiquidGlass: () => null }));
// The tips' springs are framer-motion's; here they enter and leave at once.
vi.mock('framer-motion', async () => {
  const { createElement, forwardRef } = await import('react');
  const strip = ({ initial: _i, animate: _a, exit: _e, transition: _t, ...rest }: Record<string, unknown>) => rest;
  return {
    AnimatePresence: ({ children }: { children: unknown }) => children,
    motion: { div: forwardRef((props: Record<string, unknown>, ref) => createElement('div', { ...strip(props), ref })) },
  };
});

const st = () => useAppStore.getState();
const title = (c: HTMLElement) => c.querySelector('[data-ob-title]')!.textContent;

beforeEach(() => {
  _resetStore();
  useAppStore.setState({ locale: 'en' });
});
afterEach(cleanup);

// The first render pays for loading the tile renderer; a loaded machine needs longer than the default.
describe('OnboardingFlow', { timeout: 20000 }, () => {
  it('walks the three steps with the button and ends on "Get Started"', () => {
    const onDone = vi.fn();
    const { container, getByText } = render(<OnboardingFlow onDone={onDone} />);
    expect(title(container)).toBe('Welcome to Vellumkite');
    fireEvent.click(getByText('Continue'));
    expect(title(container)).toBe('Group your Apps');
    fireEvent.click(getByText('Continue'));
    expect(title(container)).toBe('Lives in your Dock');
    expect(onDone).not.toHaveBeenCalled();
    fireEvent.click(getByText('Get Started'));
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it('jumps to a step from its dot, and the demo area moves on too', () => {
    const { container } = render(<OnboardingFlow onDone={() => undefined} />);
    fireEvent.click(container.querySelector('[data-ob-dot="1"]')!);
    expect(title(container)).toBe('Group your Apps');
    fireEvent.click(container.querySelector('[data-ob-demo]')!);
    expect(title(container)).toBe('Lives in your Dock');
  });

  it('ends on Escape from any step', () => {
    const onDone = vi.fn();
    const { container } = render(<OnboardingFlow onDone={onDone} />);
    fireEvent.click(container.querySelector('[data-ob-dot="1"]')!);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  // The installed apps are told apart by a colour no demonstration app has.
  it.each([
    ['uses the built-in demonstration apps while fewer than four apps are installed', 1, false],
    ['shows the installed apps once four are there', 4, true],
  ])('%s', (_what, count, shown) => {
    const installed = Array.from({ length: count }, (_, i) => ({ id: `x${i}`, label: `Only ${i}`, bg: '#123', cat: 'Utilities' }));
    useAppStore.setState({ nativeApps: installed });
    const { container } = render(<OnboardingFlow onDone={() => undefined} />);
    expect(container.querySelector('[data-ob-scene]')).not.toBeNull();
    expect(container.innerHTML.includes('rgb(17, 34, 51)')).toBe(shown);
  });
});

describe('OnboardingDemo', { timeout: 20000 }, () => {
  const lefts = (c: HTMLElement, sel: string) => [...c.querySelectorAll<HTMLElement>(sel)].map((e) => parseFloat(e.style.left));

  // The scene is mirrored as a whole in right-to-left locales, so its own
  // positions are the same in both directions and stay inside its 320 px.
  it.each(['en', 'he'] as const)('places the folder and the waiting apps of step 2 inside the scene (%s)', (locale) => {
    useAppStore.setState({ locale });
    const { container } = render(<OnboardingDemo step={1} hoverSource={null} />);
    const scene = container.querySelector<HTMLElement>('[data-ob-scene]')!;
    expect(scene.style.transform).toBe(locale === 'he' ? 'scaleX(-1)' : '');
    expect(lefts(container, '[data-ob-folder]')).toEqual([160 - 116]);
    expect(lefts(container, '[data-ob-cluster]')).toEqual([228, 284, 228, 284]);
  });

  it('shows four 60 px Dock icons on step 3', () => {
    const { container } = render(<OnboardingDemo step={2} hoverSource={null} />);
    const icons = [...container.querySelectorAll<HTMLElement>('[data-ob-dock-icon]')];
    expect(lefts(container, '[data-ob-dock-icon]')).toEqual([40, 100, 220, 280]);
    expect(icons.map((e) => (e.firstElementChild!.firstElementChild as HTMLElement).style.width)).toEqual(['60px', '60px', '60px', '60px']);
  });
});

describe('TipBubble', () => {
  // Only the two edges of the turned square that face the anchor are outlined.
  it.each([
    ['right', ['left', 'bottom']],
    ['left', ['top', 'right']],
    ['above', ['right', 'bottom']],
    ['below', ['top', 'left']],
  ] as const)('outlines the tail of a tip placed %s on %j', (side, edges) => {
    const { container } = render(<TipBubble side={side} style={{}} tailShift={0} text="Hi" button="OK" onButton={() => undefined} testId="t" />);
    const tail = container.querySelector<HTMLElement>('[data-tip-tail]')!;
    const outlined = (['top', 'right', 'bottom', 'left'] as const).filter((e) => tail.style.getPropertyValue(`border-${e}`) !== '');
    expect(outlined.sort()).toEqual([...edges].sort());
  });
});

describe('OnboardingOverlay', () => {
  it('shows while onboarding runs and records it as done when closed', () => {
    const { container } = render(<OnboardingOverlay />);
    expect(container.querySelector('[data-onboarding]')).toBeNull();
    act(() => st().startOnboarding());
    fireEvent.click(container.querySelector('[data-ob-close]')!);
    expect([st().onboardingActive, st().onboardingComplete]).toEqual([false, true]);
    expect(container.querySelector('[data-onboarding]')).toBeNull();
  });
});

describe('PreviewTips', () => {
  const anchors = ['presets', 'preview', 'apppicker', 'more', 'cover'];
  let frames: FrameRequestCallback[] = [];

  beforeEach(() => {
    vi.useFakeTimers();
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb));
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
    for (const [i, name] of anchors.entries()) {
      const el = document.createElement('div');
      el.dataset.tipAnchor = name;
      el.getBoundingClientRect = () => ({ left: 100 + i * 40, top: 200, right: 130 + i * 40, bottom: 230, width: 30, height: 30, x: 0, y: 0, toJSON: () => ({}) });
      document.body.appendChild(el);
    }
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    document.querySelectorAll('[data-tip-anchor]').forEach((e) => e.remove());
  });
  const frame = () => act(() => frames.splice(0).forEach((f) => f(0)));

  it('appears after 700 ms and walks "1 / 5" with "Next" to "Got it", then is done', async () => {
    render(<PreviewTips settingsOpen={false} />);
    await act(async () => void (await vi.advanceTimersByTimeAsync(699)));
    expect(document.querySelector('[data-coach-tip]')).toBeNull();
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    frame();
    for (let i = 0; i < 5; i++) {
      const tipEl = document.querySelector(`[data-coach-tip="${anchors[i]}"]`)!;
      expect(tipEl.querySelector('[data-tip-counter]')!.textContent).toBe(`${i + 1} / 5`);
      expect(tipEl.querySelector('[data-tip-button]')!.textContent).toBe(i < 4 ? 'Next' : 'Got it');
      expect(st().pinHintActive).toBe(anchors[i] === 'cover');
      fireEvent.click(tipEl.querySelector('[data-tip-button]')!);
      frame();
    }
    expect(st().previewTipsDone).toBe(true);
    expect(st().pinHintActive).toBe(false);
  });

  it('keeps the pin hint of the "cover" tip while the pin-ready tip, with nothing to show, comes and goes', async () => {
    render(<PreviewTips settingsOpen={false} />);
    await act(async () => void (await vi.advanceTimersByTimeAsync(700)));
    frame();
    for (let i = 0; i < 4; i++) {
      fireEvent.click(document.querySelector(`[data-coach-tip="${anchors[i]}"] [data-tip-button]`)!);
      frame();
    }
    expect(st().pinHintActive).toBe(true);
    const pinReady = render(<PinReadyTip />);
    frame();
    expect(st().pinHintActive).toBe(true);
    pinReady.unmount();
    expect(st().pinHintActive).toBe(true);
    fireEvent.click(document.querySelector('[data-coach-tip="cover"] [data-tip-button]')!);
    frame();
    expect(st().pinHintActive).toBe(false);
  });

  it('hides while the settings are open and while the anchor is out of view', async () => {
    const { rerender } = render(<PreviewTips settingsOpen />);
    await act(async () => void (await vi.advanceTimersByTimeAsync(800)));
    frame();
    expect(document.querySelector('[data-coach-tip]')).toBeNull();
    rerender(<PreviewTips settingsOpen={false} />);
    frame();
    expect(document.querySelector('[data-coach-tip="presets"]')).not.toBeNull();
    const presets = document.querySelector<HTMLElement>('[data-tip-anchor="presets"]')!;
    presets.getBoundingClientRect = () => ({ left: 100, top: -400, right: 130, bottom: -370, width: 30, height: 30, x: 0, y: 0, toJSON: () => ({}) });
    frame();
    expect(document.querySelector('[data-coach-tip="presets"]')).toBeNull();
  });
});
