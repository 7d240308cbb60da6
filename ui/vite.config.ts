import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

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
        // The foundation both window roots share.
        manualChunks(id) {
          if (id.includes('/src/core/') && !id.endsWith('Root.tsx')) return 'core';
          if (id.includes('/node_modules/zustand/')) return 'core';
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
  },
});
