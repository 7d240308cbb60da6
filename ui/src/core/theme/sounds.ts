// Synthesised interface sounds over one lazily created audio context that is
// suspended after 1.2 s of silence.

type Ctx = AudioContext;

let on = true;
let ctx: Ctx | null = null;
let idleTimer: ReturnType<typeof setTimeout> | null = null;

export function setSoundsOn(value: boolean): void {
  on = value;
}

export function soundsOn(): boolean {
  return on;
}

type CtxCtor = new (opts?: AudioContextOptions) => Ctx;

function ctor(): CtxCtor | null {
  const w = globalThis as unknown as { AudioContext?: CtxCtor; webkitAudioContext?: CtxCtor };
  return w.AudioContext ?? w.webkitAudioContext ?? null;
}

/** Test seam: drop the audio context. */
export function _resetSounds(): void {
  ctx = null;
  if (idleTimer) clearTimeout(idleTimer);
  idleTimer = null;
  on = true;
}

function audio(): Ctx | null {
  if (!on) return null;
  // A context the browser closed can play nothing more: make a new one.
  if (ctx && ctx.state === 'closed') ctx = null;
  if (!ctx) {
    const C = ctor();
    if (!C) return null;
    try {
      ctx = new C({ latencyHint: 'interactive' });
    } catch {
      try {
        ctx = new C();
      } catch {
        return null;
      }
    }
  }
  const c = ctx;
  try {
    if (c.state === 'suspended') void c.resume().catch(() => undefined);
  } catch {
    /* ignored */
  }
  if (idleTimer) clearTimeout(idleTimer);
  idleTimer = setTimeout(() => {
    idleTimer = null;
    try {
      if (c.state === 'running') void c.suspend().catch(() => undefined);
    } catch {
      /* ignored */
    }
  }, 1200);
  return c;
}

/**
 * Plays a sound built on the page's one shared audio context (browsers cap
 * how many a page may open). Nothing happens while sounds are off.
 */
export function playSound(build: (c: AudioContext, t: number) => void): void {
  play(build);
}

function play(build: (c: Ctx, t: number) => void): void {
  const c = audio();
  if (!c) return;
  try {
    build(c, c.currentTime);
  } catch {
    /* audio failures are silent */
  }
}

function noise(c: Ctx, seconds: number, fade: boolean): AudioBufferSourceNode {
  const len = Math.max(1, Math.floor(c.sampleRate * seconds));
  const buf = c.createBuffer(1, len, c.sampleRate);
  const d = buf.getChannelData(0);
  for (let i = 0; i < len; i++) d[i] = (Math.random() * 2 - 1) * (fade ? 1 - i / len : 1);
  const src = c.createBufferSource();
  src.buffer = buf;
  return src;
}

function filter(c: Ctx, type: BiquadFilterType, freq: number, q?: number): BiquadFilterNode {
  const f = c.createBiquadFilter();
  f.type = type;
  f.frequency.value = freq;
  if (q !== undefined) f.Q.value = q;
  return f;
}

/** Sets `p` to `from` at `t`; it glides exponentially to `to` by `t + dur`. */
function glide(p: AudioParam, from: number, to: number, t: number, dur: number): void {
  p.setValueAtTime(from, t);
  p.exponentialRampToValueAtTime(to, t + dur);
}

/** A filter whose frequency glides from `from` to `to` over `dur`. */
function sweptFilter(c: Ctx, type: BiquadFilterType, from: number, to: number, t: number, dur: number, q?: number): BiquadFilterNode {
  const f = filter(c, type, from, q);
  glide(f.frequency, from, to, t, dur);
  return f;
}

/** An oscillator whose pitch glides from `from` to `to` over `dur`. */
function tone(c: Ctx, type: OscillatorType, from: number, to: number, t: number, dur: number): OscillatorNode {
  const o = c.createOscillator();
  o.type = type;
  glide(o.frequency, from, to, t, dur);
  return o;
}

/**
 * A gain that rises to `peak` in `attack` seconds, linearly from 0 or
 * exponentially from near silence, then dies away by `t + end`.
 */
function envelope(c: Ctx, t: number, rise: 'linear' | 'exponential', peak: number, attack: number, end: number): GainNode {
  const g = c.createGain();
  if (rise === 'linear') {
    g.gain.setValueAtTime(0, t);
    g.gain.linearRampToValueAtTime(peak, t + attack);
  } else {
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(peak, t + attack);
  }
  g.gain.exponentialRampToValueAtTime(0.0001, t + end);
  return g;
}

/** Connects `src` through `chain` (its last node the output) and plays it from `t` until `stop`. */
function route(src: AudioScheduledSourceNode, chain: AudioNode[], t: number, stop: number): void {
  chain.reduce<AudioNode>((from, to) => from.connect(to), src);
  src.start(t);
  src.stop(stop);
}

const TICK_PITCHES = [480, 538, 604, 678, 720, 762, 808];

export function tickPitch(step: number): number {
  const i = ((Math.trunc(step) % 7) + 7) % 7;
  return TICK_PITCHES[i];
}

/** A short sine that falls in pitch through a low-pass: the tick and the pop. */
function blip(c: Ctx, t: number, from: number, to: number, lowpass: number, peak: number, attack: number, end: number, stop: number): void {
  const o = tone(c, 'sine', from, to, t, end);
  route(o, [filter(c, 'lowpass', lowpass), envelope(c, t, 'linear', peak, attack, end), c.destination], t, t + stop);
}

export function playTick(step = 0): void {
  play((c, t) => {
    const f = tickPitch(step);
    blip(c, t, f, 0.79 * f, 1400, 0.07, 0.002, 0.06, 0.08);
  });
}

export function playPop(): void {
  play((c, t) => blip(c, t, 180, 140, 600, 0.06, 0.003, 0.08, 0.1));
}

export function playClick(): void {
  play((c, t) => {
    route(noise(c, 0.045, true), [filter(c, 'highpass', 1800), envelope(c, t, 'exponential', 0.32, 0.002, 0.045), c.destination], t, t + 0.045);
    const o = tone(c, 'triangle', 2600, 850, t, 0.11);
    route(o, [envelope(c, t, 'exponential', 0.11, 0.004, 0.11), c.destination], t, t + 0.11);
  });
}

export function playWhoosh(): void {
  play((c, t) => {
    const n = noise(c, 0.6, false);
    const lp = sweptFilter(c, 'lowpass', 1600, 800, t, 0.6, 0.5);
    route(n, [lp, envelope(c, t, 'exponential', 0.045, 0.12, 0.6), c.destination], t, t + 0.6);
  });
}

export function playChimeDown(): void {
  play((c, t0) => {
    [587, 494, 392].forEach((f, i) => {
      const t = t0 + i * 0.07;
      const lp = sweptFilter(c, 'lowpass', 3000, 600, t, 0.32);
      lp.connect(c.destination);
      const voice = (freq: number, peak: number, end: number) => {
        const o = c.createOscillator();
        o.type = 'sine';
        o.frequency.value = freq;
        route(o, [envelope(c, t, 'linear', peak, 0.005, end), lp], t, t + 0.32 + 0.05);
      };
      voice(f, 0.055, 0.32);
      voice(2 * f + 0.5, 0.022, 0.128);
    });
  });
}

export function playSwipe(direction: 'next' | 'prev' = 'next'): void {
  play((c, t) => {
    const n = noise(c, 0.16, true);
    const [a, b] = direction === 'next' ? [680, 2600] : [2600, 680];
    const bp = filter(c, 'bandpass', 680, 0.9);
    glide(bp.frequency, a, b, t, 0.16);
    route(n, [bp, envelope(c, t, 'linear', 0.05, 0.018, 0.16), c.destination], t, t + 0.16);
  });
}

export function playDelete(): void {
  play((c, t) => {
    const n = noise(c, 0.5, false);
    const bp = sweptFilter(c, 'bandpass', 1200, 240, t, 0.5, 1.5);
    route(n, [bp, envelope(c, t, 'exponential', 0.45, 0.07, 0.5), c.destination], t, t + 0.5);
    const o = tone(c, 'sine', 60, 30, t, 0.18);
    route(o, [envelope(c, t, 'linear', 0.12, 0.02, 0.2), c.destination], t, t + 0.2);
  });
}
