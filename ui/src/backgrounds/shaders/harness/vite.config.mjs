// Builds the shader harness page (a test and benchmark fixture, never part of
// the shipped page): node -e "import('vite').then(v => v.build({ configFile: 'src/backgrounds/shaders/harness/vite.config.mjs' }))"
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';

const here = dirname(fileURLToPath(import.meta.url));

export default defineConfig({
  root: here,
  base: './',
  plugins: [react()],
  publicDir: join(here, '..', '..', '..', '..', 'public'),
  logLevel: 'warn',
  build: {
    outDir: join(here, '..', '..', '..', '..', 'node_modules', '.vk-shader-harness'),
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 1200,
  },
});
