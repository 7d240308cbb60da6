#!/usr/bin/env node
// Checks the front end's layering (docs/architecture.md): a file under
// src/<layer>/ imports only from its own layer or lower ones, and an import
// from another top folder of src names an index (index.ts or index.tsx) of a
// folder holding the target, never a file past it; inside one layer the
// sub-folders import each other freely. Only tests import src/test. Static
// imports, `export ... from`, `import type` and dynamic `import()` all count;
// `vi.mock` paths are left alone, and non-code assets (CSS, JSON) only obey
// the layers.
//
//   node scripts/check-layers.mjs             check src (runs the self-test first)
//   node scripts/check-layers.mjs --self-test only the self-test

import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

/** Lowest first: a layer may import from itself and the layers before it. */
export const LAYERS = ['core', 'kit', 'glass', 'tile', 'backgrounds', 'presets', 'popup', 'panels', 'onboarding', 'shuffle', 'builder'];

const CODE = /\.(tsx?|mts)$/;
const EXTENSIONS = ['.ts', '.tsx', '.mts'];

/** The relative module specifiers a source file names, with their lines. */
export function importsOf(fileName, text) {
  const sf = ts.createSourceFile(fileName, text, ts.ScriptTarget.Latest, true, fileName.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS);
  const out = [];
  const add = (node) => {
    if (!ts.isStringLiteralLike(node)) return;
    out.push({ spec: node.text, line: sf.getLineAndCharacterOfPosition(node.getStart(sf)).line + 1 });
  };
  const visit = (node) => {
    if ((ts.isImportDeclaration(node) || ts.isExportDeclaration(node)) && node.moduleSpecifier) add(node.moduleSpecifier);
    else if (ts.isImportEqualsDeclaration(node) && ts.isExternalModuleReference(node.moduleReference)) add(node.moduleReference.expression);
    else if (ts.isCallExpression(node) && node.expression.kind === ts.SyntaxKind.ImportKeyword && node.arguments.length > 0) add(node.arguments[0]);
    else if (ts.isImportTypeNode(node) && ts.isLiteralTypeNode(node.argument)) add(node.argument.literal);
    ts.forEachChild(node, visit);
  };
  visit(sf);
  return out.filter((i) => i.spec.startsWith('.'));
}

/**
 * The violations among `files` (paths relative to src, '/'-separated, mapped
 * to their text). `isFile` answers whether a src-relative path is a file
 * (defaults to membership in `files`).
 */
export function checkLayers(files, isFile = (p) => files.has(p)) {
  const problems = [];
  const posix = (p) => p.split(sep).join('/');
  const norm = (from, spec) => posix(join(dirname(from), spec));
  const resolveSpec = (from, spec) => {
    // Vite's suffixes (?worker, ?url, ?raw) name the same file.
    const base = norm(from, spec.replace(/\?.*$/, ''));
    if (base.startsWith('..')) return null;
    if (isFile(base)) return base;
    for (const ext of EXTENSIONS) if (isFile(base + ext)) return base + ext;
    for (const ext of EXTENSIONS) if (isFile(`${base}/index${ext}`)) return `${base}/index${ext}`;
    return null;
  };
  const indexOf = (dir) => {
    for (const ext of EXTENSIONS) if (isFile(`${dir}/index${ext}`)) return `${dir}/index${ext}`;
    return null;
  };
  // The folders with an index that hold `file` (below src itself), innermost first.
  const unitsOf = (file) => {
    const units = [];
    for (let dir = dirname(file); dir !== '.' && dir !== ''; dir = dirname(dir)) {
      const index = indexOf(dir);
      if (index) units.push({ dir, index });
    }
    return units;
  };
  const topOf = (file) => (file.includes('/') ? file.split('/')[0] : '');
  const layerOf = (file) => LAYERS.indexOf(topOf(file));
  const isTest = (file) => /\.test\.tsx?$/.test(file) || file.startsWith('test/');

  for (const [file, text] of files) {
    if (!CODE.test(file)) continue;
    for (const { spec, line } of importsOf(file, text)) {
      const where = `${file}:${line}`;
      const target = resolveSpec(file, spec);
      if (target === null) {
        if (!norm(file, spec).startsWith('..')) problems.push(`${where}: '${spec}' names no file under src`);
        continue;
      }
      if (target.startsWith('test/') && !isTest(file)) {
        problems.push(`${where}: '${spec}' is test support, imported by a file that is not a test`);
        continue;
      }
      const from = layerOf(file);
      const to = layerOf(target);
      if (from >= 0 && to > from) {
        problems.push(`${where}: '${spec}' imports the higher layer ${LAYERS[to]} from ${LAYERS[from]}`);
        continue;
      }
      if (!CODE.test(target)) continue;
      // Across folders of src, through an index of a folder holding the target
      // (the outermost one is suggested); inside a layer its sub-folders are its own.
      if (topOf(file) === topOf(target)) continue;
      const units = unitsOf(target);
      if (units.length > 0 && !units.some((u) => u.index === target)) {
        const outer = units[units.length - 1].dir;
        const via = posix(relative(dirname(file), outer));
        problems.push(`${where}: '${spec}' reaches past ${outer}/ (import '${via.startsWith('.') ? via : `./${via}`}' instead)`);
      }
    }
  }
  return problems;
}

/** The rules on a small tree: each bad import caught, each good one let through. */
export function selfTest() {
  const files = new Map([
    ['core/index.ts', "export * from './store/model';\nexport * from './i18n';"],
    ['core/store/model.ts', "import { t } from '../i18n';\nexport const m = t;"],
    ['core/i18n/index.ts', "export * from './translate';"],
    ['core/i18n/translate.ts', 'export const t = 1;'],
    ['core/bad.ts', "import { x } from '../kit';\nimport { t } from './i18n/translate';"],
    ['kit/inner.ts', "import { t } from '../core/i18n';\nimport { u } from '../core/i18n/translate';"],
    ['popup/view/index.ts', "export * from './view';"],
    ['popup/view/view.ts', "import { p } from '../cells/cell';\nexport const v = p;"],
    ['popup/cells/cell.ts', 'export const p = 1;'],
    ['popup/root.ts', "import { v } from './view/view';"],
    ['panels/uses.ts', "import { v } from '../popup/view';\nimport { p } from '../popup/cells/cell';\nimport { w } from '../popup/view/view';"],
    ['kit/index.ts', "export { x } from './x';"],
    ['kit/x.ts', "import { m } from '../core';\nexport const x = m;"],
    ['kit/lazy.ts', "export const load = () => import('../tile/packs');"],
    ['kit/type.ts', "export type T = import('../tile').T;"],
    ['kit/past.ts', "export { m } from '../core/store/model';"],
    ['kit/test.test.ts', "import { setup } from '../test/setup';"],
    ['kit/prod.ts', "import { setup } from '../test/setup';"],
    ['kit/style.ts', "import '../core/theme.css';"],
    ['kit/missing.ts', "import { y } from './nowhere';"],
    ['kit/worker.ts', "import W from './x?worker';"],
    ['tile/index.ts', "export * from './packs';\nexport type T = number;"],
    ['tile/packs/index.tsx', "import { x } from '../../kit';\nexport const p = x;"],
    ['tile/own.ts', "import { p } from './packs';\nimport { x } from '../kit/index';"],
    ['test/setup.ts', "import { p } from '../tile';\nexport const setup = p;"],
    ['core/theme.css', ''],
    ['main.tsx', "import './core/theme.css';\nconst B = () => import('./tile');\nimport { E } from './kit/x';"],
  ]);
  const got = checkLayers(files).sort();
  const want = [
    "core/bad.ts:1: '../kit' imports the higher layer kit from core",
    "kit/inner.ts:2: '../core/i18n/translate' reaches past core/ (import '../core' instead)",
    "panels/uses.ts:3: '../popup/view/view' reaches past popup/view/ (import '../popup/view' instead)",
    "kit/lazy.ts:1: '../tile/packs' imports the higher layer tile from kit",
    "kit/missing.ts:1: './nowhere' names no file under src",
    "kit/past.ts:1: '../core/store/model' reaches past core/ (import '../core' instead)",
    "kit/prod.ts:1: '../test/setup' is test support, imported by a file that is not a test",
    "kit/type.ts:1: '../tile' imports the higher layer tile from kit",
    "main.tsx:3: './kit/x' reaches past kit/ (import './kit' instead)",
  ].sort();
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    console.error('check-layers self-test failed.\nwanted:\n  ' + want.join('\n  ') + '\ngot:\n  ' + got.join('\n  '));
    return false;
  }
  return true;
}

function readTree(root) {
  const files = new Map();
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (CODE.test(entry.name) && !entry.name.endsWith('.d.ts')) files.set(relative(root, path).split(sep).join('/'), readFileSync(path, 'utf8'));
    }
  };
  walk(root);
  return files;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (!selfTest()) process.exit(1);
  if (!process.argv.includes('--self-test')) {
    const src = join(dirname(fileURLToPath(import.meta.url)), '..', 'src');
    const files = readTree(src);
    const problems = checkLayers(files, (p) => existsSync(join(src, p)) && statSync(join(src, p)).isFile());
    if (problems.length > 0) {
      console.error(`Layering: ${problems.length} import(s) break the layers (docs/architecture.md):\n  ${problems.join('\n  ')}`);
      process.exit(1);
    }
  }
}
