// The WebGL side of the glass renderer, through three.js: a hidden canvas, a
// full-screen quad and one shader material. Loaded on demand.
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
  Vector2,
  Vector3,
  Vector4,
  WebGLRenderer,
} from 'three';
import type { BackendHooks, GlassBackend } from './renderer';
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

export async function createThreeBackend(hooks: BackendHooks): Promise<GlassBackend<Texture>> {
  const canvas = document.createElement('canvas');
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

  return {
    canvas,
    upload(img: LoadedImage): Texture {
      const tex = new Texture(img.source as TexImageSource & HTMLImageElement);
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
      if (size.w !== w || size.h !== h) {
        renderer.setSize(w, h, false);
        size = { w, h };
      }
      renderer.render(scene, camera);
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
      geometry.dispose();
      material.dispose();
      renderer.dispose();
    },
  };
}
