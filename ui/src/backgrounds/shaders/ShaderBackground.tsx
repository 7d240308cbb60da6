// A WebGL background on a canvas of its own, behind a card's content. The
// record is read on every frame, so colours, intensity, speed, angle,
// pattern, size and weather change without compiling again. Another variant
// gets a new runner on the same canvas and context (a new context costs a
// frame's worth of work in software WebGL) and fades in as a new canvas would.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import type { BgFx } from '../../core';
import { fxVisible, onFxVisibility } from '../playState';
import { lavaSoftness, targetOpacity } from './inputs';
import { ShaderRunner, browserEnv, releaseCanvas, type RunnerEnv, type RunnerInput } from './runner';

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
  // the same context, and a lost one would stay lost), and it is given back
  // when the canvas leaves the page.
  const canvasRef = useCallback((el: HTMLCanvasElement | null) => {
    if (!el && canvas.current) releaseCanvas(canvas.current);
    canvas.current = el;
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
    // A still look is drawn again when its box changes size.
    let ro: ResizeObserver | null = null;
    if (typeof ResizeObserver !== 'undefined') {
      ro = new ResizeObserver(() => r.redraw());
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
  const style: CSSProperties = {
    position: 'absolute',
    display: 'block',
    pointerEvents: 'none',
    opacity: shown ? targetOpacity(fx, glass) : 0,
    // Hidden at once for a new variant, as a new canvas would be.
    transition: shown ? 'opacity 0.4s ease-out' : 'none',
    ...(soft
      ? {
          inset: -soft.overhangPx,
          width: `calc(100% + ${2 * soft.overhangPx}px)`,
          height: `calc(100% + ${2 * soft.overhangPx}px)`,
          filter: soft.blurPx > 0 ? `blur(${soft.blurPx.toFixed(2)}px)` : undefined,
        }
      : { inset: 0, width: '100%', height: '100%' }),
  };
  return <canvas ref={canvasRef} aria-hidden="true" data-shader-bg={variant} style={style} />;
}
