// Build settings of a harness page (a test and benchmark fixture, never part
// of the shipped page). The harness folder holds only its main.tsx and its
// settings; the page around it is the same for every harness and written here.
import react from '@vitejs/plugin-react';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const uiDir = join(dirname(fileURLToPath(import.meta.url)), '..');

const page = (title) => `<!doctype html>
<html lang="en">
  <head>
    <meta charset="UTF-8" />
    <title>${title}</title>
    <style>
      html, body { margin: 0; height: 100%; overflow: hidden; background: #222; }
      #root { position: absolute; inset: 0; }
    </style>
  </head>
  <body>
    <div id="root"></div>
    <script type="module" src="./main.tsx"></script>
  </body>
</html>
`;

/** Vite settings for the harness in `here`, built into node_modules/.vk-<name>-harness. */
export function harnessConfig(here, name, title) {
  const html = join(here, 'index.html');
  return {
    root: here,
    base: './',
    plugins: [
      react(),
      {
        name: 'harness-page',
        resolveId: (id) => (id === html ? html : null),
        load: (id) => (id === html ? page(title) : null),
      },
    ],
    publicDir: join(uiDir, 'public'),
    logLevel: 'warn',
    build: {
      outDir: join(uiDir, 'node_modules', `.vk-${name}-harness`),
      emptyOutDir: true,
      target: 'es2020',
      chunkSizeWarningLimit: 1200,
      rollupOptions: { input: html },
    },
  };
}
