#!/usr/bin/env bash
# Builds the front end, then the native program (which embeds it).
set -euo pipefail
cd "$(dirname "$0")/.."
# Analytics (optional): one setting for both halves. The page sends its
# events to VK_ANALYTICS_HOST (VK_ANALYTICS_HOST_EU for EU keys) with
# VK_ANALYTICS_APP_KEY; the native side allows exactly those addresses in the
# pages' content-security policy. See docs/analytics.md.
export VK_ANALYTICS_HOST="${VK_ANALYTICS_HOST:-}"
export VK_ANALYTICS_HOST_EU="${VK_ANALYTICS_HOST_EU:-}"
export VK_ANALYTICS_APP_KEY="${VK_ANALYTICS_APP_KEY:-}"
if [ -f ui/package.json ]; then
  (cd ui && npm run build --silent)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVK_ANALYTICS_HOST="$VK_ANALYTICS_HOST" -DVK_ANALYTICS_HOST_EU="$VK_ANALYTICS_HOST_EU" >/dev/null
cmake --build build -j"$(nproc)"
