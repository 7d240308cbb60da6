// A small vector animation, recoloured to a theme colour and redrawn when the
// theme changes. The player is the SVG-only build of lottie-web: it evaluates
// no expressions, so the page's content-security policy needs no eval. It is
// loaded on first use, outside the first-load script.

import { useEffect, useRef, useState, type CSSProperties } from 'react';
import type { AnimationItem, LottiePlayer } from 'lottie-web';
import { parseIconColor, recolorAnimation, resolveIconColor, type LottieData } from './recolor';

let playerPromise: Promise<LottiePlayer> | null = null;

/** The player module, imported once. */
function loadLottiePlayer(): Promise<LottiePlayer> {
  if (!playerPromise) {
    playerPromise = import('lottie-web/build/player/lottie_light').then((m) => (m.default ?? m) as LottiePlayer);
    playerPromise.catch(() => {
      playerPromise = null;
    });
  }
  return playerPromise;
}

interface AnimatedIconProps {
  /** An animation in the Lottie JSON format. */
  data: LottieData;
  size?: number;
  /** Each increase above 0 plays the animation from its first frame. */
  playToken?: number;
  autoplay?: boolean;
  loop?: boolean;
  /** The CSS variable whose value colours the drawing. */
  colorVar?: string;
  /** A literal colour that replaces the variable's value. */
  color?: string;
  speed?: number;
  style?: CSSProperties;
}

const THEME_ATTRIBUTES = ['class', 'style', 'data-theme'];

export function AnimatedIcon({
  data,
  size = 16,
  playToken = 0,
  autoplay = false,
  loop = false,
  colorVar = '--text-primary',
  color,
  speed = 1,
  style,
}: AnimatedIconProps) {
  const boxRef = useRef<HTMLSpanElement>(null);
  const playerRef = useRef<AnimationItem | null>(null);
  const lastToken = useRef(playToken);
  const pendingPlay = useRef(false);
  const reloading = useRef(false);
  const [colorString, setColorString] = useState(() => resolveIconColor(colorVar, color));

  // Follow the theme: recolour only when the resolved colour really changed.
  useEffect(() => {
    setColorString(resolveIconColor(colorVar, color));
    if (color || typeof MutationObserver === 'undefined' || typeof document === 'undefined') return;
    const observer = new MutationObserver(() => {
      const next = resolveIconColor(colorVar, color);
      setColorString((prev) => (prev === next ? prev : next));
    });
    observer.observe(document.documentElement, { attributes: true, attributeFilter: THEME_ATTRIBUTES });
    return () => observer.disconnect();
  }, [colorVar, color]);

  useEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    let cancelled = false;
    reloading.current = true;
    const recoloured = recolorAnimation(data, parseIconColor(colorString));
    loadLottiePlayer()
      .then((lottie) => {
        if (cancelled) return;
        playerRef.current?.destroy();
        box.innerHTML = '';
        const player = lottie.loadAnimation({
          container: box,
          renderer: 'svg',
          loop,
          autoplay,
          animationData: recoloured,
          rendererSettings: { preserveAspectRatio: 'xMidYMid meet', progressiveLoad: false },
        });
        player.setSpeed(speed);
        if (!autoplay) player.goToAndStop(0, true);
        playerRef.current = player;
        reloading.current = false;
        if (pendingPlay.current) {
          pendingPlay.current = false;
          player.goToAndPlay(0, true);
        }
      })
      .catch(() => {
        // No player: the box stays empty.
        if (!cancelled) reloading.current = false;
      });
    return () => {
      cancelled = true;
    };
  }, [data, colorString, autoplay, loop, speed]);

  useEffect(() => {
    const increased = playToken > lastToken.current && playToken > 0;
    lastToken.current = playToken;
    if (!increased) return;
    // A player being replaced (new data in the same render) plays once ready.
    if (playerRef.current && !reloading.current) playerRef.current.goToAndPlay(0, true);
    else pendingPlay.current = true;
  }, [playToken]);

  useEffect(
    () => () => {
      playerRef.current?.destroy();
      playerRef.current = null;
    },
    [],
  );

  return (
    <span
      ref={boxRef}
      aria-hidden="true"
      style={{ display: 'inline-flex', width: size, height: size, flex: 'none', lineHeight: 0, ...style }}
    />
  );
}
