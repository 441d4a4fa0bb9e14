#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds each, as many at once
# as there are cores (each target is single-threaded). A target's source may
# name flags of its own in a "// fuzz-options: -flag=value" line, the most
# memory one allocation may take in a "// fuzz-memory-mb: N" line (the
# readers of form files: an input that makes one ask for more is a finding,
# whatever the bytes claim), and the most the whole process may hold in a
# "// fuzz-rss-mb: N" line (else 2 GB). Leaks of libraries we do not own are
# suppressed as in the sanitizer suites. With WALL, the targets together
# take at most WALL seconds of the machine's time: each gets its share of
# the cores for that long, never more than SECONDS, so that a new target
# makes the others' runs shorter, not the whole run longer.
#   fuzz.sh BUILD_DIR [SECONDS [WALL]]
set -euo pipefail
dir=${1:?build dir}; secs=${2:-20}; wall=${3:-}
root="$(cd "$(dirname "$0")/.." && pwd)"
shopt -s nullglob

run_one() {  # run_one TARGET SECONDS ROOT: prints one line, exits non-zero on a finding
  local t=$1 secs=$2 root=$3 name corpus seeds options memory rss
  name=$(basename "$t")
  options=$(sed -n 's|^// fuzz-options:||p' "$root/fuzz/$name.cpp" 2>/dev/null)
  memory=$(sed -n 's|^// fuzz-memory-mb: *\([0-9]*\).*|\1|p' "$root/fuzz/$name.cpp" 2>/dev/null)
  [ -n "$memory" ] && options="$options -malloc_limit_mb=$memory"
  rss=$(sed -n 's|^// fuzz-rss-mb: *\([0-9]*\).*|\1|p' "$root/fuzz/$name.cpp" 2>/dev/null)
  corpus=$(mktemp -d)
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  if LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
     "$t" -max_total_time="$secs" -rss_limit_mb="${rss:-2048}" -print_final_stats=1 $options "$corpus" >"$corpus.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$corpus.log" | grep -o '[0-9]*$') runs)"
    rm -rf "$corpus" "$corpus.log"
  else
    { echo "fuzz: $name FAILED"; tail -n 40 "$corpus.log"; } 
    rm -rf "$corpus" "$corpus.log"
    return 1
  fi
}
export -f run_one

targets=()
for t in "$dir"/fuzz/fuzz_*; do [ -x "$t" ] && targets+=("$t"); done
[ ${#targets[@]} -eq 0 ] && exit 0
if [ -n "$wall" ]; then
  # Rounds of as many targets as there are cores, each round within its share.
  cores=$(nproc)
  rounds=$(( (${#targets[@]} + cores - 1) / cores ))
  share=$(( wall / rounds ))
  [ "$share" -lt 1 ] && share=1
  [ "$share" -lt "$secs" ] && secs=$share
fi
# Output of each target comes whole, since each run prints only at its end.
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$secs" "$root"
