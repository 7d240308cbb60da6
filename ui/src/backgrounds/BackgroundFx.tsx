// Renders a folder's animated background: the back layer behind the card's
// content and, for fog, snow and the thunderstorm, a front layer over it.
// Hosts mount it twice inside a wrapper that overhangs the card by 2 px.

import { useEffect, useLayoutEffect, useMemo, useRef, type CSSProperties, type ReactNode } from 'react';
import type { BgFx } from '../core';
import { ensureFxKeyframes } from './keyframes';
import { playFxAnimations } from './motion';
import { watchWindowVisibility } from './playState';
import { atmosphereOverlay, cssGradientStyle, fogPlan, shootingStarCount, shootingStars, STORM_CLOUDS, stormFlashSeconds } from './plans';
import { ShaderBackground } from './shaders';
import { particleSprites, snowSprites, type Sprite } from './sprites';
import { FRONT_LAYER_VARIANTS, fxAngle, fxColor, fxFamily, fxIntensity, fxScaleFactor, fxSpeedFactor } from './vocabulary';
import { WavesAnimator } from './waves';

interface BackgroundFxProps {
  fx: BgFx | null | undefined;
  layer?: 'back' | 'front';
  glass?: boolean;
}

const FILL: CSSProperties = { position: 'absolute', inset: 0, pointerEvents: 'none' };

function reducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export function BackgroundFx({ fx, layer = 'back', glass = false }: BackgroundFxProps) {
  const variant = fx?.variant ?? 'none';
  const family = fxFamily(variant);
  const front = layer === 'front';
  useEffect(() => {
    ensureFxKeyframes();
    watchWindowVisibility();
  }, []);

  // The sprite list changes only with the variant, intensity, layer, speed or size.
  const intensity = fxIntensity(fx);
  const speed = fxSpeedFactor(fx);
  const scale = fxScaleFactor(fx);
  const sprites = useMemo<Sprite[]>(() => {
    if (family === 'snow') return snowSprites(fx, layer);
    if (family === 'particles' && !front) return particleSprites(variant, fx);
    return [];
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [family, variant, intensity, layer, speed, scale]);

  if (!family || (front && !FRONT_LAYER_VARIANTS.has(variant))) return null;
  const flat = family === 'css' || family === 'webgl' || family === 'scene' || family === 'canvas';
  const root: CSSProperties = {
    position: 'absolute',
    inset: 0,
    overflow: 'hidden',
    pointerEvents: 'none',
    zIndex: front ? 5 : 0,
    borderRadius: flat ? 0 : 'inherit',
  };
  const overlay = !front && (family === 'particles' || family === 'snow') ? atmosphereOverlay(variant) : null;

  return (
    <div aria-hidden="true" data-fx-layer={layer} data-fx-variant={variant} style={root}>
      {family === 'css' && !front ? <div style={cssGradientStyle(fx)!} /> : null}
      {family === 'webgl' && !front ? <ShaderBackground fx={fx!} glass={glass} /> : null}
      {variant === 'shootingstars' && !front ? <ShootingStarsScene fx={fx} /> : null}
      {variant === 'waves' && !front ? <WavesCanvas fx={fx} /> : null}
      {overlay ? <div style={{ ...FILL, background: overlay }} /> : null}
      {family === 'fog' ? <FogLayer fx={fx} layer={layer} /> : null}
      {variant === 'thunderstorm' ? <StormScene fx={fx} layer={layer} /> : null}
      {family === 'snow' ? (
        <Moving
          data-fx-snow={layer}
          style={{ ...FILL, mixBlendMode: 'screen', animation: `vk-fx-wind ${front ? 9 : 13}s ease-in-out infinite alternate` }}
        >
          <SpriteList sprites={sprites} />
        </Moving>
      ) : null}
      {family === 'particles' && !front ? <SpriteList sprites={sprites} /> : null}
    </div>
  );
}

/**
 * A div whose `animation` (a sprite motion in the CSS shorthand) plays through
 * the Web Animations API instead of as a CSS animation; see `motion.ts`.
 */
function Moving({ style, children, ...rest }: { style: CSSProperties; children?: ReactNode; [data: `data-${string}`]: string }) {
  const ref = useRef<HTMLDivElement>(null);
  const { animation, ...still } = style;
  useLayoutEffect(() => (ref.current ? playFxAnimations(ref.current, animation === undefined ? null : String(animation)) : undefined), [animation]);
  return (
    <div ref={ref} {...rest} style={still}>
      {children}
    </div>
  );
}

function SpriteList({ sprites }: { sprites: Sprite[] }) {
  return (
    <>
      {sprites.map((s) => {
        const body = (
          <Moving data-fx-sprite="" style={s.style}>
            {s.inner ? <Moving style={s.inner} /> : null}
          </Moving>
        );
        return s.column ? (
          <Moving key={s.key} style={s.column}>
            {body}
          </Moving>
        ) : (
          <div key={s.key} style={{ display: 'contents' }}>
            {body}
          </div>
        );
      })}
    </>
  );
}

// ---------------------------------------------------------------- fog

const FOG_TINT = 'rgba(236,240,245,1)';

function FogLayer({ fx, layer }: { fx: BgFx | null | undefined; layer: 'back' | 'front' }) {
  const plan = fogPlan(fx, layer);
  return (
    <div data-fx-fog={layer} style={{ ...FILL, opacity: plan.opacity, filter: 'blur(1px) grayscale(0.2) saturate(1.2) sepia(0.2)' }}>
      <div
        style={{
          position: 'absolute',
          left: '50%',
          top: '50%',
          minWidth: '200%',
          minHeight: '200%',
          aspectRatio: '5 / 3',
          transform: `translate(-50%, -50%) rotate(${plan.rotateDeg}deg) scale(${plan.scale})`,
        }}
      >
        {plan.subLayers.map((sub) => (
          <div key={sub.index} style={{ ...FILL, opacity: sub.opacity }}>
            {sub.strips.map((strip, k) => (
              <div
                key={k}
                style={{
                  position: 'absolute',
                  top: 0,
                  left: 0,
                  width: '200%',
                  height: '100%',
                  display: 'flex',
                  animation: `${strip.opacityKeyframe} ${strip.opacitySeconds.toFixed(2)}s linear infinite, vk-fog-move ${strip.moveSeconds.toFixed(2)}s linear infinite`,
                }}
              >
                {[0, 1].map((c) => (
                  // The fog pictures are grey clouds on black, used as a luminance mask over the fog's tint.
                  <div
                    key={c}
                    data-fx-fog-image={strip.image}
                    style={{
                      width: '50%',
                      height: '100%',
                      background: FOG_TINT,
                      maskImage: `url("${strip.image}")`,
                      WebkitMaskImage: `url("${strip.image}")`,
                      maskSize: '100% 100%',
                      WebkitMaskSize: '100% 100%',
                      maskRepeat: 'no-repeat',
                      WebkitMaskRepeat: 'no-repeat',
                      maskMode: 'luminance',
                      ['WebkitMaskSourceType' as string]: 'luminance',
                    }}
                  />
                ))}
              </div>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}

// ---------------------------------------------------------------- thunderstorm

function StormScene({ fx, layer }: { fx: BgFx | null | undefined; layer: 'back' | 'front' }) {
  const c1 = fxColor(fx, 1);
  const c2 = fxColor(fx, 2);
  const flash = `vk-fx-storm-flash ${stormFlashSeconds(fx)} linear infinite`;
  if (layer === 'front') {
    return <div style={{ ...FILL, background: c2, mixBlendMode: 'screen', opacity: 0, animation: flash }} />;
  }
  return (
    <div style={{ ...FILL, background: `linear-gradient(180deg, ${c1} 0%, #05070d 92%)` }}>
      {STORM_CLOUDS.map(([top, left, w, h, d, delay, o], i) => (
        <div
          key={i}
          style={{
            position: 'absolute',
            top: `${top}%`,
            left: `${left}%`,
            width: `${w}%`,
            height: `${h}%`,
            background: `radial-gradient(58% 58% at 50% 45%, rgba(8,10,16,${o}) 0%, rgba(8,10,16,0.5) 46%, rgba(8,10,16,0) 72%)`,
            filter: 'blur(6px)',
            animation: `vk-fx-cloud ${d}s ease-in-out ${delay}s infinite`,
          }}
        />
      ))}
      <svg viewBox="0 0 100 100" preserveAspectRatio="none" style={{ ...FILL, width: '100%', height: '100%', filter: `drop-shadow(0 0 3px ${c2})`, opacity: 0, animation: flash }}>
        <polyline
          points="60,1 47,38 57,40 41,99"
          fill="none"
          stroke={c2}
          strokeWidth={1.6}
          strokeLinejoin="round"
          strokeLinecap="round"
          vectorEffect="non-scaling-stroke"
        />
      </svg>
    </div>
  );
}

// ---------------------------------------------------------------- shooting stars

function ShootingStarsScene({ fx }: { fx: BgFx | null | undefined }) {
  const count = shootingStarCount(fx);
  const stars = useMemo(() => shootingStars(count), [count]);
  const c1 = fxColor(fx, 1);
  const c2 = fxColor(fx, 2);
  const timing = `${(3 / fxSpeedFactor(fx)).toFixed(2)}s ease-in-out`;
  return (
    <div style={{ ...FILL, background: `radial-gradient(ellipse at bottom, ${c1} 0%, #090a0f 100%)` }}>
      <div style={{ position: 'absolute', inset: '-50%', transform: `rotate(${fxAngle(fx)}deg)` }}>
        {stars.map((s, i) => {
          const anim = (name: string) => `${name} ${timing} ${s.delay.toFixed(2)}s infinite`;
          const sparkle: CSSProperties = {
            position: 'absolute',
            height: 2,
            top: 'calc(50% - 1px)',
            right: 0,
            background: `linear-gradient(90deg, transparent, ${c2}, transparent)`,
            borderRadius: 999,
            animation: anim('vk-fx-star-shine'),
          };
          return (
            <div
              key={i}
              data-fx-star=""
              style={{
                position: 'absolute',
                top: `${s.top}%`,
                left: `${s.left}%`,
                height: 2,
                borderRadius: 999,
                background: `linear-gradient(270deg, ${c2}, transparent)`,
                filter: `drop-shadow(0 0 6px ${c2})`,
                ['--vk-star-len' as string]: `${s.length.toFixed(1)}px`,
                ['--vk-star-dist' as string]: `${s.distance.toFixed(1)}px`,
                ['--vk-star-spark' as string]: `${s.spark.toFixed(1)}px`,
                animation: `${anim('vk-fx-star-tail')}, ${anim('vk-fx-star-shoot')}`,
              }}
            >
              <div style={{ ...sparkle, transform: 'rotate(45deg)' }} />
              <div style={{ ...sparkle, transform: 'rotate(-45deg)' }} />
            </div>
          );
        })}
      </div>
    </div>
  );
}

// ---------------------------------------------------------------- waves

function WavesCanvas({ fx }: { fx: BgFx | null | undefined }) {
  const ref = useRef<HTMLCanvasElement>(null);
  const fxRef = useRef(fx);
  fxRef.current = fx;
  useEffect(() => {
    const canvas = ref.current;
    if (!canvas) return;
    const anim = new WavesAnimator(canvas, () => fxRef.current, { reducedMotion: reducedMotion() });
    anim.start();
    return () => anim.stop();
  }, []);
  return <canvas ref={ref} data-fx-waves="" style={{ ...FILL, width: '100%', height: '100%', display: 'block' }} />;
}
