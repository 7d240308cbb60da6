// A small vector animation, recoloured to a theme colour and redrawn when the
// theme changes. The player is the SVG-only build of lottie-web: it evaluates
// no expressions, so the page's content-security policy needs no eval. It is
// loaded on first use, outside the first-load script.

import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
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

// Frame 0 of an animation in a colour, as a player drew it. An icon that asks
// for it shows the still at once and starts its player only when it is first
// played, so that a view full of resting icons opens without making players.
const stills = new WeakMap<LottieData, Map<string, string>>();
let stillCount = 0;

/** The still of `data` in `color`, its element ids made its own; null when none was drawn yet. */
function takeStill(data: LottieData, color: string): string | null {
  const markup = stills.get(data)?.get(color);
  if (!markup) return null;
  const n = ++stillCount;
  return markup.replace(/__lottie_element_\d+/g, (id) => `${id}_s${n}`);
}

function keepStill(data: LottieData, color: string, markup: string): void {
  let byColor = stills.get(data);
  if (!byColor) stills.set(data, (byColor = new Map()));
  byColor.set(color, markup);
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
  /** At rest until played: show a still drawn earlier and make the player on the first play. */
  playerOnPlay?: boolean;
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
  playerOnPlay = false,
}: AnimatedIconProps) {
  const boxRef = useRef<HTMLSpanElement>(null);
  const playerRef = useRef<AnimationItem | null>(null);
  const lastToken = useRef(playToken);
  const pendingPlay = useRef(false);
  const reloading = useRef(false);
  const startLater = useRef<(() => void) | null>(null);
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

  // A layout effect: a still goes in before the first paint.
  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    let cancelled = false;
    const atRest = playerOnPlay && !autoplay;
    const start = () => {
      startLater.current = null;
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
          } else if (atRest && player.isLoaded) keepStill(data, colorString, box.innerHTML);
        })
        .catch(() => {
          // No player: the box stays empty.
          if (!cancelled) reloading.current = false;
        });
    };
    const still = atRest ? takeStill(data, colorString) : null;
    if (still !== null) {
      playerRef.current?.destroy();
      playerRef.current = null;
      box.innerHTML = still;
      startLater.current = start;
    } else start();
    return () => {
      cancelled = true;
      startLater.current = null;
    };
  }, [data, colorString, autoplay, loop, speed, playerOnPlay]);

  useEffect(() => {
    const increased = playToken > lastToken.current && playToken > 0;
    lastToken.current = playToken;
    if (!increased) return;
    // A player being replaced (new data in the same render), or not made
    // yet, plays once ready.
    if (playerRef.current && !reloading.current) playerRef.current.goToAndPlay(0, true);
    else {
      pendingPlay.current = true;
      startLater.current?.();
    }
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
