#!/usr/bin/env bash
# Builds and checks the front end: installs the locked packages, verifies the
# generated artwork, runs the unit tests, builds ui/dist and checks the
# first-load JavaScript budget.
set -euo pipefail
cd "$(dirname "$0")/../ui"
npm ci --no-audit --no-fund
node scripts/gen-artwork.mjs --check
npm test
npm run build
node scripts/measure-size.mjs dist --max 350
