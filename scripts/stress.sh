#!/usr/bin/env bash
# Runs the whole test command N times, each on a fresh clone of the current
# commit, optionally while K other processes keep K cores busy, and prints a
# line a run with its time and what failed.
#
#   scripts/stress.sh [-n RUNS] [-k BUSY_CORES] [-f E2E_FILE] [-o LOG_DIR]
#
# -f runs only that end-to-end file (e.g. customise.test.mjs) after one build,
# N times on the same clone, instead of the whole command on N clones.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3 busy=0 only="" logs=""
while getopts "n:k:f:o:" opt; do
  case "$opt" in
    n) runs="$OPTARG" ;;
    k) busy="$OPTARG" ;;
    f) only="$OPTARG" ;;
    o) logs="$OPTARG" ;;
    *) echo "usage: $0 [-n RUNS] [-k BUSY_CORES] [-f E2E_FILE] [-o LOG_DIR]" >&2; exit 2 ;;
  esac
done
commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not part of the runs; testing $commit" >&2
fi
logs="${logs:-$(mktemp -d /tmp/vk-stress-logs-XXXXXX)}"
mkdir -p "$logs"
work=$(mktemp -d /tmp/vk-stress-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
for ((i = 0; i < busy; i++)); do
  yes >/dev/null &
  pids+=("$!")
done
echo "testing $commit, $runs run(s), $busy core(s) kept busy; logs in $logs"

# What failed in one run's output: ctest programs, Vitest files, end-to-end
# tests (TAP "not ok" lines), and the checks' own error lines.
failures() {
  {
    sed -n '/The following tests FAILED:/,/^Errors/p' "$1" | grep -E '^\s+[0-9]+ - ' | sed 's/^\s*/ctest: /'
    grep -E '^\s*(FAIL|×) ' "$1" | sed 's/^\s*/vitest: /' | sort -u
    grep -E '^\s*not ok [0-9]+ - ' "$1" | sed -E 's/^\s*not ok [0-9]+ - /e2e: /'
    grep -E '^(error|Error|npm ERR!)' "$1" | head -5
  } | paste -sd ';' - | sed 's/;/; /g'
}

clone() {
  rm -rf "$work/repo"
  git clone -q --no-hardlinks "$PWD" "$work/repo"
  git -C "$work/repo" checkout -q "$commit"
}

passed=0
if [ -n "$only" ]; then
  clone
  (cd "$work/repo" && scripts/install.sh && scripts/build.sh && cd tests/e2e && npm install --silent) >"$logs/build.log" 2>&1
fi
for ((r = 1; r <= runs; r++)); do
  log="$logs/run$r.log"
  start=$(date +%s)
  load=$(cut -d' ' -f1 /proc/loadavg)
  if [ -n "$only" ]; then
    rm -rf "$work/repo/build/e2e-failures"
    set +e
    (cd "$work/repo/tests/e2e" && node --test --test-concurrency=1 --test-timeout=600000 "./$only") >"$log" 2>&1
    rc=$?
    set -e
  else
    clone
    set +e
    (cd "$work/repo" && scripts/test.sh) >"$log" 2>&1
    rc=$?
    set -e
  fi
  secs=$(( $(date +%s) - start ))
  if [ "$rc" -eq 0 ]; then
    passed=$((passed + 1))
    echo "run $r: passed in ${secs} s (load at start $load)"
  else
    echo "run $r: FAILED (exit $rc) in ${secs} s (load at start $load): $(failures "$log")"
    [ -d "$work/repo/build/e2e-failures" ] && cp -r "$work/repo/build/e2e-failures" "$logs/run$r-e2e-failures"
  fi
done
echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
