#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: native (ctest),
# front end (Vitest) and end to end (headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ -f ui/package.json ]; then
  (cd ui && npm test --silent && node scripts/gen-artwork.mjs --check && node scripts/gen-preset-images.mjs --check && node src/kit/animations/generate.mjs --check &&
    node scripts/measure-size.mjs dist --max 350)
fi
# A failed end-to-end test leaves a folder of what the pages showed (screenshot,
# DOM of every window, console, the program's output) under build/e2e-failures.
rm -rf build/e2e-failures
if ! (cd tests/e2e && npm test --silent); then
  echo "End-to-end tests failed; screenshots, DOM and console of each failure: $(pwd)/build/e2e-failures" >&2
  ls -1 build/e2e-failures >&2 2>/dev/null || true
  exit 1
fi
