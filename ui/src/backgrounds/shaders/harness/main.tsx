// A card-sized WebGL background, for the benchmark: the page switches the
// variant (a new runner each time, as the popup does) and reports the
// runner's counts. Never part of the shipped page.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { BgFx } from '../../../core';
import { ShaderBackground } from '../ShaderBackground';
import { shaderStats } from '../runner';

declare global {
  interface Window {
    vkShaderHarness?: { show(fx: BgFx | null): void; hide(hidden: boolean): void; stats: typeof shaderStats; contexts(): number };
  }
}

// Every WebGL context the page ever made, to count the ones still alive.
const made: WebGLRenderingContext[] = [];
const getContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, kind: string, opts?: unknown) {
  const ctx = (getContext as (k: string, o?: unknown) => RenderingContext | null).call(this, kind, opts);
  if (ctx && (kind === 'webgl' || kind === 'webgl2') && !made.includes(ctx as WebGLRenderingContext)) made.push(ctx as WebGLRenderingContext);
  return ctx;
} as typeof getContext;

function Page() {
  const [fx, setFx] = useState<BgFx | null>(null);
  const [hidden, setHidden] = useState(false);
  window.vkShaderHarness = {
    show: setFx,
    hide: setHidden,
    stats: shaderStats,
    contexts: () => made.filter((c) => !c.isContextLost()).length,
  };
  return (
    <div style={{ position: 'absolute', left: 0, top: 0, width: 570, height: 660, overflow: 'hidden', display: hidden ? 'none' : 'block' }}>
      {fx ? <ShaderBackground key={fx.variant} fx={fx} /> : null}
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<Page />);
