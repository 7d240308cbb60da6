import { useEffect, useLayoutEffect, useRef, type CSSProperties } from 'react';
import { instanceParams, type LiquidGlassProps } from './params';
import { glassRenderer, type GlassInstance } from './renderer';

const CANVAS_STYLE: CSSProperties = {
  position: 'absolute',
  inset: 0,
  width: '100%',
  height: '100%',
  zIndex: -1,
  borderRadius: 'inherit',
  pointerEvents: 'none',
  display: 'block',
};

/**
 * A pane of liquid glass behind its parent's content: the wallpaper behind
 * the element, refracted at the bezel, blurred, lit at the rim and tinted.
 * The parent must be positioned, clip to its rounded shape and form its own
 * stacking context. Props are read on every frame; changing them never
 * re-registers the element.
 */
export function LiquidGlass(props: LiquidGlassProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const propsRef = useRef(props);
  useLayoutEffect(() => {
    propsRef.current = props;
    // New props may need drawing: a resting loop goes back to animation frames.
    glassRenderer.wake();
  });

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return undefined;
    const { freezeTime, pixelRatioOverride } = propsRef.current;
    if (freezeTime) canvas.dataset.glassFreeze = '1';
    if (typeof pixelRatioOverride === 'number' && pixelRatioOverride > 0) {
      canvas.dataset.glassPr = String(pixelRatioOverride);
    }
    let ctx: CanvasRenderingContext2D | null = null;
    try {
      ctx = canvas.getContext('2d');
    } catch {
      ctx = null;
    }
    if (!ctx) return undefined;
    const inst: GlassInstance = { canvas, ctx, params: () => instanceParams(propsRef.current) };
    glassRenderer.register(inst);
    return () => glassRenderer.unregister(inst);
  }, []);

  return (
    <canvas
      ref={canvasRef}
      aria-hidden="true"
      data-glass-fit={props.fitSelf ? 'self' : undefined}
      style={CANVAS_STYLE}
    />
  );
}
