// A deterministic catalogue of installed-looking applications for the
// picker's benchmark (names made of two words, categories spread like a
// real Mac's).

import type { AppItem } from '../../../core';

const FIRST = ['Nova', 'Pixel', 'Studio', 'Harbor', 'Quill', 'Orbit', 'Ledger', 'Nimbus', 'Slate', 'Tern', 'Echo', 'Prism', 'Atlas', 'Cobalt', 'Drift', 'Ember', 'Fable', 'Grove', 'Helix', 'Iris'];
const SECOND = ['Notes', 'Player', 'Studio', 'Code', 'Chat', 'Mail', 'Sync', 'Draw', 'Books', 'Drive', 'Tasks', 'Clip', 'Scan', 'Photo', 'Term', 'Board', 'Flow', 'Maps', 'Pad', 'Time'];
const CATS = ['Utilities', 'Productivity', 'Developer', 'Design', 'Media', 'Communication', 'Browsers', 'AI'];

export function benchApps(n: number): AppItem[] {
  const out: AppItem[] = [];
  for (let i = 0; i < n; i++) {
    const a = FIRST[i % FIRST.length];
    const b = SECOND[Math.floor(i / FIRST.length) % SECOND.length];
    const round = Math.floor(i / (FIRST.length * SECOND.length));
    const label = round > 0 ? `${a} ${b} ${round + 1}` : `${a} ${b}`;
    const hue = (i * 47) % 360;
    out.push({ id: `com.bench.app${i}`, label, bg: `hsl(${hue}, 60%, 50%)`, iconColor: '#ffffff', cat: CATS[(i * 7) % CATS.length] });
  }
  return out;
}
