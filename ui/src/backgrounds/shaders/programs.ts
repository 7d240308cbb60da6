// The fragment programs of the WebGL backgrounds. Each program writes a
// `body` that colours one pixel from its rotated position `p` (the shorter
// side of the canvas spans 1, y up) and may set the alpha `al` and the
// coverage `fxA` that counts over liquid glass.
//
// GLSL ES 1.0. Everything here must draw the same on a GPU and in software
// WebGL, so nothing leans on undefined results: no smoothstep with its edges
// reversed (written as 1 - smoothstep), no pow of a negative base, no atan
// at the origin, no division by zero. `u_time` grows without bound, so the
// programs ask for high precision where the device has it.

export const SHADER_VARIANTS = [
  'glplasma',
  'glfluid',
  'glmetal',
  'gllava',
  'glcaustic',
  'glvortex',
  'glstarfield',
  'glaurora',
  'glarc',
  'glcarbon',
  'glradiation',
  'glclouds',
  'rainglass',
] as const;
type ShaderVariant = (typeof SHADER_VARIANTS)[number];

function isShaderVariant(v: unknown): v is ShaderVariant {
  return typeof v === 'string' && (SHADER_VARIANTS as readonly string[]).includes(v);
}

export const VERTEX_SOURCE = `attribute vec2 a;
void main() { gl_Position = vec4(a, 0.0, 1.0); }
`;

const PRELUDE = `#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform float u_time;
uniform vec2 u_res;
uniform float u_intensity;
uniform float u_dir;
uniform float u_pattern;
uniform float u_scale;
uniform float u_glass;
uniform vec3 u_c1;
uniform vec3 u_c2;
uniform vec3 u_c3;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453123); }
float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  float a = hash(i);
  float b = hash(i + vec2(1.0, 0.0));
  float c = hash(i + vec2(0.0, 1.0));
  float d = hash(i + vec2(1.0, 1.0));
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float fbm(vec2 p) {
  float v = 0.0;
  float amp = 0.5;
  for (int i = 0; i < 5; i++) {
    v += amp * vnoise(p);
    p *= 2.02;
    amp *= 0.5;
  }
  return v;
}
float smin(float a, float b, float k) {
  float h = clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
  return mix(b, a, h) - k * h * (1.0 - h);
}
// 1 at a, 0 at b (a < b): the falling edge.
float fall(float a, float b, float x) { return 1.0 - smoothstep(a, b, x); }
float lavaField(vec3 q) {
  float d = 100.0;
  for (int i = 0; i < 5; i++) {
    float fi = float(i);
    float h = 1.7 * fi;
    vec3 c = vec3(0.34 * sin(0.12 * u_time + 1.3 * h) + 0.14 * (fi - 2.0),
                  0.78 * sin(u_time * (0.16 + 0.04 * fi) + h),
                  0.20 * cos(0.10 * u_time + h));
    float r = 0.30 + 0.10 * sin(2.1 * h);
    d = smin(d, length(q - c) - r, 0.34);
  }
  return d;
}
int patternIndex() { return int(floor(u_pattern + 0.5)); }
`;

const MAIN = `
void main() {
  vec2 q0 = (gl_FragCoord.xy - 0.5 * u_res) / min(u_res.x, u_res.y);
  float cd = cos(u_dir);
  float sd = sin(u_dir);
  vec2 p = vec2(cd * q0.x + sd * q0.y, -sd * q0.x + cd * q0.y);
  float al = 1.0;
  float fxA = 1.0;
  vec3 col = body(p, q0, u_time, al, fxA);
  col *= 0.75 + 0.25 * u_intensity;
  float a = u_glass > 0.5 ? min(al, fxA) : al;
  gl_FragColor = vec4(clamp(col, 0.0, 1.0), clamp(a, 0.0, 1.0));
}
`;

const SIG = 'vec3 body(vec2 p, vec2 q0, float t, inout float al, inout float fxA)';

const BODIES: Record<ShaderVariant, string> = {
  glplasma: `${SIG} {
  float v = (sin(3.5 * p.x + t) + sin(4.0 * p.y - 1.3 * t) + sin(2.5 * (p.x + p.y) + 0.7 * t) + sin(6.0 * length(p) - 1.1 * t)) / 4.0;
  float a = 0.5 + 0.5 * sin(6.2831853 * v + 0.2 * t);
  float b = 0.5 + 0.5 * cos(6.2831853 * v - 0.15 * t);
  vec3 col;
  if (patternIndex() == 1) {
    float m = 3.6 * t;
    vec2 w = vec2(fbm(1.6 * p + 0.06 * m), fbm(1.6 * p + vec2(3.1, 1.7) - 0.05 * m));
    float f = fbm(1.6 * p + 2.4 * w + 0.03 * m);
    col = mix(u_c1, u_c2, smoothstep(0.20, 0.72, f));
    col = mix(col, u_c3, smoothstep(0.5, 1.0, length(w)));
    col *= 0.88 + 0.24 * f;
  } else {
    col = mix(u_c1, u_c2, a);
    col = mix(col, u_c3, smoothstep(0.45, 0.95, b));
    col *= 0.94 + 0.12 * (0.5 + 0.5 * v);
  }
  fxA = clamp(1.15 * dot(col, vec3(0.299, 0.587, 0.114)) + 0.12, 0.0, 1.0);
  return col;
}`,

  glfluid: `${SIG} {
  vec2 w = vec2(fbm(1.5 * p + 0.10 * t), fbm(1.5 * p + vec2(5.2, 1.3) + 0.12 * t));
  float f = fbm(1.5 * p + 1.8 * w + 0.05 * t);
  vec3 col = mix(u_c1, u_c2, smoothstep(0.18, 0.62, f));
  col = mix(col, u_c3, smoothstep(0.52, 0.92, f));
  return col + 0.05 * w.x;
}`,

  glmetal: `${SIG} {
  float n = fbm(p * 1.6 / u_scale + 0.18 * t);
  float s = pow(0.5 + 0.5 * sin(11.0 * n + 1.2 * t), 6.0);
  fxA = clamp(1.1 * s + 0.06, 0.0, 1.0);
  return mix(u_c1, u_c2, s) + 0.45 * s;
}`,

  gllava: `${SIG} {
  if (patternIndex() == 1) {
    vec3 ro = vec3(0.0, 0.0, -2.7);
    vec3 rd = normalize(vec3(1.15 * p, 1.85));
    float dist = 0.0;
    bool hit = false;
    vec3 pos = ro;
    for (int i = 0; i < 60; i++) {
      pos = ro + rd * dist;
      float d = lavaField(pos);
      if (d < 0.006) { hit = true; break; }
      dist += max(0.85 * d, 0.012);
      if (dist > 6.5) break;
    }
    if (!hit) {
      fxA = 0.0;
      return u_c2 * 0.4;
    }
    vec2 e = vec2(0.005, 0.0);
    vec3 n = normalize(vec3(lavaField(pos + e.xyy) - lavaField(pos - e.xyy),
                            lavaField(pos + e.yxy) - lavaField(pos - e.yxy),
                            lavaField(pos + e.yyx) - lavaField(pos - e.yyx)));
    float diff = clamp(0.45 + 0.55 * dot(n, normalize(vec3(0.35, 0.75, -0.55))), 0.0, 1.0);
    float rim = pow(1.0 - clamp(dot(n, -rd), 0.0, 1.0), 2.4);
    fxA = 1.0;
    return mix(u_c2, u_c3, clamp(0.5 + 0.5 * pos.y, 0.0, 1.0)) * (0.6 + 0.55 * diff) + u_c3 * rim * 0.7;
  }
  float m = 0.0;
  for (int i = 0; i < 5; i++) {
    float fi = float(i);
    vec2 c = vec2(0.62 * sin(0.5 * t + 1.7 * fi), 0.62 * cos(0.4 * t + 2.3 * fi));
    m += 0.17 / max(distance(p, c), 1e-4);
  }
  float f = smoothstep(0.9, 1.8, m);
  fxA = clamp(f + 0.05, 0.0, 1.0);
  return mix(u_c1, mix(u_c2, u_c3, f), f);
}`,

  glcaustic: `${SIG} {
  vec2 k = 2.6 * p;
  float sum = 0.0;
  for (int i = 0; i < 4; i++) {
    float fi = float(i);
    k += 0.5 * vec2(sin(2.0 * k.y + 0.6 * t + fi), cos(2.0 * k.x - 0.6 * t + fi));
    sum += 0.45 / (abs(sin(k.x + k.y)) + 0.35);
  }
  float c = pow(clamp(sum / 4.0, 0.0, 1.5), 3.0);
  float c1 = clamp(c, 0.0, 1.0);
  return mix(u_c1, u_c2, c1) + c1 * c1 * c1 * c1 * 0.7;
}`,

  glvortex: `${SIG} {
  float r = length(p);
  float a = atan(p.y, p.x + 0.0001);
  float s = 3.0 * a + 6.0 * log(r + 0.06) - 0.8 * t;
  float arms = pow(0.5 + 0.5 * sin(s), 2.2 / u_scale);
  arms = mix(0.4, arms, smoothstep(0.0, 0.30, r));
  float fade = fall(0.08, 1.45, r);
  vec3 col = mix(u_c1, u_c2, arms);
  col = mix(col, u_c3, arms * arms * arms * 0.55);
  fxA = clamp(arms * fade + 0.05, 0.0, 1.0);
  return col * fade;
}`,

  glstarfield: `${SIG} {
  float n = fbm(1.8 * p + 0.04 * t);
  float m = fbm(3.2 * p - 0.03 * t);
  vec3 neb = mix(u_c1, u_c2, smoothstep(0.30, 0.82, n));
  neb = mix(neb, u_c2, smoothstep(0.42, 0.92, m) * 0.6);
  vec2 g = floor(110.0 * p);
  float h = hash(g);
  float star = pow(h, 62.0) * (0.4 + 0.6 * sin(3.0 * t + 40.0 * h));
  return neb + star;
}`,

  glaurora: `${SIG} {
  float amp = 0.35 + u_intensity;
  int pat = patternIndex();
  float bands = 0.0;
  vec3 acc = vec3(0.0);
  for (int i = 0; i < 3; i++) {
    float fi = float(i);
    float n = fbm(vec2(1.5 * p.x + 3.0 * fi, 0.12 * t + fi));
    float centre;
    float width;
    if (pat == 1) {
      centre = -0.2 + 0.5 * amp * n + 0.13 * fi;
      width = 0.16 + 0.10 * n;
    } else if (pat == 2) {
      float m = fbm(vec2(3.1 * p.x - 2.0 * fi, 0.23 * t + 1.3 * fi));
      centre = -0.05 + amp * (0.30 * sin(2.4 * p.x + 0.5 * t + 1.7 * fi) + 0.11 * sin(5.3 * p.x - 0.83 * t + 2.1 * fi) + 0.18 * n + 0.12 * m) + 0.11 * fi;
      width = 0.18 + 0.11 * n + 0.06 * m;
    } else {
      centre = 0.22 - amp * (1.0 + 0.28 * sin(0.5 * t + fi)) * p.x * p.x + 0.15 * fi
             + amp * (0.12 * n + 0.07 * sin(0.7 * t + 2.0 * fi) + 0.05 * sin(3.0 * p.x + 0.9 * t + fi));
      width = 0.13 + 0.08 * n;
    }
    float z = (p.y - centre) / width;
    float band = exp(-z * z);
    bands += band;
    acc += band * mix(u_c1, u_c2, 0.5 * fi);
  }
  fxA = clamp(0.95 * bands + 0.04, 0.0, 1.0);
  return (acc + u_c3) / (0.75 + 0.25 * u_intensity);
}`,

  glarc: `${SIG} {
  float n = fbm(2.5 * p + vec2(0.0, 0.6 * t));
  float arc = fall(0.0, 0.06, abs(1.4 * p.x + 2.2 * (n - 0.5)));
  float m = fbm(4.0 * p - vec2(0.4 * t, 0.0));
  arc += 0.5 * fall(0.0, 0.05, abs(2.0 * p.x + 3.0 * (m - 0.5) + 0.4));
  float flicker = 0.55 + 0.45 * sin(28.0 * t) * hash(vec2(floor(9.0 * t), 1.0));
  float a1 = clamp(arc, 0.0, 1.0);
  return vec3(0.01, 0.01, 0.04) + u_c1 * arc * 0.5 + u_c2 * a1 * a1 * flicker;
}`,

  glcarbon: `${SIG} {
  vec2 u = 8.0 * p;
  float weave = mod(floor(u.x) + floor(u.y), 2.0);
  vec2 fu = fract(u);
  float thread = mix(fu.y, fu.x, weave);
  float shade = 0.4 + 0.4 * sin(3.14159265 * thread);
  float sheen = pow(0.5 + 0.5 * sin(2.0 * (p.x + p.y) - 1.5 * t), 8.0);
  return mix(0.30 * u_c1, 0.75 * u_c1, shade) + 0.5 * u_c2 * sheen;
}`,

  glradiation: `${SIG} {
  float r = length(p);
  float a = atan(p.y, abs(p.x) < 1e-6 ? 1e-6 : p.x);
  float rings = pow(0.5 + 0.5 * sin(14.0 * r - 3.0 * t), 4.0);
  float tre = 0.5 + 0.5 * cos(3.0 * a);
  return vec3(0.03, 0.025, 0.0) + u_c1 * rings * (0.4 + 0.6 * tre) + u_c2 * exp(-1.6 * r) + 0.5 * u_c2 * rings * tre * tre * tre;
}`,

  glclouds: `${SIG} {
  vec2 q = q0;
  vec2 wind = vec2(-cos(u_dir), sin(u_dir));
  float ny = clamp(q.y + 0.5, 0.0, 1.0);
  float dusk = clamp(1.6 * ((u_c3.r - u_c3.b) - (u_c1.r - u_c1.b)), 0.0, 1.0);
  vec3 mid = mix(u_c3, u_c1, 0.5) + vec3(0.16, -0.03, 0.10) * dusk;
  vec3 sky = mix(u_c3, mid, smoothstep(0.0, 0.5, ny));
  sky = mix(sky, u_c1, smoothstep(0.42, 0.96, ny));
  vec2 q1 = q * vec2(1.6, 3.0) + wind * 0.035 * t;
  vec2 warp = vec2(fbm(q1 + vec2(0.0, 3.7)), fbm(q1 + vec2(5.2, 1.3)));
  vec2 wq = q1 + 0.9 * warp;
  float n = fbm(wq);
  float i = u_intensity;
  float cloud = smoothstep(0.71 - 0.50 * i, 0.905 - 0.25 * i, n);
  float nUp = fbm(wq + vec2(0.0, 0.12));
  float nDown = fbm(wq - vec2(0.0, 0.12));
  float shade = clamp(0.55 + 5.0 * (nUp - n), 0.0, 1.0);
  float under = clamp(6.0 * (n - nDown), 0.0, 1.0);
  vec3 day = mix(0.7 * u_c2, u_c2, shade);
  vec3 duskCol = mix(u_c2 * mix(0.6, 0.26, dusk), 1.15 * u_c3, 1.3 * under);
  vec3 cloudCol = mix(day, duskCol, dusk);
  vec3 col = mix(sky, cloudCol, 0.96 * cloud);
  vec2 q2 = q * vec2(3.2, 6.0) + wind * 0.018 * t + vec2(0.0, 2.0);
  float far = 0.4 * smoothstep(0.55, 0.85, fbm(q2));
  col = mix(col, mix(u_c2, sky, 0.35), far * (1.0 - cloud));
  col = mix(col, u_c3, 0.3 * (1.0 - ny) * (1.0 - ny));
  float sun = fall(0.0, 0.5, length(vec2(1.25 * q.x, 1.4 * (q.y + 0.6))));
  col = mix(col, min(1.4 * u_c3 + 0.06, vec3(1.0)), 0.7 * sun * dusk);
  fxA = clamp(0.96 * cloud + 0.55 * far * (1.0 - cloud) + 0.07, 0.0, 1.0);
  if (u_glass > 0.5) {
    fxA = clamp(cloud + 0.5 * far * (1.0 - cloud), 0.0, 1.0);
    col = mix(min(mix(0.90 * u_c2, u_c2, shade), vec3(0.93)), min(duskCol + 0.14 * u_c3 * under, vec3(0.97)), dusk);
  }
  return col;
}`,

  rainglass: `
float bestH;
vec2 bestOff;
void consider(float h, vec2 off) {
  if (h > bestH) { bestH = h; bestOff = off; }
}
${SIG} {
  vec2 uv = vec2(p.x, -p.y);
  float k = 7.0 + 7.0 * u_intensity;
  vec2 g = uv * k;
  float col0 = floor(g.x);
  float wet = 0.0;
  bestH = 0.0;
  bestOff = vec2(0.0);
  for (int dc = -1; dc <= 1; dc++) {
    float c = col0 + float(dc);
    float seed = hash(vec2(c, 1.0));
    float cx = c + 0.5 + 0.6 * (seed - 0.5);
    for (int j = 0; j < 2; j++) {
      float fj = float(j);
      float s1 = hash(vec2(c, 13.0 + 7.0 * fj));
      float s2 = hash(vec2(1.7 * c + 3.0 * fj, 5.0));
      float speed = 0.16 + 1.15 * s1;
      float head = (fract(s2 + 0.11 * speed * t) - 0.5) * (k + 3.0);
      float dx = cx + 0.45 * (s1 - 0.5);
      float radius = 0.16 + 0.58 * s1 * s1;
      vec2 off = vec2(g.x - dx, g.y - head) / radius;
      off.y *= off.y < 0.0 ? 0.50 + 0.55 * s2 : 0.92 + 0.22 * s1;
      consider(sqrt(max(0.0, 1.0 - dot(off, off))), off);
      if (g.y < head && abs(g.x - dx) < 0.16) wet = max(wet, 0.07 + 0.13 * s1);
    }
    float row = floor(g.y);
    float h1 = hash(vec2(c, row));
    if (h1 >= 0.6) {
      float h2 = hash(vec2(c, row + 31.0));
      vec2 centre = vec2(cx + 0.7 * (h1 - 0.5), row + 0.5 + 0.5 * (h2 - 0.5));
      vec2 off = (g - centre) / (0.07 + 0.24 * h2 * h2);
      off.y *= 0.7 + 0.55 * h1;
      consider(0.7 * sqrt(max(0.0, 1.0 - dot(off, off))), off);
    }
  }
  float cells = 24.0 + 16.0 * u_intensity;
  vec2 gc = uv * cells;
  vec2 base = floor(gc);
  for (int dy = -1; dy <= 1; dy++) {
    for (int dx = -1; dx <= 1; dx++) {
      vec2 cell = base + vec2(float(dx), float(dy));
      if (hash(cell) < 0.58) continue;
      vec2 centre = cell + vec2(hash(cell + 3.0), hash(cell + 9.0));
      float rr = 0.09 + 0.34 * hash(cell + 5.0) * hash(cell + 5.0);
      vec2 off = (gc - centre) / rr;
      consider(0.5 * sqrt(max(0.0, 1.0 - dot(off, off))), off);
    }
  }
  vec3 n = normalize(vec3(-bestOff, 1.25));
  vec3 light = normalize(vec3(-0.5, 0.6, 0.7));
  float spec = pow(max(0.0, dot(n, light)), 22.0);
  float rim = pow(1.0 - clamp(n.z, 0.0, 1.0), 1.6);
  float inside = smoothstep(0.02, 0.12, bestH);
  al = 0.85 * spec + 0.45 * rim * inside + 0.12 * inside + 0.18 * wet + 0.05;
  return 1.2 * vec3(spec) + 0.5 * u_c2 * rim * inside + 0.03 * u_c1;
}`,
};

/** The fragment program of a variant; a variant without one of its own gets glplasma's. */
export function fragmentSource(variant: string): string {
  const body = isShaderVariant(variant) ? BODIES[variant] : BODIES.glplasma;
  return `${PRELUDE}\n${body}\n${MAIN}`;
}
