#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz by hand.
#
#   scripts/fuzz.sh SECONDS [TARGET...]   build, then fuzz each target (all by
#                                         default) for SECONDS
#   scripts/fuzz.sh merge [TARGET...]     minimise tests/fuzz/corpus/<target>
#                                         with what the last runs found
#
# The clang build goes into $VK_FUZZ_BUILD (default: build-fuzz beside the
# sources). Each run starts from tests/fuzz/corpus/<target> and keeps what it
# finds in $VK_FUZZ_BUILD/fuzz-work/<target>/ (the corpus in the tree is only
# read). A crash, leak, out-of-memory or time-out input is copied into
# tests/fuzz/pending/<target>/ as crash-<name>; once its fix lands, move it into
# corpus/<target>/, where fuzz_replay_<target> runs it in every build.
#
# Settings (environment):
#   VK_FUZZ_BUILD     build folder
#   VK_FUZZ_PARALLEL  targets fuzzed at once (default 1)
#   VK_FUZZ_JOBS      build jobs (default 3)
#   VK_FUZZ_KEEP_GOING=1  go on after a finding (libFuzzer's fork mode) instead
#                     of stopping the target at the first one
#   VK_FUZZ_ARGS      more libFuzzer flags
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VK_FUZZ_BUILD:-$root/build-fuzz}"
parallel="${VK_FUZZ_PARALLEL:-1}"
jobs="${VK_FUZZ_JOBS:-3}"
fuzz_dir="$root/tests/fuzz"

usage() {
  sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}

[ $# -ge 1 ] || usage
mode="$1"
shift
if [ "$mode" != merge ] && ! [[ "$mode" =~ ^[0-9]+$ ]]; then usage; fi

all_targets() {
  for f in "$fuzz_dir"/*.cpp; do
    n="$(basename "$f" .cpp)"
    [ "$n" = replay_main ] || echo "$n"
  done
}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(all_targets)
fi
for t in "${targets[@]}"; do
  if [ ! -f "$fuzz_dir/$t.cpp" ]; then
    echo "no such fuzz target: $t (targets: $(all_targets | tr '\n' ' '))" >&2
    exit 2
  fi
done

command -v clang++ >/dev/null || { echo "clang++ not found: the fuzz build needs clang" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVK_FUZZ=ON -DVK_BUILD_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

work="$build/fuzz-work"
mkdir -p "$work"

# ---- merge: the tree's corpus and the runs' finds, minimised ----
if [ "$mode" = merge ]; then
  for t in "${targets[@]}"; do
    src="$fuzz_dir/corpus/$t"
    out="$work/$t/merged"
    rm -rf "$out"
    mkdir -p "$out" "$work/$t/corpus"
    # Edges only (no hit counts): a corpus small enough to keep in the tree.
    # Inputs that once crashed (crash-*) stay whatever the coverage says.
    "$build/bin/fuzz_$t" -merge=1 -use_counters=0 -use_value_profile=0 "$out" "$src" "$work/$t/corpus" \
      >"$work/$t/merge.log" 2>&1 ||
      { echo "$t: merge failed, see $work/$t/merge.log" >&2; continue; }
    declare -A keep=()
    for f in "$out"/*; do
      [ -e "$f" ] || continue
      h="$(sha1sum <"$f" | cut -c1-40)"
      keep[$h]="$f"
    done
    for f in "$src"/*; do
      [ -e "$f" ] || continue
      h="$(sha1sum <"$f" | cut -c1-40)"
      if [ -n "${keep[$h]:-}" ]; then
        unset "keep[$h]"
      else
        case "$(basename "$f")" in crash-*) ;; *) rm "$f" ;; esac
      fi
    done
    for h in "${!keep[@]}"; do cp "${keep[$h]}" "$src/$h"; done
    unset keep
    echo "$t: $(find "$src" -type f | wc -l) files, $(du -sb "$src" | cut -f1) bytes"
  done
  exit 0
fi

# ---- fuzzing ----
seconds="$mode"

fuzz_one() {
  local t="$1" dir="$work/$1"
  rm -rf "$dir/artifacts"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local extra=()
  # Token dictionaries of the targets that read JSON or property lists.
  local dict=""
  case "$t" in
    message | command_args) dict="$fuzz_dir/json.dict" ;;
    dock_list | wallpaper_store) dict="$fuzz_dir/plist.dict" ;;
  esac
  [ -z "$dict" ] || extra+=(-dict="$dict")
  if [ "${VK_FUZZ_KEEP_GOING:-0}" = 1 ]; then
    extra+=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  fi
  # shellcheck disable=SC2086
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$dir/artifacts/" "${extra[@]}" ${VK_FUZZ_ARGS:-} \
    "$dir/corpus" "$fuzz_dir/corpus/$t" >"$dir/log" 2>&1 || true
}

report_one() {
  local t="$1" dir="$work/$1" log="$work/$1/log"
  local execs rate corp
  # The final statistics; in fork mode, or for a run cut short, the last
  # status line ("#N ... corp: units[/bytes] ... exec/s[:] N").
  execs="$(awk '/^stat::number_of_executed_units:/ {n = $2} END {print n}' "$log")"
  rate="$(awk '/^stat::average_exec_per_sec:/ {n = $2} END {print n}' "$log")"
  local status
  status="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
  [ -n "$execs" ] || execs="$(sed -E 's/^#([0-9]+).*/\1/' <<<"$status")"
  [ -n "$rate" ] || rate="$(sed -nE 's/.*exec\/s:? ([0-9]+).*/\1/p' <<<"$status")"
  corp="$(sed -nE 's/.*corp: ([0-9]+(\/[0-9]+[a-zA-Z]*)?).*/\1/p' <<<"$status")"
  local findings=0
  for a in "$dir"/artifacts/*; do
    [ -e "$a" ] || continue
    findings=$((findings + 1))
    local name kind hash dest
    name="$(basename "$a")"
    kind="${name%%-*}"
    hash="${name##*-}"
    mkdir -p "$fuzz_dir/pending/$t"
    if [ "$kind" = crash ]; then
      dest="$fuzz_dir/pending/$t/crash-${hash:0:12}"
    else
      dest="$fuzz_dir/pending/$t/crash-$kind-${hash:0:12}"
    fi
    cp "$a" "$dest"
    echo "  finding: $kind, input copied to ${dest#"$root"/}"
  done
  printf '%-16s execs %-10s exec/s %-7s corpus %-12s findings %s\n' \
    "$t" "${execs:-?}" "${rate:-?}" "${corp:-?}" "$findings"
  if [ "$findings" -gt 0 ]; then
    grep -m1 -E '^==[0-9]+==ERROR|check failed|runtime error|terminate called|Assertion' "$log" | sed 's/^/  /' || true
    grep -m5 -E '^ *#[0-9]+ 0x' "$log" | sed 's/^/  /' || true
    echo "  log: $log"
  fi
}

echo "fuzzing ${targets[*]} for $seconds s each, $parallel at once (logs in $work/<target>/log)"
running=0
for t in "${targets[@]}"; do
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
for t in "${targets[@]}"; do report_one "$t"; done
