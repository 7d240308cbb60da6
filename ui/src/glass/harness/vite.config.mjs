// Builds the glass harness page: node -e "import('vite').then(v => v.build({ configFile: 'src/glass/harness/vite.config.mjs' }))"
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { harnessConfig } from '../../../scripts/harness-page.mjs';

export default harnessConfig(dirname(fileURLToPath(import.meta.url)), 'glass', 'Glass harness');
