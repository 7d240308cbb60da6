import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Analytics is one build setting for the page and the native side
// (docs/analytics.md): VK_ANALYTICS_HOST, VK_ANALYTICS_HOST_EU and
// VK_ANALYTICS_APP_KEY, which scripts/build.sh also hands to CMake for the
// content-security policy. The page reads them under the VITE_ names.
for (const name of ['ANALYTICS_HOST', 'ANALYTICS_HOST_EU', 'ANALYTICS_APP_KEY']) {
  const shared = process.env[`VK_${name}`];
  const own = process.env[`VITE_${name}`];
  if (shared !== undefined && own !== undefined && own !== shared) {
    throw new Error(`VITE_${name} and VK_${name} differ: set VK_${name} only`);
  }
  if (shared !== undefined) process.env[`VITE_${name}`] = shared;
}

export default defineConfig({
  plugins: [react()],
  base: '/',
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    emptyOutDir: true,
    // The page is served under a strict content-security policy: keep scripts
    // in files (no inline module preload polyfill) and never inline assets as
    // scripts.
    modulePreload: { polyfill: false },
    target: 'safari16',
    chunkSizeWarningLimit: 1200,
    rollupOptions: {
      output: {
        // The foundation both window roots share; the heavy libraries each in
        // a chunk of their own, loaded with the first view that needs them
        // (first-load budget: `npm run size`).
        manualChunks(id) {
          if (id.includes('/src/core/') && !id.endsWith('Root.tsx')) return 'core';
          if (id.includes('/node_modules/zustand/')) return 'core';
          if (id.includes('/node_modules/three/')) return 'three';
          if (id.includes('/node_modules/lottie-web/')) return 'lottie';
          if (/\/node_modules\/(framer-motion|motion-dom|motion-utils)\//.test(id)) return 'motion';
          return undefined;
        },
      },
    },
  },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    setupFiles: ['src/test/setup.ts'],
    // CI runs on a loaded machine: a test that mounts a whole window first
    // transforms and loads its lazy chunks, which can take seconds there.
    // Waits in the tests poll for what they assert; these bounds only end a
    // test that would never pass.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // The main Vitest process transforms every module its workers load and
    // answers their reports, each within a fixed 60 s. With a worker per core
    // on a machine busy with other work it fell behind (every test passed, the
    // run failed on "Timeout calling onTaskUpdate"); half the cores keeps it
    // ahead.
    maxWorkers: '50%',
  },
});
