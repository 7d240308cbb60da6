// The WebGL side of the glass renderer, through three.js: a hidden canvas, a
// full-screen quad and one shader material. Loaded on demand.
//
// A pane is drawn into an off-screen target and read back through a pixel
// buffer behind a fence, so the page never waits for the GPU: copying a
// WebGL canvas into a 2-D canvas (or reading its pixels) blocks the main
// thread until the GPU has drawn, which with software WebGL is most of a
// pane's cost.
import {
  ClampToEdgeWrapping,
  LinearFilter,
  Mesh,
  NoBlending,
  PlaneGeometry,
  Scene,
  ShaderMaterial,
  NoColorSpace,
  Texture,
  Camera,
  NearestFilter,
  Vector2,
  Vector3,
  Vector4,
  WebGLRenderer,
  WebGLRenderTarget,
} from 'three';
import type { BackendHooks, GlassBackend, PaneReadback } from './renderer';
import type { GlassUniformValues } from './params';
import type { LoadedImage } from './textures';
import { GLASS_FRAGMENT, GLASS_VERTEX } from './shaders';

// The program computes on colour values as they are stored (sRGB-encoded,
// 0..1): textures are sampled undecoded, tints are passed as given and the
// output is written as computed, so that its blends and mixes are those of
// the formulas it implements.
function setColour(target: Vector3, rgb: readonly [number, number, number]): void {
  target.set(rgb[0], rgb[1], rgb[2]);
}

/** The WebGL side, with `drawPixels` for a worker, where waiting for the GPU costs the page nothing. */
export type ThreeBackend = GlassBackend<Texture> & {
  /**
   * Renders one pane of w x h device pixels and reads it back at once,
   * waiting for the GPU: rows top first, not premultiplied; null when it
   * cannot.
   */
  drawPixels(uniforms: GlassUniformValues, texture: Texture, w: number, h: number): ImageData | null;
};

/** Builds the WebGL side on `canvas` (a new page canvas unless given one, such as a worker's off-screen canvas). */
export async function createThreeBackend(
  hooks: BackendHooks,
  canvas: HTMLCanvasElement | OffscreenCanvas = document.createElement('canvas'),
): Promise<ThreeBackend> {
  canvas.width = 1;
  canvas.height = 1;
  // One quad covers the whole canvas and the program smooths the pane's own
  // edge, so multisampling and a depth buffer would change no pixel: without
  // them a large pane (the 1024-pixel tile of a bake) costs a software
  // renderer far less to draw and to resize for.
  const renderer = new WebGLRenderer({ canvas, alpha: true, premultipliedAlpha: false, antialias: false, depth: false });
  renderer.setPixelRatio(1);
  renderer.setClearColor(0x000000, 0);
  renderer.autoClear = true;

  const uniforms = {
    uRes: { value: new Vector2(1, 1) },
    uRadius: { value: 24 },
    uBezel: { value: 60 },
    uThickness: { value: 50 },
    uIOR: { value: 3 },
    uBlur: { value: 1.5 },
    uSpecular: { value: 0.4 },
    uTint: { value: new Vector3(1, 1, 1) },
    uTintAmt: { value: 0.5 },
    uUV: { value: new Vector4(0, 0, 1, 1) },
    uTex: { value: null as Texture | null },
    uTime: { value: 0 },
    uBgScale: { value: 1 },
    uBgShift: { value: new Vector2(0, 0) },
    uMatte: { value: 0 },
    uBgBrightness: { value: 1 },
    uBgTint: { value: new Vector3(1, 1, 1) },
    uBgTintAmt: { value: 0 },
    uLightDir: { value: new Vector2(0, -1) },
  };
  const material = new ShaderMaterial({
    vertexShader: GLASS_VERTEX,
    fragmentShader: GLASS_FRAGMENT,
    uniforms,
    transparent: true,
    // Written as computed, not blended: the output is not premultiplied.
    blending: NoBlending,
    depthTest: false,
    depthWrite: false,
  });
  const geometry = new PlaneGeometry(2, 2);
  const scene = new Scene();
  scene.add(new Mesh(geometry, material));
  const camera = new Camera();

  let size = { w: -1, h: -1 };
  const onLost = (e: Event) => {
    e.preventDefault();
    hooks.onContextLost();
  };
  const onRestored = () => hooks.onContextRestored();
  canvas.addEventListener('webglcontextlost', onLost);
  canvas.addEventListener('webglcontextrestored', onRestored);

  // Draw once now, so that a program the driver refuses fails creation.
  let shaderError = '';
  renderer.debug.onShaderError = (gl, program, vs, fs) => {
    shaderError = [gl.getProgramInfoLog(program), gl.getShaderInfoLog(vs), gl.getShaderInfoLog(fs)].filter(Boolean).join('\n');
  };
  renderer.render(scene, camera);
  if (shaderError) {
    renderer.dispose();
    throw new Error(`glass program failed to compile: ${shaderError}`);
  }
  const gl = renderer.getContext();
  if (gl.isContextLost()) throw new Error('WebGL context lost at creation');

  const setUniforms = (u: GlassUniformValues, texture: Texture): void => {
    uniforms.uRes.value.set(u.uRes[0], u.uRes[1]);
    uniforms.uRadius.value = u.uRadius;
    uniforms.uBezel.value = u.uBezel;
    uniforms.uThickness.value = u.uThickness;
    uniforms.uBlur.value = u.uBlur;
    setColour(uniforms.uTint.value, u.uTint);
    uniforms.uTintAmt.value = u.uTintAmt;
    uniforms.uUV.value.set(u.uUV[0], u.uUV[1], u.uUV[2], u.uUV[3]);
    uniforms.uTex.value = texture;
    uniforms.uTime.value = u.uTime;
    uniforms.uBgScale.value = u.uBgScale;
    uniforms.uBgShift.value.set(u.uBgShift[0], u.uBgShift[1]);
    uniforms.uMatte.value = u.uMatte;
    uniforms.uBgBrightness.value = u.uBgBrightness;
    setColour(uniforms.uBgTint.value, u.uBgTint);
    uniforms.uBgTintAmt.value = u.uBgTintAmt;
    uniforms.uLightDir.value.set(u.uLightDir[0], u.uLightDir[1]);
  };
  const reader = typeof WebGL2RenderingContext !== 'undefined' && gl instanceof WebGL2RenderingContext ? paneReader(renderer, gl, scene, camera) : null;
  // The off-screen target has a program of its own (three.js keys programs by
  // their output): built now too, not on the first pane.
  reader?.warm();
  if (shaderError) {
    reader?.dispose();
    renderer.dispose();
    throw new Error(`glass program failed to compile: ${shaderError}`);
  }

  return {
    canvas,
    upload(img: LoadedImage): Texture {
      const tex = new Texture(img.source as HTMLImageElement);
      tex.flipY = false;
      tex.colorSpace = NoColorSpace;
      tex.minFilter = LinearFilter;
      tex.magFilter = LinearFilter;
      tex.wrapS = ClampToEdgeWrapping;
      tex.wrapT = ClampToEdgeWrapping;
      tex.generateMipmaps = false;
      tex.needsUpdate = true;
      try {
        renderer.initTexture(tex);
      } catch {
        /* uploaded on first use instead */
      }
      return tex;
    },
    draw(u: GlassUniformValues, texture: Texture, w: number, h: number): void {
      setUniforms(u, texture);
      renderer.setRenderTarget(null);
      if (size.w !== w || size.h !== h) {
        renderer.setSize(w, h, false);
        size = { w, h };
      }
      renderer.render(scene, camera);
    },
    drawAsync(u: GlassUniformValues, texture: Texture, w: number, h: number): PaneReadback | null {
      if (!reader || gl.isContextLost()) return null;
      setUniforms(u, texture);
      return reader.draw(w, h);
    },
    drawPixels(u: GlassUniformValues, texture: Texture, w: number, h: number): ImageData | null {
      if (!reader || gl.isContextLost()) return null;
      setUniforms(u, texture);
      return reader.drawNow(w, h);
    },
    loseContext(): boolean {
      const ext = gl.getExtension('WEBGL_lose_context');
      if (!ext) return false;
      ext.loseContext();
      setTimeout(() => ext.restoreContext(), 50);
      return true;
    },
    dispose(): void {
      canvas.removeEventListener('webglcontextlost', onLost);
      canvas.removeEventListener('webglcontextrestored', onRestored);
      reader?.dispose();
      geometry.dispose();
      material.dispose();
      renderer.dispose();
    },
  };
}

/** Off-screen targets grow in steps of this many pixels a side, so that panes of a few sizes share one. */
const TARGET_STEP = 256;
/** Pixel buffers kept for reuse once their pane has landed. */
const SPARE_BUFFERS = 4;

/**
 * Draws panes into the bottom-left corner of one off-screen target (the
 * program covers its viewport, so the target's size never shows) and reads
 * each into a pixel buffer, with a fence that says when the GPU is done.
 */
function paneReader(renderer: WebGLRenderer, gl: WebGL2RenderingContext, scene: Scene, camera: Camera) {
  const target = new WebGLRenderTarget(1, 1, {
    depthBuffer: false,
    stencilBuffer: false,
    generateMipmaps: false,
    minFilter: NearestFilter,
    magFilter: NearestFilter,
    colorSpace: NoColorSpace,
  });
  const spare: { buffer: WebGLBuffer; bytes: number }[] = [];
  let rows = new Uint8Array(0);
  const bufferOf = (bytes: number): { buffer: WebGLBuffer; bytes: number } | null => {
    const i = spare.findIndex((b) => b.bytes === bytes);
    if (i >= 0) return spare.splice(i, 1)[0];
    const buffer = gl.createBuffer();
    if (!buffer) return null;
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
    gl.bufferData(gl.PIXEL_PACK_BUFFER, bytes, gl.STREAM_READ);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    return { buffer, bytes };
  };
  const release = (b: { buffer: WebGLBuffer; bytes: number }) => {
    spare.unshift(b);
    for (const old of spare.splice(SPARE_BUFFERS)) gl.deleteBuffer(old.buffer);
  };
  /** The pane's rows, read bottom up, as an image of its own (rows top first) that the caller may keep. */
  const imageOf = (w: number, h: number, bottomUp: Uint8Array): ImageData => {
    const img = new ImageData(w, h);
    const stride = w * 4;
    for (let y = 0; y < h; y++) img.data.set(bottomUp.subarray((h - 1 - y) * stride, (h - y) * stride), y * stride);
    return img;
  };
  /** Renders a pane of w x h into the corner of the target, left bound. */
  const render = (w: number, h: number): void => {
    const tw = Math.ceil(Math.max(w, target.width) / TARGET_STEP) * TARGET_STEP;
    const th = Math.ceil(Math.max(h, target.height) / TARGET_STEP) * TARGET_STEP;
    if (tw !== target.width || th !== target.height) target.setSize(tw, th);
    target.viewport.set(0, 0, w, h);
    target.scissorTest = false;
    renderer.setRenderTarget(target);
    renderer.render(scene, camera);
  };

  return {
    warm(): void {
      renderer.setRenderTarget(target);
      renderer.render(scene, camera);
      renderer.setRenderTarget(null);
    },
    drawNow(w: number, h: number): ImageData {
      render(w, h);
      const bytes = w * h * 4;
      if (rows.length < bytes) rows = new Uint8Array(bytes);
      const own = rows.subarray(0, bytes);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, own);
      return imageOf(w, h, own);
    },
    draw(w: number, h: number): PaneReadback | null {
      render(w, h);
      const bytes = w * h * 4;
      const held = bufferOf(bytes);
      if (!held) return null;
      // The target stays bound after the render: read its corner into the buffer.
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, held.buffer);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, 0);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
      const fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
      gl.flush();
      if (!fence) {
        release(held);
        return null;
      }
      let done = false;
      const finish = () => {
        done = true;
        gl.deleteSync(fence);
        release(held);
      };
      return {
        ready: () => done || gl.clientWaitSync(fence, 0, 0) !== gl.TIMEOUT_EXPIRED,
        take: () => {
          if (done) return null;
          if (gl.isContextLost()) {
            done = true;
            return null;
          }
          if (rows.length < bytes) rows = new Uint8Array(bytes);
          gl.bindBuffer(gl.PIXEL_PACK_BUFFER, held.buffer);
          gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 0, rows, 0, bytes);
          gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
          finish();
          return imageOf(w, h, rows.subarray(0, bytes));
        },
        cancel: () => {
          if (!done && !gl.isContextLost()) finish();
          done = true;
        },
      };
    },
    dispose(): void {
      for (const b of spare.splice(0)) gl.deleteBuffer(b.buffer);
      target.dispose();
    },
  };
}
