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

const TICK_PITCHES = [480, 538, 604, 678, 720, 762, 808];

export function tickPitch(step: number): number {
  const i = ((Math.trunc(step) % 7) + 7) % 7;
  return TICK_PITCHES[i];
}

export function playTick(step = 0): void {
  play((c, t) => {
    const f = tickPitch(step);
    const o = c.createOscillator();
    o.type = 'sine';
    o.frequency.setValueAtTime(f, t);
    o.frequency.exponentialRampToValueAtTime(0.79 * f, t + 0.06);
    const lp = filter(c, 'lowpass', 1400);
    const g = c.createGain();
    g.gain.setValueAtTime(0, t);
    g.gain.linearRampToValueAtTime(0.07, t + 0.002);
    g.gain.exponentialRampToValueAtTime(0.0001, t + 0.06);
    o.connect(lp).connect(g).connect(c.destination);
    o.start(t);
    o.stop(t + 0.08);
  });
}

export function playPop(): void {
  play((c, t) => {
    const o = c.createOscillator();
    o.type = 'sine';
    o.frequency.setValueAtTime(180, t);
    o.frequency.exponentialRampToValueAtTime(140, t + 0.08);
    const lp = filter(c, 'lowpass', 600);
    const g = c.createGain();
    g.gain.setValueAtTime(0, t);
    g.gain.linearRampToValueAtTime(0.06, t + 0.003);
    g.gain.exponentialRampToValueAtTime(0.0001, t + 0.08);
    o.connect(lp).connect(g).connect(c.destination);
    o.start(t);
    o.stop(t + 0.1);
  });
}

export function playClick(): void {
  play((c, t) => {
    const n = noise(c, 0.045, true);
    const hp = filter(c, 'highpass', 1800);
    const g = c.createGain();
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(0.32, t + 0.002);
    g.gain.exponentialRampToValueAtTime(0.0001, t + 0.045);
    n.connect(hp).connect(g).connect(c.destination);
    n.start(t);
    n.stop(t + 0.045);
    const o = c.createOscillator();
    o.type = 'triangle';
    o.frequency.setValueAtTime(2600, t);
    o.frequency.exponentialRampToValueAtTime(850, t + 0.11);
    const g2 = c.createGain();
    g2.gain.setValueAtTime(0.0001, t);
    g2.gain.exponentialRampToValueAtTime(0.11, t + 0.004);
    g2.gain.exponentialRampToValueAtTime(0.0001, t + 0.11);
    o.connect(g2).connect(c.destination);
    o.start(t);
    o.stop(t + 0.11);
  });
}

export function playWhoosh(): void {
  play((c, t) => {
    const n = noise(c, 0.6, false);
    const lp = filter(c, 'lowpass', 1600, 0.5);
    lp.frequency.setValueAtTime(1600, t);
    lp.frequency.exponentialRampToValueAtTime(800, t + 0.6);
    const g = c.createGain();
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(0.045, t + 0.12);
    g.gain.exponentialRampToValueAtTime(0.0001, t + 0.6);
    n.connect(lp).connect(g).connect(c.destination);
    n.start(t);
    n.stop(t + 0.6);
  });
}

export function playChimeDown(): void {
  play((c, t0) => {
    [587, 494, 392].forEach((f, i) => {
      const t = t0 + i * 0.07;
      const lp = filter(c, 'lowpass', 3000);
      lp.frequency.setValueAtTime(3000, t);
      lp.frequency.exponentialRampToValueAtTime(600, t + 0.32);
      lp.connect(c.destination);
      const voice = (freq: number, peak: number, end: number) => {
        const o = c.createOscillator();
        o.type = 'sine';
        o.frequency.value = freq;
        const g = c.createGain();
        g.gain.setValueAtTime(0, t);
        g.gain.linearRampToValueAtTime(peak, t + 0.005);
        g.gain.exponentialRampToValueAtTime(0.0001, t + end);
        o.connect(g).connect(lp);
        o.start(t);
        o.stop(t + 0.32 + 0.05);
      };
      voice(f, 0.055, 0.32);
      voice(2 * f + 0.5, 0.022, 0.128);
    });
  });
}

export function playSwipe(direction: 'next' | 'prev' = 'next'): void {
  play((c, t) => {
    const n = noise(c, 0.16, true);
    const bp = filter(c, 'bandpass', 680, 0.9);
    const [a, b] = direction === 'next' ? [680, 2600] : [2600, 680];
    bp.frequency.setValueAtTime(a, t);
    bp.frequency.exponentialRampToValueAtTime(b, t + 0.16);
    const g = c.createGain();
    g.gain.setValueAtTime(0, t);
    g.gain.linearRampToValueAtTime(0.05, t + 0.018);
    g.gain.exponentialRampToValueAtTime(0.0001, t + 0.16);
    n.connect(bp).connect(g).connect(c.destination);
    n.start(t);
    n.stop(t + 0.16);
  });
}

export function playDelete(): void {
  play((c, t) => {
    const n = noise(c, 0.5, false);
    const bp = filter(c, 'bandpass', 1200, 1.5);
    bp.frequency.setValueAtTime(1200, t);
    bp.frequency.exponentialRampToValueAtTime(240, t + 0.5);
    const g = c.createGain();
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(0.45, t + 0.07);
    g.gain.exponentialRampToValueAtTime(0.0001, t + 0.5);
    n.connect(bp).connect(g).connect(c.destination);
    n.start(t);
    n.stop(t + 0.5);
    const o = c.createOscillator();
    o.type = 'sine';
    o.frequency.setValueAtTime(60, t);
    o.frequency.exponentialRampToValueAtTime(30, t + 0.18);
    const g2 = c.createGain();
    g2.gain.setValueAtTime(0, t);
    g2.gain.linearRampToValueAtTime(0.12, t + 0.02);
    g2.gain.exponentialRampToValueAtTime(0.0001, t + 0.2);
    o.connect(g2).connect(c.destination);
    o.start(t);
    o.stop(t + 0.2);
  });
}
