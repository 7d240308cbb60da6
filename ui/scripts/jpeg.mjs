// Baseline JPEG (4:4:4, standard Huffman tables) written and read by our own
// code, so generated pictures come out the same bytes on every run and the
// checks can measure what a decoder really shows.

// ---------------------------------------------------------------- baseline JPEG encoder

const ZIGZAG = [
  0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55,
  62, 63,
];
const LUMA_Q = [
  16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87,
  80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92,
  95, 98, 112, 100, 103, 99,
];
const CHROMA_Q = [
  17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99,
  99, 99, ...new Array(32).fill(99),
];
const DC_LUMA = { bits: [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], vals: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] };
const DC_CHROMA = { bits: [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], vals: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] };
const AC_LUMA = {
  bits: [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d],
  vals: [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
    0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
    0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
  ],
};
const AC_CHROMA = {
  bits: [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77],
  vals: [
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32,
    0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16,
    0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
    0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9,
    0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
  ],
};

for (const t of [DC_LUMA, DC_CHROMA, AC_LUMA, AC_CHROMA]) {
  if (t.bits.reduce((a, b) => a + b, 0) !== t.vals.length) throw new Error('bad Huffman table');
}

/** Canonical Huffman codes: symbol -> [code, length]. */
function huffmanCodes({ bits, vals }) {
  const codes = new Map();
  let code = 0;
  let k = 0;
  for (let len = 1; len <= 16; len++) {
    for (let i = 0; i < bits[len - 1]; i++) codes.set(vals[k++], [code++, len]);
    code <<= 1;
  }
  return codes;
}

function scaledQuant(base, quality) {
  const s = quality < 50 ? 5000 / quality : 200 - quality * 2;
  return base.map((q) => Math.min(255, Math.max(1, Math.floor((q * s + 50) / 100))));
}

class BitWriter {
  constructor() {
    this.bytes = [];
    this.acc = 0;
    this.n = 0;
  }
  write(code, len) {
    for (let i = len - 1; i >= 0; i--) {
      this.acc = (this.acc << 1) | ((code >> i) & 1);
      if (++this.n === 8) {
        this.bytes.push(this.acc);
        if (this.acc === 0xff) this.bytes.push(0); // byte stuffing
        this.acc = 0;
        this.n = 0;
      }
    }
  }
  flush() {
    while (this.n !== 0) this.write(1, 1);
  }
}

const COS = Array.from({ length: 64 }, (_, i) => {
  const x = i >> 3;
  const u = i & 7;
  return Math.cos(((2 * x + 1) * u * Math.PI) / 16);
});
const C = (u) => (u === 0 ? Math.SQRT1_2 : 1);

function fdct(block) {
  const out = new Float64Array(64);
  const tmp = new Float64Array(64);
  for (let y = 0; y < 8; y++)
    for (let u = 0; u < 8; u++) {
      let s = 0;
      for (let x = 0; x < 8; x++) s += block[y * 8 + x] * COS[x * 8 + u];
      tmp[y * 8 + u] = (C(u) * s) / 2;
    }
  for (let u = 0; u < 8; u++)
    for (let v = 0; v < 8; v++) {
      let s = 0;
      for (let y = 0; y < 8; y++) s += tmp[y * 8 + u] * COS[y * 8 + v];
      out[v * 8 + u] = (C(v) * s) / 2;
    }
  return out;
}

function magnitude(v) {
  const a = Math.abs(v);
  let n = 0;
  while (a >> n) n++;
  return [n, v < 0 ? v + (1 << n) - 1 : v];
}

/** Encodes RGB pixels (Uint8Array, 3 bytes per pixel) as a baseline 4:4:4 JPEG. */
export function encodeJpeg(rgb, width, height, quality = 88) {
  const qY = scaledQuant(LUMA_Q, quality);
  const qC = scaledQuant(CHROMA_Q, quality);
  const hDcY = huffmanCodes(DC_LUMA);
  const hAcY = huffmanCodes(AC_LUMA);
  const hDcC = huffmanCodes(DC_CHROMA);
  const hAcC = huffmanCodes(AC_CHROMA);
  const out = [];
  const u16 = (v) => [(v >> 8) & 0xff, v & 0xff];
  // A marker segment: the marker, its length (itself included), its payload.
  const segment = (m, payload) => out.push(0xff, m, ...u16(payload.length + 2), ...payload);

  out.push(0xff, 0xd8);
  segment(0xe0, [0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, ...u16(1), ...u16(1), 0, 0]);
  for (const [id, q] of [
    [0, qY],
    [1, qC],
  ]) {
    segment(0xdb, [id, ...ZIGZAG.map((z) => q[z])]);
  }
  segment(0xc0, [8, ...u16(height), ...u16(width), 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]);
  for (const [cls, t] of [
    [0x00, DC_LUMA],
    [0x10, AC_LUMA],
    [0x01, DC_CHROMA],
    [0x11, AC_CHROMA],
  ]) {
    segment(0xc4, [cls, ...t.bits, ...t.vals]);
  }
  segment(0xda, [3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]);

  const bw = new BitWriter();
  const prevDc = [0, 0, 0];
  const comps = [
    { q: qY, dc: hDcY, ac: hAcY },
    { q: qC, dc: hDcC, ac: hAcC },
    { q: qC, dc: hDcC, ac: hAcC },
  ];
  const blocks = [new Float64Array(64), new Float64Array(64), new Float64Array(64)];
  for (let by = 0; by < height; by += 8) {
    for (let bx = 0; bx < width; bx += 8) {
      for (let y = 0; y < 8; y++)
        for (let x = 0; x < 8; x++) {
          const px = Math.min(width - 1, bx + x);
          const py = Math.min(height - 1, by + y);
          const i = (py * width + px) * 3;
          const r = rgb[i];
          const g = rgb[i + 1];
          const b = rgb[i + 2];
          blocks[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
          blocks[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b;
          blocks[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
      for (let c = 0; c < 3; c++) {
        const { q, dc, ac } = comps[c];
        const coef = fdct(blocks[c]);
        const zz = new Int32Array(64);
        for (let i = 0; i < 64; i++) zz[i] = Math.round(coef[ZIGZAG[i]] / q[ZIGZAG[i]]);
        const diff = zz[0] - prevDc[c];
        prevDc[c] = zz[0];
        const [dn, dv] = magnitude(diff);
        const [dcCode, dcLen] = dc.get(dn);
        bw.write(dcCode, dcLen);
        if (dn) bw.write(dv, dn);
        let run = 0;
        for (let i = 1; i < 64; i++) {
          if (zz[i] === 0) {
            run++;
            continue;
          }
          while (run > 15) {
            const [c16, l16] = ac.get(0xf0);
            bw.write(c16, l16);
            run -= 16;
          }
          const [an, av] = magnitude(zz[i]);
          const [acCode, acLen] = ac.get((run << 4) | an);
          bw.write(acCode, acLen);
          bw.write(av, an);
          run = 0;
        }
        if (run > 0) {
          const [eob, eobLen] = ac.get(0x00);
          bw.write(eob, eobLen);
        }
      }
    }
  }
  bw.flush();
  out.push(...bw.bytes, 0xff, 0xd9);
  return Uint8Array.from(out);
}


// ---------------------------------------------------------------- baseline JPEG decoder

/**
 * Decodes a baseline, non-subsampled, three-component JPEG (what encodeJpeg
 * writes) to RGB pixels. Throws on anything else.
 */
export function decodeJpeg(bytes) {
  let p = 2;
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) throw new Error('not a JPEG');
  const qt = [];
  const dcT = [];
  const acT = [];
  let width = 0;
  let height = 0;
  let comps = [];
  const u16 = (i) => (bytes[i] << 8) | bytes[i + 1];
  for (;;) {
    if (bytes[p] !== 0xff) throw new Error('bad marker');
    const m = bytes[p + 1];
    const len = u16(p + 2);
    const seg = p + 4;
    if (m === 0xdb) {
      for (let i = seg; i < p + 2 + len; i += 65) qt[bytes[i] & 15] = Array.from(bytes.subarray(i + 1, i + 65));
    } else if (m === 0xc0) {
      height = u16(seg + 1);
      width = u16(seg + 3);
      const n = bytes[seg + 5];
      comps = [];
      for (let c = 0; c < n; c++) {
        const o = seg + 6 + c * 3;
        if (bytes[o + 1] !== 0x11) throw new Error('subsampled JPEG not supported');
        comps.push({ id: bytes[o], q: bytes[o + 2] });
      }
    } else if (m === 0xc4) {
      let i = seg;
      while (i < p + 2 + len) {
        const cls = bytes[i];
        const bits = Array.from(bytes.subarray(i + 1, i + 17));
        const count = bits.reduce((a, b) => a + b, 0);
        const vals = Array.from(bytes.subarray(i + 17, i + 17 + count));
        const lookup = new Map();
        for (const [sym, [code, l]] of huffmanCodes({ bits, vals })) lookup.set((l << 16) | code, sym);
        (cls >> 4 ? acT : dcT)[cls & 15] = lookup;
        i += 17 + count;
      }
    } else if (m === 0xda) {
      const n = bytes[seg];
      for (let c = 0; c < n; c++) {
        const sel = bytes[seg + 2 + c * 2];
        comps[c].dc = dcT[sel >> 4];
        comps[c].ac = acT[sel & 15];
      }
      p += 2 + len;
      break;
    } else if (m >= 0xc1 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc) {
      throw new Error('only baseline JPEG is supported');
    }
    p += 2 + len;
  }
  if (comps.length !== 3) throw new Error('expected three components');

  // Entropy-coded data with byte stuffing.
  let acc = 0;
  let nbits = 0;
  const bit = () => {
    if (nbits === 0) {
      let b = bytes[p++];
      if (b === 0xff) {
        const next = bytes[p];
        if (next === 0) p++;
        else b = 0xff; // a marker: pad with ones
      }
      acc = b;
      nbits = 8;
    }
    nbits--;
    return (acc >> nbits) & 1;
  };
  const decodeSym = (table) => {
    let code = 0;
    for (let l = 1; l <= 16; l++) {
      code = (code << 1) | bit();
      const s = table.get((l << 16) | code);
      if (s !== undefined) return s;
    }
    throw new Error('bad Huffman code');
  };
  const receive = (n) => {
    let v = 0;
    for (let i = 0; i < n; i++) v = (v << 1) | bit();
    return n && v < 1 << (n - 1) ? v - (1 << n) + 1 : v;
  };

  const planes = comps.map(() => new Float64Array(width * height));
  const prevDc = [0, 0, 0];
  const coef = new Float64Array(64);
  const tmp = new Float64Array(64);
  for (let by = 0; by < height; by += 8) {
    for (let bx = 0; bx < width; bx += 8) {
      for (let c = 0; c < 3; c++) {
        const comp = comps[c];
        const q = qt[comp.q];
        coef.fill(0);
        const t = decodeSym(comp.dc);
        prevDc[c] += receive(t);
        coef[0] = prevDc[c] * q[0];
        for (let k = 1; k < 64; ) {
          const rs = decodeSym(comp.ac);
          const r = rs >> 4;
          const s = rs & 15;
          if (s === 0) {
            if (r !== 15) break;
            k += 16;
            continue;
          }
          k += r;
          coef[ZIGZAG[k]] = receive(s) * q[k];
          k++;
        }
        // inverse DCT, separable
        for (let y = 0; y < 8; y++)
          for (let x = 0; x < 8; x++) {
            let s = 0;
            for (let u = 0; u < 8; u++) s += C(u) * coef[y * 8 + u] * COS[x * 8 + u];
            tmp[y * 8 + x] = s / 2;
          }
        const plane = planes[c];
        for (let x = 0; x < 8; x++)
          for (let y = 0; y < 8; y++) {
            let s = 0;
            for (let v = 0; v < 8; v++) s += C(v) * tmp[v * 8 + x] * COS[y * 8 + v];
            const px = bx + x;
            const py = by + y;
            if (px < width && py < height) plane[py * width + px] = s / 2;
          }
      }
    }
  }
  const rgb = new Uint8Array(width * height * 3);
  const clamp8 = (v) => (v < 0 ? 0 : v > 255 ? 255 : Math.round(v));
  for (let i = 0; i < width * height; i++) {
    const Y = planes[0][i] + 128;
    const cb = planes[1][i];
    const cr = planes[2][i];
    rgb[i * 3] = clamp8(Y + 1.402 * cr);
    rgb[i * 3 + 1] = clamp8(Y - 0.344136 * cb - 0.714136 * cr);
    rgb[i * 3 + 2] = clamp8(Y + 1.772 * cb);
  }
  return { width, height, rgb };
}
