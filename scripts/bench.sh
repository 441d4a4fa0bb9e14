#!/usr/bin/env bash
# Runs every benchmark once, with the short sizes CI uses unless
# ORLUND_BENCH_FULL=1 asks for the full sizes.
#   bench.sh BUILD_DIR
set -euo pipefail
dir=${1:?build dir}
shopt -s nullglob
status=0
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "bench: $(basename "$b")"
  "$b" --benchmark_min_time=0.01 || status=1
done
exit $status
