// The moving sprites (particles, snow and its wind) play through the Web
// Animations API rather than as CSS animations. Their keyframes touch only
// transform and opacity, so the compositor runs them by itself; a CSS
// animation would also send an `animationiteration` event up to the React
// root at the end of every cycle, and with a hundred short cycles in flight
// the page's main thread would wake for those events every frame.
//
// Sprites describe their motion in the CSS `animation` shorthand (one or more
// of "name duration timing delay infinite [direction]", as the sprite tables
// write it); `playFxAnimations` plays that description on an element. While
// the window is hidden every such animation is paused, as the page's rule
// pauses its CSS animations.

import { fxVisible, onFxVisibility } from './playState';

type Frames = Keyframe[];

/** Keyframes of the sprite motions, the same as their CSS counterparts would be. */
export const FX_MOTIONS: Readonly<Record<string, Frames>> = {
  'vk-fx-col': [{ transform: 'translate3d(0, var(--vk-from, -15%), 0)' }, { transform: 'translate3d(0, var(--vk-to, 115%), 0)' }],
  'vk-fx-sway-spin': [{ transform: 'translate(0) rotate(0)' }, { transform: 'translate(var(--sway, 0px)) rotate(var(--spin, 0deg))' }],
  'vk-fx-rise': [
    { offset: 0, opacity: 0 },
    { offset: 0.14, opacity: 'var(--peak, .7)' },
    { offset: 0.86, opacity: 'var(--peak, .7)' },
    { offset: 1, opacity: 0 },
  ],
  'vk-fx-twinkle': [
    { offset: 0, opacity: 0.1, transform: 'scale(.5)' },
    { offset: 0.5, opacity: 1, transform: 'scale(1)' },
    { offset: 1, opacity: 0.1, transform: 'scale(.5)' },
  ],
  'vk-fx-drift': [
    { offset: 0, transform: 'translate(0, 0)' },
    { offset: 0.25, transform: 'translate(12px, -9px)' },
    { offset: 0.5, transform: 'translate(-7px, 7px)' },
    { offset: 0.75, transform: 'translate(9px, 5px)' },
    { offset: 1, transform: 'translate(0, 0)' },
  ],
  'vk-fx-flicker': [
    { offset: 0, opacity: 0.25 },
    { offset: 0.4, opacity: 1 },
    { offset: 0.7, opacity: 0.5 },
    { offset: 1, opacity: 0.25 },
  ],
  'vk-fx-wind': [{ transform: 'translate(-3.5%)' }, { transform: 'translate(3.5%)' }],
  'vk-fx-fall-y': [{ transform: 'translate3d(0, -15%, 0)' }, { transform: 'translate3d(0, 115%, 0)' }],
  'vk-fx-sway': [
    { offset: 0, transform: 'translate3d(calc(var(--sway, 10px) * -1), 0, 0)' },
    { offset: 0.5, transform: 'translate3d(var(--sway, 10px), 0, 0)' },
    { offset: 1, transform: 'translate3d(calc(var(--sway, 10px) * -1), 0, 0)' },
  ],
  'vk-fx-leaf': [
    { offset: 0, transform: 'rotate(var(--r0, 0deg))', opacity: 'var(--o, .7)' },
    { offset: 0.1, opacity: 'var(--o, .7)' },
    { offset: 0.28, transform: 'translate(var(--sw, 34px)) rotate(var(--r1, 90deg))' },
    { offset: 0.46, transform: 'translate(calc(var(--sw, 34px) * -.85)) rotate(calc(var(--r0, 0deg) - 35deg))' },
    { offset: 0.64, transform: 'translate(calc(var(--sw, 34px) * .7)) rotate(calc(var(--r1, 90deg) + 25deg))' },
    { offset: 0.82, transform: 'translate(calc(var(--sw, 34px) * -.5)) rotate(calc(var(--r0, 0deg) - 15deg))' },
    { offset: 1, transform: 'translate(calc(var(--sw, 34px) * .3)) rotate(calc(var(--r1, 90deg) + 10deg))', opacity: 0 },
  ],
};

interface FxMotion {
  name: string;
  /** Milliseconds. */
  duration: number;
  /** Milliseconds; negative starts the motion part-way through. */
  delay: number;
  easing: string;
  iterations: number;
  direction: PlaybackDirection;
}

const EASINGS = new Set(['linear', 'ease', 'ease-in', 'ease-out', 'ease-in-out', 'step-start', 'step-end']);
const DIRECTIONS = new Set(['normal', 'reverse', 'alternate', 'alternate-reverse']);

/** Reads an `animation` shorthand of known motions; unknown names are left out. */
export function parseFxAnimation(shorthand: string | undefined | null): FxMotion[] {
  if (!shorthand) return [];
  const out: FxMotion[] = [];
  for (const part of shorthand.split(',')) {
    const m: FxMotion = { name: '', duration: 0, delay: 0, easing: 'ease', iterations: 1, direction: 'normal' };
    let times = 0;
    for (const token of part.trim().split(/\s+/)) {
      const t = /^(-?\d*\.?\d+)(m?s)$/.exec(token);
      if (t) {
        const ms = Number(t[1]) * (t[2] === 's' ? 1000 : 1);
        if (times++ === 0) m.duration = ms;
        else m.delay = ms;
      } else if (EASINGS.has(token)) m.easing = token;
      else if (token === 'infinite') m.iterations = Infinity;
      else if (/^\d*\.?\d+$/.test(token)) m.iterations = Number(token);
      else if (DIRECTIONS.has(token)) m.direction = token as PlaybackDirection;
      else m.name = token;
    }
    if (FX_MOTIONS[m.name]) out.push(m);
  }
  return out;
}

const propertiesOf = (m: FxMotion) => new Set(FX_MOTIONS[m.name].flatMap((k) => Object.keys(k).filter((p) => p !== 'offset')));

/**
 * The motions that show: in a CSS animation list a later animation of a
 * property replaces an earlier one, so a motion whose every property a later
 * one animates changes nothing on screen. It is left out, since two Web
 * Animations of the same property on one element keep both off the compositor.
 */
export function visibleMotions(motions: FxMotion[]): FxMotion[] {
  return motions.filter((m, i) => {
    const later = new Set(motions.slice(i + 1).flatMap((n) => [...propertiesOf(n)]));
    return [...propertiesOf(m)].some((p) => !later.has(p));
  });
}

const live = new Set<Animation>();
let following = false;

function follow(): void {
  if (following) return;
  following = true;
  onFxVisibility((visible) => {
    for (const a of live) {
      if (visible) a.play();
      else a.pause();
    }
  });
}

/**
 * Plays the motions of `shorthand` on `el` (later ones over earlier ones, as
 * in a CSS animation list); answers a function that stops them. Does nothing
 * where the page has no Web Animations.
 */
export function playFxAnimations(el: Element, shorthand: string | undefined | null): () => void {
  const motions = visibleMotions(parseFxAnimation(shorthand));
  if (motions.length === 0 || typeof el.animate !== 'function') return () => undefined;
  follow();
  const visible = fxVisible();
  const started = motions.map((m) => {
    // The timing function applies between keyframes, as in CSS.
    const frames = FX_MOTIONS[m.name].map((k) => ({ ...k, easing: m.easing }));
    const a = el.animate(frames, { duration: m.duration, delay: m.delay, iterations: m.iterations, direction: m.direction, fill: 'none' });
    if (!visible) a.pause();
    live.add(a);
    return a;
  });
  return () => {
    for (const a of started) {
      live.delete(a);
      a.cancel();
    }
  };
}
