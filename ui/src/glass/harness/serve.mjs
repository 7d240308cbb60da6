// Serves the glass harness page (for the end-to-end test and the benchmark).
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveHarness } from '../../../scripts/serve-harness.mjs';

export const serveGlassHarness = () => serveHarness(dirname(fileURLToPath(import.meta.url)), 'glass');
