// Serves the harness page: node src/builder/workspace/harness/serve.mjs (from ui/).
import { createServer } from 'vite';
import react from '@vitejs/plugin-react';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const src = join(here, '..', '..', '..');
const server = await createServer({
  configFile: false,
  root: here,
  plugins: [react()],
  server: { port: Number(process.env.PORT || 5199), host: '127.0.0.1', fs: { allow: [join(src, '..')] } },
});
await server.listen();
console.log(`harness: http://127.0.0.1:${server.config.server.port}/`);
