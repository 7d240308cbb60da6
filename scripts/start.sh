#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a simulated macOS
# in ~/.vellumkite/sim (or --home DIR). It prints the desktop page's address.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
exec build/bin/vellumkite "$@"
