// Serves the harness page: node src/builder/workspace/harness/serve.mjs (from ui/).
// Pieces not in the tree yet are replaced by the stand-ins in stubs/.
import { createServer } from 'vite';
import react from '@vitejs/plugin-react';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const src = join(here, '..', '..', '..');
const alias = [];
if (!existsSync(join(src, 'tile', 'index.ts'))) alias.push({ find: /^(\.\.\/)+tile$/, replacement: join(here, 'stubs', 'tile.tsx') });
if (!existsSync(join(src, 'builder', 'picker', 'index.ts'))) alias.push({ find: /^\.\.\/picker$/, replacement: join(here, 'stubs', 'picker.tsx') });
import { readFileSync } from 'node:fs';
const layoutIndex = readFileSync(join(src, 'popup', 'layout', 'index.ts'), 'utf8');
if (!layoutIndex.includes('colors')) alias.push({ find: /^(\.\.\/)+popup\/layout$/, replacement: join(here, 'stubs', 'popupLayout.ts') });
const server = await createServer({
  configFile: false,
  root: here,
  plugins: [react()],
  resolve: { alias },
  server: { port: Number(process.env.PORT || 5199), host: '127.0.0.1', fs: { allow: [join(src, '..')] } },
});
await server.listen();
console.log(`harness: http://127.0.0.1:${server.config.server.port}/ (stubs: ${alias.length})`);
