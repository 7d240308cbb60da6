// A page of glass elements over the preview wallpaper, for the end-to-end
// test and the benchmark. Query: ?scene=one (a single 240 x 160 pane) or
// ?scene=bench (a popup-sized card, nine tiles and two buttons) or
// ?scene=dark (one pane tinted white at 0.3 over a flat dark wallpaper); &glass=0
// lays out the same panes without glass (the page's own cost).
import { useState, type CSSProperties, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { LiquidGlass, type LiquidGlassProps } from '../index';

const HARNESS_WALLPAPER = './assets/preview-blue-wallpaper-DeUOAreu.jpg';
/** A flat dark wallpaper (#282828), for reading the program's colour maths off its pixels. */
const DARK_WALLPAPER =
  "data:image/svg+xml," + encodeURIComponent("<svg xmlns='http://www.w3.org/2000/svg' width='160' height='100'><rect width='160' height='100' fill='#282828'/></svg>");

interface Scene {
  light: [number, number];
  url: string | null;
}

declare global {
  interface Window {
    harness?: { setLight(x: number, y: number): void; setUrl(url: string | null): void; ready: boolean };
  }
}

const withGlass = new URLSearchParams(location.search).get('glass') !== '0';

function Pane(props: { box: CSSProperties; radius: number; glass: LiquidGlassProps; children?: ReactNode; id?: string }) {
  const style: CSSProperties = {
    position: 'absolute',
    overflow: 'hidden',
    borderRadius: props.radius,
    isolation: 'isolate',
    ...props.box,
  };
  return (
    <div data-glass-pane={props.id} style={style}>
      {withGlass && <LiquidGlass radius={props.radius} {...props.glass} />}
      {props.children}
    </div>
  );
}

function App({ kind }: { kind: string }) {
  const [scene, setScene] = useState<Scene>({ light: [0, -1], url: kind === 'dark' ? DARK_WALLPAPER : HARNESS_WALLPAPER });
  window.harness = {
    setLight: (x, y) => setScene((s) => ({ ...s, light: [x, y] })),
    setUrl: (url) => setScene((s) => ({ ...s, url })),
    ready: true,
  };
  const glass = (extra: LiquidGlassProps = {}): LiquidGlassProps => ({
    wallpaperUrl: scene.url,
    lightDirX: scene.light[0],
    lightDirY: scene.light[1],
    ...extra,
  });
  const panes: ReactNode[] = [];
  if (kind === 'dark') {
    panes.push(<Pane key="dark" id="dark" box={{ left: 200, top: 150, width: 240, height: 160 }} radius={36} glass={glass({ colorHex: '#ffffff', colorOpacity: 0.3 })} />);
  } else if (kind === 'one') {
    panes.push(<Pane key="one" id="one" box={{ left: 200, top: 150, width: 240, height: 160 }} radius={36} glass={glass({ colorOpacity: 0 })} />);
  } else {
    panes.push(
      <Pane key="card" id="card" box={{ left: 80, top: 60, width: 420, height: 320 }} radius={26} glass={glass({ colorHex: '#1c1c1e', colorOpacity: 0.2, extraBlur: 6 })} />,
    );
    for (let i = 0; i < 9; i++) {
      const left = 560 + (i % 3) * 120;
      const top = 60 + Math.floor(i / 3) * 120;
      panes.push(<Pane key={`t${i}`} id={`tile${i}`} box={{ left, top, width: 96, height: 96 }} radius={22} glass={glass({ colorHex: '#ffffff', colorOpacity: 0.14, matte: i / 8 })} />);
    }
    panes.push(<Pane key="b0" id="button0" box={{ left: 80, top: 420, width: 32, height: 32 }} radius={16} glass={glass({ bezelScale: 0.8, thicknessScale: 0.55, colorOpacity: 0.16 })} />);
    panes.push(<Pane key="b1" id="button1" box={{ left: 124, top: 420, width: 32, height: 32 }} radius={16} glass={glass({ bezelScale: 0.8, thicknessScale: 0.55, colorOpacity: 0.16 })} />);
  }
  return (
    <div
      data-preview-band
      style={{
        position: 'absolute',
        inset: 0,
        backgroundImage: `url("${scene.url ?? HARNESS_WALLPAPER}")`,
        backgroundSize: 'cover',
        backgroundPosition: 'center',
      }}
    >
      {panes}
    </div>
  );
}

const kind = new URLSearchParams(location.search).get('scene') ?? 'one';
createRoot(document.getElementById('root')!).render(<App kind={kind} />);
