// Measures the first-load JavaScript of the built page, Brotli-compressed:
// the entry script from dist/index.html, every chunk it imports statically,
// and the window root that the entry loads at once (the larger of the two).
// Usage: node scripts/measure-size.mjs [distDir] [--max KB]
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const args = process.argv.slice(2);
const dist = args.find((a) => !a.startsWith('--')) ?? 'dist';
const maxIdx = args.indexOf('--max');
const maxKb = maxIdx >= 0 ? Number(args[maxIdx + 1]) : 350;

const html = readFileSync(join(dist, 'index.html'), 'utf8');
const entry = /<script[^>]+src="\/([^"]+\.js)"/.exec(html)?.[1];
if (!entry) throw new Error('no entry script in index.html');

const br = (buf) =>
  brotliCompressSync(buf, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: buf.length } }).length;

const read = (rel) => readFileSync(join(dist, rel));
const staticImports = (code) =>
  [...code.matchAll(/(?:^|[;\n}])\s*import\s*(?:[\w*{}\s,$]+from\s*)?["']\.?\/?(?:assets\/)?([^"']+\.js)["']/g)].map((m) => `assets/${m[1].replace(/^assets\//, '')}`);
const dynamicImports = (code) => [...code.matchAll(/import\(\s*["']\.?\/?(?:assets\/)?([^"']+\.js)["']\s*\)/g)].map((m) => `assets/${m[1].replace(/^assets\//, '')}`);

function closure(start) {
  const seen = new Set();
  const stack = [start];
  while (stack.length) {
    const f = stack.pop();
    if (seen.has(f) || !existsSync(join(dist, f))) continue;
    seen.add(f);
    stack.push(...staticImports(read(f).toString('utf8')));
  }
  return seen;
}

const base = closure(entry);
const entryCode = read(entry).toString('utf8');
const roots = dynamicImports(entryCode).filter((f) => /Root/.test(f));
let worst = { name: '(none)', files: new Set() };
for (const r of roots) {
  const files = closure(r);
  for (const f of base) files.delete(f);
  const size = [...files].reduce((s, f) => s + br(read(f)), 0);
  const worstSize = [...worst.files].reduce((s, f) => s + br(read(f)), 0);
  if (size >= worstSize) worst = { name: r, files };
}

const rows = [...base, ...worst.files].map((f) => ({ f, raw: read(f).length, br: br(read(f)) }));
const total = rows.reduce((s, r) => s + r.br, 0);
for (const r of rows) console.log(`${r.f.padEnd(48)} ${String(r.raw).padStart(9)} B raw ${String(r.br).padStart(8)} B br`);
console.log(`first-load JavaScript (entry + ${worst.name}): ${(total / 1024).toFixed(1)} KB brotli (limit ${maxKb} KB)`);
if (total / 1024 > maxKb) {
  console.error('over budget');
  process.exit(1);
}
