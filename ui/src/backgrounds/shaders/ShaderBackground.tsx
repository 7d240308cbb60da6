// A WebGL background on a canvas of its own, behind a card's content. The
// record is read on every frame, so colours, intensity, speed, angle,
// pattern, size and weather change without compiling again. Another variant
// gets a new runner on the same canvas and context (a new context costs a
// frame's worth of work in software WebGL) and fades in as a new canvas would.
// The canvas is placed by hand: when the background goes, it is parked with
// its context and programs, and the next background to mount takes it.

import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { BgFx } from '../../core';
import { fxVisible, onFxVisibility } from '../playState';
import { lavaSoftness, targetOpacity } from './inputs';
import { ShaderRunner, browserEnv, parkCanvas, takeCanvas, type RunnerEnv, type RunnerInput } from './runner';

interface ShaderBackgroundProps {
  fx: BgFx;
  glass?: boolean;
  /** Test seam: the clock, frame and media sources. */
  env?: RunnerEnv;
}

export function ShaderBackground({ fx, glass = false, env = browserEnv }: ShaderBackgroundProps) {
  const canvas = useRef<HTMLCanvasElement | null>(null);
  // The context belongs to the canvas, not to an effect run: a cleanup keeps
  // it (StrictMode runs the effect again on the same canvas, which answers
  // the same context, and a lost one would stay lost), and the canvas is
  // parked with it when it leaves the page.
  const host = useRef<HTMLSpanElement | null>(null);
  useLayoutEffect(() => {
    const el = takeCanvas();
    canvas.current = el;
    host.current?.appendChild(el);
    return () => {
      if (canvas.current === el) canvas.current = null;
      parkCanvas(el);
    };
  }, []);
  const input = useRef<RunnerInput>({ fx, glass });
  input.current = { fx, glass };
  const runner = useRef<ShaderRunner | null>(null);
  const variant = fx.variant;
  // The variant that has faded in: another one starts from transparent again.
  const [shownVariant, setShownVariant] = useState<string | null>(null);
  const shown = shownVariant === variant;

  useLayoutEffect(() => {
    const el = canvas.current;
    if (!el) return;
    const r = new ShaderRunner(el, variant, () => input.current, env);
    runner.current = r;

    // Nothing is drawn while the page is hidden or the canvas off screen.
    let onScreen = true;
    // The shell keeps hidden windows running: it reports their visibility instead.
    const pageShown = () => (typeof document === 'undefined' || document.visibilityState !== 'hidden') && fxVisible();
    const update = () => r.setVisible(onScreen && pageShown());
    document.addEventListener('visibilitychange', update);
    const offShell = onFxVisibility(update);
    let io: IntersectionObserver | null = null;
    if (typeof IntersectionObserver !== 'undefined') {
      io = new IntersectionObserver((entries) => {
        const last = entries[entries.length - 1];
        if (!last) return;
        onScreen = last.isIntersecting;
        update();
      });
      io.observe(el);
    }
    // The canvas's size comes from an observer, after the browser's layout,
    // and a still look is drawn again when it changes.
    let ro: ResizeObserver | null = null;
    if (typeof ResizeObserver !== 'undefined') {
      r.watchBox();
      ro = new ResizeObserver(() => r.setBox(el.clientWidth, el.clientHeight));
      ro.observe(el);
    }
    update();

    const fade = env.requestFrame(() => setShownVariant(variant));
    return () => {
      env.cancelFrame(fade);
      document.removeEventListener('visibilitychange', update);
      offShell();
      io?.disconnect();
      ro?.disconnect();
      r.dispose(true);
      if (runner.current === r) runner.current = null;
    };
  }, [variant, env]);

  // A still look follows its inputs.
  useEffect(() => {
    runner.current?.redraw();
  }, [fx, glass]);

  const soft = lavaSoftness(variant, fx);
  const style = canvasStyle(shown ? targetOpacity(fx, glass) : 0, shown, soft);
  // The canvas is not React's: its attributes follow each render here.
  const written = useRef<string | null>(null);
  useLayoutEffect(() => {
    const el = canvas.current;
    if (!el) return;
    el.setAttribute('aria-hidden', 'true');
    if (el.getAttribute('data-shader-bg') !== variant) el.setAttribute('data-shader-bg', variant);
    if (written.current !== style) el.style.cssText = written.current = style;
  });
  return <span ref={host} data-shader-host="" style={{ display: 'contents' }} />;
}

/** The canvas's inline style, as text. */
function canvasStyle(opacity: number, shown: boolean, soft: ReturnType<typeof lavaSoftness>): string {
  // Hidden at once for a new variant, as a new canvas would be.
  const parts = [
    'position: absolute',
    'display: block',
    'pointer-events: none',
    `opacity: ${opacity}`,
    `transition: ${shown ? 'opacity 0.4s ease-out' : 'none'}`,
  ];
  if (soft) {
    parts.push(`inset: ${-soft.overhangPx}px`, `width: calc(100% + ${2 * soft.overhangPx}px)`, `height: calc(100% + ${2 * soft.overhangPx}px)`);
    if (soft.blurPx > 0) parts.push(`filter: blur(${soft.blurPx.toFixed(2)}px)`);
  } else parts.push('inset: 0px', 'width: 100%', 'height: 100%');
  return parts.join('; ');
}
