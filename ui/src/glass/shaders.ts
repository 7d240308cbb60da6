// The glass programs. The vertex program places the 2 x 2 plane over clip
// space; the fragment program draws one rounded pane of thick glass over the
// wallpaper, in device pixels with y down from the element's top.

export const GLASS_VERTEX = /* glsl */ `
varying vec2 vUv;
void main() {
  vUv = uv;
  gl_Position = vec4(position.xy, 0.0, 1.0);
}
`;

export const GLASS_FRAGMENT = /* glsl */ `
precision highp float;
varying vec2 vUv;
uniform vec2 uRes;
uniform float uRadius;
uniform float uBezel;
uniform float uThickness;
uniform float uIOR;
uniform float uBlur;
uniform float uSpecular;
uniform vec3 uTint;
uniform float uTintAmt;
uniform vec4 uUV;
uniform sampler2D uTex;
uniform float uTime;
uniform float uBgScale;
uniform vec2 uBgShift;
uniform float uMatte;
uniform float uBgBrightness;
uniform vec3 uBgTint;
uniform float uBgTintAmt;
uniform vec2 uLightDir;

const float PI = 3.14159265359;

float hash(vec2 x) {
  x = fract(x * vec2(123.34, 456.21));
  x += dot(x, x + 45.32);
  return fract(x.x * x.y);
}

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

float heightAt(float t) {
  return pow(1.0 - pow(1.0 - t, 4.0), 0.25);
}

// Superellipse field (exponent 3) with the shape's corners: smoother than the
// circular corner where the straight edge meets it, so the normal shows no seam.
float normalField(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  vec2 qp = max(q, 0.0);
  float corner = pow(qp.x * qp.x * qp.x + qp.y * qp.y * qp.y, 1.0 / 3.0);
  return min(max(q.x, q.y), 0.0) + corner - r;
}

vec3 sampleTex(vec2 x) {
  return texture2D(uTex, clamp(uUV.xy + clamp(x, 0.0, 1.0) * uUV.zw, 0.0, 1.0)).rgb;
}

const vec2 DISK[16] = vec2[16](
  vec2(-0.94201, -0.39906), vec2(0.94558, -0.76890), vec2(-0.09418, -0.92938), vec2(0.34495, 0.29387),
  vec2(-0.91588, -0.45771), vec2(-0.81544, 0.48568), vec2(-0.38277, -0.56071), vec2(-0.12675, 0.84686),
  vec2(0.89642, 0.41254), vec2(0.18150, -0.30020), vec2(-0.01445, -0.16001), vec2(0.59614, 0.71118),
  vec2(0.49742, -0.47280), vec2(0.80685, 0.04588), vec2(-0.32490, -0.03965), vec2(-0.60975, 0.06566)
);

vec3 blurred(vec2 x, float radius, vec2 pixel) {
  if (radius < 0.5) return sampleTex(x);
  float a = hash(pixel) * 2.0 * PI;
  float ca = cos(a);
  float sa = sin(a);
  mat2 rot = mat2(ca, sa, -sa, ca);
  vec3 acc = vec3(0.0);
  for (int i = 0; i < 16; i++) {
    acc += sampleTex(x + rot * DISK[i] * radius / uRes);
  }
  return acc / 16.0;
}

void main() {
  // 1. Position.
  vec2 screen = vec2(vUv.x, 1.0 - vUv.y) * uRes;
  vec2 halfSize = uRes * 0.5;
  vec2 p = screen - halfSize;
  float r = uRadius;

  // 2. Shape: rounded rectangle with circular corners.
  vec2 q = abs(p) - halfSize + r;
  float sd = min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
  float aaw = max(fwidth(sd), 0.0001);
  if (sd > aaw) {
    gl_FragColor = vec4(0.0);
    return;
  }

  // 3. Bezel.
  float d = max(-sd, 0.0);
  float bezel = min(uBezel, min(r, min(halfSize.x, halfSize.y)) - 1.0);
  bezel = max(bezel, 0.0001);
  float t = clamp(d / bezel, 0.0, 1.0);

  // 4. Height profile and slope.
  float h = heightAt(t);
  float dh = (heightAt(min(t + 0.001, 1.0)) - h) / 0.001;

  // 5. Refraction through the bezel (Snell's law).
  float a = atan(dh * uThickness / bezel);
  float b = asin(clamp(sin(a) / uIOR, -1.0, 1.0));
  float displacement = h * uThickness * (tan(a) - tan(b));

  // 6. Normal from the smoother field, by central differences.
  vec2 ex = vec2(2.0, 0.0);
  vec2 ey = vec2(0.0, 2.0);
  vec2 n = vec2(
    normalField(p + ex, halfSize, r) - normalField(p - ex, halfSize, r),
    normalField(p + ey, halfSize, r) - normalField(p - ey, halfSize, r)
  );
  float nl = length(n);
  n = nl > 0.0001 ? n / nl : vec2(0.0);

  // 7. Corner calm.
  float cornerness = 2.0 * abs(n.x) * abs(n.y);
  float calm = mix(1.0, 0.68, cornerness);
  vec2 offset = -n * displacement * calm / uRes;

  // 8. Background coordinate.
  vec2 c = screen / uRes;
  vec2 bg = (c - 0.5) / uBgScale + 0.5 + uBgShift;

  // 9. Blurred sample.
  vec3 colour = blurred(bg + offset, uBlur, screen);

  // 10. Background adjustment.
  colour *= uBgBrightness;
  colour = mix(colour, uBgTint, uBgTintAmt);

  // 11. Rim light.
  float L = length(uLightDir);
  vec2 dir = L > 0.0001 ? uLightDir / L : vec2(0.0, -1.0);
  float lt = clamp(L, 0.0, 1.2) / 1.2;
  float raw = dot(n, dir);
  float falloff = smoothstep(0.0, 2.0, d) * (1.0 - smoothstep(0.0, bezel * mix(0.62, 1.0, lt), d));
  float pw = mix(1.5, 0.7, uMatte) * mix(1.0, 0.55, lt);
  float base = mix(0.58, 1.0, pow(abs(raw), 3.0)) * pow(falloff, pw);
  float glint = pow(max(raw, 0.0), 7.0) * pow(falloff, pw * 0.85);
  float rim = (base + glint * 0.55 * mix(0.65, 1.0, lt)) * uSpecular * mix(1.0, 0.22, uMatte) * mix(1.0, 0.45, lt);
  colour += rim;

  // 12. Inner shadow and inner rim.
  float s = 1.0 - smoothstep(0.0, bezel * 0.6, d);
  colour *= mix(1.0, 0.7, s * 0.3);
  colour += smoothstep(0.0, 2.0, d) * (1.0 - smoothstep(2.0, 5.0, d)) * 0.15 * uSpecular * mix(1.0, 0.32, uMatte);

  // 13. Tint.
  colour = mix(colour, uTint, uTintAmt);

  // 14. Matte finish.
  float g = luma(colour);
  colour = mix(colour, mix(colour, vec3(g), 0.14) + 0.022, uMatte * 0.7);

  // 15. Grain and dither.
  float e = hash(screen * 1.37) - 0.5;
  float attenuation = mix(1.0, 0.34, smoothstep(0.6, 0.95, luma(colour)));
  colour += e * mix(0.012, 0.020, uMatte) * attenuation;

  // 16. Coverage.
  float alpha = smoothstep(aaw, -aaw, sd);
  gl_FragColor = vec4(colour, alpha);
}
`;
