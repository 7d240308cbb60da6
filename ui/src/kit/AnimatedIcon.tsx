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

// Stills of icons that have gone (their view closed), kept as elements: the
// same icon in the same colour takes one back instead of parsing the markup
// again, so a view opened again puts its resting icons back as they were.
// Each element is in at most one icon at a time, so its ids stay its own.
const spares = new WeakMap<LottieData, Map<string, Element[]>>();
const SPARES_PER_STILL = 8;

function takeSpare(data: LottieData, color: string): Element | null {
  return spares.get(data)?.get(color)?.pop() ?? null;
}

function keepSpare(data: LottieData, color: string, el: Element): void {
  let byColor = spares.get(data);
  if (!byColor) spares.set(data, (byColor = new Map()));
  const list = byColor.get(color) ?? [];
  byColor.set(color, list);
  if (list.length < SPARES_PER_STILL) list.push(el);
}

const PLAYER_SETTINGS = { preserveAspectRatio: 'xMidYMid meet', progressiveLoad: false } as const;

/**
 * Draws, when the page is idle, the stills of icons that will show at rest
 * (`playerOnPlay`), in their colours as they resolve now, so that the view
 * holding them opens without making players even the first time. One icon a
 * callback; an icon whose still exists is skipped. A still the theme has
 * since made stale is never used: stills are found by their colour.
 */
export function prepareStills(icons: readonly { data: LottieData; colorVar?: string; color?: string }[]): void {
  if (typeof document === 'undefined') return;
  const idle = (fn: () => void) => (typeof requestIdleCallback === 'function' ? requestIdleCallback(fn, { timeout: 1000 }) : setTimeout(fn, 16));
  const queue = [...icons];
  const next = (lottie: LottiePlayer) => {
    const icon = queue.shift();
    if (!icon) return;
    const colorString = resolveIconColor(icon.colorVar ?? '--text-primary', icon.color);
    if (!stills.get(icon.data)?.has(colorString)) {
      const box = document.createElement('span');
      const player = lottie.loadAnimation({
        container: box,
        renderer: 'svg',
        loop: false,
        autoplay: false,
        animationData: recolorAnimation(icon.data, parseIconColor(colorString)),
        rendererSettings: PLAYER_SETTINGS,
      });
      player.goToAndStop(0, true);
      if (player.isLoaded) keepStill(icon.data, colorString, box.innerHTML);
      player.destroy();
    }
    idle(() => next(lottie));
  };
  loadLottiePlayer()
    .then((lottie) => idle(() => next(lottie)))
    .catch(() => undefined);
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
  // The still shown, until a player replaces it.
  const shownStill = useRef<Element | null>(null);
  const [colorString, setColorString] = useState(() => resolveIconColor(colorVar, color));
  // The colour source the state was resolved for: a mount does not read the
  // computed style again (after a commit that read forces the page's style).
  const resolvedFor = useRef({ colorVar, color });

  // Follow the theme: recolour only when the resolved colour really changed.
  useEffect(() => {
    if (resolvedFor.current.colorVar !== colorVar || resolvedFor.current.color !== color) {
      resolvedFor.current = { colorVar, color };
      setColorString(resolveIconColor(colorVar, color));
    }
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
          shownStill.current = null;
          box.innerHTML = '';
          const player = lottie.loadAnimation({
            container: box,
            renderer: 'svg',
            loop,
            autoplay,
            animationData: recoloured,
            rendererSettings: PLAYER_SETTINGS,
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
    const spare = atRest ? takeSpare(data, colorString) : null;
    const still = atRest && !spare ? takeStill(data, colorString) : null;
    if (spare || still !== null) {
      playerRef.current?.destroy();
      playerRef.current = null;
      if (spare) box.replaceChildren(spare);
      else box.innerHTML = still!;
      shownStill.current = box.firstElementChild;
      startLater.current = start;
    } else start();
    return () => {
      cancelled = true;
      startLater.current = null;
      const shown = shownStill.current;
      shownStill.current = null;
      if (shown && shown.parentNode === box) keepSpare(data, colorString, shown);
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
