// The little cloud left where an app was taken out of the folder.

import { useState } from 'react';
import { createPortal } from 'react-dom';
import { motion } from 'framer-motion';
import { hexChannels, playSound, soundsOn, toHex } from '../../core';

export interface Puff {
  id: number;
  x: number;
  y: number;
  color: string;
}

/** The app's colour mixed 35 % into a warm grey; the grey alone for anything but a six-digit hex. */
export function puffColor(color: string | null | undefined): string {
  const grey = [0xbc, 0xb6, 0xad];
  const c = hexChannels(color, { short: false, alpha: false });
  if (!c) return '#bcb6ad';
  return toHex(...(c.map((ch, i) => ch * 0.35 + grey[i] * 0.65) as [number, number, number]));
}

/** Band-passed noise sweeping down: a soft "puff", on the page's one audio context. */
export function playPuffSound(): void {
  if (!soundsOn()) return;
  playSound((ctx, t0) => {
    const dur = 0.34;
    const buf = ctx.createBuffer(1, Math.ceil(ctx.sampleRate * dur), ctx.sampleRate);
    const data = buf.getChannelData(0);
    for (let i = 0; i < data.length; i++) data[i] = Math.random() * 2 - 1;
    const src = ctx.createBufferSource();
    src.buffer = buf;
    const bp = ctx.createBiquadFilter();
    bp.type = 'bandpass';
    bp.Q.value = 1.3;
    bp.frequency.setValueAtTime(1900, t0);
    bp.frequency.exponentialRampToValueAtTime(380, t0 + dur);
    const g = ctx.createGain();
    g.gain.setValueAtTime(0.0001, t0);
    g.gain.exponentialRampToValueAtTime(0.5, t0 + 0.05);
    g.gain.exponentialRampToValueAtTime(0.0001, t0 + dur);
    src.connect(bp).connect(g).connect(ctx.destination);
    src.start(t0);
    src.stop(t0 + dur);
  });
}

function Particles({ color }: { color: string }) {
  // Each particle's way is drawn once: a card redrawn during the puff leaves it on course.
  const [parts] = useState(() =>
    Array.from({ length: 10 }, (_, i) => {
      const a = Math.random() * Math.PI * 2;
      const d = 22 + Math.random() * 30;
      return { i, x: Math.cos(a) * d, y: Math.sin(a) * d - 10, s: 5 + Math.random() * 7, delay: Math.random() * 0.06 };
    }),
  );
  return (
    <>
      {parts.map((p) => (
        <motion.div
          key={p.i}
          initial={{ x: 0, y: 0, scale: 0.4, opacity: 0.9 }}
          animate={{ x: p.x, y: p.y, scale: 1.4, opacity: 0 }}
          transition={{ duration: 0.6, delay: p.delay, ease: [0.16, 0.84, 0.44, 1] }}
          style={{ position: 'absolute', left: -p.s / 2, top: -p.s / 2, width: p.s, height: p.s, borderRadius: '50%', background: color }}
        />
      ))}
    </>
  );
}

export function RemovalPuff({ puffs }: { puffs: Puff[] }) {
  if (typeof document === 'undefined' || puffs.length === 0) return null;
  return createPortal(
    <>
      {puffs.map((p) => {
        const color = puffColor(p.color);
        return (
          <div key={p.id} data-removal-puff="" style={{ position: 'fixed', left: p.x, top: p.y, pointerEvents: 'none', zIndex: 9900 }}>
            <motion.div
              initial={{ scale: 0.3, opacity: 0.55 }}
              animate={{ scale: 2.4, opacity: 0 }}
              transition={{ duration: 0.55 }}
              style={{ position: 'absolute', left: -22, top: -22, width: 44, height: 44, borderRadius: '50%', background: `radial-gradient(circle, ${color} 0%, transparent 70%)` }}
            />
            <Particles color={color} />
          </div>
        );
      })}
    </>,
    document.body,
  );
}
